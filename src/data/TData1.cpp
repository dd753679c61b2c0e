/*
 * Builds the module's named datasets on one connection and transaction: clients and their detail
 * rows, contacts, plans, agents and reference tables, with their edit statements, defaults,
 * rights, look-ups and reloads. Connect attaches, starts the transaction and runs createDataSets.
 * Each dataset is made through make, which gives it a DataSource and lets it be found by name.
 * attachRules runs last, when every field is defined. Before-handlers refuse by throwing Abort.
 * After-handlers commit through SaveChangesAfterPost and reopen dependent lists, which waits while
 * a bulk change is open. Typed names are resolved against look-up lists, and product prices are
 * kept consistent in exact integer arithmetic.
 */
#include "TData1.h"

#include "AgentClients.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStorageInfo>

#include "CaseFold.h"
#include "DataSetCaptions.h"
#include "DataSetRules.h"
#include "DatabaseErrorText.h"
#include "DataSource.h"
#include "DocumentPaths.h"
#include "FieldTextRules.h"
#include "FilterBuilder.h"
#include "MainServices.h"
#include "PhoneDigits.h"
#include "SqlHelpers.h"
#include "SqlStatement.h"
#include "Translate.h"
#include "UserInterface.h"
#include "fb/FbError.h"
#include "fb/Statement.h"

namespace data {

namespace {

// Prices are multiplied before they are divided: the products need more than 64 bits.
__extension__ typedef __int128 Wide;

// Example: table T with columns {A, B} gives "insert into T (A, B) values (:A, :B)".
QString insertSql(const QString &table, const QStringList &cols)
{
    QStringList params;
    for (const QString &c : cols)
        params << QLatin1Char(':') + c;
    return QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(QStringLiteral(", ")),
                                                               params.join(QStringLiteral(", ")));
}

// The set list names the plain parameters and the where clause names OLD_-prefixed ones for the
// keys. Example: T, {A, K}, keys {K} gives "update T set A = :A, K = :K where K = :OLD_K".
QString modifySql(const QString &table, const QStringList &cols, const QStringList &keys)
{
    QStringList sets, where;
    for (const QString &c : cols)
        sets << c + QStringLiteral(" = :") + c;
    for (const QString &k : keys)
        where << k + QStringLiteral(" = :OLD_") + k;
    return QStringLiteral("update %1 set %2 where %3")
        .arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" and ")));
}

QString deleteSql(const QString &table, const QStringList &keys)
{
    QStringList where;
    for (const QString &k : keys)
        where << k + QStringLiteral(" = :OLD_") + k;
    return QStringLiteral("delete from %1 where %2").arg(table, where.join(QStringLiteral(" and ")));
}

// Unlike modify and delete, the refresh looks the row up by the plain key parameters, not the OLD_
// ones.
QString refreshSql(const QString &table, const QStringList &keys)
{
    QStringList where;
    for (const QString &k : keys)
        where << k + QStringLiteral(" = :") + k;
    return QStringLiteral("select * from %1 where %2").arg(table, where.join(QStringLiteral(" and ")));
}

// An editable dataset over one table: every statement written from the column list and the key.
void makeEditable(DataSet &ds, const QString &table, const QStringList &cols, const QStringList &keys,
                  const QString &generator = QString())
{
    ds.setRefreshSql(refreshSql(table, keys));
    ds.setInsertSql(insertSql(table, cols));
    ds.setModifySql(modifySql(table, cols, keys));
    ds.setDeleteSql(deleteSql(table, keys));
    // The generator is bound to the first key only. With no generator name, no generator is set.
    if (!generator.isEmpty())
        ds.setGenerator(keys.first(), generator);
}

// The columns that NewClientWriter and taKliendid insert and update; ClientColumns exposes the
// same list.
const QStringList ClientColumnList = {
    "KLIKOOD", "KLINIMI", "KLIOMVORM", "KLIKOODLAOS", "KLIAADRESS", "LINNVALDKOOD", "KLIPOSTIINDEX", "RIIKID",
    "KLITEL", "KLITEL2", "KLIFAX", "KLIEMAIL", "KLIKOMMENT", "KLILEPINGUNR", "KLIALE", "KLIMAKSEAEG", "KLIBOONUS",
    "KLIKVALITEET", "KLIPYSI", "KLILISAMKUUP", "KLIENTAKTIIVNE", "TOOTAJATEARV", "KLITELTRIM", "KLITEL2TRIM",
    "KLIREGNR", "KLIKAIVE", "KLIMPAKKUMOK", "EMAFIRMAKOOD", "KLISUHTETYYP", "KLIAADRESS2", "LINNVALDKOOD2",
    "KLIPOSTIINDEX2"};
const QStringList PersonColumns = {"KLIKISIKKOOD", "KLIKOOD", "KONTAKTISIKNIMI", "KONTAKTISIKTEL", "KONTAKTISIKTEL2",
                                   "KONTAKTISIKFAX", "KONTAKTISIKEMAIL", "KONTAKTISIKKOMMENT", "AMETID",
                                   "KONTAKTISIKAKTIIVNE", "KISIKTELTRIM", "KISIKTEL2TRIM", "KISIKUKOOD", "KISIKPAKKUMOK"};
// Each of these columns is defined on taKontaktid, and attachRules gives each data field the
// confirmed-contact rule.
const QStringList ContactColumnList = {"KONTAKTID", "AGENTKOOD", "KLIKOOD", "KONTAKTKUUP", "KONTAKTKELL",
                                    "KONTAKTKUUPKUNI", "KONTAKTKELLKUNI", "KONTAKTLIIK", "KONTAKTYHIKUID",
                                    "KONTAKTTOIMUS", "KONTAKTTEEMA", "KONTAKTKOMMENT", "KONTAKTIDGRUPP",
                                    "KLIKISIKKOOD", "PROJID", "REGAGENTKOOD", "TOOTEGRID", "TOOTEID"};
const QStringList AgentColumns = {"AGENTKOOD", "AGEESNIMI", "AGPERENIMI", "AGTEL", "AGFAX", "AGEMAIL", "AGENTAKTIIVNE",
                                  "MEIELIIN1", "MEIELIIN2", "AGAADRESS", "LINNVALDKOOD", "AGISIKUKOOD", "OSAKOND", "RIIKID"};
const QStringList ProductColumns = {"TOOTEID", "TOOTEGRID", "TOOTENIMI", "TOOTETOOTJA", "TOOTEKOODLAOS", "TOOTEKULUMAT",
                                    "TOOTEKOMMENT", "TOODEAKTIIVNE", "TOOTEHINDKMTA", "TOOTEKMPROC", "TOOTEHINDKMGA",
                                    "TOOTEYHIK"};

// COALESCE keeps one missing part from making the whole name null, and TRIM drops the space when a
// part is empty. hitOf builds the same text in C++ when the list has no field of this name.
const QString AgentFullName = QStringLiteral("TRIM(COALESCE(AGEESNIMI, '') || ' ' || COALESCE(AGPERENIMI, ''))");

} // namespace

void TData1::MakeEditable(DataSet &dataSet, const QString &table, const QStringList &columns, const QStringList &keys,
                          const QString &generator)
{
    makeEditable(dataSet, table, columns, keys, generator);
}

const QStringList &TData1::ClientColumns()
{
    return ClientColumnList;
}

const QStringList &TData1::ContactColumns()
{
    return ContactColumnList;
}

// Nothing is attached here: m_db is attached and the transaction started only in Connect.
TData1::TData1(UserInterface *ui, MainServices *main, Session *session, QObject *parent)
    : QObject(parent), m_ui(ui), m_main(main), m_session(session), m_tr(std::make_unique<fb::Transaction>(m_db)),
      m_parameters(*m_tr)
{
    m_params.database = QStringLiteral("Data/velkora1.FDB");
    m_params.charset = QStringLiteral("ISO8859_1");
    m_params.role = QStringLiteral("VELKORA1USERS");
    SetFilterUserInterface(ui);
    RenewTranslatedTexts();
    // The listener is removed in the destructor, before the members it touches go away.
    m_languageListener = AddLanguageListener([this] { RenewTranslatedTexts(); });
}

TData1::~TData1()
{
    // DataSources hold pointers to the datasets, so the sources are cleared before the datasets,
    // and everything that uses the transaction goes before m_tr.
    RemoveLanguageListener(m_languageListener);
    m_cardModules.clear();
    m_sources.clear();
    m_dsKliendid.reset();
    m_dataSets.clear();
    m_fast.reset();
    m_tr.reset();
}

void TData1::RenewTranslatedTexts()
{
    JahText = Translate(QStringLiteral("Jah"));
    EiText = Translate(QStringLiteral("Ei"));
    NaitaKoikiText = Translate(QStringLiteral("&Näita kõiki"));
    KalenderText = Translate(QStringLiteral("Kalender"));
}

void TData1::Connect()
{
    // Reconnecting first drops every dataset and statement of the old connection.
    Disconnect();
    m_db = fb::Attachment::attach(m_params);
    m_tr->start();
    // Datasets are made only after the transaction has started, because each is built on it.
    createDataSets();
    RenewTranslatedTexts();
}

void TData1::Disconnect()
{
    // The cards' modules work on this connection's transaction.
    m_cardModules.clear();
    // m_sources and m_dsKliendid point into m_dataSets, so they are cleared first.
    m_sources.clear();
    m_dsKliendid.reset();
    m_dataSets.clear();
    m_fast.reset();
    // Whatever is uncommitted is committed before detaching. A commit or detach error is swallowed
    // so that the disconnect always finishes.
    if (m_tr->isActive()) {
        try {
            m_tr->commit();
        } catch (const fb::FbError &) {
            // the connection is going anyway; nothing is left uncommitted by the datasets
        }
    }
    if (m_db.isAttached()) {
        try {
            m_db.detach();
        } catch (const fb::FbError &) {
        }
    }
}

SqlStatement &TData1::qFastSQL1()
{
    // One shared statement, made on first use and dropped by Disconnect together with the
    // datasets.
    if (!m_fast)
        m_fast = std::make_unique<SqlStatement>(*m_tr);
    return *m_fast;
}

QString TData1::GetParameter(const QString &name, const QString &defaultValue)
{
    return m_parameters.GetParameter(name, defaultValue);
}

bool TData1::SetParameter(const QString &name, const QString &value)
{
    return m_parameters.SetParameter(name, value);
}

DataSet *TData1::dataSet(const QString &name) const
{
    // Returns null for an unknown name. Callers that dereference the result rely on createDataSets
    // having made that name.
    const auto it = m_dataSets.find(name);
    return it == m_dataSets.end() ? nullptr : it->second.get();
}

DataSource *TData1::dataSource(const QString &dataSetName) const
{
    const auto it = m_sources.find(dataSetName);
    return it == m_sources.end() ? nullptr : it->second.get();
}

DataSet &TData1::make(const QString &name, const QString &select)
{
    // Each dataset is built on the module's one transaction.
    auto ds = std::make_unique<DataSet>(*m_tr, name);
    ds->setSelectSql(select);
    AttachTextRulesByType(*ds);
    DataSetCaptions::Follow(*ds, QStringLiteral("TData1"));
    DataSet &ref = *ds;
    // An existing name is replaced, together with its DataSource.
    m_dataSets[name] = std::move(ds);
    // The DataSource points at the dataset now held by m_dataSets, and makeDetail and dataSource
    // find it by the same name.
    m_sources[name] = std::make_unique<DataSource>(&ref);
    return ref;
}

// The caller owns the result. It is not entered in m_dataSets, so it has no DataSource and
// attachRules never reaches it. Example: ("w", "KLIENTK", "KLIKOOD") selects "select * from
// KLIENTK where KLIKOOD = -1".
std::unique_ptr<DataSet> TData1::NewWriter(const QString &name, const QString &table, const QString &key)
{
    // Never more than the rows written since it was last opened.
    auto ds = std::make_unique<DataSet>(*m_tr, name);
    ds->setSelectSql(QStringLiteral("select * from %1 where %2 = -1").arg(table, key));
    AttachTextRulesByType(*ds);
    return ds;
}

std::unique_ptr<DataSet> TData1::NewClientWriter(const QString &name)
{
    auto clients = NewWriter(name, QStringLiteral("KLIENTK"), QStringLiteral("KLIKOOD"));
    // Uses the statements and client rules of taKliendid, so a row written here passes the same
    // checks and after-post reloads.
    makeEditable(*clients, "KLIENTK", ClientColumnList, {"KLIKOOD"}, "KLIENTK_KLIKOOD_GEN");
    AttachClientRules(*clients);
    return clients;
}

std::unique_ptr<DataSet> TData1::NewPersonWriter(const QString &name)
{
    auto persons = NewWriter(name, QStringLiteral("KLIKISIK"), QStringLiteral("KLIKISIKKOOD"));
    const QString select = persons->selectSql();
    // DefineClientPersons sets a select keyed by the master's KLIKOOD. That select is replaced by
    // the writer's own, saved before, and the master is left null.
    DefineClientPersons(*persons, nullptr);
    persons->setSelectSql(select);
    return persons;
}

DataSet &TData1::makeDetail(const QString &name, const QString &select, const QString &master)
{
    // The master is looked up by name, so it must already be made. An unknown name leaves the
    // detail with a null master source.
    DataSet &ds = make(name, select);
    ds.setMasterSource(dataSource(master));
    return ds;
}

