/*
 * Serves one client card: the client row and eight detail datasets, one per card page, each
 * following the client through its master source. Modules are pooled in TData1 and reused. Acquire
 * takes one without a card or makes a new one, resets its per-card state and applies the shared
 * page filters. Release closes every dataset and frees the module, removing it only when it was
 * made for this card and is discarded. OpenNew or OpenClient then fills the module, PageShown
 * reads pages as they are shown, and the commands check ownership before using TData1's user
 * interface and main services.
 */
#include "TdmKlientEdit1.h"

#include <cstring>

#include <QFileInfo>
#include <QUrl>

#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/DataSetCaptions.h"
#include "data/DataSetRules.h"
#include "data/DataSource.h"
#include "data/DocumentPaths.h"
#include "data/FieldTextRules.h"
#include "data/FilterBuilder.h"
#include "data/MainServices.h"
#include "data/ProgramParameters.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "data/UserInterface.h"

using data::DataSet;
using data::Field;

namespace {

// Counts the modules made in this run and is never lowered, so each module's dataset names get a
// prefix no other module has, such as dmKlientEdit3.
int s_instances = 0;

const QString Kliendid = QStringLiteral("Kliendid");


} // namespace

// Client first: makeDataSet adds a DataSource for a dataset only once m_dsKlient exists, and the
// details need it as their master.
TdmKlientEdit1::TdmKlientEdit1(data::TData1 &data, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_prefix(QStringLiteral("dmKlientEdit%1.").arg(++s_instances))
{
    setUpClient();
    setUpDetails();
}

TdmKlientEdit1::~TdmKlientEdit1()
{
    // Details go before their master and its source.
    m_sources.clear();
    for (auto *ds : {&m_persons, &m_plans, &m_contacts, &m_products, &m_classifiers, &m_documents, &m_sales, &m_agents})
        ds->reset();
    // The client's source goes before the dataset it wraps.
    m_dsKlient.reset();
    m_taKlient.reset();
}

// The first module in the pool without a card is reused; only a newly made one is marked fresh,
// which decides what Release may delete. The per-card state is reset every time, so a reused
// module forgets the last client, its pages and its classifier group.
TdmKlientEdit1 *TdmKlientEdit1::Acquire(data::TData1 &data, QObject *card)
{
    TdmKlientEdit1 *module = nullptr;
    for (const auto &m : data.ClientCardModules()) {
        auto *candidate = qobject_cast<TdmKlientEdit1 *>(m.get());
        if (candidate && !candidate->m_card) {
            module = candidate;
            module->m_freshForCard = false;
            break;
        }
    }
    if (!module) {
        data.ClientCardModules().push_back(std::make_unique<TdmKlientEdit1>(data));
        module = static_cast<TdmKlientEdit1 *>(data.ClientCardModules().back().get());
        module->m_freshForCard = true;
    }
    module->m_card = card;
    module->m_pageOpened.fill(false);
    module->m_new = false;
    module->m_clientCode = 0;
    module->m_classifierGroup = 0;
    // Reapplies the filters kept in TData1, so a card opens with the choices made on any earlier
    // card.
    module->applyFilters();
    return module;
}

void TdmKlientEdit1::Release(bool discard)
{
    // Pending edits on detail pages are cancelled by closePages.
    closePages();
    m_taKlient->close();
    m_card = nullptr;
    // A reused module stays in the pool even when discarded; only a fresh one is removed. erase
    // destroys this object, so nothing after it may touch a member.
    if (!discard || !m_freshForCard)
        return;
    auto &pool = m_data.ClientCardModules();
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        if (it->get() == this) {
            pool.erase(it); // this module is gone now
            return;
        }
    }
}

// Cancels any edit in progress before each close.
void TdmKlientEdit1::closePages()
{
    for (DataSet *ds : {m_persons.get(), m_plans.get(), m_contacts.get(), m_products.get(), m_classifiers.get(),
                        m_documents.get(), m_sales.get(), m_agents.get()}) {
        if (ds->isEditing())
            ds->cancel();
        ds->close();
    }
}

std::unique_ptr<DataSet> TdmKlientEdit1::makeDataSet(const QString &name, const QString &select)
{
    // The registry of filters goes by name: each module's datasets have names of their own, so that
    // one card's page filters never reach another card or the main module's lists.
    auto ds = std::make_unique<DataSet>(m_data.IBTransaction1(), m_prefix + name);
    data::DataSetCaptions::Follow(*ds, QStringLiteral("TdmKlientEdit1"));
    ds->setSelectSql(select);
    data::AttachTextRulesByType(*ds);
    if (m_dsKlient)
        m_sources.push_back(std::make_unique<data::DataSource>(ds.get()));
    return ds;
}

