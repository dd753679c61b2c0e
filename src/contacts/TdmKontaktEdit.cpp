/*
 * Edits one recorded contact with a client (a KONTAKT row) and, for a new contact with a known
 * client and agent, offers that pair's planned contacts (KLIJKONT rows) so one can prefill the
 * contact and be removed once the contact is saved. setUp builds both datasets once and wires
 * their field rules and dataset events to the private handlers. For a new contact, OpenNew, then
 * Prepare, then Append are called in that order, because newRecord reads the request and the plan
 * row that Prepare left open. beforeEdit, beforePost and beforeDelete refuse changes by user level
 * and agent, and afterPost saves the contact, settles the chosen plan, refreshes open client cards
 * and signals. m_settingUp is shared state: while it is true, the confirmed-contact rule is
 * skipped so the code's own fills are not judged as the user's edits.
 */
#include "TdmKontaktEdit.h"

#include <QScopedValueRollback>
#include <QTime>

#include "ContactTimes.h"
#include "clients/TdmKlientEdit1.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/DataSetCaptions.h"
#include "data/DataSetRules.h"
#include "data/DataSource.h"
#include "data/FieldTextRules.h"
#include "data/MainServices.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "data/UserInterface.h"
#include "fb/FbError.h"

using data::DataSet;
using data::Field;