void TData1::SaveChangesAfterPost(DataSet &dataSet)
{
    data::SaveChangesAfterPost(dataSet);
}

// The detail rows of a client, defined once: the shared datasets of this module and the datasets of
// every client card are made by these.

void TData1::DefineClientPersons(DataSet &persons, DataSource *client)
{
    // In the order they were added: a new person comes at the end.
    persons.setSelectSql(QStringLiteral("select * from KLIKISIK where KLIKOOD = :KLIKOOD\norder by KLIKISIKKOOD\n"));
    // Each key is drawn from the named generator. The master may be null, as NewPersonWriter
    // passes it.
    makeEditable(persons, "KLIKISIK", PersonColumns, {"KLIKISIKKOOD"}, "KLIKISIK_KLIKISIKKOOD_GEN");
    persons.setMasterSource(client);
    AttachContactPersonRules(persons);
}

void TData1::DefineClientClassifiers(DataSet &classifiers, DataSource *client)
{
    // The joined group and classifier names come with each row, so the list shows them without
    // look-ups.
    const QString columns = QStringLiteral("select KL1KLI.*, G.KL1GRNIMI, C.KL1NIMI\nfrom KL1KLI\n"
                                           "left join KL1GR G on G.KL1GRID = KL1KLI.KL1GRID\n"
                                           "left join KLASSIF1 C on C.KL1ID = KL1KLI.KL1ID\n");
    classifiers.setSelectSql(columns + QStringLiteral("where KL1KLI.KLIKOOD = :KLIKOOD\norder by KL1KLI.KL1GRID, KL1KLI.KL1ID\n"));
    makeEditable(classifiers, "KL1KLI", {"KLIKOOD", "KL1GRID", "KL1ID", "KL1KLIKOMMENT"}, {"KLIKOOD", "KL1GRID", "KL1ID"});
    // makeEditable's refresh reads KL1KLI alone. This one also brings the joined names, keyed by
    // all three key columns.
    classifiers.setRefreshSql(columns + QStringLiteral("where KL1KLI.KLIKOOD = :KLIKOOD and KL1KLI.KL1GRID = :KL1GRID "
                                                       "and KL1KLI.KL1ID = :KL1ID"));
    // These columns come from the join and are not in the written column list, so the insert and
    // update never send them.
    for (const char *name : {"KL1GRNIMI", "KL1NIMI"})
        classifiers.defineField(name, fb::FieldKind::Text, Field::Kind::Computed);
    classifiers.defineField("KL1GRID").setRequired(true);
    classifiers.defineField("KL1ID").setRequired(true);
    // Another group: the classifier of the old one no longer fits.
    classifiers.field("KL1GRID").onValidate = [](Field &f, const QVariant &value) {
        // Setting the same group again keeps the classifier.
        if (SameFieldValue(f.value(), value))
            return;
        for (const char *name : {"KL1ID", "KL1NIMI"})
            if (Field *other = f.dataSet().findField(QString::fromLatin1(name)); other && !other->isNull())
                other->setValue(QVariant());
    };
    // A typed group or classifier name is resolved to its key by OnKoodNimiPaarSetText.
    attachLookups(classifiers, {"KL1GRNIMI", "KL1NIMI"});
    clientDetail(classifiers, client);
}

void TData1::DefineClientProducts(DataSet &products, DataSource *client)
{
    products.setSelectSql(QStringLiteral("select * from KLITOODE where KLIKOOD = :KLIKOOD\n"
                                         "order by KLITOODEID, KLITOODEALATESKUUP, KLITOODEKUNIKUUP\n"));
    makeEditable(products, "KLITOODE",
                 {"KLITOODEID", "KLIKOOD", "TOOTEGRID", "TOOTEID", "TOOTELISAID", "KLITOODEALATESKUUP", "KLITOODEKUNIKUUP",
                  "KLITOODEKOGUS", "KLITOODEKOMMENT", "TOOTEUUDISEDOK"},
                 {"KLITOODEID"}, "KLITOODE_KLITOODEID_GEN");
    // A new product row starts with quantity 1.
    products.defineField("KLITOODEKOGUS").setDefaultValue(1);
    products.defineField("TOOTEUUDISEDOK").setDefaultValue(QStringLiteral("Y"));
    products.defineField("TOOTEGRID").setRequired(true);
    products.defineField("TOOTEID").setRequired(true);
    // A product and its refinement belong to their group: another group drops them.
    products.field("TOOTEGRID").onValidate = [](Field &f, const QVariant &value) {
        // Setting the same group again keeps the product and its refinement.
        if (SameFieldValue(f.value(), value))
            return;
        for (const char *name : {"TOOTEID", "TOOTENIMI", "TOOTELISAID", "TOOTELISANIMI"})
            if (Field *other = f.dataSet().findField(QString::fromLatin1(name)); other && !other->isNull())
                other->setValue(QVariant());
    };
    // TOOTEID is routed through the look-up as well, so a number or name typed into the key column
    // itself is resolved.
    attachLookups(products, {"TOOTEGRNIMI", "TOOTENIMI", "TOOTEID", "TOOTELISANIMI"});
    clientDetail(products, client);
}

void TData1::DefineClientAgents(DataSet &agents, DataSource *client)
{
    agents.setSelectSql(QStringLiteral("select * from KLIAGENT where KLIKOOD = :KLIKOOD\norder by AGENTKOOD\n"));
    // A client-agent row is keyed by both codes and has no generator.
    makeEditable(agents, "KLIAGENT", {"KLIKOOD", "AGENTKOOD", "AGENTVASTUTAV"}, {"KLIKOOD", "AGENTKOOD"});
    agents.defineField("AGENTVASTUTAV").setDefaultValue(QString::fromLatin1(No));
    agents.defineField("AGENTKOOD").setRequired(true);
    attachLookups(agents, {"AGENTNIMI"});
    clientDetail(agents, client);
    // Below level 3 an agent answers for the own row of an own client only.
    auto ownAgentRow = [this](DataSet &d) {
        // This runs after the client check that clientDetail added. Insert is not covered here, so
        // an agent of level 2 or lower may add rows but may edit or delete only the row with its
        // own AGENTKOOD.
        if (m_session->Level <= 2 && d.field(QStringLiteral("AGENTKOOD")).asInt() != m_session->AgentCode)
            Refuse(Translate(QStringLiteral("Agendil lubatud muuta vaid oma andmeid !")), Translate(QStringLiteral("Kliendid")));
    };
    agents.beforeEdit.push_back(ownAgentRow);
    agents.beforeDelete.push_back(ownAgentRow);
}

void TData1::DefineClientDocuments(DataSet &documents, DataSource *client)
{
    documents.setSelectSql(QStringLiteral("select * from KLIDOKUM where KLIKOOD = :KLIKOOD\norder by KLIDOKID\n"));
    makeEditable(documents, "KLIDOKUM", {"KLIDOKID", "KLIKOOD", "KLIDOKTYYP", "KLIDOKFILENAME", "KLIDOKKOMMENT", "KLIDOKASUKOHT"},
                 {"KLIDOKID"}, "KLIDOKUM_KLIDOKID_GEN");
    // A new document starts with the first known type.
    documents.defineField("KLIDOKTYYP").setDefaultValue(DocumentPaths::Types().first());
    documents.defineField("KLIDOKFILENAME").setRequired(true);
    documents.field("KLIDOKTYYP").onSetText = [](Field &f, const QString &text) {
        // Types are compared in lower case. An empty entry means the first type, and an unknown
        // one throws before anything is stored.
        QString type = text.trimmed().toLower();
        if (type.isEmpty())
            type = DocumentPaths::Types().first();
        if (!DocumentPaths::Types().contains(type))
            throw DataError(Translate(QStringLiteral("Tundmatu dokumendi tüüp")) + QStringLiteral(": '") + text.trimmed() +
                            QLatin1Char('\''));
        f.setValue(type);
    };
    // Documents are opened from other workstations too: a file's name is kept relative to the
    // documents' root or in its network form.
    documents.field("KLIDOKFILENAME").onSetText = [this](Field &f, const QString &text) {
        // The stored form depends on the row's current type, so the type must be set before the
        // file name. An empty stored form leaves the field null.
        const QString stored = DocumentPaths::Store(text, f.dataSet().field(QStringLiteral("KLIDOKTYYP")).asString(),
                                                    DocumentsRoot());
        f.setValue(stored.isEmpty() ? QVariant() : QVariant(stored));
    };
    clientDetail(documents, client);
}

void TData1::clientDetail(DataSet &detail, DataSource *client)
{
    // The master may be null, for instance for a dataset made for a card before it is linked.
    detail.setMasterSource(client);
    AttachClientDetailRules(detail);
    // An empty list: the row is committed after each post and delete, but no other list is
    // reopened.
    commitAndReload(detail, {});
}

QString TData1::DocumentsRoot()
{
    // Surrounding white space is trimmed, so a blank parameter gives an empty root.
    return GetParameter(QString::fromLatin1(ProgramParameters::DocumentsRootDirectory)).trimmed();
}

void TData1::commitAndReload(DataSet &ds, const QStringList &lists)
{
    // The lists are captured by value, so the handler keeps its own copy after the caller's list
    // is gone. While a bulk change is open, each reopen waits until it ends.
    auto after = [this, lists](DataSet &d) {
        SaveChangesAfterPost(d);
        for (const QString &l : lists)
            reopenIfOpen(l);
    };
    ds.afterPost.push_back(after);
    ds.afterDelete.push_back(after);
}

void TData1::attachLookups(DataSet &ds, const QStringList &nameFields)
{
    // Every listed name field gets the same handler. Which list answers is decided per field by
    // descriptorFor.
    AttachTextRule(ds, nameFields, [this](Field &field, const QString &text) { OnKoodNimiPaarSetText(field, text); });
}

void TData1::addClientNameField(DataSet &ds)
{
    // The client as lists show it: the name, then the legal form when there is one.
    Field &f = ds.defineField(QStringLiteral("KLIENDINIMI"), fb::FieldKind::Text, Field::Kind::Calculated);
    f.setDisplayLabel(QStringLiteral("Kliendi nimi"));
    // Example: KLINIMI "North" with KLIOMVORM "F" gives "North F". An empty form gives the name
    // alone.
    ds.onCalcFields.push_back([](DataSet &d) {
        const QString form = d.field(QStringLiteral("KLIOMVORM")).asString();
        const QString name = d.field(QStringLiteral("KLINIMI")).asString();
        d.field(QStringLiteral("KLIENDINIMI")).setValue(form.isEmpty() ? name : name + QLatin1Char(' ') + form);
    });
}

void TData1::addPlanContactFields(DataSet &ds)
{
    // The address with its place, and the numbers to call: the plan's contact person's own when the
    // plan names a person who has one, otherwise the client's.
    const std::pair<const char *, const char *> numbers[] = {
        {"TELEFON", "Telefon"}, {"FAX", "Fax"}, {"EMAIL", "EMail"}};
    ds.defineField(QStringLiteral("AADRESS"), fb::FieldKind::Text, Field::Kind::Calculated)
        .setDisplayLabel(QStringLiteral("Aadress"));
    for (const auto &[name, label] : numbers)
        ds.defineField(QString::fromLatin1(name), fb::FieldKind::Text, Field::Kind::Calculated)
            .setDisplayLabel(QString::fromLatin1(label));
    ds.onCalcFields.push_back([](DataSet &d) {
        const QString address = d.field(QStringLiteral("KLIAADRESS")).asString();
        const QString place = d.field(QStringLiteral("LINNVALDNIMI")).asString();
        // Example: "Main 1" and "Town" give "Main 1, Town". When either part is empty the other
        // stands alone, and two empty parts give an empty address.
        d.field(QStringLiteral("AADRESS"))
            .setValue(place.isEmpty() ? address : address.isEmpty() ? place : address + QStringLiteral(", ") + place);
        const bool person = !d.field(QStringLiteral("KLIKISIKKOOD")).isNull();
        // The person's number is used only when the plan names a person and that person's column
        // is not empty. An empty person number falls back to the client's.
        auto choose = [&d, person](const char *target, const char *personColumn, const char *clientColumn) {
            const QString own = person ? d.field(QString::fromLatin1(personColumn)).asString() : QString();
            d.field(QString::fromLatin1(target))
                .setValue(own.isEmpty() ? d.field(QString::fromLatin1(clientColumn)).asString() : own);
        };
        choose("TELEFON", "KONTAKTISIKTEL", "KLITEL");
        choose("FAX", "KONTAKTISIKFAX", "KLIFAX");
        choose("EMAIL", "KONTAKTISIKEMAIL", "KLIEMAIL");
    });
}