// The client's dataset has its own source outside m_sources. Other datasets are found by a linear
// search, and a dataset this module did not make gives nullptr.
data::DataSource *TdmKlientEdit1::source(const DataSet *dataSet) const
{
    if (dataSet == m_taKlient.get())
        return m_dsKlient.get();
    for (const auto &s : m_sources)
        if (s->dataSet() == dataSet)
            return s.get();
    return nullptr;
}

// The main page's dataset is the contact persons; an unknown page gives nullptr.
DataSet *TdmKlientEdit1::pageDataSet(int page) const
{
    switch (page) {
    case Main:
        return m_persons.get();
    case Plans:
        return m_plans.get();
    case Contacts:
        return m_contacts.get();
    case Products:
        return m_products.get();
    case Classifiers:
        return m_classifiers.get();
    case Documents:
        return m_documents.get();
    case Sales:
        return m_sales.get();
    case Agents:
        return m_agents.get();
    default:
        return nullptr;
    }
}

void TdmKlientEdit1::setUpClient()
{
    // The left join keeps a client without a mother company, whose EMAFIRMANIMI is then null. The
    // row is picked by the :KLIKOOD parameter that OpenClient and OpenNew set.
    const QString select = QStringLiteral("select K1.*, K2.KLINIMI AS EMAFIRMANIMI\n"
                                          "from KLIENTK K1 left join KLIENTK K2\n"
                                          "on K2.KLIKOOD = K1.EMAFIRMAKOOD\n"
                                          "where K1.KLIKOOD=:KLIKOOD");
    m_taKlient = makeDataSet(QStringLiteral("taKlient"), select);
    m_dsKlient = std::make_unique<data::DataSource>(m_taKlient.get());
    DataSet &client = *m_taKlient;
    // Writes go to KLIENTK by KLIKOOD, and a new code comes from the generator
    // KLIENTK_KLIKOOD_GEN.
    data::TData1::MakeEditable(client, QStringLiteral("KLIENTK"), data::TData1::ClientColumns(),
                               {QStringLiteral("KLIKOOD")}, QStringLiteral("KLIENTK_KLIKOOD_GEN"));
    // The mother company's name comes with the row after every save as well: the select itself,
    // prepared once.
    client.setRefreshSql(select);
    // Defined as Computed: the value comes from the join, not from a KLIENTK column of the row.
    client.defineField(QStringLiteral("EMAFIRMANIMI"), fb::FieldKind::Text, Field::Kind::Computed);
    m_data.AttachClientRules(client);
    // Renaming needs level 2 and a new code level 3.
    client.defineField(QStringLiteral("KLIKOOD")).setTag(3);
    client.field(QStringLiteral("KLIKOOD")).setDisplayLabel(QStringLiteral("Kood"));
    client.field(QStringLiteral("KLINIMI")).setTag(2);
    m_data.AttachColumnRights(client);
    client.defineField(QStringLiteral("KLIALE")).setDisplayFormat(QStringLiteral("######0.00 '%'"));
    client.defineField(QStringLiteral("KLIKAIVE")).setDisplayFormat(QStringLiteral("### ### ### ###"));

    // Another country: the places of the old one no longer fit.
    client.defineField(QStringLiteral("RIIKID")).onValidate = [](Field &f, const QVariant &value) {
        // Setting the same country again keeps the places. Only a real change clears them, and
        // only fields that exist and hold a value.
        if (data::SameFieldValue(f.value(), value))
            return;
        DataSet &d = f.dataSet();
        for (const char *name : {"LINNVALDKOOD", "LINNVALDNIMI", "LINNVALDKOOD2", "LINNVALDNIMI2"})
            if (Field *place = d.findField(QString::fromLatin1(name)); place && !place->isNull())
                place->setValue(QVariant());
    };
    client.beforeDelete.push_back([this](DataSet &) {
        data::UserInterface *ui = m_data.ui();
        // Without a user interface, or with any answer but Yes, the delete is aborted. Inside an
        // event handler, VelkoraApplication::notify swallows data::Abort without a message.
        if (!ui || ui->ask(Translate(QStringLiteral("Kustutame aktiivse kliendi ?")), Translate(Kliendid),
                           data::UserInterface::Buttons::YesNo) != data::UserInterface::Answer::Yes)
            throw data::Abort();
    });
    // Recorded before the post so that clientSaved can tell a new client from an edit.
    client.beforePost.push_back([this](DataSet &d) { m_wasInserting = d.state() == DataSet::State::Insert; });
    client.afterPost.push_back([this](DataSet &) { clientSaved(); });
    client.afterCancel.push_back([this](DataSet &d) {
        // Cancelling a new card that never got a row asks for the card to close.
        if (m_new && d.isEmpty())
            emit closeRequested();
    });
}

