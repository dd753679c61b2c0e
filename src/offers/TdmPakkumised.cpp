/*
 * Manages mass offers stored in the KONTAKT table. An offer is a row with no client, and its lines
 * are rows whose KONTAKTIDGRUPP holds the offer's KONTAKTID. The offers set is the master of the
 * lines set through m_offersSource. Hooks on both sets enforce the session level and agent
 * ownership, copy the offer's values into its lines when it is written, and save after each post.
 * A third set lists each line's recipient addresses for mass e-mail, and the lines filter choice
 * is kept as a named atom in the session's filter.
 */
#include "TdmPakkumised.h"

#include <algorithm>

#include <QDate>
#include <QStringList>

#include "contacts/ContactTimes.h"
#include "data/ClientListState.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/DataSetCaptions.h"
#include "data/DataSetRules.h"
#include "data/DataSource.h"
#include "data/FieldTextRules.h"
#include "data/FilterBuilder.h"
#include "data/MainServices.h"
#include "data/Session.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "data/UserInterface.h"
#include "fb/Transaction.h"

using data::DataSet;
using data::Field;

namespace offers {

namespace {

// The flag values used in KONTAKTTOIMUS, taken from TData1 so comparisons match what the program
// stores.
const QString Yes = QString::fromLatin1(data::TData1::Yes);
const QString No = QString::fromLatin1(data::TData1::No);
// Name of the filter atom that holds the chosen lines filter as a number, 1 or 2.
const QString LinesAtom = QStringLiteral("KontaktToimus");
// ConfirmSentLines puts at most this many ids in one IN list. For example, 2500 ids give
// statements of 1000, 1000 and 500.
constexpr int IdsPerStatement = 1000;

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The offers are set up before the lines because the lines use the offers' data source as their
// master.
TdmPakkumised::TdmPakkumised(data::TData1 &data, QObject *parent)
    : QObject(parent)
    , m_data(data)
{
    setUpOffers();
    setUpLines();
    // The recipients set shares the transaction of the offers and lines. OpenRecipients fills its
    // KONTAKTID parameter with the current offer.
    m_recipients = std::make_unique<DataSet>(m_data.IBTransaction1(), QStringLiteral("qPakkumEMailid"));
    data::DataSetCaptions::Follow(*m_recipients, QStringLiteral("TdmPakkumised"));
    // One row per line with the client's and the person's address and whether they accept offers.
    m_recipients->setSelectSql(QStringLiteral(
        "select KONTAKT.KONTAKTID, KONTAKT.KLIKOOD, KLIENTK.KLINIMI, KLIENTK.KLIOMVORM, KLIENTK.KLIEMAIL, "
        "KONTAKT.KLIKISIKKOOD, KLIKISIK.KONTAKTISIKNIMI,\n"
        "KLIKISIK.KONTAKTISIKEMAIL, KLIENTK.KLIMPAKKUMOK, KLIKISIK.KISIKPAKKUMOK, KONTAKT.KONTAKTTOIMUS\n"
        "from KLIENTK, KONTAKT left outer join KLIKISIK on KLIKISIK.KLIKISIKKOOD=KONTAKT.KLIKISIKKOOD\n"
        "where KONTAKT.KONTAKTIDGRUPP=:KONTAKTID\n"
        "and KLIENTK.KLIKOOD=KONTAKT.KLIKOOD\n"
        "order by KONTAKT.KLIKOOD\n"));
}

// Data sources are released before the sets they point to, and the lines before the offers they
// follow.
TdmPakkumised::~TdmPakkumised()
{
    m_linesSource.reset();
    m_offersSource.reset();
    m_recipients.reset();
    m_lines.reset();
    m_offers.reset();
}

QString TdmPakkumised::Caption()
{
    return Translate(QStringLiteral("Masspakkumised"));
}

// Takes the first 50 characters and appends three dots. For example, a 120-character comment
// becomes 53 characters.
QString TdmPakkumised::ShortComment(const QString &comment)
{
    return comment.left(50) + QStringLiteral("...");
}

void TdmPakkumised::setUpOffers()
{
    m_offers = std::make_unique<DataSet>(m_data.IBTransaction1(), QStringLiteral("taPakkumised"));
    data::DataSetCaptions::Follow(*m_offers, QStringLiteral("TdmPakkumised"));
    DataSet &o = *m_offers;
    // Offers are the contact rows with no client; their lines are found through KONTAKTIDGRUPP.
    o.setSelectSql(QStringLiteral("select * from KONTAKT where KliKood IS NULL\norder by KONTAKTID\n"));
    data::TData1::MakeEditable(o, QStringLiteral("KONTAKT"), data::TData1::ContactColumns(),
                               {QStringLiteral("KONTAKTID")}, QStringLiteral("KONTAKT_KONTAKTID_GEN"));
    // An offer goes with its lines.
    o.setDeleteSql(
        QStringLiteral("delete from KONTAKT where KONTAKTID = :OLD_KONTAKTID OR KONTAKTIDGRUPP = :OLD_KONTAKTID"));
    data::AttachTextRulesByType(o);
    for (const QString &name : data::TData1::ContactColumns())
        o.defineField(name);
    const QStringList names = {QStringLiteral("AGENTNIMI"),       QStringLiteral("REGAGENTNIMI"),
                               QStringLiteral("KONTAKTLIIKNIMI"), QStringLiteral("PROJNIMI"),
                               QStringLiteral("TOOTEGRNIMI"),     QStringLiteral("TOOTENIMI")};
    // These name fields are computed, not stored columns. Text typed into them goes through
    // OnKoodNimiPaarSetText.
    for (const QString &name : names)
        o.defineField(name, fb::FieldKind::Text, Field::Kind::Computed);
    data::AttachTextRule(o, names, [this](Field &f, const QString &text) { m_data.OnKoodNimiPaarSetText(f, text); });
    struct Shown
    {
        const char *field;
        const char *label;
        bool visible;
    };
    const Shown shown[] = {{"KONTAKTID", "ID", true},
                           {"AGENTKOOD", "Agent", false},
                           {"AGENTNIMI", "Agent", true},
                           {"KLIKOOD", "KliendiKood", false},
                           {"KLINIMI", "KliendiNimi", false},
                           {"KLIOMVORM", "Omandivorm", false},
                           {"KONTAKTKUUP", "Kuupäev", true},
                           {"KONTAKTKELL", "Kell", true},
                           {"KONTAKTKUUPKUNI", "Kuupäev_kuni", true},
                           {"KONTAKTKELLKUNI", "Kell_kuni", true},
                           {"KONTAKTLIIK", "KontaktiLiik", false},
                           {"KONTAKTLIIKNIMI", "KontaktiLiik", true},
                           {"KONTAKTTOIMUS", "Kinnitatud", true},
                           {"KONTAKTTEEMA", "Teema", true},
                           {"KONTAKTKOMMENT", "Selgitus", true},
                           {"KONTAKTYHIKUID", "Ühikuid", true},
                           {"KONTAKTIDGRUPP", "PakkumiseID", false},
                           {"KLIKISIKKOOD", "Kontaktisik", false},
                           {"KONTAKTISIKNIMI", "Kontaktisik", false},
                           {"PROJID", "Projekt", false},
                           {"PROJNIMI", "Projekt", true},
                           {"REGAGENTKOOD", "Registreerija", false},
                           {"REGAGENTNIMI", "Registreerija", true},
                           {"TOOTEGRID", "TooteGrupp", false},
                           {"TOOTEGRNIMI", "TooteGrupp", true},
                           {"TOOTEID", "Toode", false},
                           {"TOOTENIMI", "Toode", true}};
    // Sets labels and visibility. A code column is hidden where its name column is shown.
    for (const Shown &f : shown) {
        Field &field = o.defineField(QString::fromLatin1(f.field));
        field.setDisplayLabel(Translate(s(f.label)));
        field.setVisible(f.visible);
    }
    o.field(QStringLiteral("AGENTKOOD")).setRequired(true);
    o.field(QStringLiteral("KONTAKTKUUP")).setRequired(true);
    o.field(QStringLiteral("KONTAKTLIIK")).setRequired(true);
    // A new offer starts unconfirmed and with KONTAKTIDGRUPP 0.
    o.field(QStringLiteral("KONTAKTTOIMUS")).setDefaultValue(No);
    o.field(QStringLiteral("KONTAKTIDGRUPP")).setDefaultValue(0);

    // Choosing a contact type fills the planned units from ContactTimes. Clearing the type keeps
    // the units.
    o.field(QStringLiteral("KONTAKTLIIK")).onChange = [this](Field &f) {
        if (!f.isNull())
            f.dataSet()
                .field(QStringLiteral("KONTAKTYHIKUID"))
                .setValue(contacts::ContactTimes::PlannedMinutes(m_data, static_cast<int>(f.asInt())));
    };
    // A new product group clears the product and its name, skipping the writes when both are
    // already empty.
    o.field(QStringLiteral("TOOTEGRID")).onChange = [](Field &f) {
        DataSet &d = f.dataSet();
        if (d.field(QStringLiteral("TOOTEID")).isNull() && d.field(QStringLiteral("TOOTENIMI")).isNull())
            return;
        d.field(QStringLiteral("TOOTEID")).setValue(QVariant());
        d.field(QStringLiteral("TOOTENIMI")).setValue(QVariant());
    };
    // At levels 0 and 1 a confirmation, once made, stays.
    o.field(QStringLiteral("KONTAKTTOIMUS")).onValidate = [this](Field &f, const QVariant &value) {
        // Above level 1, or outside editing an existing offer, any value is allowed. At level 1,
        // editing an offer whose flag is Y and setting it to N is refused.
        if (m_data.session().Level > 1 || f.dataSet().state() != DataSet::State::Edit)
            return;
        if (f.asString() == Yes && value.toString() != Yes)
            m_data.Refuse(
                Translate(QStringLiteral("Agendil lubatud muuta kinnitatud kontaktil vaid kommentaari veergu !")),
                Translate(QStringLiteral("Toimunud kontaktid")));
    };

    // New offers get defaults, editing and deleting pass CheckOfferEdit, and beforeOfferPost runs
    // before each save.
    o.onNewRecord.push_back([this](DataSet &) { newOffer(); });
    o.beforeEdit.push_back([this](DataSet &) { CheckOfferEdit(); });
    o.beforeDelete.push_back([this](DataSet &) { CheckOfferEdit(); });
    o.beforePost.push_back([this](DataSet &) { beforeOfferPost(); });
    o.afterWrite.push_back([this](DataSet &) {
        // The lines take the offer's values in the transaction that holds the offer: either both
        // are saved or, should the lines refuse, neither (nothing else is uncommitted here).
        try {
            copyIntoLines();
        } catch (...) {
            m_data.IBTransaction1().rollbackRetaining();
            throw;
        }
    });
    // Each post is saved at once, and the contact views are told through ContactsChanged.
    o.afterPost.push_back([this](DataSet &d) {
        m_data.SaveChangesAfterPost(d);
        m_data.ContactsChanged();
    });
    // A deleted offer is gone at once, with its lines, like every other change.
    o.afterDelete.push_back([this](DataSet &d) {
        m_data.SaveChangesAfterPost(d);
        m_data.ContactsChanged();
    });
    // A pending line edit is dropped together with the offer's edit.
    o.beforeCancel.push_back([this](DataSet &) {
        if (m_lines->isEditing())
            m_lines->cancel();
    });
    // The type list is opened for lookups before the lines, which follow the current offer.
    o.afterOpen.push_back([this](DataSet &) {
        if (DataSet *types = m_data.dataSet(QStringLiteral("taMassKontaktiLiigid")); types && !types->isActive())
            types->open();
        m_lines->open();
    });
    o.afterClose.push_back([this](DataSet &) { m_lines->close(); });
    m_offersSource = std::make_unique<data::DataSource>(m_offers.get());
    // Under the session's conditions from the first opening (an agent's own offers).
    o.setFiltered(true);
    data::FilterFor(o);

    if (DataSet *types = m_data.dataSet(QStringLiteral("taMassKontaktiLiigid")))
        m_data.SetLookupList(o, QStringLiteral("KONTAKTLIIKNIMI"), *types);
    // Below level 3, the agent name can only be picked from the agent's own list.
    if (m_data.session().Level < 3)
        if (DataSet *own = m_data.dataSet(QStringLiteral("taAgendidOmaL")))
            m_data.SetLookupList(o, QStringLiteral("AGENTNIMI"), *own);
}

void TdmPakkumised::setUpLines()
{
    m_lines = std::make_unique<DataSet>(m_data.IBTransaction1(), QStringLiteral("taPakkumKontaktid"));
    data::DataSetCaptions::Follow(*m_lines, QStringLiteral("TdmPakkumised"));
    DataSet &l = *m_lines;
    l.setSelectSql(QStringLiteral("select * from KONTAKT where KONTAKTIDGRUPP=:KONTAKTID ORDER BY KLIKOOD"));
    data::TData1::MakeEditable(l, QStringLiteral("KONTAKT"), data::TData1::ContactColumns(),
                               {QStringLiteral("KONTAKTID")}, QStringLiteral("KONTAKT_KONTAKTID_GEN"));
    // Every contact column is hidden first; only the four listed below are shown again.
    for (const QString &name : data::TData1::ContactColumns())
        l.defineField(name).setVisible(false);
    for (const char *name : {"AGENTNIMI", "REGAGENTNIMI", "KONTAKTLIIKNIMI", "PROJNIMI", "TOOTEGRNIMI", "TOOTENIMI",
                             "KLINIMI", "KLIOMVORM"})
        l.defineField(QString::fromLatin1(name), fb::FieldKind::Text, Field::Kind::Computed).setVisible(false);
    l.defineField(QStringLiteral("KONTAKTISIKNIMI"), fb::FieldKind::Text, Field::Kind::Computed);
    // The client as the list shows it: the name, then the legal form when there is one.
    l.defineField(QStringLiteral("KLIENDINIMI"), fb::FieldKind::Text, Field::Kind::Calculated);
    // KLIENDINIMI joins name and legal form: name Alfa and form AS give 'Alfa AS', and an empty
    // form gives just the name.
    l.onCalcFields.push_back([](DataSet &d) {
        const QString form = d.field(QStringLiteral("KLIOMVORM")).asString();
        const QString name = d.field(QStringLiteral("KLINIMI")).asString();
        d.field(QStringLiteral("KLIENDINIMI")).setValue(form.isEmpty() ? name : name + QLatin1Char(' ') + form);
    });
    const std::pair<const char *, const char *> shown[] = {{"KLIKOOD", "KliendiKood"},
                                                           {"KLIENDINIMI", "KliendiNimi"},
                                                           {"KONTAKTISIKNIMI", "Kontaktisik"},
                                                           {"KONTAKTTOIMUS", "Kinnitatud"}};
    for (const auto &[field, label] : shown) {
        Field &f = l.field(QString::fromLatin1(field));
        f.setVisible(true);
        f.setDisplayLabel(Translate(s(label)));
    }
    l.field(QStringLiteral("KLIENDINIMI")).setDisplayWidth(40);
    l.field(QStringLiteral("KONTAKTISIKNIMI")).setDisplayWidth(30);
    l.field(QStringLiteral("KONTAKTTOIMUS")).setDefaultValue(No);
    // An emptied person name leaves the line without a person.
    l.field(QStringLiteral("KONTAKTISIKNIMI")).onSetText = [](Field &f, const QString &text) {
        if (text.trimmed().isEmpty()) {
            f.dataSet().field(QStringLiteral("KLIKISIKKOOD")).setValue(QVariant());
            f.setValue(QVariant());
        }
    };
    // The lines follow the current offer through the KONTAKTID parameter of their select.
    l.setMasterSource(m_offersSource.get());

    // A new offer is posted first so the line can refer to it. If the offer has no contact type,
    // CheckLines is false and the insert is aborted.
    l.beforeInsert.push_back([this](DataSet &) {
        ensureOfferSaved();
        if (!CheckLines())
            throw data::Abort();
    });
    l.beforeEdit.push_back([this](DataSet &) {
        if (!CheckLines())
            throw data::Abort();
    });
    l.beforeDelete.push_back([this](DataSet &) {
        if (!CheckLines())
            throw data::Abort();
    });
    // Just before each save, the line takes the offer's agent, date, time, type, shortened comment
    // and id, with zero units.
    l.beforePost.push_back([this](DataSet &) { beforeLinePost(); });
    l.afterPost.push_back([this](DataSet &d) { m_data.SaveChangesAfterPost(d); });
    l.afterDelete.push_back([this](DataSet &d) { m_data.SaveChangesAfterPost(d); });
    m_linesSource = std::make_unique<data::DataSource>(m_lines.get());

    // The lines' filter chosen earlier in the session comes back.
    QString value;
    // Only an index above 0 is reapplied, as its matching where clause.
    if (data::FindAtom(data::FilterFor(l), LinesAtom, &value) && value.toInt() > 0)
        data::ApplyWhere(l, LinesCondition(value.toInt()));
}

void TdmPakkumised::Open()
{
    // Filtering is switched on each time; a set that is already open is left as it is.
    m_offers->setFiltered(true);
    if (!m_offers->isActive())
        m_offers->open();
}

void TdmPakkumised::Close()
{
    m_offers->close();
}

int TdmPakkumised::OfferId() const
{
    // Gives 0 when the offers are closed.
    return m_offers->isActive() ? static_cast<int>(m_offers->field(QStringLiteral("KONTAKTID")).asInt()) : 0;
}

bool TdmPakkumised::LocateOffer(int offerId)
{
    Open();
    // When the offer is not in the filtered list, the list is narrowed by a where clause to that
    // one offer and reopened.
    if (m_offers->locate(QStringLiteral("KONTAKTID"), offerId))
        return true;
    // Outside the filter of the list: shown on its own.
    data::ApplyWhere(*m_offers, QStringLiteral("KONTAKTID=") + QString::number(offerId));
    data::ReopenDataSet(*m_offers);
    return m_offers->locate(QStringLiteral("KONTAKTID"), offerId);
}

void TdmPakkumised::newOffer()
{
    DataSet &o = *m_offers;
    const data::Session &session = m_data.session();
    // Agent and registrar default to the session's agent, and the project to the active one, only
    // when those are set.
    if (session.AgentCode > 0) {
        o.field(QStringLiteral("AGENTKOOD")).setValue(session.AgentCode);
        o.field(QStringLiteral("AGENTNIMI")).setValue(session.AgentName);
        o.field(QStringLiteral("REGAGENTKOOD")).setValue(session.AgentCode);
        o.field(QStringLiteral("REGAGENTNIMI")).setValue(session.AgentName);
    }
    if (session.ActiveProjectId > 0) {
        o.field(QStringLiteral("PROJID")).setValue(session.ActiveProjectId);
        o.field(QStringLiteral("PROJNIMI")).setValue(session.ActiveProjectName);
    }
    o.field(QStringLiteral("KONTAKTKUUP")).setValue(QDate::currentDate());
    data::SqlStatement q(m_data.IBTransaction1());
    // Reading at most two mass contact types is enough to tell one from several. The type is
    // filled only when exactly one exists.
    q.setSql(QStringLiteral("select first 2 KONTAKTLIIKKOOD, KONTAKTLIIKNIMI from KONTLIIK where MASSKONTAKT = 'Y'"));
    q.exec();
    QVariantList types;
    QString typeName;
    while (q.next()) {
        types << q.value(0);
        typeName = q.value(1).toString();
    }
    if (types.size() == 1) {
        o.field(QStringLiteral("KONTAKTLIIK")).setValue(types.first());
        o.field(QStringLiteral("KONTAKTLIIKNIMI")).setValue(typeName);
    }
}

bool TdmPakkumised::isOwnOffer() const
{
    const int agent = m_data.session().AgentCode;
    const Field &a = m_offers->field(QStringLiteral("AGENTKOOD"));
    const Field &r = m_offers->field(QStringLiteral("REGAGENTKOOD"));
    // An offer is the agent's own when either its agent or its registrar is that agent. A session
    // with agent code 0 owns none.
    return agent > 0 && ((!a.isNull() && a.asInt() == agent) || (!r.isNull() && r.asInt() == agent));
}

void TdmPakkumised::CheckOfferEdit() const
{
    const int level = m_data.session().Level;
    // Level 4 and above, a closed set, an offer being inserted and an empty set all pass without
    // checks.
    if (level >= 4 || !m_offers->isActive() || m_offers->state() == DataSet::State::Insert)
        return;
    if (m_offers->isEmpty())
        return;
    if (!isOwnOffer())
        m_data.Refuse(Translate(QStringLiteral("Agendil lubatud muuta vaid oma pakkumisi !")), Caption());
    // The flag as saved: confirming is the last change a low level makes.
    const QVariant saved = m_offers->state() == DataSet::State::Edit
                               ? m_offers->field(QStringLiteral("KONTAKTTOIMUS")).oldValue()
                               : m_offers->field(QStringLiteral("KONTAKTTOIMUS")).value();
    // At level 1 or below, a saved confirmation blocks editing and deleting the offer.
    if (level <= 1 && saved.toString() == Yes)
        m_data.Refuse(Translate(QStringLiteral("Kinnitatud pakkumist ei saa enam muuta !")), Caption());
}

bool TdmPakkumised::CheckLines() const
{
    // Lines can change only when the offer is open and has a contact type; false makes the line
    // hooks abort. After that, the same level and ownership rules apply as for the offer, but with
    // the flag's current value.
    if (!m_offers->isActive() || m_offers->field(QStringLiteral("KONTAKTLIIK")).isNull())
        return false;
    const int level = m_data.session().Level;
    if (level >= 4 || m_offers->state() == DataSet::State::Insert)
        return true;
    if (!isOwnOffer())
        m_data.Refuse(Translate(QStringLiteral("Agendil lubatud muuta vaid oma pakkumisi !")), Caption());
    if (level <= 1 && m_offers->field(QStringLiteral("KONTAKTTOIMUS")).asString() == Yes)
        m_data.Refuse(Translate(QStringLiteral("Kinnitatud pakkumist ei saa enam muuta !")), Caption());
    return true;
}

void TdmPakkumised::beforeOfferPost()
{
    DataSet &o = *m_offers;
    Field &date = o.field(QStringLiteral("KONTAKTKUUP"));
    // A confirmed offer dated after today is posted only if the user agrees to move the date to
    // today. No ui, or an answer of No, aborts the post.
    if (!date.isNull() && date.asDate() > QDate::currentDate() &&
        o.field(QStringLiteral("KONTAKTTOIMUS")).asString() == Yes) {
        data::UserInterface *ui = m_data.ui();
        const QString text =
            Translate(QStringLiteral("Hoiatus")) + QStringLiteral(": ") +
            Translate(QStringLiteral("Kinnitatud masspakkumise kuupäev ei saa olla suurem tänasest !")) +
            QLatin1Char('\n') + Translate(QStringLiteral("Kas paneme tänase kuupäeva ?"));
        if (!ui || ui->ask(text, Caption(), data::UserInterface::Buttons::YesNo) != data::UserInterface::Answer::Yes)
            throw data::Abort();
        date.setValue(QDate::currentDate());
    }
    // A line being edited is saved with the offer, while a line being inserted is dropped.
    if (m_lines->state() == DataSet::State::Edit)
        m_lines->post();
    else if (m_lines->state() == DataSet::State::Insert)
        m_lines->cancel();
    const Field &units = o.field(QStringLiteral("KONTAKTYHIKUID"));
    // Fills the end date and time from the start and the units; null units count as 0.
    contacts::ContactTimes::FillEnd(
        date, o.field(QStringLiteral("KONTAKTKELL")), o.field(QStringLiteral("KONTAKTKUUPKUNI")),
        o.field(QStringLiteral("KONTAKTKELLKUNI")), units.isNull() ? 0 : static_cast<int>(units.asInt()));
}

// Writes the offer's shared values into every line of the offer in one update, with the comment
// shortened. The lines' own person and confirmation flag are not touched.
void TdmPakkumised::copyIntoLines()
{
    const DataSet &o = *m_offers;
    data::SqlStatement q(m_data.IBTransaction1());
    q.setSql(
        QStringLiteral("update KONTAKT set AGENTKOOD = :AGENTKOOD, KONTAKTKUUP = :KONTAKTKUUP, "
                       "KONTAKTKELL = :KONTAKTKELL, KONTAKTLIIK = :KONTAKTLIIK, KONTAKTKOMMENT = :KONTAKTKOMMENTSHORT, "
                       "PROJID = :PROJID, REGAGENTKOOD = :REGAGENTKOOD, TOOTEGRID = :TOOTEGRID, TOOTEID = :TOOTEID, "
                       "KONTAKTTEEMA = :KONTAKTTEEMA where KONTAKTIDGRUPP = :KONTAKTID"));
    for (const char *name : {"AGENTKOOD", "KONTAKTKUUP", "KONTAKTKELL", "KONTAKTLIIK", "PROJID", "REGAGENTKOOD",
                             "TOOTEGRID", "TOOTEID", "KONTAKTTEEMA", "KONTAKTID"})
        q.setParam(QString::fromLatin1(name), o.field(QString::fromLatin1(name)).value());
    q.setParam(QStringLiteral("KONTAKTKOMMENTSHORT"),
               ShortComment(o.field(QStringLiteral("KONTAKTKOMMENT")).asString()));
    q.exec();
}

void TdmPakkumised::ensureOfferSaved()
{
    // Posts an offer that is still being inserted, so lines can refer to it.
    if (m_offers->state() == DataSet::State::Insert)
        m_offers->post();
}

void TdmPakkumised::beforeLinePost()
{
    DataSet &l = *m_lines;
    const DataSet &o = *m_offers;
    for (const char *name : {"AGENTKOOD", "KONTAKTKUUP", "KONTAKTKELL", "KONTAKTLIIK"})
        l.field(QString::fromLatin1(name)).setValue(o.field(QString::fromLatin1(name)).value());
    l.field(QStringLiteral("KONTAKTYHIKUID")).setValue(0);
    l.field(QStringLiteral("KONTAKTKOMMENT"))
        .setValue(ShortComment(o.field(QStringLiteral("KONTAKTKOMMENT")).asString()));
    l.field(QStringLiteral("KONTAKTIDGRUPP")).setValue(o.field(QStringLiteral("KONTAKTID")).value());
}

int TdmPakkumised::AddClientsToOffer(const AddClientsRequest &request, const data::ClientListState &clientList)
{
    // The wait cursor lasts for the whole call. Returns -1 when there is no open offer, the set is
    // empty after saving, or CheckLines is false; otherwise returns AddClients' result.
    data::WaitCursor wait(m_data.ui());
    if (!m_offers->isActive())
        return -1;
    ensureOfferSaved();
    if (m_offers->isEmpty() || !CheckLines())
        return -1;
    // The new lines get this offer's id and shortened comment and go into the lines set.
    const AddClientsTarget target = AddClientsTarget::OfferLines(
        OfferId(), ShortComment(m_offers->field(QStringLiteral("KONTAKTKOMMENT")).asString()), m_lines.get());
    return AddClients(m_data, clientList, target, request, Caption());
}

void TdmPakkumised::ConfirmLine(bool confirm)
{
    DataSet &l = *m_lines;
    if (!l.isActive() || l.isEmpty() || !CheckLines())
        return;
    const QString value = confirm ? Yes : No;
    // Nothing is written when the line already has the wanted value.
    if (l.field(QStringLiteral("KONTAKTTOIMUS")).asString() == value)
        return;
    l.edit();
    l.field(QStringLiteral("KONTAKTTOIMUS")).setValue(value);
    l.post();
}

void TdmPakkumised::ConfirmAllLines(bool confirm)
{
    if (!m_lines->isActive() || !CheckLines())
        return;
    data::SqlStatement q(m_data.IBTransaction1());
    // At level 1 or below, unconfirming is refused as soon as one line of the offer is stored as
    // confirmed.
    if (!confirm && m_data.session().Level <= 1) {
        // A confirmed contact stays confirmed at the lowest levels, one line or all of them.
        q.setSql(
            QStringLiteral("select first 1 1 from KONTAKT where KONTAKTIDGRUPP = :KONTAKTID and KONTAKTTOIMUS = 'Y'"));
        q.setParam(QStringLiteral("KONTAKTID"), OfferId());
        if (q.scalar().isValid())
            m_data.Refuse(
                Translate(QStringLiteral("Agendil lubatud muuta kinnitatud kontaktil vaid kommentaari veergu !")),
                Translate(QStringLiteral("Toimunud kontaktid")));
    }
    // A pending line edit is saved before the bulk update.
    if (m_lines->isEditing())
        m_lines->post();
    // Only lines whose flag differs are touched; 'is distinct from' also catches null flags.
    q.setSql(QStringLiteral("update KONTAKT set KONTAKTTOIMUS = :P_KONTAKTTOIMUS where KONTAKTIDGRUPP = :KONTAKTID "
                            "and KONTAKTTOIMUS is distinct from :P_KONTAKTTOIMUS"));
    q.setParam(QStringLiteral("P_KONTAKTTOIMUS"), confirm ? Yes : No);
    q.setParam(QStringLiteral("KONTAKTID"), OfferId());
    // A failed update is rolled back and a good one committed at once. The lines are then reread,
    // keeping the current line by KONTAKTID.
    try {
        q.exec();
    } catch (...) {
        m_data.IBTransaction1().rollbackRetaining();
        throw;
    }
    m_data.IBTransaction1().commitRetaining();
    m_data.RereadList(*m_lines, QStringLiteral("KONTAKTID"));
}

bool TdmPakkumised::PickLineContactPerson()
{
    DataSet &l = *m_lines;
    data::UserInterface *ui = m_data.ui();
    DataSet *persons = m_data.dataSet(QStringLiteral("taKliKontaktIsikudL"));
    // Needs a ui, the shared person list, and a current line that has a client, and the lines must
    // be changeable.
    if (!ui || !persons || !l.isActive() || l.isEmpty() || l.field(QStringLiteral("KLIKOOD")).isNull() || !CheckLines())
        return false;
    data::RecordChoice choice;
    choice.caption = Translate(QStringLiteral("Kontaktisiku valik"));
    choice.dataSet = persons;
    choice.keyField = QStringLiteral("KliKIsikKood");
    choice.currentKey = l.field(QStringLiteral("KLIKISIKKOOD")).asString();
    choice.filterMode = true;
    // The choice is limited to the line's client, and at first to active persons who accept
    // offers. The user can switch that extra condition off.
    choice.baseCondition =
        QStringLiteral("KLIKISIK.KliKood=") + QString::number(l.field(QStringLiteral("KLIKOOD")).asInt());
    choice.extraCondition = QStringLiteral("KONTAKTISIKAKTIIVNE='Y' AND KISIKPAKKUMOK='Y'");
    choice.filterOffCaption = Translate(QStringLiteral("&Näita kõiki"));
    QString key;
    bool chosen = false;
    QString name;
    // The name is read right after the choice. The shared list is reset and reopened whether the
    // choice succeeds or throws.
    try {
        chosen = ui->selectRecord(choice, key);
        if (chosen)
            name = persons->field(QStringLiteral("KONTAKTISIKNIMI")).asString();
    } catch (...) {
        data::ApplyWhere(*persons, QString());
        data::ReopenDataSet(*persons);
        throw;
    }
    // The shared list is whole again for the next look-up.
    data::ApplyWhere(*persons, QString());
    data::ReopenDataSet(*persons);
    if (!chosen)
        return false;
    // The chosen key is stored as a number together with the name, in one edit and post.
    l.edit();
    l.field(QStringLiteral("KLIKISIKKOOD")).setValue(key.toInt());
    l.field(QStringLiteral("KONTAKTISIKNIMI")).setValue(name);
    l.post();
    return true;
}

void TdmPakkumised::ClearLineContactPerson()
{
    DataSet &l = *m_lines;
    // Does nothing when the line has no person.
    if (!l.isActive() || l.isEmpty() || l.field(QStringLiteral("KLIKISIKKOOD")).isNull() || !CheckLines())
        return;
    l.edit();
    l.field(QStringLiteral("KLIKISIKKOOD")).setValue(QVariant());
    l.field(QStringLiteral("KONTAKTISIKNIMI")).setValue(QVariant());
    l.post();
}

void TdmPakkumised::DeleteLine()
{
    // The permission checks run in the lines' beforeDelete hook.
    if (m_lines->isActive() && !m_lines->isEmpty())
        m_lines->remove();
}

QString TdmPakkumised::LinesCondition(int index)
{
    // Index 1 means unconfirmed lines, counting a null flag as unconfirmed, and 2 means confirmed
    // ones. Any other index, 0 included, means all lines with no condition.
    switch (index) {
    case 1:
        return QStringLiteral("(KONTAKTTOIMUS = 'N' or KONTAKTTOIMUS IS NULL)");
    case 2:
        return QStringLiteral("KONTAKTTOIMUS = 'Y'");
    default:
        return QString();
    }
}

void TdmPakkumised::SetLinesFilter(int index)
{
    DataSet &l = *m_lines;
    data::TMySQLDataSetFilter &filter = data::FilterFor(l);
    data::BeginFilter(filter);
    const QString condition = LinesCondition(index);
    // Index 0 stores an empty value, so LinesFilter reads it back as 0.
    data::SetAtom(filter, LinesAtom, condition.isEmpty() ? QString() : QString::number(index), QString(), condition);
    data::CommitFilter(filter);
    emit linesFilterChanged();
}

int TdmPakkumised::LinesFilter() const
{
    QString value;
    return data::FindAtom(data::FilterFor(*m_lines), LinesAtom, &value) ? value.toInt() : 0;
}

void TdmPakkumised::CheckSend() const
{
    // Sending needs at least level 2, then an open, non-empty offer set, a saved edit and the
    // CheckOfferEdit rules.
    if (m_data.session().Level < 2)
        m_data.Refuse(Translate(QStringLiteral("Antud toimingu jaoks kasutajanivoo liiga madal !")),
                      Translate(QStringLiteral("Masspakkumise saatmine e-mailiga")));
    if (!m_offers->isActive() || m_offers->isEmpty())
        throw data::Abort();
    if (m_offers->isEditing())
        m_offers->post();
    CheckOfferEdit();
}

QString TdmPakkumised::SenderName() const
{
    data::SqlStatement q(m_data.IBTransaction1());
    // First and last name, either possibly null, are joined by a space and trimmed. Only a last
    // name gives just that name.
    q.setSql(QStringLiteral("select TRIM(COALESCE(AGEESNIMI, '') || ' ' || COALESCE(AGPERENIMI, '')) from AGENTK "
                            "where AGENTKOOD = :AGENTKOOD"));
    q.setParam(QStringLiteral("AGENTKOOD"), m_offers->field(QStringLiteral("AGENTKOOD")).value());
    return q.scalar().toString().trimmed();
}

QString TdmPakkumised::SenderAddress() const
{
    data::SqlStatement q(m_data.IBTransaction1());
    q.setSql(QStringLiteral("select AGEMAIL from AGENTK where AGENTKOOD = :AGENTKOOD"));
    q.setParam(QStringLiteral("AGENTKOOD"), m_offers->field(QStringLiteral("AGENTKOOD")).value());
    return q.scalar().toString().trimmed();
}

void TdmPakkumised::OpenRecipients()
{
    DataSet &r = *m_recipients;
    r.close();
    r.setParam(QStringLiteral("KONTAKTID"), OfferId());
    // The lines the window shows are the lines mailed.
    QString where = LinesCondition(LinesFilter());
    where.replace(QStringLiteral("KONTAKTTOIMUS"), QStringLiteral("KONTAKT.KONTAKTTOIMUS"));
    // The filter column is qualified with KONTAKT because the recipient query reads three tables.
    data::ApplyWhere(r, where);
    r.open();
}

void TdmPakkumised::CloseRecipients()
{
    m_recipients->close();
    // The lines are reread so confirmations made after sending show.
    data::ReopenDataSet(*m_lines);
}

int TdmPakkumised::ConfirmSentLines(const QList<int> &lineIds)
{
    // Ids are sorted and duplicates dropped: 9, 4, 9 become 4, 9.
    QList<int> ids = lineIds;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    int confirmed = 0;
    fb::Transaction &tr = m_data.IBTransaction1();
    try {
        for (qsizetype from = 0; from < ids.size(); from += IdsPerStatement) {
            QStringList part;
            for (qsizetype i = from; i < std::min<qsizetype>(ids.size(), from + IdsPerStatement); ++i)
                part << QString::number(ids.at(i));
            data::SqlStatement q(tr);
            // Only lines of the current offer that are not yet confirmed change. The returned
            // count therefore leaves out lines already confirmed or lines of another offer.
            q.setSql(QStringLiteral("update KONTAKT set KONTAKTTOIMUS = 'Y' where KONTAKTIDGRUPP = :KONTAKTID "
                                    "and KONTAKTTOIMUS is distinct from 'Y' and KONTAKTID in (") +
                     part.join(QLatin1Char(',')) + QLatin1Char(')'));
            q.setParam(QStringLiteral("KONTAKTID"), OfferId());
            q.exec();
            confirmed += q.rowsAffected();
        }
    } catch (...) {
        tr.rollbackRetaining();
        throw;
    }
    tr.commitRetaining();
    return confirmed;
}

void TdmPakkumised::OfferToKeepSentText(const QString &subject, const QString &body)
{
    DataSet &o = *m_offers;
    // Skips an empty body, a closed or empty offer set, and a body equal to the saved comment.
    if (body.isEmpty() || !o.isActive() || o.isEmpty() || body == o.field(QStringLiteral("KONTAKTKOMMENT")).asString())
        return;
    data::UserInterface *ui = m_data.ui();
    if (!ui || ui->ask(Translate(QStringLiteral("Salvestame saadetud e-maili teksti masspakkumise kommentaarina ?")),
                       Caption(), data::UserInterface::Buttons::YesNo) != data::UserInterface::Answer::Yes)
        return;
    o.edit();
    // The subject is cut to 50 characters. Posting goes through the offer hooks, including the
    // copy of topic and shortened comment into the lines.
    o.field(QStringLiteral("KONTAKTTEEMA")).setValue(subject.left(50));
    o.field(QStringLiteral("KONTAKTKOMMENT")).setValue(body);
    o.post();
}

} // namespace offers