void TData1::createDataSets()
{
    // These are cleared here as well, so createDataSets can run again on a new connection.
    m_sources.clear();
    m_dsKliendid.reset();
    m_dataSets.clear();

    // Clients and their detail rows.
    DataSet &clients = make("taKliendid", "select KLIENTK.* from KLIENTK\norder by KLIENTK.KLIKOOD\n");
    // Clients of one name come in the order of their codes, however the list is asked.
    // Named, not joined: a filter left by an earlier module of the run is taken up only when the list
    // is filtered, as before.
    FilterForName(clients.name()).orderTieBreak = QStringLiteral("KLIENTK.KLIKOOD");
    makeEditable(clients, "KLIENTK", ClientColumnList, {"KLIKOOD"}, "KLIENTK_KLIKOOD_GEN");
    // The client details are linked to this separate source, so cards can pass their own source to
    // the same Define functions.
    m_dsKliendid = std::make_unique<DataSource>(&clients);
    AttachClientRules(clients);

    // The empty selects are set by the Define functions, which also link each detail to the client
    // source.
    DefineClientPersons(make("taKliKontaktIsikud", QString()), m_dsKliendid.get());
    DefineClientClassifiers(make("taKlassif1Kli", QString()), m_dsKliendid.get());
    DefineClientProducts(make("taTootedKliendil", QString()), m_dsKliendid.get());
    DefineClientAgents(make("taKliendiAgendid", QString()), m_dsKliendid.get());
    DefineClientDocuments(make("taKliendiDokum", QString()), m_dsKliendid.get());

    DataSet &contacts = make("taKontaktid", "select * from KONTAKT\norder by KONTAKTID\n");
    makeEditable(contacts, "KONTAKT", ContactColumnList, {"KONTAKTID"}, "KONTAKT_KONTAKTID_GEN");
    for (const QString &c : ContactColumnList)
        contacts.defineField(c); // the confirmation rule is attached to each of them
    // New contacts start as done (Y) and in group 0.
    contacts.defineField("KONTAKTTOIMUS").setDefaultValue(QStringLiteral("Y"));
    contacts.defineField("KONTAKTIDGRUPP").setDefaultValue(0);
    attachLookups(contacts, {"AGENTNIMI", "REGAGENTNIMI", "KONTAKTLIIKNIMI", "KONTAKTISIKNIMI", "PROJNIMI", "TOOTEGRNIMI",
                             "TOOTENIMI"});
    // The lists show the client's name with its legal form, as the client lists do.
    addClientNameField(contacts);
    commitAndReload(contacts, {});

    // Plans with their client's address and numbers and their contact person's numbers, read in one
    // statement: the person comes in by a join, not by a procedure called for every column of every row.
    const QString planColumns = QStringLiteral(
        "select KLIJKONT.JKONTAKTID, KLIJKONT.KLIKOOD, KLIJKONT.AGENTKOOD, KLIJKONT.JKONTAKTKUUP, "
        "KLIJKONT.JKONTAKTKELL, KLIJKONT.JKONTAKTKUUPKUNI, KLIJKONT.JKONTAKTKELLKUNI, KLIJKONT.JKONTAKTLIIK, "
        "KLIJKONT.JKONTAKTKOKKULEPE, KLIJKONT.JKONTAKTTEEMA, KLIJKONT.JKONTAKTKOMMENT, KLIJKONT.KLIKISIKKOOD, "
        "KLIJKONT.JKONTTAHTAEG, KLIJKONT.REGAGENTKOOD, KLIJKONT.AGENTTUTVUNUD, KLIJKONT.PROJID, KLIJKONT.TOOTEGRID, "
        "KLIJKONT.TOOTEID, KLIJKONT.AGENTNIMI, KLIJKONT.REGAGENTNIMI, KLIJKONT.JKONTAKTLIIKNIMI, "
        "KLIKISIK.KONTAKTISIKNIMI, KLIJKONT.PROJNIMI, KLIJKONT.TOOTEGRNIMI, KLIJKONT.TOOTENIMI, "
        "KLIENTK.KLINIMI, KLIENTK.KLIOMVORM, KLIENTK.KLIAADRESS, KLIENTK.KLITEL, KLIENTK.KLIFAX, KLIENTK.KLIEMAIL, "
        "KLIENTK.LINNVALDNIMI, KLIKISIK.KONTAKTISIKTEL, KLIKISIK.KONTAKTISIKFAX, KLIKISIK.KONTAKTISIKEMAIL\n"
        "from KLIJKONT left join KLIKISIK on KLIKISIK.KLIKISIKKOOD = KLIJKONT.KLIKISIKKOOD, KLIENTK\n"
        "where KLIENTK.KLIKOOD=KLIJKONT.KLIKOOD");
    // The plans list gets a refresh statement but no insert, modify or delete statement, so rows
    // are changed elsewhere and the list is re-read through PlansChanged and PlanSaved.
    DataSet &plans = make("taTanasedKliKontaktid", planColumns + QStringLiteral("\norder by JKONTAKTKUUP, JKONTAKTKELL\n"));
    // The plan's key is appended to the where clause of the joined select, so a refresh brings the
    // same joined columns for one plan.
    plans.setRefreshSql(planColumns + QStringLiteral(" and KLIJKONT.JKONTAKTID = :JKONTAKTID\n"));
    addClientNameField(plans);
    addPlanContactFields(plans);
    // The look-up list of clients, ordered by name.
    make("taKliendidL", "select KLIKOOD, KLINIMI, KLIOMVORM from KLIENTK order by KLINIMI");
    make("taKliKontaktIsikudL", "select KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI, KONTAKTISIKAKTIIVNE, "
                                "(select KLINIMI from KLIENTK k where k.KLIKOOD = KLIKISIK.KLIKOOD) as KLINIMI "
                                "from KLIKISIK order by KONTAKTISIKNIMI");
    // Only the view's columns, also when the agent filter joins KLIAGENT in.
    addClientNameField(make("taKliKontaktIsikudKoond", "select KLIKISIK_KOOND_VIEW.* from KLIKISIK_KOOND_VIEW"));
    // The products clients use, one row per client product, with the client's name beside it.
    DataSet &clientProducts = make("taKliToodeKoond", "select KLITOODE.*, KLIENTK.KLINIMI, KLIENTK.KLIOMVORM\n"
                                                      "from KLITOODE, KLIENTK\n"
                                                      "where KLIENTK.KLIKOOD=KLITOODE.KLIKOOD\n"
                                                      "order by TOOTEID\n");
    // The calculated client name reads KLINIMI and KLIOMVORM, which this select brings from the
    // join.
    addClientNameField(clientProducts);

    // Agents and their history.
    // Columns in the order the agents' list shows them.
    DataSet &agents = make("taAgendid", "select AGENTKOOD, AGEESNIMI, AGPERENIMI, AGTEL, AGFAX, AGEMAIL, AGENTAKTIIVNE, "
                                        "AGAADRESS, AGISIKUKOOD, LINNVALDNIMI, OSAKOND, MEIELIIN1, MEIELIIN2, "
                                        "LINNVALDKOOD, RIIKID from AGENTK\norder by AGENTKOOD\n");
    makeEditable(agents, "AGENTK", AgentColumns, {"AGENTKOOD"}, "AGENTK_AGENTKOOD_GEN");
    agents.defineField("AGENTAKTIIVNE").setDefaultValue(QStringLiteral("Y"));
    // The tag is the level needed to change the column in an existing row: AttachColumnRights, run
    // later from attachRules, enforces it. Example: a level 2 user editing AGTEL is refused.
    for (const char *f : {"AGENTKOOD", "AGEESNIMI", "AGPERENIMI", "AGTEL", "AGFAX", "AGEMAIL"})
        agents.defineField(f).setTag(3);
    AttachTextRule(agents, {"AGEESNIMI"}, VeergSetEmptyText);
    attachLookups(agents, {"LINNVALDNIMI"});
    agents.defineField("AGKOGUNIMI", fb::FieldKind::Text, Field::Kind::Calculated).setVisible(false);
    const QString agentList = QStringLiteral("select AGENTKOOD, AGEESNIMI, AGPERENIMI, AGTEL, AGFAX, AGEMAIL, "
                                             "AGENTAKTIIVNE, OSAKOND from AGENTK\norder by AGEESNIMI, AGPERENIMI\n");
    // The same select is used for two lists. SetSessionFilters later narrows taAgendidOmaL to the
    // session's own agent below level 3.
    make("taAgendidL", agentList);
    make("taAgendidOmaL", agentList);
    for (const char *name : {"taAgendid", "taAgendidL", "taAgendidOmaL"}) {
        DataSet &l = *dataSet(name);
        l.defineField("AGKOGUNIMI", fb::FieldKind::Text, Field::Kind::Calculated);
        l.onCalcFields.push_back([](DataSet &d) {
            // Example: AGEESNIMI "A" and AGPERENIMI "B" give "A B".
            d.field("AGKOGUNIMI").setValue(d.field("AGEESNIMI").asString() + QLatin1Char(' ') + d.field("AGPERENIMI").asString());
        });
    }
    // A detail of taAgendid, read for the agent the master stands on.
    DataSet &salary = makeDetail("taAgPohiPalk", "select * from AGPPALK where AGENTKOOD = :AGENTKOOD\norder by PALGUSKUUP\n",
                                 "taAgendid");
    makeEditable(salary, "AGPPALK", {"AGENTKOOD", "PALGUSKUUP", "POHIPALK"}, {"AGENTKOOD", "PALGUSKUUP"});
    DataSet &turnover = makeDetail("taAgMyygiKaivePer",
                                   "select * from AGMYKAIV where AGENTKOOD = :AGENTKOOD\norder by PERALGUS, PERLOPP\n",
                                   "taAgendid");
    makeEditable(turnover, "AGMYKAIV", {"AGENTKOOD", "PERALGUS", "PERLOPP", "MYYGIKAIVE"}, {"AGENTKOOD", "PERALGUS", "PERLOPP"});
    salary.defineField("PALGUSKUUP").setRequired(true);
    turnover.defineField("PERALGUS").setRequired(true);
    turnover.defineField("PERLOPP").setRequired(true);
    for (DataSet *history : {&salary, &turnover}) {
        // The agent's history is changed at level 3, with the agent posted first.
        auto check = [this](DataSet &d) {
            PostMasterBeforeDetChange(d);
            checkMiddleLevel(d);
        };
        history->beforeInsert.push_back(check);
        history->beforeEdit.push_back(check);
        history->beforeDelete.push_back(check);
        history->onNewRecord.push_back([](DataSet &d) {
            // The new row takes the agent code of the master's current row. The master source is
            // always set here by makeDetail.
            d.field("AGENTKOOD").setValue(d.masterSource()->dataSet()->field("AGENTKOOD").value());
        });
        commitAndReload(*history, {});
    }

    // Reference tables changed at level 3.
    DataSet &workPlan = make("taAgMinutMaxMyyk", "select * from MINMAXM order by MALGUSKUUP");
    // Keyed by its start date and with no generator, so the key is typed.
    makeEditable(workPlan, "MINMAXM", {"MALGUSKUUP", "MINUTID", "MAXMYYK"}, {"MALGUSKUUP"});
    DataSet &projects = make("taProjektid", "select * from PROJEKT order by PROJID");
    makeEditable(projects, "PROJEKT",
                 {"PROJID", "PROJNIMI", "PROJKOMMENT", "PROJURL", "PROJAKTIIVNE", "VALISLIIN1", "VALISLIIN2", "MEIELIIN1",
                  "MEIELIIN2"},
                 {"PROJID"}, "PROJEKT_PROJID_GEN");
    // New projects start active.
    projects.defineField("PROJAKTIIVNE").setDefaultValue(QStringLiteral("Y"));
    AttachTextRule(projects, {"PROJNIMI"}, VeergSetEmptyText);
    DataSet &forms = make("taOmandiVormid", "select * from OMVORM order by OMANDIVORM");
    makeEditable(forms, "OMVORM", {"OMANDIVORM", "OMANDIVORMNIMI"}, {"OMANDIVORM"});
    forms.defineField("OMANDIVORM").setRequired(true);
    AttachTextRule(forms, {"OMANDIVORM"}, OnKoodSetText);
    DataSet &types = make("taKontaktiLiigid", "select KONTAKTLIIKKOOD, KONTAKTLIIKNIMI, MASSKONTAKT, KONTAKTLIIKAKTIIVNE, "
                                              "PLAANMINUTEID from KONTLIIK order by KONTAKTLIIKKOOD");
    makeEditable(types, "KONTLIIK", {"KONTAKTLIIKKOOD", "KONTAKTLIIKNIMI", "PLAANMINUTEID", "MASSKONTAKT", "KONTAKTLIIKAKTIIVNE"},
                 {"KONTAKTLIIKKOOD"}, "KONTLIIK_KONTAKTLIIKKOOD_GEN");
    types.defineField("PLAANMINUTEID").setDefaultValue(1);
    // New contact kinds start as ordinary, not mass, kinds and active.
    types.defineField("MASSKONTAKT").setDefaultValue(QString::fromLatin1(No));
    types.defineField("KONTAKTLIIKAKTIIVNE").setDefaultValue(QString::fromLatin1(Yes));
    AttachTextRule(types, {"KONTAKTLIIKNIMI"}, VeergSetEmptyText);

    // Products and other reference tables.
    DefineProducts(make("taTooted", "select * from TOOTED\norder by TOOTENIMI\n"));
    DataSet &groups = make("taTooteGrupid", "select * from TOOTEGR\norder by TOOTEGRNIMI\n");
    makeEditable(groups, "TOOTEGR", {"TOOTEGRID", "TOOTEGRNIMI", "TOOTEGRKOMMENT", "TOOTELISATIITEL"}, {"TOOTEGRID"},
                 "TOOTEGR_TOOTEGRID_GEN");
    groups.defineField("TOOTEGRNIMI").setRequired(true);
    AttachTextRule(groups, {"TOOTEGRNIMI"}, VeergSetEmptyText);
    // A detail of the product groups, read for the group the master stands on.
    DataSet &specs = makeDetail("taTooteLisa", "select * from TOOTELISA where TOOTEGRID = :TOOTEGRID\n"
                                               "order by TOOTEGRID, TOOTELISANIMI\n",
                                "taTooteGrupid");
    makeEditable(specs, "TOOTELISA", {"TOOTELISAID", "TOOTEGRID", "TOOTELISANIMI"}, {"TOOTELISAID"}, "GEN_TOOTELISA_ID");
    specs.defineField("TOOTELISANIMI").setRequired(true);
    specs.defineField("TOOTELISAID").setVisible(false);
    AttachTextRule(specs, {"TOOTELISANIMI"}, VeergSetEmptyText);
    // The master group is posted before any change to its refinements.
    PostMasterBeforeDetailChanges(specs);
    specs.onNewRecord.push_back([](DataSet &d) {
        d.field("TOOTEGRID").setValue(d.masterSource()->dataSet()->field("TOOTEGRID").value());
    });
    DefinePlaces(make("taLinnadVallad", "select * from LINNVALD order by LINNVALDNIMI"));
    DataSet &countries = make("taRiigid", "select * from RIIK order by RIIKID");
    DefineCountries(countries);
    DataSet &classGroups = make("taKlassif1Gr", "select * from KL1GR\norder by KL1GRNIMI\n");
    makeEditable(classGroups, "KL1GR", {"KL1GRID", "KL1GRNIMI", "KL1GRKOMMENT"}, {"KL1GRID"}, "KL1GR_KL1GRID_GEN");
    AttachTextRule(classGroups, {"KL1GRNIMI"}, VeergSetEmptyText);
    DataSet &classes = make("taKlassif1", "select * from KLASSIF1\norder by KL1NIMI\n");
    makeEditable(classes, "KLASSIF1", {"KL1ID", "KL1GRID", "KL1NIMI", "KL1KOOD", "KL1KOMMENT"}, {"KL1ID"}, "KLASSIF1_KL1ID_GEN");
    classes.defineField("KL1GRID").setVisible(false);
    AttachTextRule(classes, {"KL1NIMI"}, VeergSetEmptyText);
    AttachTextRule(classes, {"KL1KOOD"}, OnKoodSetText);
    attachLookups(classes, {"KL1GRNIMI"});
    DataSet &positions = make("taAmetid", "select * from KAMETID\norder by AMETID\n");
    makeEditable(positions, "KAMETID", {"AMETID", "AMET"}, {"AMETID"}, "GEN_KAMETID_AMETID");
    positions.defineField("AMET").setRequired(true);
    // Keyed by date, which IsHoliday looks up.
    DataSet &holidays = make("taPyhad", "select KUUPAEV, PYHANIMI from PYHAD\norder by KUUPAEV\n");
    makeEditable(holidays, "PYHAD", {"KUUPAEV", "PYHANIMI"}, {"KUUPAEV"});
    DataSet &parameters = make("taParameetrid", "select * from KPARAMS\norder by PARAMEETER\n");
    makeEditable(parameters, "KPARAMS", {"PARAMEETER", "TEKSTVAARTUS", "BOOLVAARTUS", "SELGITUS"}, {"PARAMEETER"});
    parameters.defineField("PARAMEETER").setRequired(true);
    DataSet &ownCompany = make("taOmaFirma", "select * from OMAFIRMA");
    makeEditable(ownCompany, "OMAFIRMA",
                 {"FIRNIMI", "FIROMVORM", "FIRAADRESS", "FIRPOSTIINDEX", "FIRTEL", "FIRFAX", "FIREMAIL", "FIRWWW",
                  "FIRJUHTEESNIMI", "FIRJUHTPERENIMI", "FIRREGNR"},
                 {"FIRNIMI"});
    ownCompany.defineField("FIRNIMI").setRequired(true);
    // The name is measured after trimming, so "  AB  " is too short.
    ownCompany.beforePost.push_back([](DataSet &d) {
        if (d.field("FIRNIMI").asString().trimmed().size() < 3)
            throw DataError(Translate(QStringLiteral("Firma nime minimaalne pikkus on 3 sümbolit")));
    });

    // Look-up copies.
    make("taLinnadValladL", "select LINNVALDKOOD, LINNVALDNIMI, RIIKID from LINNVALD\norder by LINNVALDNIMI\n");
    // Column lists read by look-ups and selection dialogs. OnKoodNimiPaarSetText and
    // PickByFieldName filter them with ApplyWhere and clear the filter again.
    make("taRiigidL", "select RIIKID, RIIGINIMI from RIIK\norder by RIIGINIMI\n");
    make("taOmandiVormidL", "select OMANDIVORM, OMANDIVORMNIMI from OMVORM\norder by OMANDIVORM\n");
    make("taAmetidL", "select AMETID, AMET from KAMETID\norder by AMET\n");
    make("taTooteGrupidL", "select TOOTEGRID, TOOTEGRNIMI, TOOTELISATIITEL from TOOTEGR\norder by TOOTEGRNIMI\n");
    make("taTootedL", "select TOOTEID, TOOTEGRID, TOOTENIMI, TOOTEHINDKMTA, TOOTEKMPROC, TOOTEHINDKMGA, TOODEAKTIIVNE "
                      "from TOOTED\norder by TOOTENIMI\n");
    make("taTooteLisaL", "select TOOTELISAID, TOOTEGRID, TOOTELISANIMI from TOOTELISA\norder by TOOTELISANIMI\n");
    make("taKlassif1GrL", "select KL1GRID, KL1GRNIMI from KL1GR\norder by KL1GRNIMI\n");
    make("taKlassif1L", "select KL1ID, KL1GRID, KL1NIMI, KL1KOOD from KLASSIF1\norder by KL1NIMI\n");
    make("taProjektidL", "select PROJID, PROJNIMI, PROJAKTIIVNE from PROJEKT\norder by PROJNIMI\n");
    make("taKontaktiLiigidL", "select KONTAKTLIIKKOOD, KONTAKTLIIKNIMI, PLAANMINUTEID, MASSKONTAKT, KONTAKTLIIKAKTIIVNE "
                              "from KONTLIIK\norder by KONTAKTLIIKNIMI\n");
    // A null MASSKONTAKT counts as an ordinary kind. The mass list below takes only rows marked
    // 'Y'.
    make("taTavaKontaktiLiigid", "select KONTAKTLIIKKOOD, KONTAKTLIIKNIMI, PLAANMINUTEID from KONTLIIK\n"
                                 "where coalesce(MASSKONTAKT, 'N') <> 'Y'\norder by KONTAKTLIIKNIMI\n");
    make("taMassKontaktiLiigid", "select KONTAKTLIIKKOOD, KONTAKTLIIKNIMI, PLAANMINUTEID from KONTLIIK\n"
                                 "where MASSKONTAKT = 'Y'\norder by KONTAKTLIIKNIMI\n");

    // The reference tables commit and reload their look-up copies after every change.
    const std::map<QString, QStringList> reloads = {
        {"taAgendid", {"taAgendidL", "taAgendidOmaL"}},
        {"taKontaktiLiigid", {"taKontaktiLiigidL", "taTavaKontaktiLiigid", "taMassKontaktiLiigid"}},
        {"taTooted", {"taTootedL"}},
        {"taTooteGrupid", {"taTooteGrupidL"}},
        {"taTooteLisa", {"taTooteLisaL"}},
        {"taLinnadVallad", {"taLinnadValladL"}},
        // A renamed country shows in the places' country column too.
        {"taRiigid", {"taRiigidL", "taLinnadValladL"}},
        {"taKlassif1Gr", {"taKlassif1GrL"}},
        {"taKlassif1", {"taKlassif1L"}},
        {"taProjektid", {"taProjektidL"}},
        {"taOmandiVormid", {"taOmandiVormidL"}},
        {"taAmetid", {"taAmetidL"}},
        {"taAgMinutMaxMyyk", {}},
        {"taPyhad", {}},
        {"taParameetrid", {}},
        {"taOmaFirma", {}},
    };
    // Every name in the map must have been made above, since the dataset is dereferenced without a
    // check.
    for (const auto &[name, lists] : reloads)
        commitAndReload(*dataSet(name), lists);
    // An open places list shows the country names too; a row being typed there is left alone.
    auto refreshPlaces = [this](DataSet &) {
        DataSet *open = dataSet(QStringLiteral("taLinnadVallad"));
        if (!open || !open->isActive() || open->isEditing())
            return;
        // The key is read before the reopen, which moves the current row.
        const QVariant current = open->isEmpty() ? QVariant() : open->field("LINNVALDKOOD").value();
        open->reopen();
        if (current.isValid())
            open->locate(QStringLiteral("LINNVALDKOOD"), current);
    };
    countries.afterPost.push_back(refreshPlaces);
    countries.afterDelete.push_back(refreshPlaces);

    // Runs last: the column rights and contact rules go through every field already defined, and
    // fields defined after this would get none.
    attachRules();
}