void TdmKlientEdit1::clientSaved()
{
    DataSet &client = *m_taKlient;
    // The code is read back after every post, so after the first save of a new client m_clientCode
    // is no longer 0 and RecordContact and PlanContact work.
    m_clientCode = static_cast<int>(client.field(QStringLiteral("KLIKOOD")).asInt());
    if (m_wasInserting) {
        m_new = false;
        // The new client's agent row was written with it.
        if (m_agents->isActive())
            m_agents->reopen();
    }
    m_wasInserting = false;
    // Every save emits captionChanged, since the name or form may have changed.
    emit captionChanged();
}

void TdmKlientEdit1::setUpDetails()
{
    // Attaches OnKoodNimiPaarSetText to the named fields of a dataset.
    auto lookups = [this](DataSet &ds, const QStringList &names) {
        data::AttachTextRule(
            ds, names, [module = &m_data](Field &f, const QString &text) { module->OnKoodNimiPaarSetText(f, text); });
    };
    // Ties a dataset to the client, adds TData1's detail rules and calls CommitAfterChanges on it.
    auto detail = [this](DataSet &ds) {
        ds.setMasterSource(m_dsKlient.get());
        m_data.AttachClientDetailRules(ds);
        data::CommitAfterChanges(ds);
    };

    // Page 0: contact persons, new ones at the end.
    m_persons = makeDataSet(QStringLiteral("taKliKontaktIsikud"), QString());
    m_data.DefineClientPersons(*m_persons, m_dsKlient.get());

    // Pages 1 and 2: planned and past contacts, read only.
    m_plans = makeDataSet(QStringLiteral("taKliJargmKontaktid"),
                          QStringLiteral("select * from KLIJKONT where KLIKOOD = :KLIKOOD\n"
                                         "order by KLIKOOD, JKONTAKTKUUP, JKONTAKTKELL\n"));
    // Plans and contacts get a master source but no detail rules and no MakeEditable.
    m_plans->setMasterSource(m_dsKlient.get());
    m_contacts = makeDataSet(QStringLiteral("taKontaktidKliendil"),
                             QStringLiteral("select * from KONTAKT where KLIKOOD = :KLIKOOD\n"
                                            "ORDER BY KONTAKTKUUP DESC, KONTAKTKELL DESC\n"));
    m_contacts->setMasterSource(m_dsKlient.get());

    // Pages 3 to 5: products in use, classifiers, documents.
    m_products = makeDataSet(QStringLiteral("taTootedKliendil"), QString());
    m_data.DefineClientProducts(*m_products, m_dsKlient.get());
    m_classifiers = makeDataSet(QStringLiteral("taKlassif1Kli"), QString());
    m_data.DefineClientClassifiers(*m_classifiers, m_dsKlient.get());
    m_documents = makeDataSet(QStringLiteral("taKliendiDokum"), QString());
    m_data.DefineClientDocuments(*m_documents, m_dsKlient.get());

    // Page 6: sales per period.
    m_sales =
        makeDataSet(QStringLiteral("taKliPerMyyk"), QStringLiteral("select * from PERMYYK where KLIKOOD = :KLIKOOD\n"
                                                                   "order by PERALGUS DESC, PERLOPP DESC\n"));
    // Sales rows are written to PERMYYK with these columns, keyed by PERMYYKID from
    // GEN_PERMYYK_ID.
    data::TData1::MakeEditable(*m_sales, QStringLiteral("PERMYYK"),
                               {"PERMYYKID", "PERALGUS", "PERLOPP", "KLIKOOD", "AGENTKOOD", "PERMYYKSUMMA",
                                "TEHINGUTE_ARV", "TOOTEGRID", "TOOTEID", "TOOTEKOGUS", "PERMYYKKOMMENT", "PROJID",
                                "PARITOLU"},
                               {QStringLiteral("PERMYYKID")}, QStringLiteral("GEN_PERMYYK_ID"));
    for (const char *name : {"PERALGUS", "PERLOPP", "PERMYYKSUMMA"})
        m_sales->defineField(QString::fromLatin1(name)).setRequired(true);
    m_sales->defineField(QStringLiteral("PARITOLU")).setDefaultValue(0);
    lookups(*m_sales, {"AGENTNIMI", "TOOTEGRNIMI", "TOOTENIMI", "PROJNIMI"});
    detail(*m_sales);
    // A new sales row takes the session's agent and active project when each is positive, and
    // their names only if those fields exist.
    m_sales->onNewRecord.push_back([this](DataSet &d) {
        const data::Session &s = m_data.session();
        if (s.AgentCode > 0) {
            d.field(QStringLiteral("AGENTKOOD")).setValue(s.AgentCode);
            if (Field *name = d.findField(QStringLiteral("AGENTNIMI")))
                name->setValue(s.AgentName);
        }
        if (s.ActiveProjectId > 0) {
            d.field(QStringLiteral("PROJID")).setValue(s.ActiveProjectId);
            if (Field *name = d.findField(QStringLiteral("PROJNIMI")))
                name->setValue(s.ActiveProjectName);
        }
    });
    // An empty end takes the start's value, so a one-day period needs only its start. An empty
    // start leaves the end as it is for the required-field check.
    m_sales->beforePost.push_back([](DataSet &d) {
        Field &end = d.field(QStringLiteral("PERLOPP"));
        const Field &start = d.field(QStringLiteral("PERALGUS"));
        if (end.isNull() && !start.isNull())
            end.setValue(start.value());
    });

    // Page 7: the client's agents.
    m_agents = makeDataSet(QStringLiteral("taKliendiAgendid"), QString());
    m_data.DefineClientAgents(*m_agents, m_dsKlient.get());
}