namespace contacts {

namespace {

// Message title for the recorded-contact checks; Kontaktid below is the title for the delete
// refusals.
const QString Toimunud = QStringLiteral("Toimunud kontaktid");
const QString Kontaktid = QStringLiteral("Kontaktid");

bool isSet(const Field &f)
{
    return !f.isNull();
}

// A value and its name copied as a pair; nothing when the source has no value.
void copyPair(DataSet &to, const char *code, const char *name, const DataSet &from, const char *fromCode,
              const char *fromName)
{
    // When the source code is null the target pair keeps its values; otherwise the name is copied
    // even when it is null.
    const Field &c = from.field(QString::fromLatin1(fromCode));
    if (c.isNull())
        return;
    to.field(QString::fromLatin1(code)).setValue(c.value());
    to.field(QString::fromLatin1(name)).setValue(from.field(QString::fromLatin1(fromName)).value());
}

// Seconds are dropped, so 14:37:52 becomes 14:37:00, the same precision as the times taken from
// plans.
QTime nowToTheMinute()
{
    const QTime now = QTime::currentTime();
    return QTime(now.hour(), now.minute());
}

} // namespace

TdmKontaktEdit::TdmKontaktEdit(data::TData1 &data, QObject *parent) : QObject(parent), m_data(data)
{
    // Both datasets and their sources are built here and live as long as this object.
    setUp();
}

TdmKontaktEdit::~TdmKontaktEdit()
{
    // The data sources are released before the datasets they were made on.
    m_plansSource.reset();
    m_source.reset();
    m_plans.reset();
    m_contact.reset();
}

void TdmKontaktEdit::setUp()
{
    // The contact dataset holds at most one row, chosen by the KONTAKTID parameter.
    m_contact = std::make_unique<DataSet>(m_data.IBTransaction1(), QStringLiteral("taKontakt"));
    data::DataSetCaptions::Follow(*m_contact, QStringLiteral("TdmKontaktEdit"));
    DataSet &c = *m_contact;
    // The same text as the row's refresh after a post: the statement prepared to open is taken again.
    c.setSelectSql(QStringLiteral("select * from KONTAKT where KONTAKTID = :KONTAKTID"));
    data::TData1::MakeEditable(c, QStringLiteral("KONTAKT"), data::TData1::ContactColumns(), {QStringLiteral("KONTAKTID")},
                               QStringLiteral("KONTAKT_KONTAKTID_GEN"));
    data::AttachTextRulesByType(c);
    for (const QString &name : data::TData1::ContactColumns())
        c.defineField(name);
    // Posting is refused while the date, the contact type or the agent is empty.
    c.defineField(QStringLiteral("KONTAKTKUUP")).setRequired(true);
    c.defineField(QStringLiteral("KONTAKTLIIK")).setRequired(true);
    c.defineField(QStringLiteral("AGENTKOOD")).setRequired(true);
    c.field(QStringLiteral("KONTAKTKUUP")).setDisplayLabel(QStringLiteral("Kuupäev"));
    c.field(QStringLiteral("KONTAKTLIIK")).setDisplayLabel(QStringLiteral("KontaktiLiik"));
    c.field(QStringLiteral("AGENTKOOD")).setDisplayLabel(QStringLiteral("Agent"));
    // Defaults for a new row: marked as performed, and no offer group (0).
    c.field(QStringLiteral("KONTAKTTOIMUS")).setDefaultValue(QString::fromLatin1(data::TData1::Yes));
    c.field(QStringLiteral("KONTAKTIDGRUPP")).setDefaultValue(0);
    // Names beside codes: typing a name looks its code up.
    const QStringList names = {QStringLiteral("AGENTNIMI"),   QStringLiteral("REGAGENTNIMI"), QStringLiteral("KONTAKTLIIKNIMI"),
                               QStringLiteral("KONTAKTISIKNIMI"), QStringLiteral("PROJNIMI"), QStringLiteral("TOOTEGRNIMI"),
                               QStringLiteral("TOOTENIMI")};
    for (const QString &name : names)
        c.defineField(name, fb::FieldKind::Text, Field::Kind::Computed);
    c.defineField(QStringLiteral("KLINIMI"), fb::FieldKind::Text, Field::Kind::Computed);
    c.defineField(QStringLiteral("KLIOMVORM"), fb::FieldKind::Text, Field::Kind::Computed);
    // The client as the window shows it: the name, then the legal form when there is one.
    c.defineField(QStringLiteral("KLIENDINIMI"), fb::FieldKind::Text, Field::Kind::Calculated);
    // KLIENDINIMI is rebuilt from the two computed fields, e.g. KLINIMI "Mets" and KLIOMVORM "OÜ"
    // give "Mets OÜ", while an empty form gives just "Mets".
    c.onCalcFields.push_back([](DataSet &d) {
        const QString form = d.field(QStringLiteral("KLIOMVORM")).asString();
        const QString name = d.field(QStringLiteral("KLINIMI")).asString();
        d.field(QStringLiteral("KLIENDINIMI")).setValue(form.isEmpty() ? name : name + QLatin1Char(' ') + form);
    });
    // Typing into any of these names goes through the shared code-and-name lookup.
    data::AttachTextRule(c, names, [this](Field &f, const QString &text) { m_data.OnKoodNimiPaarSetText(f, text); });

    // A confirmed contact: at level 1 and below only its topic, comment, products and offer group
    // change, and a confirmation stays.
    for (const QString &name : data::TData1::ContactColumns())
        c.field(name).onValidate = [this](Field &f, const QVariant &value) { confirmedContactRule(f, value); };
    // The names get the same rule as the stored columns, so changing a code by typing its name is
    // judged like changing the code.
    for (const QString &name : names)
        c.field(name).onValidate = [this](Field &f, const QVariant &value) { confirmedContactRule(f, value); };

    // Only in Edit state does a new type reset the planned minutes; a new row gets its minutes
    // from beforePost instead.
    c.field(QStringLiteral("KONTAKTLIIK")).onChange = [this](Field &f) {
        DataSet &d = f.dataSet();
        if (d.state() == DataSet::State::Edit && !f.isNull())
            d.field(QStringLiteral("KONTAKTYHIKUID")).setValue(ContactTimes::PlannedMinutes(m_data, static_cast<int>(f.asInt())));
    };
    // Another product group makes the chosen product invalid, so both product fields are cleared;
    // when both are already null nothing is written.
    c.field(QStringLiteral("TOOTEGRID")).onChange = [](Field &f) {
        DataSet &d = f.dataSet();
        if (d.field(QStringLiteral("TOOTEID")).isNull() && d.field(QStringLiteral("TOOTENIMI")).isNull())
            return;
        d.field(QStringLiteral("TOOTEID")).setValue(QVariant());
        d.field(QStringLiteral("TOOTENIMI")).setValue(QVariant());
    };
    // The caption shows the client name, so a change of KLINIMI must refresh it.
    c.field(QStringLiteral("KLINIMI")).onChange = [this](Field &) { emit captionChanged(); };

    // Each dataset event goes to one member handler; a refusal thrown there stops the operation.
    c.onNewRecord.push_back([this](DataSet &) { newRecord(); });
    c.beforeEdit.push_back([this](DataSet &) { beforeEdit(); });
    c.beforeDelete.push_back([this](DataSet &) { beforeDelete(); });
    c.beforePost.push_back([this](DataSet &) { beforePost(); });
    c.afterPost.push_back([this](DataSet &) { afterPost(); });
    c.afterDelete.push_back([this](DataSet &) { afterDelete(); });
    // Opening, scrolling, cancelling or refreshing can change the row or its state, and the
    // caption depends on both.
    for (auto *handlers : {&c.afterOpen, &c.afterScroll, &c.afterCancel, &c.afterRefresh})
        handlers->push_back([this](DataSet &) { emit captionChanged(); });
    m_source = std::make_unique<data::DataSource>(m_contact.get());
    // Below level 3 the agent is picked from the list that holds only the user's own agent.
    if (m_data.session().Level < 3)
        if (DataSet *own = m_data.dataSet(QStringLiteral("taAgendidOmaL")))
            m_data.SetLookupList(c, QStringLiteral("AGENTNIMI"), *own);
    // The caption switches between its new and existing text on the Insert state, hence the state
    // signal.
    connect(m_contact.get(), &DataSet::stateChanged, this, [this] { emit captionChanged(); });

    // The plans of one client and one agent; a JKONTAKTID parameter of 0 lists them all, a
    // positive one only that plan.
    m_plans = std::make_unique<DataSet>(m_data.IBTransaction1(), QStringLiteral("taKliJargmKontaktidL"));
    data::DataSetCaptions::Follow(*m_plans, QStringLiteral("TdmKontaktEdit"));
    // What tells the plans apart comes first; the codes follow, for the prefill, and are not shown.
    m_plans->setSelectSql(
        QStringLiteral("select JKONTAKTKUUP, JKONTAKTKELL, JKONTAKTLIIKNIMI, JKONTAKTTEEMA, "
                       "KONTAKTISIKNIMI, JKONTAKTKOKKULEPE, JKONTTAHTAEG, PROJNIMI, TOOTENIMI, "
                       "JKONTAKTKOMMENT, JKONTAKTID, KLIKOOD, AGENTKOOD, JKONTAKTKUUPKUNI, "
                       "JKONTAKTKELLKUNI, JKONTAKTLIIK, KLIKISIKKOOD, REGAGENTKOOD, AGENTTUTVUNUD, "
                       "PROJID, TOOTEGRID, TOOTEID, AGENTNIMI, REGAGENTNIMI, KLINIMI, TOOTEGRNIMI,\n"
                       "(select KLIOMVORM from KLIENTK where KLIENTK.KLIKOOD = KLIJKONT.KLIKOOD) as KLIOMVORM\n"
                       "from KLIJKONT\n"
                       "where KLIKOOD=:KLIKOOD\n"
                       "  and AGENTKOOD=:AGENTKOOD\n"
                       "  and (:JKONTAKTID=0 OR JKONTAKTID=:JKONTAKTID)\n"
                       "order by JKONTAKTKUUP, JKONTAKTKELL"));
    m_plans->setDeleteSql(QStringLiteral("delete from KLIJKONT where JKONTAKTID = :OLD_JKONTAKTID"));
    data::AttachTextRulesByType(*m_plans);
    // The plan choice shows what tells the plans apart.
    m_plans->onCalcFields.clear();
    // These fields stay in each row for newRecord and for settling the plan, but the chooser does
    // not show them.
    for (const char *hidden : {"JKONTAKTID", "KLIKOOD", "AGENTKOOD", "JKONTAKTKUUPKUNI", "JKONTAKTKELLKUNI",
                               "JKONTAKTLIIK", "KLIKISIKKOOD", "REGAGENTKOOD", "AGENTTUTVUNUD", "PROJID", "TOOTEGRID",
                               "TOOTEID", "AGENTNIMI", "REGAGENTNIMI", "KLINIMI", "TOOTEGRNIMI", "KLIOMVORM"})
        m_plans->defineField(QString::fromLatin1(hidden)).setVisible(false);
    m_plansSource = std::make_unique<data::DataSource>(m_plans.get());
}

bool TdmKontaktEdit::OpenExisting(int contactId)
{
    // m_new false stops ClientCode from falling back to the request of an earlier new contact.
    m_new = false;
    m_contactId = contactId;
    m_contact->close();
    m_contact->setParam(QStringLiteral("KONTAKTID"), contactId);
    m_contact->open();
    // No row means the contact is gone; the message is shown only when a user interface exists,
    // and the caller gets false.
    if (m_contact->isEmpty()) {
        if (m_data.ui())
            m_data.ui()->showMessage(Translate(QStringLiteral("Kontakti ei leitud")) + QStringLiteral(" (ID ") +
                                         QString::number(contactId) + QLatin1Char(')'),
                                     Translate(Toimunud));
        return false;
    }
    return true;
}

void TdmKontaktEdit::OpenNew(const ContactRequest &request)
{
    // The dataset is opened empty with KONTAKTID -1; the request waits for Prepare and for the new
    // row.
    m_new = true;
    m_request = request;
    m_contactId = 0;
    m_contact->close();
    m_contact->setParam(QStringLiteral("KONTAKTID"), -1);
    m_contact->openEmpty();
}

bool TdmKontaktEdit::Prepare()
{
    // Closed plans mean no plan is chosen, which is the result when the request lacks a client or
    // an agent.
    m_plans->close();
    if (m_request.clientCode <= 0 || m_request.agentCode <= 0)
        return true;
    m_plans->setParam(QStringLiteral("KLIKOOD"), m_request.clientCode);
    m_plans->setParam(QStringLiteral("AGENTKOOD"), m_request.agentCode);
    // A negative plan id becomes 0, so all plans of the pair are listed; e.g. planId 57 restricts
    // the list to plan 57.
    m_plans->setParam(QStringLiteral("JKONTAKTID"), std::max(m_request.planId, 0));
    m_plans->open();
    // A plan named is taken (or, deleted meanwhile, there is none); without plans nothing to choose.
    if (m_request.planId > 0 || m_plans->isEmpty())
        return true;
    data::UserInterface *ui = m_data.ui();
    // Without a user interface the plans stay open, so ChosenPlan takes their current row.
    if (!ui)
        return true;
    const auto answer = ui->chooseRow(Translate(QStringLiteral("Valige registreeritav planeering")),
                                      Translate(QStringLiteral("Klient")) + QStringLiteral(" - '") + m_request.clientName +
                                          QLatin1Char('\''),
                                      *m_plans);
    // Yes keeps the plans open on the chosen row; No closes them so the contact is recorded
    // without a plan; any other answer also closes them and returns false, telling the caller not
    // to go on.
    switch (answer) {
    case data::UserInterface::Answer::Yes:
        return true;
    case data::UserInterface::Answer::No:
        m_plans->close();
        return true;
    default:
        m_plans->close();
        return false;
    }
}

void TdmKontaktEdit::Append()
{
    m_contact->append();
}

int TdmKontaktEdit::ChosenPlan() const
{
    // 0 means no plan: the list is closed or empty; otherwise the current row's plan is the chosen
    // one, for newRecord and afterPost.
    if (!m_plans->isActive() || m_plans->isEmpty())
        return 0;
    return data::IntOf(*m_plans, "JKONTAKTID");
}

int TdmKontaktEdit::ClientCode() const
{
    // Before a row exists a new contact reports the client of its request, and an existing one 0.
    if (!m_contact->isActive() || (m_contact->isEmpty() && !m_contact->isEditing()))
        return m_new ? m_request.clientCode : 0;
    return data::IntOf(*m_contact, "KLIKOOD");
}

void TdmKontaktEdit::newRecord()
{
    // While the row is filled the confirmed-contact rule is off; the rollback restores the earlier
    // value even when a fill throws.
    const QScopedValueRollback<bool> settingUp(m_settingUp, true);
    DataSet &c = *m_contact;
    const data::Session &s = m_data.session();
    c.field(QStringLiteral("KONTAKTKELL")).setValue(nowToTheMinute());
    // The session's active project is a default that a chosen plan's project may replace below.
    if (s.ActiveProjectId > 0) {
        c.field(QStringLiteral("PROJID")).setValue(s.ActiveProjectId);
        c.field(QStringLiteral("PROJNIMI")).setValue(s.ActiveProjectName);
    }
    if (m_request.clientCode > 0) {
        c.field(QStringLiteral("KLIKOOD")).setValue(m_request.clientCode);
        c.field(QStringLiteral("KLINIMI")).setValue(m_request.clientName);
        // The legal form belongs to the name the window shows; a chosen plan has read it already.
        if (ChosenPlan() > 0) {
            c.field(QStringLiteral("KLIOMVORM")).setValue(m_plans->field(QStringLiteral("KLIOMVORM")).value());
        } else {
            data::SqlStatement &q = m_data.qFastSQL1();
            q.setSql(QStringLiteral("select KLIOMVORM from KLIENTK where KLIKOOD = :KLIKOOD"));
            q.clearParams();
            q.setParam(QStringLiteral("KLIKOOD"), m_request.clientCode);
            c.field(QStringLiteral("KLIOMVORM")).setValue(q.scalar());
        }
    }
    // The request's agent wins, then the session's agent; the registering agent is always the
    // session's own one when it has one.
    if (m_request.agentCode >= 1) {
        c.field(QStringLiteral("AGENTKOOD")).setValue(m_request.agentCode);
        c.field(QStringLiteral("AGENTNIMI")).setValue(m_request.agentName);
    } else if (s.AgentCode > 0) {
        c.field(QStringLiteral("AGENTKOOD")).setValue(s.AgentCode);
        c.field(QStringLiteral("AGENTNIMI")).setValue(s.AgentName);
    }
    if (s.AgentCode > 0) {
        c.field(QStringLiteral("REGAGENTKOOD")).setValue(s.AgentCode);
        c.field(QStringLiteral("REGAGENTNIMI")).setValue(s.AgentName);
    }
    const QDate today = QDate::currentDate();
    if (ChosenPlan() > 0) {
        const DataSet &p = *m_plans;
        const QDate planned = p.field(QStringLiteral("JKONTAKTKUUP")).asDate();
        // A planned date is capped at today, e.g. a plan for 12.05 registered on 10.05 gives
        // 10.05, while a plan for 03.05 keeps 03.05; beforePost would warn about any later date.
        c.field(QStringLiteral("KONTAKTKUUP")).setValue(planned > today ? today : planned);
        // A plan without a time leaves the current time set above.
        if (isSet(p.field(QStringLiteral("JKONTAKTKELL"))))
            c.field(QStringLiteral("KONTAKTKELL")).setValue(p.field(QStringLiteral("JKONTAKTKELL")).value());
        c.field(QStringLiteral("KONTAKTLIIK")).setValue(p.field(QStringLiteral("JKONTAKTLIIK")).value());
        c.field(QStringLiteral("KONTAKTLIIKNIMI")).setValue(p.field(QStringLiteral("JKONTAKTLIIKNIMI")).value());
        c.field(QStringLiteral("KONTAKTTEEMA")).setValue(p.field(QStringLiteral("JKONTAKTTEEMA")).value());
        c.field(QStringLiteral("KONTAKTKOMMENT")).setValue(p.field(QStringLiteral("JKONTAKTKOMMENT")).value());
        copyPair(c, "KLIKISIKKOOD", "KONTAKTISIKNIMI", p, "KLIKISIKKOOD", "KONTAKTISIKNIMI");
        copyPair(c, "PROJID", "PROJNIMI", p, "PROJID", "PROJNIMI");
        // The group is copied before the product because setting TOOTEGRID clears the product
        // fields through its change handler.
        if (isSet(p.field(QStringLiteral("TOOTEGRID")))) {
            copyPair(c, "TOOTEGRID", "TOOTEGRNIMI", p, "TOOTEGRID", "TOOTEGRNIMI");
            copyPair(c, "TOOTEID", "TOOTENIMI", p, "TOOTEID", "TOOTENIMI");
        }
    } else {
        c.field(QStringLiteral("KONTAKTKUUP")).setValue(today);
        // Without a plan only a person from the request is filled, when its code is 1 or more.
        if (m_request.personCode >= 1) {
            c.field(QStringLiteral("KLIKISIKKOOD")).setValue(m_request.personCode);
            c.field(QStringLiteral("KONTAKTISIKNIMI")).setValue(m_request.personName);
        }
    }
}

bool TdmKontaktEdit::isOwnContact() const
{
    // A session without an agent owns no contact; otherwise the contact is its own when either the
    // agent or the registering agent matches.
    const int agent = m_data.session().AgentCode;
    return agent > 0 && (data::IntOf(*m_contact, "AGENTKOOD") == agent || data::IntOf(*m_contact, "REGAGENTKOOD") == agent);
}

void TdmKontaktEdit::beforeEdit()
{
    // Up to level 3 only own contacts may be edited; Refuse stops the edit.
    if (m_data.session().Level <= 3 && !isOwnContact())
        m_data.Refuse(Translate(QStringLiteral("Agendil lubatud muuta vaid oma kontakte !")), Translate(Toimunud));
}

void TdmKontaktEdit::confirmedContactRule(const Field &field, const QVariant &value)
{
    // The window's own save rules fill fields of a confirmed contact too; they are not the user's.
    if (!m_settingUp)
        m_data.ConfirmedContactRule(field, value);
}

void TdmKontaktEdit::beforePost()
{
    DataSet &c = *m_contact;
    data::UserInterface *ui = m_data.ui();
    // A null or non-positive client stops the post before any field is filled.
    if (c.field(QStringLiteral("KLIKOOD")).isNull() || c.field(QStringLiteral("KLIKOOD")).asInt() <= 0)
        m_data.Refuse(Translate(QStringLiteral("Viga")) + QStringLiteral(": ") + Translate(QStringLiteral("klient väärtustamata !")),
               Translate(Toimunud));
    // Below level 3 a user records contacts in the name of the session's own agent only, however the
    // agent was filled in; a contact recorded earlier keeps the agent it has.
    const data::Session &s = m_data.session();
    const Field &agent = c.field(QStringLiteral("AGENTKOOD"));
    // On insert the agent always counts as set; on edit only when its value differs from the
    // stored one, e.g. at level 2 with session agent 7, posting agent 9 on a new contact is
    // refused, while editing an old contact of agent 9 without touching the agent passes.
    const bool agentSet = c.state() == DataSet::State::Insert || !data::SameFieldValue(agent.value(), agent.oldValue());
    if (s.Level <= 2 && agentSet && (agent.isNull() || s.AgentCode <= 0 || agent.asInt() != s.AgentCode))
        m_data.Refuse(Translate(QStringLiteral("Agendil lubatud kontakte registreerida vaid enda nimel !")), Translate(Toimunud));
    // The client and contact person are checked before the save rules below fill anything.
    m_data.CheckClientPerson(c, Translate(Toimunud));
    // The save rules themselves are not the user's changes.
    const QScopedValueRollback<bool> settingUp(m_settingUp, true);
    Field &units = c.field(QStringLiteral("KONTAKTYHIKUID"));
    // Only a new contact gets its minutes from its type (0 with no type) and a time when it has
    // none.
    if (c.state() == DataSet::State::Insert) {
        const Field &type = c.field(QStringLiteral("KONTAKTLIIK"));
        units.setValue(type.isNull() ? 0 : ContactTimes::PlannedMinutes(m_data, static_cast<int>(type.asInt())));
        if (c.field(QStringLiteral("KONTAKTKELL")).isNull())
            c.field(QStringLiteral("KONTAKTKELL")).setValue(nowToTheMinute());
    }
    Field &date = c.field(QStringLiteral("KONTAKTKUUP"));
    const QDate today = QDate::currentDate();
    // A future date: Yes puts today; No, or no user interface, aborts the post at level 1 and
    // below, while higher levels keep the date.
    if (!date.isNull() && date.asDate() > today) {
        const auto answer = ui ? ui->ask(Translate(QStringLiteral("Hoiatus")) + QStringLiteral(": ") +
                                             Translate(QStringLiteral("Kontakti kuupäev ei saa olla suurem tänasest !")) +
                                             QStringLiteral("\n") + Translate(QStringLiteral("Kas paneme tänase kuupäeva ?")),
                                         Translate(Toimunud), data::UserInterface::Buttons::YesNo)
                               : data::UserInterface::Answer::No;
        if (answer == data::UserInterface::Answer::Yes)
            date.setValue(today);
        else if (m_data.session().Level <= 1)
            throw data::Abort();
    }
    // The end date and time are filled from the start and the minutes, with 0 minutes when the
    // units are null.
    ContactTimes::FillEnd(date, c.field(QStringLiteral("KONTAKTKELL")), c.field(QStringLiteral("KONTAKTKUUPKUNI")),
                          c.field(QStringLiteral("KONTAKTKELLKUNI")), units.isNull() ? 0 : static_cast<int>(units.asInt()));
}

bool TdmKontaktEdit::dropPlanOfTheContact(int planId)
{
    // A plan for the contact's agent on the contact's day or before goes without a question, in one
    // request, while it still holds that.
    const DataSet &c = *m_contact;
    // Without a contact date no plan can be matched, so it is left for settlePlan.
    if (c.field(QStringLiteral("KONTAKTKUUP")).isNull())
        return false;
    // The delete runs in the contact's own transaction, so it is committed together with the
    // contact.
    data::SqlStatement q(m_data.IBTransaction1());
    // A row goes only when the plan is still on or before the contact's day and for the contact's
    // agent; otherwise nothing is deleted and false comes back.
    q.setSql(QStringLiteral("delete from KLIJKONT where JKONTAKTID = :JKONTAKTID and JKONTAKTKUUP <= :KUUP "
                            "and AGENTKOOD = :AGENTKOOD"));
    q.setParam(QStringLiteral("JKONTAKTID"), planId);
    q.setParam(QStringLiteral("KUUP"), c.field(QStringLiteral("KONTAKTKUUP")).asDate());
    q.setParam(QStringLiteral("AGENTKOOD"), data::IntOf(c, "AGENTKOOD"));
    try {
        // A database error, such as the row being held elsewhere, gives false, and the plan is
        // then settled after the contact is saved.
        return q.execOnce();
    } catch (const fb::FbError &) {
        // Held by another user: undone, and settled after the contact is saved.
        return false;
    }
}

bool TdmKontaktEdit::settlePlan(int planId)
{
    const DataSet &c = *m_contact;
    data::SqlStatement q(m_data.IBTransaction1());
    // The plan may have been moved to another day or agent since the window read it: the decision is
    // taken on what the database holds now, and the delete goes only while it still holds that.
    for (int attempt = 0; attempt < 5; ++attempt) {
        q.setSql(QStringLiteral("select JKONTAKTKUUP, JKONTAKTKELL, AGENTKOOD, AGENTNIMI, JKONTAKTLIIKNIMI, "
                                "KONTAKTISIKNIMI, JKONTAKTTEEMA, JKONTAKTKOMMENT from KLIJKONT where JKONTAKTID = :JKONTAKTID"));
        q.clearParams();
        q.setParam(QStringLiteral("JKONTAKTID"), planId);
        q.exec();
        // A plan no longer in the database needs nothing, and no plan change is reported.
        if (!q.next())
            return false;
        const QDate planned = q.value(0).toDate();
        const QVariant time = q.value(1);
        const QVariant agent = q.value(2);
        // The user is asked only when the contact is earlier than the plan or for another agent,
        // e.g. a plan for 15.05 of agent 7 and a contact on 12.05 of agent 7; without a user
        // interface the plan is deleted without asking.
        const bool differs = c.field(QStringLiteral("KONTAKTKUUP")).asDate() < planned ||
                             data::IntOf(c, "AGENTKOOD") != agent.toInt();
        if (differs && m_data.ui()) {
            QString when = planned.toString(QStringLiteral("dd.MM.yyyy"));
            if (!time.isNull())
                when += QLatin1Char(' ') + time.toTime().toString(QStringLiteral("hh:mm"));
            const QString text =
                Translate(QStringLiteral("Kinnita")) + QStringLiteral(":\n") + Translate(QStringLiteral("Agent")) +
                QStringLiteral(" '") + q.value(3).toString() + QStringLiteral("':\n") +
                Translate(QStringLiteral("Kliendiga '%1' planeeritud kontakt %2"))
                    .arg(c.field(QStringLiteral("KLINIMI")).asString(), when) +
                QStringLiteral(" '") + q.value(4).toString() + QStringLiteral("'\n") +
                Translate(QStringLiteral("Kontaktisik")) + QStringLiteral(": ") + q.value(5).toString() +
                QStringLiteral("\n") + Translate(QStringLiteral("Teema")) + QStringLiteral(": ") + q.value(6).toString() +
                QStringLiteral("\n") + Translate(QStringLiteral("Kommentaarid")) + QStringLiteral(": ") +
                q.value(7).toString() + QStringLiteral("\n\n") + Translate(QStringLiteral("Kas tühistame planeeringu ?"));
            // Any answer but Yes keeps the plan.
            if (m_data.ui()->ask(text, Caption(), data::UserInterface::Buttons::YesNo) != data::UserInterface::Answer::Yes)
                return false;
        }
        // The delete is conditioned on the date and agent just read, so a plan moved during the
        // question is not removed.
        q.setSql(QStringLiteral("delete from KLIJKONT where JKONTAKTID = :JKONTAKTID and JKONTAKTKUUP = :KUUP "
                                "and AGENTKOOD = :AGENTKOOD"));
        q.clearParams();
        q.setParam(QStringLiteral("JKONTAKTID"), planId);
        q.setParam(QStringLiteral("KUUP"), planned);
        q.setParam(QStringLiteral("AGENTKOOD"), agent);
        const bool deleted = q.execOnce();
        // Whatever the delete did is committed before the next round reads the plan again.
        m_data.IBTransaction1().commitRetaining();
        if (deleted)
            return true;
        // Moved again while the question was open: decide once more on what it is now.
    }
    return false;
}

void TdmKontaktEdit::afterPost()
{
    DataSet &c = *m_contact;
    // The plans dataset is closed when the user chose to record without a plan. A plan the contact
    // plainly fulfils goes in the same commit as the contact; any other is settled once the contact
    // is in the database.
    const int planId = ChosenPlan();
    // The plan is dropped before the save, so a plan the contact fulfils goes in the same commit.
    const bool planGone = planId > 0 && dropPlanOfTheContact(planId);
    data::SaveChangesAfterPost(c);
    m_contactId = data::IntOf(c, "KONTAKTID");
    const int client = data::IntOf(c, "KLIKOOD");
    std::exception_ptr planFailure;
    // Only database errors are kept aside; the refreshes and signals below still run before the
    // error is rethrown.
    if (planId > 0) {
        try {
            if (planGone || settlePlan(planId)) {
                m_data.PlansChanged();
                TdmKlientEdit1::RefreshOpenCards(m_data, client, 0, 0);
            }
        } catch (const fb::FbError &e) {
            // The contact stays saved; the plan stays too (another user may be changing it), and
            // the user is told so below.
            planFailure = std::make_exception_ptr(data::DataError(
                Translate(QStringLiteral("Kontakt on salvestatud, kuid planeeringut ei saanud tühistada")) +
                QStringLiteral(":\n") + e.message()));
        }
        // The request is cleared so a later new contact in this window does not list these plans
        // again.
        m_request.clientCode = 0;
        m_request.agentCode = 0;
        m_request.planId = 0;
    }
    // Closing the plans makes ChosenPlan 0 from here on.
    m_plans->close();
    TdmKlientEdit1::RefreshOpenCards(m_data, client, 0, m_contactId);
    m_data.ContactsChanged();
    emit captionChanged();
    if (planFailure)
        std::rethrow_exception(planFailure);
}

// Runs the delete checks ahead of a delete, refusing the same way beforeDelete does.
void TdmKontaktEdit::CheckDelete()
{
    beforeDelete();
}

void TdmKontaktEdit::beforeDelete()
{
    const DataSet &c = *m_contact;
    const data::Session &s = m_data.session();
    // A performed contact may be deleted only above level 1; the ownership check follows, up to
    // level 3.
    const bool performed = c.field(QStringLiteral("KONTAKTTOIMUS")).asString() == QLatin1String(data::TData1::Yes);
    if (performed && s.Level <= 1)
        m_data.Refuse(Translate(QStringLiteral("Kinnitatud kontakti muutmiseks / kustutamiseks vajalik kõrgem kasutajanivoo !")),
               Translate(Kontaktid));
    if (s.Level <= 3 && !isOwnContact())
        m_data.Refuse(Translate(QStringLiteral("Agendil lubatud muuta / kustutada vaid oma kontakte!")), Translate(Kontaktid));
    // The client is kept here because after the delete the row no longer holds it.
    m_deletedClient = data::IntOf(c, "KLIKOOD");
}

void TdmKontaktEdit::afterDelete()
{
    // The deletion is committed before the client cards and the contact lists are refreshed, and
    // the window is asked to close.
    data::SaveChangesAfterPost(*m_contact);
    TdmKlientEdit1::RefreshOpenCards(m_data, m_deletedClient, 0, 0);
    m_data.ContactsChanged();
    emit closeRequested();
}

bool TdmKontaktEdit::CanDelete(bool allowed) const
{
    const DataSet &c = *m_contact;
    // Without a row the caller's own permission stands unchanged.
    if (!c.isActive() || c.isEmpty())
        return allowed;
    const data::Session &s = m_data.session();
    // A contact in an offer group can never be deleted here, and a performed one not at level 1
    // and below.
    if (c.field(QStringLiteral("KONTAKTIDGRUPP")).asInt() > 0)
        return false;
    if (c.field(QStringLiteral("KONTAKTTOIMUS")).asString() == QLatin1String(data::TData1::Yes) && s.Level <= 1)
        return false;
    if (s.Level >= 3)
        return allowed;
    // Below level 3 only the contact's AGENTKOOD is compared with the session's agent, e.g.
    // session agent 7 and AGENTKOOD 7 keep the caller's permission.
    return allowed && s.AgentCode > 0 && data::IntOf(c, "AGENTKOOD") == s.AgentCode;
}

bool TdmKontaktEdit::RegAgentEditable() const
{
    return m_data.session().Level >= 3;
}

bool TdmKontaktEdit::ProjectEditable() const
{
    return m_data.session().ProjectChoiceAllowed;
}

QString TdmKontaktEdit::translatedCaption() const
{
    // A row being inserted gives the registration title; any other state gives the
    // recorded-contact title.
    const bool inserting = m_contact->state() == DataSet::State::Insert;
    return Translate(inserting ? QStringLiteral("Kontakti reg") : QStringLiteral("Toimunud kontakt"));
}

QString TdmKontaktEdit::Caption() const
{
    const DataSet &c = *m_contact;
    // The client name is shown only while a row exists or is being edited; otherwise the caption
    // ends with " - ".
    const QString client =
        c.isActive() && (!c.isEmpty() || c.isEditing()) ? c.field(QStringLiteral("KLIENDINIMI")).asString() : QString();
    return translatedCaption() + QStringLiteral(" - ") + client;
}

void TdmKontaktEdit::ShowClient()
{
    // Nothing opens without a client or without the main window services.
    const int client = ClientCode();
    if (client > 0 && m_data.mainServices())
        m_data.mainServices()->OpenClientCard(client, 0);
}

void TdmKontaktEdit::PlanNextContact()
{
    const DataSet &c = *m_contact;
    const int client = ClientCode();
    if (client <= 0 || !m_data.mainServices())
        return;
    // The contact row itself is passed as the source for the new plan, with its client, person
    // name and person code.
    m_data.mainServices()->PlanContact(client, c.field(QStringLiteral("KLINIMI")).asString(), &c,
                                       c.field(QStringLiteral("KONTAKTISIKNIMI")).asString(), data::IntOf(c, "KLIKISIKKOOD"));
}

void TdmKontaktEdit::Close()
{
    // A pending edit is cancelled, not posted, before both datasets close.
    if (m_contact->isEditing())
        m_contact->cancel();
    m_contact->close();
    m_plans->close();
}

} // namespace contacts