void TData1::reopenIfOpen(const QString &name)
{
    if (m_bulk > 0) {
        // Each list is recorded once during a bulk change and reopened when the change ends.
        if (!m_deferredLists.contains(name))
            m_deferredLists << name;
        return;
    }
    // A closed list is left closed and reads fresh data when it is next opened.
    if (DataSet *ds = dataSet(name); ds && ds->isActive())
        ds->reopen();
}

void TData1::rereadClientList(DataSet &changed)
{
    DataSet *list = taKliendid();
    // A change posted through the client list itself needs no re-read.
    if (!list || &changed == list)
        return;
    if (m_bulk > 0) {
        // A single flag, so many client rows written in bulk cause one re-read at the end.
        m_deferredClientList = true;
        return;
    }
    RereadList(*list, QStringLiteral("KLIKOOD"));
}

void TData1::RereadList(DataSet &list, const QString &keyField)
{
    // A closed list, or one with a row being typed, is left alone.
    if (!list.isActive() || list.isEditing())
        return;
    // Read again only as far as the user stood: a register of a million rows is not fetched whole
    // for one changed row.
    const int row = list.currentRow();
    // The key is read before the reopen, which moves to the first row.
    const QVariant key = row >= 0 && !list.isEmpty() ? list.field(keyField).value() : QVariant();
    list.reopen();
    // Row 0 or no row: the reopened list already stands where the user was.
    if (row <= 0 || list.isEmpty())
        return;
    // Example: the user stood on row 250 and the list has fetched 100 rows. fetchMore(151) brings
    // it to 251, so row 250 can be reached.
    list.fetchMore(row + 1 - list.fetchedCount());
    const int keyIndex = list.field(keyField).index();
    for (int r = 0; r < list.fetchedCount(); ++r) {
        // The row is found by key, so a row that moved through the change is still followed.
        if (list.valueAt(r, keyIndex) == key) {
            list.moveTo(r);
            return;
        }
    }
    // When the key is gone, for instance because the row was deleted, the list stays on the same
    // position or on the last fetched row.
    list.moveTo(std::min(row, list.fetchedCount() - 1));
}

void TData1::PlansChanged()
{
    if (DataSet *plans = dataSet(QStringLiteral("taTanasedKliKontaktid")))
        RereadList(*plans, QStringLiteral("JKONTAKTID"));
}

void TData1::PlanSaved(int planId)
{
    DataSet *plans = dataSet(QStringLiteral("taTanasedKliKontaktid"));
    if (!plans || !plans->isActive() || plans->isEditing())
        return;
    // When the saved plan is the current row, only that row is refreshed, and the list's position
    // and fetched rows stay.
    if (!plans->isEmpty() && plans->field(QStringLiteral("JKONTAKTID")).asInt() == planId) {
        plans->refresh();
        return;
    }
    RereadList(*plans, QStringLiteral("JKONTAKTID"));
}

void TData1::ContactsChanged()
{
    if (DataSet *contacts = taKontaktid())
        RereadList(*contacts, QStringLiteral("KONTAKTID"));
}

void TData1::Refuse(const QString &message, const QString &caption)
{
    // Without a user interface the refusal is silent, but it still throws.
    if (m_ui)
        m_ui->showMessage(message, caption);
    // Abort is thrown so the dataset operation that called the rule is given up.
    throw Abort();
}

void TData1::checkMiddleLevel(DataSet &)
{
    // Level 3 and above pass.
    if (m_session->Level < 3)
        Refuse(Translate(QStringLiteral("Kasutajanivoo liiga madal !")), m_main ? m_main->MainCaption() : QString());
}