// Classifiers start with no group condition, matching the m_classifierGroup of 0 that Acquire
// sets.
void TdmKlientEdit1::applyFilters()
{
    const data::TData1::CardFilterStates &states = m_data.CardFilters;
    data::ApplyWhere(*m_persons, states.activePersons ? QStringLiteral("KONTAKTISIKAKTIIVNE='") +
                                                            QLatin1String(data::TData1::Yes) + QLatin1Char('\'')
                                                      : QString());
    data::ApplyWhere(*m_plans, PlansCondition());
    data::ApplyWhere(*m_contacts, ContactsCondition());
    data::ApplyWhere(*m_classifiers, QString());
}

// With parameter -1 the select is opened and append starts the new row. m_clientCode stays 0 until
// clientSaved, so the contact commands do nothing before the first save. Persons, plans and agents
// are opened so the new client can receive rows.
void TdmKlientEdit1::OpenNew()
{
    m_new = true;
    m_clientCode = 0;
    m_taKlient->setParam(QStringLiteral("KLIKOOD"), -1);
    m_taKlient->open();
    m_taKlient->append();
    for (DataSet *ds : {m_persons.get(), m_plans.get(), m_agents.get()})
        ds->open();
    emit captionChanged();
}

bool TdmKlientEdit1::OpenClient(int clientCode)
{
    m_new = false;
    m_taKlient->setParam(QStringLiteral("KLIKOOD"), clientCode);
    m_taKlient->open();
    // An empty result and a row with another code both count as not found; the dataset is closed
    // so the card shows nothing.
    if (m_taKlient->isEmpty() || m_taKlient->field(QStringLiteral("KLIKOOD")).asInt() != clientCode) {
        m_taKlient->close();
        if (m_data.ui())
            m_data.ui()->showMessage(Translate(QStringLiteral("Ei leia klienti '%1' !")).arg(clientCode),
                                     Translate(QStringLiteral("Viga")));
        return false;
    }
    m_clientCode = clientCode;
    // The main page shows the persons; the plans and the agents are read when their pages are shown.
    m_persons->open();
    emit captionChanged();
    return true;
}

QString TdmKlientEdit1::Caption() const
{
    const DataSet &client = *m_taKlient;
    const bool inserting = client.state() == DataSet::State::Insert;
    QString caption = Translate(inserting ? QStringLiteral("Uus klient") : QStringLiteral("Klient"));
    // An inactive dataset, or an empty one that is not inserting, gives the bare word; otherwise
    // the name and KLIOMVORM follow after a dash.
    if (!client.isActive() || (client.isEmpty() && !inserting))
        return caption;
    return caption + QStringLiteral(" - ") + client.field(QStringLiteral("KLINIMI")).asString() + QLatin1Char(' ') +
           client.field(QStringLiteral("KLIOMVORM")).asString();
}

void TdmKlientEdit1::PageShown(int page)
{
    // Page numbers outside 0 to PageCount-1 are ignored and leave m_pageOpened untouched.
    if (page < 0 || page >= PageCount)
        return;
    // The past contacts are read whenever their page is shown, so that contacts recorded meanwhile show.
    if (page != Contacts && m_contacts->isActive())
        m_contacts->close();
    if (page == Contacts) {
        if (m_contacts->isActive())
            m_contacts->reopen();
        else
            m_contacts->open();
    } else if (page == Plans || page == Agents ||
               (page >= Products && page <= Sales && !m_pageOpened[static_cast<size_t>(page)])) {
        // Plans and agents are opened whenever they are shown and not active. The pages from
        // Products to Sales are opened only on their first showing per card, since only Acquire
        // resets m_pageOpened. The main page needs nothing here because OpenClient already opened
        // the persons.
        if (DataSet *ds = pageDataSet(page); !ds->isActive())
            ds->open();
    }
    m_pageOpened[static_cast<size_t>(page)] = true;
}

// For each page already active, the row to return to is the named id when it is positive, else the
// current row's key, else none. After reopen, locate places the dataset on that row.
void TdmKlientEdit1::RefreshContactPages(int planId, int contactId)
{
    for (DataSet *ds : {m_plans.get(), m_contacts.get()}) {
        if (!ds->isActive())
            continue;
        const bool plans = ds == m_plans.get();
        const QString keyField = plans ? QStringLiteral("JKONTAKTID") : QStringLiteral("KONTAKTID");
        const int chosen = plans ? planId : contactId;
        // A chosen id of 0 with rows present keeps the user's row; a chosen id of 0 on an empty
        // page gives an invalid key and no locate.
        const QVariant key = chosen > 0 ? QVariant(chosen) : ds->isEmpty() ? QVariant() : ds->field(keyField).value();
        ds->reopen();
        // On the row named, or back on the row the user stood on, looked for among the client's few rows.
        if (key.isValid() && !key.isNull())
            ds->locate(keyField, key);
    }
}

// Only modules showing a card for this client are refreshed; a code of 0 or less refreshes
// nothing.
void TdmKlientEdit1::RefreshOpenCards(data::TData1 &data, int clientCode, int planId, int contactId)
{
    if (clientCode <= 0)
        return;
    for (const auto &m : data.ClientCardModules()) {
        auto *module = qobject_cast<TdmKlientEdit1 *>(m.get());
        if (module && module->m_card && module->m_clientCode == clientCode)
            module->RefreshContactPages(planId, contactId);
    }
}

void TdmKlientEdit1::SetActivePersonsOnly(bool on)
{
    // The choice is kept in TData1's CardFilters, so applyFilters passes it to every card opened
    // later. Cards already open keep their own condition.
    m_data.CardFilters.activePersons = on;
    data::ApplyWhere(*m_persons,
                     on ? QStringLiteral("KONTAKTISIKAKTIIVNE='") + QLatin1String(data::TData1::Yes) + QLatin1Char('\'')
                        : QString());
}

void TdmKlientEdit1::SetOwnPlansOnly(bool on)
{
    m_data.CardFilters.ownPlans = on;
    data::ApplyWhere(*m_plans, PlansCondition());
}

void TdmKlientEdit1::SetContactFilters(bool ownOnly, bool activeProjectOnly)
{
    m_data.CardFilters.ownContacts = ownOnly;
    m_data.CardFilters.activeProjectContacts = activeProjectOnly;
    data::ApplyWhere(*m_contacts, ContactsCondition());
}

void TdmKlientEdit1::SetClassifierGroup(int groupId)
{
    // A group of 0 or less clears the condition.
    m_classifierGroup = groupId > 0 ? groupId : 0;
    data::ApplyWhere(*m_classifiers,
                     m_classifierGroup > 0 ? QStringLiteral("KL1KLI.Kl1GrID=%1").arg(m_classifierGroup) : QString());
}

QString TdmKlientEdit1::PlansCondition() const
{
    const int agent = m_data.session().AgentCode;
    // With own plans on and session agent 12, this gives AgentKood=12. With no agent in the
    // session, the page is not narrowed.
    return m_data.CardFilters.ownPlans && agent > 0 ? QStringLiteral("AgentKood=%1").arg(agent) : QString();
}