void TData1::ConfirmedContactRule(const Field &field, const QVariant &value)
{
    const DataSet &d = field.dataSet();
    // The rule binds only at level 1 and lower, and only while an existing row is edited. Inserts
    // pass.
    if (m_session->Level > 1 || d.state() != DataSet::State::Edit)
        return;
    // These columns may always change, also on a confirmed contact.
    static const QStringList free = {QStringLiteral("KONTAKTTEEMA"), QStringLiteral("KONTAKTKOMMENT"),
                                     QStringLiteral("TOOTEGRID"),    QStringLiteral("TOOTEGRNIMI"),
                                     QStringLiteral("TOOTEID"),      QStringLiteral("TOOTENIMI"),
                                     QStringLiteral("KONTAKTIDGRUPP")};
    const QString name = field.fieldName().toUpper();
    if (free.contains(name))
        return;
    // The old value is used, so a row counts as confirmed only once KONTAKTTOIMUS was stored as
    // Yes.
    const bool confirmed = d.field(QStringLiteral("KONTAKTTOIMUS")).oldValue().toString() == QLatin1String(Yes);
    const bool isFlag = name == QLatin1String("KONTAKTTOIMUS");
    // Example: with stored KONTAKTTOIMUS 'N', KONTAKTKUUP may change and the flag may be set to
    // Yes. Once it is stored as Yes, KONTAKTKUUP is refused. Setting the flag to anything but Yes
    // is always refused.
    if ((confirmed && !isFlag) || (isFlag && value.toString() != QLatin1String(Yes)))
        Refuse(Translate(QStringLiteral("Agendil lubatud muuta kinnitatud kontaktil vaid kommentaari veergu !")),
               Translate(QStringLiteral("Toimunud kontaktid")));
}

bool TData1::IsOwnClient(int clientCode)
{
    // A client found to be one's own stays so until the transaction ends: editing a card asks once,
    // not at every edit and post (the server holds the same rule for whatever got past this one).
    if (m_ownClient.code == clientCode && m_ownClient.agent == m_session->AgentCode &&
        m_ownClient.ends == m_tr->endCount() && clientCode > 0)
        return true;
    // Only a positive answer is cached, so a client who is not the agent's own is asked again each
    // time.
    const bool own = IsClientAgent(clientCode, m_session->AgentCode);
    if (own)
        m_ownClient = {clientCode, m_session->AgentCode, m_tr->endCount()};
    return own;
}

void TData1::CheckClientPerson(const DataSet &row, const QString &caption)
{
    const Field &person = row.field(QStringLiteral("KLIKISIKKOOD"));
    // A row with no contact person passes.
    if (person.isNull())
        return;
    SqlStatement q(*m_tr);
    q.setSql(QStringLiteral("select KLIKOOD from KLIKISIK where KLIKISIKKOOD = :KLIKISIKKOOD"));
    q.setParam(QStringLiteral("KLIKISIKKOOD"), person.value());
    // Asked in one request.
    q.execOneRow({fb::Statement::describedAs(fb::FieldKind::Integer)});
    const QVariant client = q.next() ? q.value(0) : QVariant();
    if (!client.isValid() || client.toLongLong() != row.field(QStringLiteral("KLIKOOD")).asInt())
        Refuse(Translate(QStringLiteral("Kontaktisik ei ole selle kliendi kontaktisik !")), caption);
}

bool TData1::IsClientAgent(int clientCode, int agentCode)
{
    SqlStatement q(*m_tr);
    q.setSql(QStringLiteral("select KLIKOOD, AGENTKOOD from KLIAGENT where KLIKOOD=:KLIKOOD and AGENTKOOD=:AGENTKOOD"));
    q.setParam(QStringLiteral("KLIKOOD"), clientCode);
    q.setParam(QStringLiteral("AGENTKOOD"), agentCode);
    q.execOneRow(
        {fb::Statement::describedAs(fb::FieldKind::Integer), fb::Statement::describedAs(fb::FieldKind::Integer)});
    // True when a row came back, that is when the agent is linked to the client.
    return q.next() && q.value(0).isValid();
}

void TData1::clientBeforeEdit(DataSet &client)
{
    // Level 3 and above may edit any client. At level 2 and lower the client must be the agent's
    // own.
    if (m_session->Level <= 2 && !IsOwnClient(static_cast<int>(client.field("KLIKOOD").asInt())))
        Refuse(Translate(QStringLiteral("Agendil lubatud muuta vaid oma kliente !")), Translate(QStringLiteral("Kliendid")));
}

void TData1::EnneKliendiDetailideMuutmist(DataSet &detail)
{
    // The client row is posted first, so the detail refers to a saved client.
    PostMasterBeforeDetChange(detail);
    // The client of the detail is its master's current row: the module's own clients or a card's.
    DataSet *client = detail.masterSource() ? detail.masterSource()->dataSet() : nullptr;
    // A detail with no master is checked against the module's client list instead.
    clientBeforeEdit(client ? *client : *taKliendid());
}

void TData1::AttachClientDetailRules(DataSet &detail)
{
    auto check = [this](DataSet &d) { EnneKliendiDetailideMuutmist(d); };
    detail.beforeInsert.push_back(check);
    detail.beforeEdit.push_back(check);
    detail.beforeDelete.push_back(check);
    detail.onNewRecord.push_back([](DataSet &d) {
        // Without a master the new row's KLIKOOD is left for the user or the caller to set.
        if (DataSet *client = d.masterSource() ? d.masterSource()->dataSet() : nullptr)
            d.field("KLIKOOD").setValue(client->field("KLIKOOD").value());
    });
}

void TData1::AttachContactPersonRules(DataSet &persons)
{
    // New contact persons start active and with offers allowed (Y).
    persons.defineField("KONTAKTISIKAKTIIVNE").setDefaultValue(QStringLiteral("Y"));
    persons.defineField("KISIKPAKKUMOK").setDefaultValue(QStringLiteral("Y"));
    persons.defineField("KONTAKTISIKNIMI").setRequired(true);
    persons.field("KONTAKTISIKNIMI").setDisplayLabel(QStringLiteral("Nimi"));
    AttachTextRule(persons, {"KONTAKTISIKNIMI"}, VeergSetEmptyText);
    AttachTextRule(persons, {"KISIKUKOOD"}, OnKoodSetText);
    attachLookups(persons, {"KONTAKTISIKAMET"});
    // The same client checks and new-row KLIKOOD as the other client details.
    AttachClientDetailRules(persons);
    persons.beforePost.push_back([](DataSet &d) {
        KeepPhoneSearchColumn(d.field("KONTAKTISIKTEL"), d.field("KISIKTELTRIM"), false);
        KeepPhoneSearchColumn(d.field("KONTAKTISIKTEL2"), d.field("KISIKTEL2TRIM"), false);
    });
    auto after = [this](DataSet &d) {
        SaveChangesAfterPost(d);
        // Both person lists show these rows, so both are reopened (waiting during a bulk change).
        reopenIfOpen(QStringLiteral("taKliKontaktIsikudL"));
        reopenIfOpen(QStringLiteral("taKliKontaktIsikudKoond"));
    };
    persons.afterPost.push_back(after);
    persons.afterDelete.push_back(after);
}

void TData1::AttachClientRules(DataSet &clients)
{
    // Defaults for a new client; KLISUHTETYYP 1 is one of the two values its onSetText accepts.
    for (const auto &[f, v] : std::initializer_list<std::pair<const char *, QVariant>>{
             {"KLIBOONUS", "N"}, {"KLIPYSI", "N"}, {"KLIENTAKTIIVNE", "Y"}, {"KLIMPAKKUMOK", "Y"}, {"KLISUHTETYYP", 1}})
        clients.defineField(f).setDefaultValue(v);
    clients.defineField("KLINIMI").setRequired(true);
    clients.field("KLINIMI").setDisplayLabel(QStringLiteral("Nimi"));
    AttachTextRule(clients, {"KLIKOODLAOS", "KLIREGNR", "KLILEPINGUNR"}, OnKoodSetText);
    attachLookups(clients, {"KLIOMVORM", "LINNVALDNIMI", "LINNVALDNIMI2", "RIIGINIMI"});

    // The own-client check runs before every edit.
    clients.beforeEdit.push_back([this](DataSet &d) { clientBeforeEdit(d); });
    clients.beforeDelete.push_back([this](DataSet &d) {
        // Level 1 and lower may not delete clients at all. Higher levels still pass the own-client
        // check.
        if (m_session->Level <= 1)
            Refuse(Translate(QStringLiteral("Kliendi kustutamine keelatud !")), Translate(QStringLiteral("Kliendid")));
        clientBeforeEdit(d);
    });
    clients.onNewRecord.push_back([](DataSet &d) { d.field("KLILISAMKUUP").setValue(QDate::currentDate()); });
    clients.beforePost.push_back([this](DataSet &d) {
        // Reset on every post, so an edit post leaves 0 and afterWrite then writes no agent or
        // classifier row.
        m_pendingClient = 0;
        if (d.state() == DataSet::State::Insert) {
            // The code is drawn here rather than by the post itself, so that it is known to the rules
            // that run after the post (the client's agent, a pending classifier, the card).
            Field &code = d.field("KLIKOOD");
            // A code already present, typed or set by the caller, is kept. Otherwise the
            // generator's next value is drawn.
            if (code.isNull()) {
                SqlStatement gen(*m_tr);
                gen.setSql(QStringLiteral("select gen_id(KLIENTK_KLIKOOD_GEN, 1) from RDB$DATABASE"));
                code.setValue(gen.scalar());
            }
            m_pendingClient = static_cast<int>(code.asInt());
        }
        KeepPhoneSearchColumn(d.field("KLITEL"), d.field("KLITELTRIM"), true);
        KeepPhoneSearchColumn(d.field("KLITEL2"), d.field("KLITEL2TRIM"), true);
    });
    clients.field("KLINIMI").onSetText = [this](Field &field, const QString &text) {
        const QString name = text.trimmed();
        DataSet &d = field.dataSet();
        if (!name.isEmpty()) {
            SqlStatement q(*m_tr);
            q.setSql(QStringLiteral("select KLIKOOD, KLINIMI from KLIENTK where ") +
                     CaseFold::Sql(QStringLiteral("KliNimi")) + QStringLiteral("=:KliNimiUpper"));
            q.setParam(QStringLiteral("KliNimiUpper"), CaseFold::Text(name));
            q.exec();
            // When editing, the row's own code is skipped. A new row has -1 as its own code, so
            // every match counts.
            const qint64 own = d.state() == DataSet::State::Edit ? d.field("KLIKOOD").asInt() : -1;
            while (q.next()) {
                const qint64 other = q.value(0).toLongLong();
                if (other == own)
                    continue;
                // An import goes on by itself: a taken name fails its row rather than stopping for a card.
                if (lookupQuestion)
                    throw DataError(
                        Translate(QStringLiteral("Klient '%1' on juba olemas (kood %2)")).arg(name).arg(other));
                // Without a user interface the answer is No.
                const auto answer = m_ui ? m_ui->ask(Translate(QStringLiteral("Klient '%1' on juba olemas, tühistame ja näitame olemasolevat ?")).arg(name),
                                                     Translate(QStringLiteral("Kliendid")), UserInterface::Buttons::YesNo)
                                         : UserInterface::Answer::No;
                if (answer == UserInterface::Answer::Yes) {
                    // Yes gives up the new row and opens the card of the client that exists.
                    d.cancel();
                    if (m_main)
                        m_main->OpenClientCard(static_cast<int>(other), 0);
                }
                // Thrown whatever the answer, so a taken name is never stored.
                throw Abort();
            }
        }
        // Only the trimmed name is stored, and an empty name is stored as null.
        field.setValue(name.isEmpty() ? QVariant() : QVariant(name));
    };
    clients.field("KLISUHTETYYP").onGetText = [](const Field &f, bool forDisplay) {
        if (f.isNull())
            return QString();
        // An edit shows what is typed: the number.
        if (!forDisplay)
            return QString::number(f.asInt());
        // Example: 1 shows as "Klient", 11 as "Partner", and any other number shows blank.
        switch (f.asInt()) {
        case 1: return QStringLiteral("Klient");
        case 11: return QStringLiteral("Partner");
        default: return QString();
        }
    };
    clients.field("KLISUHTETYYP").onSetText = [](Field &f, const QString &text) {
        // Empty is a choice: no relation. Anything but the two relations is refused, not ignored.
        const QString typed = text.trimmed();
        if (typed.isEmpty()) {
            f.setValue(QVariant());
            return;
        }
        bool ok = false;
        const int v = typed.toInt(&ok);
        if (!ok || (v != 1 && v != 11))
            throw DataError(
                Translate(QStringLiteral("'%1' ei ole lubatud väärtus väljale '%2' !")).arg(typed, f.displayLabel()));
        f.setValue(v);
    };
    clients.afterWrite.push_back([this](DataSet &) {
        // The new client's agent and classifier rows go into the transaction that holds the client
        // and are committed with it: a client is never left without the agent that may change it.
        // Written before the dataset takes the row as saved, so that a failure leaves it being inserted.
        if (m_pendingClient != 0) {
            const int code = m_pendingClient;
            try {
                // A session with no agent code adds no agent row.
                if (m_session->AgentCode > 0) {
                    SqlStatement q(*m_tr);
                    q.setSql(QStringLiteral("INSERT INTO kliagent (KliKood, AgentKood, AgentVastutav) "
                                            "VALUES (:KliKood, :AgentKood, :AgentVastutav)"));
                    q.setParam(QStringLiteral("KliKood"), code);
                    q.setParam(QStringLiteral("AgentKood"), m_session->AgentCode);
                    q.setParam(QStringLiteral("AgentVastutav"), QString::fromLatin1(Yes));
                    q.exec();
                }
                // Both pending ids must be set, as SetPendingClassifier leaves them. They are not
                // cleared here, so every client inserted while they stay set gets the same
                // classifier row.
                if (m_pendingGroup > 0 && m_pendingClassifier > 0) {
                    SqlStatement q(*m_tr);
                    q.setSql(QStringLiteral("INSERT INTO KL1KLI (KL1GRID, KL1ID, KLIKOOD) VALUES (:KL1GRID, :KL1ID, :KLIKOOD)"));
                    q.setParam(QStringLiteral("KL1GRID"), m_pendingGroup);
                    q.setParam(QStringLiteral("KL1ID"), m_pendingClassifier);
                    q.setParam(QStringLiteral("KLIKOOD"), code);
                    q.exec();
                }
            } catch (...) {
                // Nothing but the client's own insert is uncommitted here: it goes back with them.
                m_tr->rollbackRetaining();
                // Cleared before the rethrow, so a later post starts clean.
                m_pendingClient = 0;
                throw;
            }
        }
    });
    clients.afterPost.push_back([this](DataSet &d) {
        // Reset after the post is taken, so the pending code never outlives its insert.
        m_pendingClient = 0;
        SaveChangesAfterPost(d);
        reopenIfOpen(QStringLiteral("taTanasedKliKontaktid"));
        reopenIfOpen(QStringLiteral("taKliendidL"));
        // Whichever client dataset posted, a card's or the list's, the module's client list is
        // re-read to show the change.
        rereadClientList(d);
    });
    clients.afterDelete.push_back([this](DataSet &d) {
        SaveChangesAfterPost(d);
        reopenIfOpen(QStringLiteral("taTanasedKliKontaktid"));
        reopenIfOpen(QStringLiteral("taKliendidL"));
        rereadClientList(d);
    });
}