// With both filters chosen, project 4 and agent 12 give (ProjID=4) AND (AgentKood=12).
QString TdmKlientEdit1::ContactsCondition() const
{
    const data::Session &s = m_data.session();
    QString condition;
    if (m_data.CardFilters.activeProjectContacts && s.ActiveProjectId > 0)
        condition = QStringLiteral("(ProjID=%1)").arg(s.ActiveProjectId);
    // Without an agent of the session there is nothing to narrow to: the page shows every contact.
    if (m_data.CardFilters.ownContacts && s.AgentCode > 0) {
        if (!condition.isEmpty())
            condition += QStringLiteral(" AND ");
        condition += QStringLiteral("(AgentKood=%1)").arg(s.AgentCode);
    }
    return condition;
}

bool TdmKlientEdit1::IsOwn()
{
    if (!m_taKlient->isActive() || m_taKlient->isEmpty())
        return false;
    // The code as read, not one being typed, decides ownership.
    const QVariant code = m_taKlient->field(QStringLiteral("KLIKOOD")).oldValue();
    return !code.isNull() && code.isValid() && m_data.IsOwnClient(code.toInt());
}

// Level 1 or less never deletes, level 3 or more deletes when allowed, and level 2 deletes only
// when allowed and the client is its own.
bool TdmKlientEdit1::CanDelete(bool allowed)
{
    const int level = m_data.session().Level;
    if (level <= 1)
        return false;
    if (level >= 3)
        return allowed;
    return allowed && IsOwn();
}

void TdmKlientEdit1::CheckOwnForCommand()
{
    // Levels up to 2 are held to their own clients; the refusal names the card's caption.
    if (m_data.session().Level <= 2 && !IsOwn())
        m_data.Refuse(Translate(QStringLiteral("Agendile lubatud vaid omad kliendid !")), Caption());
}

QString TdmKlientEdit1::DocumentsRoot() const
{
    return m_data.DocumentsRoot();
}

// Store and Resolve both use DocumentsRoot as their root.
QString TdmKlientEdit1::StoreDocumentPath(const QString &name, const QString &type) const
{
    return data::DocumentPaths::Store(name, type, DocumentsRoot());
}

QString TdmKlientEdit1::ResolveDocumentPath(const QString &name, const QString &type) const
{
    return data::DocumentPaths::Resolve(name, type, DocumentsRoot());
}






QString TdmKlientEdit1::CurrentDocumentPath() const
{
    const DataSet &docs = *m_documents;
    // An empty set with a row being inserted still has a current row, so a document being added
    // counts.
    if (!docs.isActive() || (docs.isEmpty() && !docs.isEditing()))
        return QString();
    const QString name = docs.field(QStringLiteral("KLIDOKFILENAME")).asString();
    if (name.trimmed().isEmpty())
        return QString();
    return ResolveDocumentPath(name, docs.field(QStringLiteral("KLIDOKTYYP")).asString());
}

void TdmKlientEdit1::OpenCurrentDocument()
{
    CheckOwnForCommand();
    const QString path = CurrentDocumentPath();
    if (path.isEmpty())
        return;
    data::UserInterface *ui = m_data.ui();
    if (!ui)
        return;
    const QString type = m_documents->field(QStringLiteral("KLIDOKTYYP")).asString().trimmed().toLower();
    const QString cannot = QStringLiteral("Cannot open file '") + path + QStringLiteral("'\n");
    // Any type other than empty or file is an address, not a path.
    if (!(type.isEmpty() || type == QLatin1String("file"))) {
        // An address is opened only as a web page or a mail: never as a file or a program.
        const QString scheme = QUrl(path.trimmed()).scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
            if (!ui->openUrl(path.trimmed()))
                ui->showMessage(cannot + QStringLiteral("No program opens the address"), Caption());
        } else {
            ui->showMessage(cannot + QStringLiteral("Only http, https and mailto addresses are opened"), Caption());
        }
        return;
    }
    // A missing file is reported with the system's text for ENOENT and its number before the UI is
    // asked to open it.
    if (!QFileInfo::exists(path)) {
        ui->showMessage(cannot + QString::fromLocal8Bit(std::strerror(ENOENT)) +
                            QStringLiteral(" (errorcode %1)").arg(ENOENT),
                        Caption());
        return;
    }
    QString error;
    if (!ui->openDocument(path, &error))
        ui->showMessage(cannot + error, Caption());
}

QString TdmKlientEdit1::askDocumentFile()
{
    data::UserInterface *ui = m_data.ui();
    if (!ui)
        return QString();
    const QString current = CurrentDocumentPath();
    // The dialog starts at the current document or, when there is none, at the documents root.
    return ui->askOpenFileName(Translate(QStringLiteral("Select File")), current.isEmpty() ? DocumentsRoot() : current);
}

bool TdmKlientEdit1::InsertDocument()
{
    CheckOwnForCommand();
    const QString file = askDocumentFile();
    if (file.isEmpty())
        return false;
    // The row is appended only after a file is chosen, so cancelling the dialog leaves the page
    // unchanged.
    m_documents->append();
    m_documents->field(QStringLiteral("KLIDOKFILENAME")).setText(file);
    return true;
}

bool TdmKlientEdit1::ChooseDocumentFile()
{
    // Needs a current row: the page must be active, with rows or with a row being inserted.
    if (!m_documents->isActive() || (m_documents->isEmpty() && !m_documents->isEditing()))
        return false;
    const QString file = askDocumentFile();
    if (file.isEmpty())
        return false;
    if (!m_documents->isEditing())
        m_documents->edit();
    m_documents->field(QStringLiteral("KLIDOKFILENAME")).setText(file);
    return true;
}

void TdmKlientEdit1::RecordContact(bool plannedContactChosen)
{
    data::MainServices *main = m_data.mainServices();
    // Nothing is recorded for a client not yet saved (code 0) or when there are no main services.
    if (m_clientCode <= 0 || !main)
        return;
    const QString clientName = m_taKlient->field(QStringLiteral("KLINIMI")).asString();
    // With the planned contact chosen and a plan row present, the plan's agent, person, plan id
    // and person code go along. Otherwise the session's agent and ids of 0 are used.
    if (plannedContactChosen && m_plans->isActive() && !m_plans->isEmpty()) {
        const DataSet &p = *m_plans;
        main->RegisterContact(m_clientCode, static_cast<int>(p.field(QStringLiteral("AGENTKOOD")).asInt()),
                              p.field(QStringLiteral("AGENTNIMI")).asString(),
                              p.field(QStringLiteral("KONTAKTISIKNIMI")).asString(), clientName,
                              static_cast<int>(p.field(QStringLiteral("JKONTAKTID")).asInt()),
                              static_cast<int>(p.field(QStringLiteral("KLIKISIKKOOD")).asInt()));
        return;
    }
    const data::Session &s = m_data.session();
    main->RegisterContact(m_clientCode, s.AgentCode, s.AgentName, QString(), clientName, 0, 0);
}

void TdmKlientEdit1::PlanContact()
{
    data::MainServices *main = m_data.mainServices();
    if (m_clientCode <= 0 || !main)
        return;
    // The planned contact starts from only the client's code and name.
    main->PlanContact(m_clientCode, m_taKlient->field(QStringLiteral("KLINIMI")).asString(), nullptr, QString(), 0);
}

void TdmKlientEdit1::OpenCurrentPlan()
{
    data::MainServices *main = m_data.mainServices();
    if (main && m_plans->isActive() && !m_plans->isEmpty())
        main->OpenNextContact(static_cast<int>(m_plans->field(QStringLiteral("JKONTAKTID")).asInt()));
}

void TdmKlientEdit1::OpenCurrentContact()
{
    data::MainServices *main = m_data.mainServices();
    if (!main || !m_contacts->isActive() || m_contacts->isEmpty())
        return;
    // A contact made by a mass offer is seen in that offer.
    const int group = static_cast<int>(m_contacts->field(QStringLiteral("KONTAKTIDGRUPP")).asInt());
    if (group > 0)
        main->OpenMassOffer(group);
    else
        main->OpenContact(static_cast<int>(m_contacts->field(QStringLiteral("KONTAKTID")).asInt()));
}

void TdmKlientEdit1::OpenCurrentProduct()
{
    data::MainServices *main = m_data.mainServices();
    // A product row being inserted counts as current; a row without TOOTEID opens nothing.
    if (!main || !m_products->isActive() || (m_products->isEmpty() && !m_products->isEditing()))
        return;
    const Field &product = m_products->field(QStringLiteral("TOOTEID"));
    if (!product.isNull())
        main->OpenProduct(static_cast<int>(product.asInt()));
}

void TdmKlientEdit1::PrintCard()
{
    CheckOwnForCommand();
    // The past contacts too, also when their page was never shown: the printed card lists them.
    for (DataSet *ds : {m_products.get(), m_classifiers.get(), m_documents.get(), m_agents.get(), m_contacts.get()})
        if (!ds->isActive())
            ds->open();
}