void TData1::AttachColumnRights(DataSet &ds)
{
    // Goes through every field, so it must run after the fields and their tags are defined.
    for (int i = 0; i < ds.fieldCount(); ++i) {
        Field &f = ds.fieldAt(i);
        // An untagged field, or one tagged 0, keeps any rule it had.
        if (f.tag() <= 0)
            continue;
        // This assigns the rule rather than adding to it, so a field's earlier onValidate is
        // replaced.
        f.onValidate = [this](Field &field, const QVariant &) {
            // Only edits of existing rows are checked, so a new row may fill protected columns.
            if (field.dataSet().state() == DataSet::State::Edit && m_session->Level < field.tag())
                Refuse(Translate(QStringLiteral("Veergu '%1' keelatud muuta !")).arg(field.displayLabel()),
                       m_main ? m_main->MainCaption() : QString());
        };
    }
}

void TData1::attachRules()
{
    // Level 3 for reference data.
    for (const char *name : {"taAgendid", "taAgMinutMaxMyyk", "taProjektid", "taOmandiVormid", "taKontaktiLiigid"}) {
        DataSet *ds = dataSet(name);
        auto check = [this](DataSet &d) { checkMiddleLevel(d); };
        ds->beforeInsert.push_back(check);
        ds->beforeEdit.push_back(check);
        ds->beforeDelete.push_back(check);
    }
    // Protected fields: changing them in an existing row needs the level of their tag.
    for (const auto &[name, ds] : m_dataSets)
        AttachColumnRights(*ds);

    // Confirmed contacts: at level 1 only what does not count in the pay may change.
    DataSet &contacts = *taKontaktid();
    // This runs after AttachColumnRights, so on contacts the data fields get this rule in place of
    // any column right.
    for (int i = 0; i < contacts.fieldCount(); ++i) {
        Field &f = contacts.fieldAt(i);
        // Only stored columns are checked. Computed and calculated name columns are left free.
        if (f.kind() == Field::Kind::Data)
            f.onValidate = [this](Field &field, const QVariant &value) { ConfirmedContactRule(field, value); };
    }

    // Product prices: the price with tax is shown in cents, the one without in tenths of a cent.
    DataSet &products = *taTooted();
    for (DataSet *prices : {&products, dataSet(QStringLiteral("taTootedL"))}) {
        prices->defineField(QStringLiteral("TOOTEHINDKMGA")).setDisplayFormat(QStringLiteral("0.00"));
        prices->defineField(QStringLiteral("TOOTEHINDKMTA")).setDisplayFormat(QStringLiteral("0.000"));
    }
}

void TData1::DefineProducts(DataSet &products)
{
    makeEditable(products, "TOOTED", ProductColumns, {"TOOTEID"}, "TOOTED_TOOTEID_GEN");
    products.defineField("TOODEAKTIIVNE").setDefaultValue(QStringLiteral("Y"));
    products.defineField("TOOTENIMI").setRequired(true);
    products.defineField("TOOTEGRID").setRequired(true);
    AttachTextRule(products, {"TOOTENIMI"}, VeergSetEmptyText);
    AttachTextRule(products, {"TOOTEKOODLAOS"}, OnKoodSetText);
    attachLookups(products, {"TOOTEGRNIMI"});
    for (const char *f : {"TOOTEHINDKMTA", "TOOTEKMPROC", "TOOTEHINDKMGA"}) {
        products.defineField(f).onSetText = [](Field &field, const QString &text) {
            // Spaces are removed first, so "1 234.5" is read as 1234.5.
            QString t = text;
            t.remove(QLatin1Char(' '));
            bool ok = false;
            fb::Numeric n = fb::Numeric::fromString(t, field.scale(), &ok);
            if (!ok)
                n = fb::Numeric{0, field.scale()};
            field.setValue(QVariant::fromValue(n));
        };
        // Any of the three price fields changing recomputes the others.
        products.field(f).onChange = [this](Field &field) { priceChanged(field); };
    }
}

void TData1::DefinePlaces(DataSet &places)
{
    makeEditable(places, "LINNVALD", {"LINNVALDKOOD", "LINNVALDNIMI", "RIIKID"}, {"LINNVALDKOOD"},
                 "LINNVALD_LINNVALDKOOD_GEN");
    AttachTextRule(places, {"LINNVALDNIMI"}, VeergSetEmptyText);
    places.defineField("RIIGINIMI").onSetText = [this](Field &f, const QString &text) { PlaceCountrySetText(f, text); };
}

void TData1::DefineCountries(DataSet &countries)
{
    makeEditable(countries, "RIIK", {"RIIKID", "RIIGINIMI"}, {"RIIKID"}, "GEN_RIIK_RIIKID");
}

fb::Numeric TData1::RoundTo(const fb::Numeric &value, int decimals)
{
    // Rescaling to the given number of decimals does the rounding.
    return value.rescaled(decimals);
}

fb::Numeric TData1::PriceWithTax(const fb::Numeric &net, const fb::Numeric &percent)
{
    // net × (100 + percent) / 100, exact in integers, then rounded to cents.
    const fb::Numeric p = percent.rescaled(2);
    const fb::Numeric n = net.rescaled(3);
    const Wide product = static_cast<Wide>(n.scaled) * (10000 + p.scaled); // scale 3 + 2 + 2 = 7
    const Wide div = 100000; // to scale 2
    Wide q = product / div;
    const Wide r = product % div;
    // Halves round away from zero. Example: net 0.125 with 0 percent gives a product of 1250000,
    // so q 12 and r 50000, and 2r ≥ div makes 13, that is 0.13.
    if (2 * (r < 0 ? -r : r) >= div)
        q += product < 0 ? -1 : 1;
    return fb::Numeric{static_cast<qint64>(q), 2};
}

fb::Numeric TData1::PriceWithoutTax(const fb::Numeric &gross, const fb::Numeric &percent)
{
    // gross / (1 + percent/100) = gross × 100 / (100 + percent), rounded to 0.001.
    const fb::Numeric p = percent.rescaled(2);
    const fb::Numeric g = gross.rescaled(3);
    // Example: gross 12 and 20 percent give g.scaled 12000. num 120000000 divided by den 12000
    // gives 10000, that is 10.000.
    const Wide num = static_cast<Wide>(g.scaled) * 10000; // scale 3, times 100 with percent's 2 decimals
    const Wide den = 10000 + p.scaled;
    // A percent of -100 makes the divisor zero, and zero is returned.
    if (den == 0)
        return fb::Numeric{0, 3};
    Wide q = num / den;
    const Wide r = num % den;
    // Halves round away from zero whatever the signs, and the step takes the sign of the quotient.
    if (2 * (r < 0 ? -r : r) >= (den < 0 ? -den : den))
        q += (num < 0) != (den < 0) ? -1 : 1;
    return fb::Numeric{static_cast<qint64>(q), 3};
}

void TData1::priceChanged(Field &field)
{
    // Setting one price field below fires onChange again. The flag stops that nested call, and the
    // scope guard clears the flag even when a setter throws.
    if (m_priceBusy)
        return;
    m_priceBusy = true;
    const auto done = qScopeGuard([this] { m_priceBusy = false; });
    DataSet &d = field.dataSet();
    auto num = [&](const char *name, int scale) {
        const QVariant v = d.field(name).value();
        // Numeric values are rescaled exactly. Any other value goes through double.
        return v.userType() == qMetaTypeId<fb::Numeric>() ? v.value<fb::Numeric>().rescaled(scale)
                                                         : fb::Numeric::fromDouble(v.toDouble(), scale);
    };
    const fb::Numeric percent = num("TOOTEKMPROC", 2);
    if (field.fieldName() == QLatin1String("TOOTEHINDKMGA")) {
        // A typed gross sets the net from it. The gross itself is not rounded here.
        const fb::Numeric net = PriceWithoutTax(num("TOOTEHINDKMGA", 3), percent);
        // Only a field that is null or differs is written, so an unchanged value fires no change.
        if (d.field("TOOTEHINDKMTA").isNull() || !(num("TOOTEHINDKMTA", 3) == net))
            d.field("TOOTEHINDKMTA").setValue(QVariant::fromValue(net));
        return;
    }
    if (field.fieldName() == QLatin1String("TOOTEHINDKMTA")) {
        const fb::Numeric rounded = num("TOOTEHINDKMTA", 3);
        // A typed net is kept to three decimals before the gross is derived from it.
        if (!(d.field("TOOTEHINDKMTA").value().value<fb::Numeric>() == rounded))
            d.field("TOOTEHINDKMTA").setValue(QVariant::fromValue(rounded));
    }
    // The gross is rounded to cents by PriceWithTax and then carried at scale 3 to match the
    // field. Example: net 10.000 and 20 percent give 12.000.
    const fb::Numeric gross = PriceWithTax(num("TOOTEHINDKMTA", 3), percent).rescaled(3);
    if (d.field("TOOTEHINDKMGA").isNull() || !(num("TOOTEHINDKMGA", 3) == gross))
        d.field("TOOTEHINDKMGA").setValue(QVariant::fromValue(gross));
}

bool TData1::ClientNameExists(const QString &name, const QString &title, bool ask)
{
    SqlStatement q(*m_tr);
    q.setSql(QStringLiteral("select KLIKOOD, KLINIMI from KLIENTK where ") + CaseFold::Sql(QStringLiteral("KliNimi")) +
             QStringLiteral("=:KliNimiUpper"));
    q.setParam(QStringLiteral("KliNimiUpper"), CaseFold::Text(name.trimmed()));
    q.exec();
    // Any case-folded match counts. When several clients match, only the first row's code is
    // offered.
    if (!q.next())
        return false;
    const int code = q.value(0).toInt();
    // The question is asked only when requested and when there is a user interface. The card opens
    // only when the answer is Yes and main services are present.
    if (ask && m_ui
        && m_ui->ask(Translate(QStringLiteral("Klient '%1' on juba olemas, näitame ?")).arg(name.trimmed()), title,
                     UserInterface::Buttons::YesNo)
               == UserInterface::Answer::Yes
        && m_main)
        m_main->OpenClientCard(code, 0);
    return true;
}

void TData1::SetPendingClassifier(int groupId, int classifierId)
{
    // Read by the clients' afterWrite at each client insert until ClearPendingClassifier.
    m_pendingGroup = groupId;
    m_pendingClassifier = classifierId;
}

void TData1::ClearPendingClassifier()
{
    m_pendingGroup = m_pendingClassifier = 0;
}