void TdmKlientEdit1::SendEMail(bool person, bool attachDocument)
{
    CheckOwnForCommand();
    QString address, name;
    // The person's address is used when it is asked for and not blank; otherwise the client's
    // address is used, named with its legal form after the name.
    if (person && m_persons->isActive() && !m_persons->isEmpty()) {
        address = m_persons->field(QStringLiteral("KONTAKTISIKEMAIL")).asString().trimmed();
        name = m_persons->field(QStringLiteral("KONTAKTISIKNIMI")).asString();
    }
    if (address.isEmpty()) {
        address = m_taKlient->field(QStringLiteral("KLIEMAIL")).asString().trimmed();
        name = m_taKlient->field(QStringLiteral("KLINIMI")).asString();
        const QString form = m_taKlient->field(QStringLiteral("KLIOMVORM")).asString();
        if (!form.isEmpty())
            name += QLatin1Char(' ') + form;
    }
    QStringList attachments;
    if (attachDocument && m_documents->isActive() && !m_documents->isEmpty()) {
        // Only files travel with a mail: a web address is no attachment.
        const QString type = m_documents->field(QStringLiteral("KLIDOKTYYP")).asString().trimmed().toLower();
        const QString path = CurrentDocumentPath();
        // A type that is empty or "file" marks a file. The path comes from CurrentDocumentPath, so
        // a blank file name attaches nothing.
        if ((type.isEmpty() || type == QLatin1String("file")) && !path.isEmpty())
            attachments << path;
    }
    // The message type is the program parameter DefaultMailMsgType, passed on as read.
    const QString type = m_data.GetParameter(QString::fromLatin1(ProgramParameters::DefaultMailMsgType));
    if (m_data.ui())
        m_data.ui()->composeMail(address, name, type, attachments);
}

void TdmKlientEdit1::Dial(bool person, bool personSecondNumber, bool clientSecondNumber)
{
    CheckOwnForCommand();
    const QString clientName = m_taKlient->field(QStringLiteral("KLINIMI")).asString();
    if (person && m_persons->isActive() && !m_persons->isEmpty()) {
        const QString second = m_persons->field(QStringLiteral("KONTAKTISIKTEL2")).asString().trimmed();
        // The second number is used only when it is asked for and not blank. A person with neither
        // number falls through to the client's number.
        const QString number = personSecondNumber && !second.isEmpty()
                                   ? second
                                   : m_persons->field(QStringLiteral("KONTAKTISIKTEL")).asString().trimmed();
        if (!number.isEmpty()) {
            m_data.DialNumber(number, m_persons->field(QStringLiteral("KONTAKTISIKNIMI")).asString() +
                                          QStringLiteral(" - ") + clientName);
            return;
        }
    }
    // The client's number is passed as stored, labelled with the client's name alone.
    const QString number =
        m_taKlient->field(clientSecondNumber ? QStringLiteral("KLITEL2") : QStringLiteral("KLITEL")).asString();
    m_data.DialNumber(number, clientName);
}

bool TdmKlientEdit1::ChooseMotherCompany()
{
    // The choice is made on taKliendidL, looked up in TData1 by name and opened here if it is not
    // open yet.
    DataSet *list = m_data.dataSet(QStringLiteral("taKliendidL"));
    data::UserInterface *ui = m_data.ui();
    if (!list || !ui || !m_taKlient->isActive())
        return false;
    if (!list->isActive())
        list->open();
    data::RecordChoice choice;
    choice.caption = Translate(QStringLiteral("Emafirma valik"));
    choice.dataSet = list;
    choice.keyField = QStringLiteral("KLIKOOD");
    // With no client row the current key is empty, so the list starts with nothing chosen.
    choice.currentKey = m_taKlient->isEmpty() && !m_taKlient->isEditing()
                            ? QString()
                            : m_taKlient->field(QStringLiteral("EMAFIRMAKOOD")).text(false);
    QString key;
    if (!ui->selectRecord(choice, key) || key.isEmpty())
        return false;
    // Code and name are read from the list's current row after the choice.
    const QVariant code = list->field(QStringLiteral("KLIKOOD")).value();
    const QVariant name = list->field(QStringLiteral("KLINIMI")).value();
    // The client is put into edit only when it is not already editing, so an insert in progress
    // stays an insert.
    if (!m_taKlient->isEditing())
        m_taKlient->edit();
    m_taKlient->field(QStringLiteral("EMAFIRMAKOOD")).setValue(code);
    m_taKlient->field(QStringLiteral("EMAFIRMANIMI")).setValue(name);
    return true;
}

int TdmKlientEdit1::MotherCompany() const
{
    return static_cast<int>(m_taKlient->field(QStringLiteral("EMAFIRMAKOOD")).asInt());
}