void TData1::SetSessionFilters()
{
    const int a = m_session->AgentCode;
    // Example: agent 7 gives "AgentKood=7". With no agent code the condition is empty and none of
    // the agent filters below are set.
    AgentCondition = a > 0 ? QStringLiteral("AgentKood=%1").arg(a) : QString();
    // A card opens on the own agent's plans and contacts when the lists open on the own agent's rows.
    CardFilters = CardFilterStates{};
    // Both card filters start from the same setting as the lists.
    CardFilters.ownPlans = CardFilters.ownContacts = a > 0 && m_session->DefaultAgentFilter;
    // Example for agent 7: "KVASTUS" gives "KLIAGENT.KliKood=KVASTUS.KliKood and
    // KLIAGENT.AGENTKOOD=7". An empty table name leaves the column unqualified.
    auto clientAgent = [a](const QString &t) {
        return QStringLiteral("KLIAGENT.KliKood=") + t + (t.isEmpty() ? QString() : QStringLiteral(".")) +
               QStringLiteral("KliKood and KLIAGENT.AGENTKOOD=%1").arg(a);
    };
    // Below level 3 an agent sees only its own row in the agent lists.
    if (m_session->Level < 3 && !AgentCondition.isEmpty()) {
        ApplyWhere(*taAgendid(), AgentCondition);
        ApplyWhere(*dataSet("taAgendidOmaL"), AgentCondition);
    }
    const QString av = QString::number(a);
    TMySQLDataSetFilter &clients = FilterFor(*taKliendid());
    TMySQLDataSetFilter &persons = FilterFor(*dataSet("taKliKontaktIsikudKoond"));
    TMySQLDataSetFilter &interviews = FilterForName(QStringLiteral("taKlientKysimine"));
    // These three filters stay open across the optional agent atoms and are committed after the
    // activity atoms below. The other filters are begun and committed in place.
    BeginFilter(clients);
    BeginFilter(persons);
    BeginFilter(interviews);
    if (a > 0 && m_session->DefaultAgentFilter) {
        // Asked as the list's own agent criterion asks it.
        const AgentClients own = AgentClients::For(*m_tr, a);
        SetAtom(clients, QStringLiteral("AgentKood"), av, QString(), own.where);
        // Some agent criteria need another table joined; it is added only when the criterion names
        // one.
        if (!own.table.isEmpty())
            AddTable(clients, own.table);
        TMySQLDataSetFilter &c = FilterFor(*taKontaktid());
        BeginFilter(c);
        SetAtom(c, QStringLiteral("AgentKood"), av, QString(), QStringLiteral("AgentKood=") + av);
        CommitFilter(c);
        SetAtom(persons, QStringLiteral("AgentKood"), av, QString(), clientAgent(QStringLiteral("KLIKISIK_KOOND_VIEW")));
        // The criterion refers to KLIAGENT, so that table is added to the list's select.
        AddTable(persons, QStringLiteral("KLIAGENT"));
        TMySQLDataSetFilter &plans = FilterFor(*dataSet("taTanasedKliKontaktid"));
        BeginFilter(plans);
        SetAtom(plans, QStringLiteral("AgentKood"), av, QString(), QStringLiteral("KLIJKONT.") + AgentCondition);
        CommitFilter(plans);
        TMySQLDataSetFilter &offers = FilterForName(QStringLiteral("taPakkumised"));
        BeginFilter(offers);
        SetAtom(offers, QStringLiteral("AgentKood"), av, QString(), QStringLiteral("AgentKood=") + av);
        CommitFilter(offers);
        SetAtom(interviews, QStringLiteral("AgentKood"), av, QString(), clientAgent(QStringLiteral("KYSITLKL")));
        AddTable(interviews, QStringLiteral("KLIAGENT"));
        TMySQLDataSetFilter &answers = FilterForName(QStringLiteral("taKysKliVastus"));
        BeginFilter(answers);
        SetAtom(answers, QStringLiteral("AgentKood"), av, QString(), clientAgent(QStringLiteral("KVASTUS")));
        AddTable(answers, QStringLiteral("KLIAGENT"));
        CommitFilter(answers);
    }
    const QString activeYes = QStringLiteral("KlientAktiivne='") + QLatin1String(Yes) + QLatin1Char('\'');
    // The active-client atom is set for every session, with or without an agent.
    SetAtom(clients, QStringLiteral("KLIENTK.KlientAktiivne"), QLatin1String(Yes), QString(), activeYes);
    CommitFilter(clients);
    SetAtom(persons, QStringLiteral("KontaktIsikAktiivne"), QLatin1String(Yes), QString(),
            QStringLiteral("KontaktIsikAktiivne='") + QLatin1String(Yes) + QLatin1Char('\''));
    SetAtom(persons, QStringLiteral("KlientAktiivne"), QLatin1String(Yes), QString(), activeYes);
    CommitFilter(persons);
    SetAtom(interviews, QStringLiteral("KysitlusTehtud"), QLatin1String(No), QString(),
            QStringLiteral("KysitlusTehtud='") + QLatin1String(No) + QLatin1Char('\''));
    CommitFilter(interviews);
    for (const char *name : {"taAgendid", "taAgendidOmaL", "taTanasedKliKontaktid", "taKliendid", "taKontaktid",
                             "taKliKontaktIsikudKoond"})
        dataSet(QString::fromLatin1(name))->setFiltered(true);
}

bool TData1::IsHoliday(const QDate &date)
{
    DataSet *h = dataSet(QStringLiteral("taPyhad"));
    // The holidays list is opened on first use and then searched in memory.
    if (!h->isActive())
        h->open();
    // Valid exactly when some row has this date.
    return h->lookup({QStringLiteral("KUUPAEV")}, {date}, QStringLiteral("KUUPAEV")).isValid();
}

QString TData1::ToNetworkPath(const QString &fileName)
{
    // Blank text is returned unchanged rather than turned into the working directory.
    if (fileName.trimmed().isEmpty())
        return fileName;
    // A relative name is resolved against the current directory, and "." and ".." parts are
    // removed.
    const QString full = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    // A file on a mounted network share is shown as the share's own name: server:/export/rest.
    const QStorageInfo storage(QFileInfo(full).absolutePath());
    const QByteArray type = storage.fileSystemType();
    if (storage.isValid() && (type.startsWith("nfs") || type == "cifs" || type == "smb3" || type == "smbfs")) {
        const QString device = QString::fromLocal8Bit(storage.device());
        const QString root = storage.rootPath();
        // Example: device "srv:/export/" mounted on "/mnt/d", file "/mnt/d/a/b.txt". rest is
        // "/a/b.txt", share is "srv:/export", and the result is "srv:/export/a/b.txt".
        QString rest = full.mid(root.size());
        if (!rest.startsWith(QLatin1Char('/')))
            rest.prepend(QLatin1Char('/'));
        QString share = device;
        while (share.endsWith(QLatin1Char('/')))
            share.chop(1);
        return share + rest;
    }
    // On a local file system the cleaned absolute path is returned.
    return full;
}

int TData1::RebuildPhoneSearch(const std::function<void(int, int)> &progress)
{
    struct Table
    {
        const char *count;
        const char *select;
        const char *update;
        // The two tables differ in this flag: KLIENTK rows get null for no number, KLIKISIK rows
        // an empty string.
        bool nullWhenEmpty; // clients keep no search text for no number, contact persons an empty one
    };
    static const Table tables[] = {
        {"select count(*) from KLIENTK", "select KLIKOOD, KLITEL, KLITEL2, KLITELTRIM, KLITEL2TRIM from KLIENTK",
         "update KLIENTK set KLITELTRIM = ?, KLITEL2TRIM = ? where KLIKOOD = ?", true},
        {"select count(*) from KLIKISIK",
         "select KLIKISIKKOOD, KONTAKTISIKTEL, KONTAKTISIKTEL2, KISIKTELTRIM, KISIKTEL2TRIM from KLIKISIK",
         "update KLIKISIK set KISIKTELTRIM = ?, KISIKTEL2TRIM = ? where KLIKISIKKOOD = ?", false},
    };
    // Computes the search text the row should hold for one number column.
    auto wanted = [](const fb::Statement &st, int column, bool nullWhenEmpty) -> QVariant {
        const QString number = st.isNull(column) ? QString() : st.getString(column);
        if (number.isEmpty())
            return nullWhenEmpty ? QVariant() : QVariant(QString(""));
        return PhoneDigits(number);
    };
    auto stored = [](const fb::Statement &st, int column) -> QVariant {
        return st.isNull(column) ? QVariant() : QVariant(st.getString(column));
    };
    // Null and an empty string count as different, so a client row holding "" where null is wanted
    // is rewritten.
    auto same = [](const QVariant &a, const QVariant &b) {
        return a.isNull() == b.isNull() && (a.isNull() || a.toString() == b.toString());
    };

    int total = 0;
    for (const Table &t : tables) {
        SqlStatement count(*m_tr);
        count.setSql(QString::fromLatin1(t.count));
        // Counted first only to give progress a total.
        total += count.scalar().toInt();
    }
    int done = 0;
    int written = 0;
    try {
        for (const Table &t : tables) {
            // Statements of its own: the shared datasets, their filters and their after-post rules stay out.
            fb::Statement rows(*m_tr, QString::fromLatin1(t.select));
            // The update statement is made once per table and run again for each row that differs.
            fb::Statement update(*m_tr, QString::fromLatin1(t.update));
            rows.execute();
            while (rows.fetch()) {
                const QVariant first = wanted(rows, 1, t.nullWhenEmpty);
                const QVariant second = wanted(rows, 2, t.nullWhenEmpty);
                // Columns 1 and 2 hold the numbers, 3 and 4 the stored search texts. A row is
                // written only when either search text differs.
                if (!same(first, stored(rows, 3)) || !same(second, stored(rows, 4))) {
                    update.setValue(0, first);
                    update.setValue(1, second);
                    update.setInt(2, rows.getInt(0));
                    update.execute();
                    ++written;
                }
                // Example: with a total of 2500 rows, progress is called at 1000, 2000 and 2500,
                // and again with (2500, 2500) after the loop.
                if (progress && (++done % 1000 == 0 || done == total))
                    progress(done, total);
            }
            rows.closeCursor();
        }
    } catch (const fb::FbError &e) {
        // Every other change is committed as it is made: what is uncommitted now is this run's, and
        // it must not stay behind holding its rows against the other users.
        m_tr->rollbackRetaining();
        throw DataError(Translate(QStringLiteral("Telefoninumbrite otsingutabeli korrastamine katkes, midagi ei muudetud")) +
                        QStringLiteral(":\n") + DatabaseErrorText(e));
    }
    if (progress)
        progress(total, total);
    // Every update of the run is committed together, with the transaction kept open for the
    // datasets.
    m_tr->commitRetaining();
    return written;
}

void TData1::DialNumber(const QString &number, const QString &calledParty)
{
    if (number.trimmed().isEmpty())
        throw DataError(Translate(QStringLiteral("Telefoninumber väärtustamata !")));
    // The number as it is stored, not reduced, after what gets an outside line.
    const QString destination = GetParameter(QString::fromLatin1(ProgramParameters::DialerOutsideLineAccess)) + number;
    // Without a user interface nothing is dialled and no error is raised.
    if (m_ui)
        m_ui->dial(destination, calledParty);
}

std::optional<TData1::LookupDescriptor> TData1::descriptorFor(const QString &fieldName) const
{
    // Keys are in upper case because the field name is upper-cased before the search. A field that
    // is not listed gets no descriptor, and its typed text is stored unchanged.
    static const std::map<QString, LookupDescriptor> table = {
        {"RIIGINIMI", {"taRiigidL", "RIIKID", "RIIKID", "RIIGINIMI", {}, {}, "Riigid"}},
        {"LINNVALDNIMI", {"taLinnadValladL", "LINNVALDKOOD", "LINNVALDKOOD", "LINNVALDNIMI", {}, {}, "Linnad-vallad"}},
        {"LINNVALDNIMI2", {"taLinnadValladL", "LINNVALDKOOD2", "LINNVALDKOOD", "LINNVALDNIMI", {}, {}, "Linnad-vallad"}},
        {"KLIOMVORM", {"taOmandiVormidL", "KLIOMVORM", "OMANDIVORM", "OMANDIVORM", {}, {}, "Omandivormid"}},
        {"KONTAKTISIKAMET", {"taAmetidL", "AMETID", "AMETID", "AMET", {}, {}, "Ametid"}},
        {"TOOTEGRNIMI", {"taTooteGrupidL", "TOOTEGRID", "TOOTEGRID", "TOOTEGRNIMI", {}, {}, "Tootegrupid"}},
        {"TOOTENIMI", {"taTootedL", "TOOTEID", "TOOTEID", "TOOTENIMI", "TOOTEGRID", {}, "Tooted"}},
        {"TOOTEID", {"taTootedL", "TOOTEID", "TOOTEID", "TOOTENIMI", "TOOTEGRID", {}, "Tooted"}},
        {"TOOTELISANIMI", {"taTooteLisaL", "TOOTELISAID", "TOOTELISAID", "TOOTELISANIMI", "TOOTEGRID", {}, "Täpsustused"}},
        {"KL1GRNIMI", {"taKlassif1GrL", "KL1GRID", "KL1GRID", "KL1GRNIMI", {}, {}, "Klassifikaatorite grupid"}},
        {"KL1NIMI", {"taKlassif1L", "KL1ID", "KL1ID", "KL1NIMI", "KL1GRID", {}, "Klassifikaatorid"}},
        {"AGENTNIMI", {"taAgendidL", "AGENTKOOD", "AGENTKOOD", AgentFullName, {}, "AGENTAKTIIVNE='Y'", "Agendid"}},
        {"REGAGENTNIMI", {"taAgendidL", "REGAGENTKOOD", "AGENTKOOD", AgentFullName, {}, {}, "Agendid"}},
        {"PROJNIMI", {"taProjektidL", "PROJID", "PROJID", "PROJNIMI", {}, {}, "Projektid"}},
        {"KONTAKTLIIKNIMI", {"taTavaKontaktiLiigid", "KONTAKTLIIK", "KONTAKTLIIKKOOD", "KONTAKTLIIKNIMI", {}, {}, "Kontaktiliigid"}},
        {"JKONTAKTLIIKNIMI", {"taTavaKontaktiLiigid", "JKONTAKTLIIK", "KONTAKTLIIKKOOD", "KONTAKTLIIKNIMI", {}, {}, "Kontaktiliigid"}},
        {"KONTAKTISIKNIMI", {"taKliKontaktIsikudL", "KLIKISIKKOOD", "KLIKISIKKOOD", "KONTAKTISIKNIMI", "KLIKOOD",
                             "KONTAKTISIKAKTIIVNE='Y'", "Kontaktisikud"}},
    };
    const auto it = table.find(fieldName.toUpper());
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

std::optional<TData1::LookupDescriptor> TData1::descriptorFor(const Field &field)
{
    auto desc = descriptorFor(field.fieldName());
    if (!desc)
        return desc;
    // Lists of datasets that are gone are forgotten on the way.
    std::erase_if(m_lookupLists, [](const LookupListOverride &o) { return !o.row || !o.list; });
    // The first entry for this dataset and field name wins. Names are compared without regard to
    // case.
    for (const LookupListOverride &o : m_lookupLists) {
        if (o.row == &field.dataSet() && o.nameField.compare(field.fieldName(), Qt::CaseInsensitive) == 0) {
            desc->listSet = o.list;
            break;
        }
    }
    return desc;
}

DataSet &TData1::listOf(const LookupDescriptor &desc) const
{
    // A dataset registered with SetLookupList takes the place of the named list.
    return desc.listSet ? *desc.listSet : *dataSet(desc.list);
}

void TData1::SetLookupList(DataSet &row, const QString &nameField, DataSet &list)
{
    // Any earlier entry for the same row and field is removed, so each pair has at most one list.
    // Entries whose datasets are gone are dropped too.
    std::erase_if(m_lookupLists, [&](const LookupListOverride &o) {
        return !o.row || !o.list || (o.row == &row && o.nameField.compare(nameField, Qt::CaseInsensitive) == 0);
    });
    m_lookupLists.push_back(LookupListOverride{&row, nameField, &list});
}

void TData1::PlaceCountrySetText(Field &field, const QString &typed)
{
    DataSet &countries = *dataSet(QStringLiteral("taRiigidL"));
    // The countries list is opened on first use.
    if (!countries.isActive())
        countries.open();
    const QString name = typed.trimmed();
    // Blank text clears both the country code and the name.
    if (name.isEmpty()) {
        field.dataSet().field("RIIKID").setValue(QVariant());
        field.setValue(QVariant());
        return;
    }
    // The row the user stands on wins when it is spelt exactly so; otherwise any letter case will do.
    bool found = !countries.isEmpty() && countries.field("RIIGINIMI").asString() == name;
    if (!found)
        found = countries.locate(QStringLiteral("RIIGINIMI"), name, true);
    if (!found)
        throw DataError(Translate(QStringLiteral("Riiki '%1' ei ole riikide registris !")).arg(name));
    // The code and the stored spelling of the name are copied, so the field takes the register's
    // letter case.
    field.dataSet().field("RIIKID").setValue(countries.field("RIIKID").value());
    field.setValue(countries.field("RIIGINIMI").value());
}

void TData1::OnKoodNimiPaarSetText(Field &field, const QString &typed)
{
    const auto desc = descriptorFor(field);
    if (!desc) {
        // Without a descriptor the text is stored untrimmed, and an empty text becomes null.
        field.setValue(typed.isEmpty() ? QVariant() : QVariant(typed));
        return;
    }
    DataSet &row = field.dataSet();
    const QString text = typed.trimmed();
    Field *keyField = row.findField(desc->keyField);
    // Blank text clears the key and the name. When the field is itself the key it is cleared once.
    if (text.isEmpty()) {
        if (keyField)
            keyField->setValue(QVariant());
        if (&field != keyField)
            field.setValue(QVariant());
        return;
    }
    DataSet &list = listOf(*desc);
    if (!list.isActive())
        list.open();

    // The search repeats only when the user answers No to leaving the column empty. The other
    // outcomes return or throw.
    for (;;) {
        QStringList restriction;
        Field *group = desc->groupField.isEmpty() ? nullptr : row.findField(desc->groupField);
        // Example: with TOOTEGRID 5 on the row, the list is narrowed by "TOOTEGRID='5'".
        if (group && !group->isNull())
            restriction << desc->groupField + QStringLiteral("=") + SqlQuote(group->asString());
        if (!desc->fixed.isEmpty())
            restriction << desc->fixed;
        const QString base = restriction.join(QStringLiteral(" AND "));
        auto withBase = [&](const QString &cond) { return base.isEmpty() ? cond : base + QStringLiteral(" AND ") + cond; };

        // While rows are written in bulk, a name looked up once is not looked up again.
        const QString hitKey = m_bulk > 0 ? desc->list + QChar(0x1f) + desc->nameColumn + QChar(0x1f) + base +
                                                QChar(0x1f) + CaseFold::Text(text)
                                          : QString();
        // Lists set with SetLookupList are never cached, since their rows can differ from the
        // named list's. The 0x1f separators keep the parts of the key from running together.
        if (!hitKey.isEmpty() && !desc->listSet) {
            if (const auto hit = m_lookupHits.constFind(hitKey); hit != m_lookupHits.cend()) {
                applyHit(*desc, field, *hit);
                return;
            }
        }

        const QString upper = text.toUpper();
        bool isNumber = false;
        const qint64 number = upper.toLongLong(&isNumber);
        // A number names the row by its key only where the key is a number: legal forms are keyed by
        // their typed abbreviation, which is compared as text.
        const fb::FieldKind keyType = list.field(desc->lookupKey).dataType();
        // A number selects a row by key only where the key is numeric. Example: "12" typed for
        // TOOTENIMI finds TOOTEID=12, but for KLIOMVORM it is compared as a name.
        const bool numericKey = keyType == fb::FieldKind::SmallInt || keyType == fb::FieldKind::Integer
                                || keyType == fb::FieldKind::BigInt;
        isNumber = isNumber && number > 0 && numericKey;
        const QString exact = isNumber ? desc->lookupKey + QStringLiteral("=") + QString::number(number)
                                       : CaseFold::Equals(desc->nameColumn, text);
        ApplyWhere(list, withBase(exact));
        int count = list.recordCount();
        bool containing = false;
        // The containing search is tried only after an exact match found nothing, and never for a
        // number.
        if (count == 0 && !isNumber) {
            ApplyWhere(list, withBase(CaseFold::Containing(desc->nameColumn, text)));
            count = list.recordCount();
            containing = count > 0;
            if (count == 1)
                count = 2; // a single partial match is confirmed by the user
        }
        // When nothing is found, the dialog shows every row of the group and fixed condition, so
        // the user can pick another.
        if (count == 0)
            ApplyWhere(list, base);

        bool chosen = count == 1;
        if (chosen) {
            list.first();
            // Only an exact match is cached. A partial one was chosen by the user and could differ
            // next time.
            if (!hitKey.isEmpty() && !desc->listSet && !containing)
                m_lookupHits.insert(hitKey, hitOf(*desc, list));
        } else if (m_ui) {
            // The selection dialog on the look-up list, opened on the row's current key; after a
            // containing search it shows those rows until the user asks for all of them.
            RecordChoice choice;
            choice.caption = Translate(desc->caption);
            choice.dataSet = &list;
            choice.keyField = desc->lookupKey;
            // The dialog opens on the row's current key, if it has one.
            choice.currentKey = keyField ? keyField->text() : QString();
            if (containing) {
                choice.filterMode = true;
                choice.baseCondition = base;
                choice.extraCondition = CaseFold::Containing(desc->nameColumn, text);
                choice.filterOffCaption = NaitaKoikiText;
            }
            QString key;
            // An empty key counts as no choice.
            chosen = m_ui->selectRecord(choice, key) && !key.isEmpty();
        }

        if (chosen) {
            takeLookupRow(*desc, field, list);
            return;
        }
        // The list's filter is cleared before any question, so the dialog's narrowing does not
        // stay on the shared list.
        ApplyWhere(list, QString());
        // Without the question enabled or a user interface, an unresolved name gives the row up.
        if (!lookupQuestion || !m_ui)
            throw Abort();
        const auto answer = m_ui->ask(Translate(QStringLiteral("Jätame veeru '%1' tühjaks ?")).arg(field.displayLabel()),
                                      Translate(QStringLiteral("Kinnita")), UserInterface::Buttons::YesNoCancel);
        // Yes: the column stays as it was (the rest of the row goes on); Cancel gives the row up.
        if (answer == UserInterface::Answer::Yes)
            return;
        if (answer != UserInterface::Answer::No)
            throw Abort();
    }
}

TData1::LookupHit TData1::hitOf(const LookupDescriptor &desc, const DataSet &list)
{
    LookupHit hit;
    hit.key = list.field(desc.lookupKey).value();
    // The group is copied only when the descriptor names one and the list has that column.
    hit.group = desc.groupField.isEmpty() || !list.findField(desc.groupField) ? QVariant()
                                                                              : list.field(desc.groupField).value();
    const Field *nameField = list.findField(desc.nameColumn);
    // When the name column is not a field of the list, as with the agents' joined-name expression,
    // the name is built from the first and last name fields.
    hit.name =
        nameField
            ? nameField->value()
            : QVariant(list.field("AGEESNIMI").asString() + QLatin1Char(' ') + list.field("AGPERENIMI").asString());
    return hit;
}

void TData1::applyHit(const LookupDescriptor &desc, Field &field, const LookupHit &hit)
{
    DataSet &row = field.dataSet();
    Field *keyField = row.findField(desc.keyField);
    Field *group = desc.groupField.isEmpty() ? nullptr : row.findField(desc.groupField);
    // The group is set before the key, so a group's onValidate, which clears its product or
    // classifier, runs before the new key is stored.
    if (group && hit.group.isValid())
        group->setValue(hit.group);
    if (keyField)
        keyField->setValue(hit.key);
    // A name field that is the key itself, or is read-only, is not overwritten with the name.
    if (&field != keyField && !field.isReadOnly())
        field.setValue(hit.name);
}

void TData1::takeLookupRow(const LookupDescriptor &desc, Field &field, DataSet &list)
{
    // The hit is read before the filter is cleared, since clearing re-reads the list and moves its
    // current row.
    const LookupHit hit = hitOf(desc, list);
    ApplyWhere(list, QString());
    applyHit(desc, field, hit);
}

void TData1::BeginBulkChange()
{
    // Nested bulk changes count up, and only the outermost EndBulkChange does the deferred work.
    ++m_bulk;
}

void TData1::EndBulkChange()
{
    // A call without a matching BeginBulkChange is ignored.
    if (m_bulk == 0 || --m_bulk > 0)
        return;
    // Cached look-ups are dropped, so names are resolved afresh after the bulk change.
    m_lookupHits.clear();
    // The deferred work is taken out before it runs, so a reopen that fails is not tried again at
    // the next end.
    const QStringList lists = std::exchange(m_deferredLists, {});
    const bool clientList = std::exchange(m_deferredClientList, false);
    // Called on the way out of an import, also when it failed: a list that cannot be read again
    // now is read when it is next opened, and must not hide the import's own outcome.
    try {
        for (const QString &name : lists)
            reopenIfOpen(name);
        if (clientList && taKliendid())
            RereadList(*taKliendid(), QStringLiteral("KLIKOOD"));
    } catch (...) {
    }
}

bool TData1::PickByFieldName(Field &field)
{
    const auto desc = descriptorFor(field);
    DataSet &row = field.dataSet();
    // Returns false without opening anything when the field has no look-up, there is no user
    // interface, the row is closed or the field is read-only.
    if (!desc || !m_ui || !row.isActive() || field.isReadOnly())
        return false;
    // The row's own rules (rights, the client posted first) speak before any list is shown.
    const bool wasEditing = row.isEditing();
    // Entering edit here runs the row's before-edit rules, which may refuse by throwing.
    if (!wasEditing)
        row.edit();
    DataSet &list = listOf(*desc);
    if (!list.isActive())
        list.open();
    QStringList restriction;
    const Field *group = desc->groupField.isEmpty() ? nullptr : row.findField(desc->groupField);
    if (group && !group->isNull())
        restriction << desc->groupField + QStringLiteral("=") + SqlQuote(group->asString());
    if (!desc->fixed.isEmpty())
        restriction << desc->fixed;
    // The dialog shows the group's rows and the fixed condition, without narrowing by any typed
    // text.
    ApplyWhere(list, restriction.join(QStringLiteral(" AND ")));
    RecordChoice choice;
    choice.caption = Translate(desc->caption);
    choice.dataSet = &list;
    choice.keyField = desc->lookupKey;
    if (const Field *keyField = row.findField(desc->keyField))
        choice.currentKey = keyField->text();
    QString key;
    bool chosen = false;
    try {
        chosen = m_ui->selectRecord(choice, key) && !key.isEmpty();
    } catch (...) {
        // The filter is cleared whether the dialog throws, is cancelled or gives a row, so the
        // shared list is never left narrowed.
        ApplyWhere(list, QString());
        throw;
    }
    if (!chosen) {
        ApplyWhere(list, QString());
        // An edit this call started is cancelled. An edit the caller had open is left as it was.
        if (!wasEditing)
            row.cancel();
        return false;
    }
    takeLookupRow(*desc, field, list);
    return true;
}

} // namespace data
