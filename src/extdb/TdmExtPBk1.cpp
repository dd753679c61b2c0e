/*
 * Connects to the external company register and shows its companies with lookup names, plus fax,
 * activity and telephone lists that follow the current company. It also turns filter settings into
 * register conditions and copies the current company into the program's clients. One attachment
 * and one transaction, both created by OpenCompanies, are shared by every dataset. The datasets
 * are built only on the first successful connection and torn down together by Disconnect.
 * ApplyFilter, CurrentFilter and CopyToClients do nothing useful until OpenCompanies has created
 * the companies dataset.
 */
#include "TdmExtPBk1.h"

#include <algorithm>

#include <QFileInfo>

#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/DataSetCaptions.h"
#include "data/DataSource.h"
#include "data/DatabaseErrorText.h"
#include "data/FieldTextRules.h"
#include "data/FilterBuilder.h"
#include "data/IniText.h"
#include "data/MainServices.h"
#include "data/SqlHelpers.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "data/UserInterface.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

using data::DataSet;

namespace extdb {

namespace {

// Passes the UTF-8 literal through the program's translation.
QString Tr(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

// The telephones of a company, fixed ones first, each kind in the order of its numbers: the order
// decides which numbers go to the client's two telephone columns.
const char *const PhonesSql = "SELECT Tel.Tel || '      ' AS Tel, '0' AS TelTyyp\n"
                              "FROM Tel\n"
                              "WHERE Tel.ID=:ID\n"
                              "UNION\n"
                              "SELECT MobTel.MobTel AS Tel, '1' AS TelTyyp\n"
                              "FROM MobTel\n"
                              "WHERE MobTel.ID=:ID\n"
                              "ORDER BY 2, 1\n";

} // namespace

TdmExtPBk1::TdmExtPBk1(data::TData1 &data, QObject *parent)
    : QObject(parent)
    , m_data(data)
{
}

// Releases the datasets, transaction and attachment if they are still held.
TdmExtPBk1::~TdmExtPBk1()
{
    Disconnect();
}

QString TdmExtPBk1::Caption()
{
    return Tr("Väline kliendibaas");
}

data::UserInterface *TdmExtPBk1::ui() const
{
    return m_data.ui();
}

// Starts from built-in defaults and lets each key present in the ini section replace one of them.
// A key that is present but empty gives an empty value, while an absent key keeps the default.
// Values are trimmed, so stray spaces around a password or path are dropped.
fb::ConnectParams TdmExtPBk1::Settings(const QString &iniPath)
{
    fb::ConnectParams p;
    p.database = QString::fromLatin1(DefaultDatabase);
    p.charset = QStringLiteral("ISO8859_1");
    p.connectTimeoutSeconds = ConnectTimeoutSeconds;
    const data::IniText ini = data::IniText::load(iniPath);
    const QString section = QString::fromLatin1(Section);
    auto take = [&](const char *key, QString &into) {
        if (ini.hasKey(section, QString::fromLatin1(key)))
            into = ini.value(section, QString::fromLatin1(key)).trimmed();
    };
    take("database", p.database);
    take("user_name", p.user);
    take("password", p.password);
    take("sql_role", p.role);
    take("lc_ctype", p.charset);
    return p;
}

bool TdmExtPBk1::IsConnected() const
{
    return m_att.isAttached();
}

// Closes the details before the companies they follow. The objects are then destroyed in an order
// where each one goes before anything it was given a pointer to: details before the data source
// and activity names, the data source before the companies, and the companies before the lookup
// lists. Rollback and detach errors are swallowed, so teardown completes even on a broken
// connection and the next OpenCompanies reconnects from scratch.
void TdmExtPBk1::Disconnect()
{
    for (DataSet *ds : {m_phones.get(), m_activities.get(), m_faxes.get(), m_companies.get()})
        if (ds)
            ds->close();
    m_phones.reset();
    m_activities.reset();
    m_faxes.reset();
    m_dsCompanies.reset();
    m_companies.reset();
    m_forms.reset();
    m_regions.reset();
    m_managers.reset();
    m_activityNames.reset();
    if (m_tr) {
        try {
            m_tr->rollback();
        } catch (...) {
        }
        m_tr.reset();
    }
    if (m_att.isAttached()) {
        try {
            m_att.detach();
        } catch (...) {
        }
    }
}

// Failures go to the optional log callback; without one they are dropped here.
void TdmExtPBk1::logFailure(const std::exception &e)
{
    if (m_log)
        m_log(e);
}

// Reads the character set of the domain behind REGBAAS.NIMI from the system tables. No row means
// the table or column is missing, and a null or zero id is refused. It runs in the shared
// transaction, so it needs m_tr to be started.
void TdmExtPBk1::checkCharset()
{
    // Names in a register of character set NONE come as bytes of no known letters: refused rather
    // than shown garbled.
    fb::Statement st(*m_tr, QStringLiteral("select f.RDB$CHARACTER_SET_ID from RDB$RELATION_FIELDS rf "
                                           "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                           "where rf.RDB$RELATION_NAME = 'REGBAAS' and rf.RDB$FIELD_NAME = 'NIMI'"));
    st.execute();
    if (!st.fetch())
        throw data::DataError(Tr("Välises kliendibaasis ei ole tabelit REGBAAS veeruga NIMI"));
    const QVariant id = st.value(0);
    if (id.isNull() || id.toInt() == 0)
        throw data::DataError(Tr("Välise kliendibaasi tekstid on märgistikuta (NONE): nimesid ei saa õigesti lugeda"));
}

void TdmExtPBk1::createDataSets()
{
    // Every dataset reads through the one shared transaction, takes captions stored under
    // TdmExtPBk1 and gets the text rules for its field types.
    auto make = [this](const QString &name, const QString &select) {
        auto ds = std::make_unique<DataSet>(*m_tr, name);
        data::DataSetCaptions::Follow(*ds, QStringLiteral("TdmExtPBk1"));
        ds->setSelectSql(select);
        data::AttachTextRulesByType(*ds);
        return ds;
    };
    // The small tables are read once and looked up on the client.
    m_regions =
        make(QStringLiteral("taPiirkonnad"),
             QStringLiteral("select PIIRKOND_ID, PIIRKONNANIMI, SUUNAKOOD from PIIRKONNAD order by PIIRKONNANIMI"));
    m_forms = make(QStringLiteral("taEttVormid"),
                   QStringLiteral("select ETTVORM_ID, LYHEND, ETTVORMINIMI from ETTVORMID order by LYHEND"));
    m_managers =
        make(QStringLiteral("taJuhiliigid"), QStringLiteral("select JUHILIIK_ID, JUHILIIGINIMI from JUHILIIGID"));
    m_activityNames =
        make(QStringLiteral("taTegalaNimed"), QStringLiteral("select TEGALA_ID, TEGALANIMI from TEGALANIMED"));

    m_companies =
        make(QStringLiteral("taRegBaas"),
             QStringLiteral("select ID, NIMI, REGNR, AADRESS, POSTIINDEKS, PIIRKOND_ID, ETTVORM_ID, JUHINIMI, "
                            "JUHILIIK_ID, EMAIL, KM, KMKOOD, MARKUS from REGBAAS\norder by NIMI\n"));
    DataSet &c = *m_companies;
    // Defines a text lookup field on the companies that takes `result` from the row of `list`
    // whose `key` matches the company's `key`. The region list serves two such fields, the name
    // and the area code.
    auto lookup = [&c](const char *name, const char *label, DataSet *list, const char *key, const char *result) {
        data::Field &f = c.defineField(QString::fromLatin1(name), fb::FieldKind::Text, data::Field::Kind::Lookup);
        f.setLookup(list, QString::fromLatin1(key), QString::fromLatin1(key), QString::fromLatin1(result));
        f.setDisplayLabel(QString::fromUtf8(label));
    };
    lookup("ETTVORMLYH", "OmV", m_forms.get(), "ETTVORM_ID", "LYHEND");
    lookup("PIIRKONNANIMIL", "PiirkonnaNimi", m_regions.get(), "PIIRKOND_ID", "PIIRKONNANIMI");
    lookup("TELSUUNAKOOD", "Suunakood", m_regions.get(), "PIIRKOND_ID", "SUUNAKOOD");
    lookup("ETTVORMINIMI", "Ettevõtlusvorm", m_forms.get(), "ETTVORM_ID", "ETTVORMINIMI");
    lookup("JUHILIIGINIMI", "Juhi amet", m_managers.get(), "JUHILIIK_ID", "JUHILIIGINIMI");
    const std::pair<const char *, const char *> labels[] = {
        {"ID", "ID"},
        {"NIMI", "Firma nimi"},
        {"REGNR", "Registrikood"},
        {"AADRESS", "Aadress"},
        {"POSTIINDEKS", "Indeks"},
        {"JUHINIMI", "Juht"},
        {"EMAIL", "E-mail"},
        {"KM", "KM"},
        {"KMKOOD", "KMKood"},
        {"MARKUS", "Märkused"},
    };
    for (const auto &[name, label] : labels)
        c.defineField(QString::fromLatin1(name)).setDisplayLabel(QString::fromUtf8(label));
    // The id columns stay available for the lookups and the filter but are not shown. The area
    // code is hidden too, though CopyToClients still reads it for telephone prefixes.
    for (const char *hidden : {"PIIRKOND_ID", "ETTVORM_ID", "JUHILIIK_ID", "TELSUUNAKOOD", "MARKUS", "ID"})
        c.defineField(QString::fromLatin1(hidden)).setVisible(false);
    // The data source is what the three detail datasets follow below.
    m_dsCompanies = std::make_unique<data::DataSource>(m_companies.get());
    data::FilterFor(c);

    // The :ID parameter is filled from the current company through the master source, so this
    // lists only that company's faxes.
    m_faxes = make(QStringLiteral("taFaks"), QStringLiteral("select ID, FAKS from FAKS where ID = :ID order by FAKS"));
    m_faxes->defineField(QStringLiteral("ID")).setVisible(false);
    m_faxes->defineField(QStringLiteral("FAKS")).setDisplayLabel(QStringLiteral("Faks"));
    m_activities = make(QStringLiteral("taTegAlad"),
                        QStringLiteral("select ID, TEGALA_ID from TEGALAD where ID = :ID order by TEGALA_ID"));
    m_activities->defineField(QStringLiteral("ID")).setVisible(false);
    m_activities->defineField(QStringLiteral("TEGALA_ID")).setVisible(false);
    data::Field &activity =
        m_activities->defineField(QStringLiteral("TEGALANIMIL"), fb::FieldKind::Text, data::Field::Kind::Lookup);
    activity.setLookup(m_activityNames.get(), QStringLiteral("TEGALA_ID"), QStringLiteral("TEGALA_ID"),
                       QStringLiteral("TEGALANIMI"));
    activity.setDisplayLabel(QStringLiteral("Tegevusala"));
    // The same :ID appears in both halves of the union, and both take the current company's ID.
    m_phones = make(QStringLiteral("qTelefonid"), QString::fromLatin1(PhonesSql));
    m_phones->defineField(QStringLiteral("TEL")).setDisplayLabel(QStringLiteral("Telefon"));
    data::Field &kind = m_phones->defineField(QStringLiteral("TELTYYP"));
    kind.setDisplayLabel(QStringLiteral("Liik"));
    // Shows "mob" for mobile numbers and nothing for fixed ones.
    kind.onGetText = [](const data::Field &f, bool) {
        return f.asString() == QLatin1String("1") ? QStringLiteral("mob") : QString();
    };
    for (DataSet *detail : {m_faxes.get(), m_activities.get(), m_phones.get()})
        detail->setMasterSource(m_dsCompanies.get());
}

// On the first call it attaches, starts the transaction, checks the character set and only then
// builds the datasets, so a refused register gets no datasets. Later calls skip straight to
// opening whatever is not active. The lookup lists are fetched completely because the company
// lookups are resolved from them on the client. Details open after the companies they follow.
bool TdmExtPBk1::OpenCompanies()
{
    data::WaitCursor wait(ui());
    try {
        if (!m_att.isAttached()) {
            const fb::ConnectParams params = Settings(m_iniPath);
            // The warning is logged once per object, not thrown, so the connection still goes
            // ahead.
            if (!m_passwordWarned && !params.password.isEmpty()) {
                const QFileInfo file(m_iniPath);
                if (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
                    m_passwordWarned = true;
                    logFailure(data::DataError(
                        Tr("Välise kliendibaasi parool on failis %1 kirjas ja teised arvuti kasutajad saavad "
                           "seda faili lugeda")
                            .arg(file.absoluteFilePath())));
                }
            }
            m_att = fb::Attachment::attach(params);
            m_tr = std::make_unique<fb::Transaction>(m_att, fb::Transaction::Isolation::ReadCommitted, true);
            m_tr->start();
            checkCharset();
            createDataSets();
        }
        for (DataSet *list : {m_regions.get(), m_forms.get(), m_managers.get(), m_activityNames.get()})
            if (!list->isActive()) {
                list->open();
                list->fetchAll();
            }
        if (!m_companies->isActive())
            m_companies->open();
        for (DataSet *detail : {m_faxes.get(), m_activities.get(), m_phones.get()})
            if (!detail->isActive())
                detail->open();
        return true;
    } catch (const std::exception &e) {
        logFailure(e);
        Disconnect();
        if (ui())
            ui()->showMessage(Tr("Väline kliendibaas installeerimata"), Caption());
        return false;
    }
}

// Returns false before the first successful connection. A blank name or address and a zero or
// negative legal form or region add no condition. Name and address become case-insensitive
// substring conditions with the text quoted as an SQL literal. Each atom is stored under a key
// that CurrentFilter later looks up.
bool TdmExtPBk1::ApplyFilter(const Filter &f)
{
    if (!m_companies)
        return false;
    std::vector<data::FilterAtom> atoms;
    if (!f.name.trimmed().isEmpty())
        atoms.push_back({QStringLiteral("Nimi"), f.name.trimmed(), f.name.trimmed(),
                         QStringLiteral("Nimi COLLATE DE_DE CONTAINING ") + data::SqlQuote(f.name.trimmed())});
    if (!f.address.trimmed().isEmpty())
        atoms.push_back({QStringLiteral("Aadress"), f.address.trimmed(), f.address.trimmed(),
                         QStringLiteral("Aadress COLLATE DE_DE CONTAINING ") + data::SqlQuote(f.address.trimmed())});
    if (f.legalForm > 0)
        atoms.push_back({QStringLiteral("EttVorm_ID"), QString::number(f.legalForm), QString(),
                         QStringLiteral("EttVorm_ID=") + QString::number(f.legalForm)});
    if (f.region > 0)
        atoms.push_back({QStringLiteral("Piirkond_ID"), QString::number(f.region), QString(),
                         QStringLiteral("Piirkond_ID=") + QString::number(f.region)});
    QString where;
    return data::ApplyAtoms(data::FilterFor(*m_companies), atoms, &where);
}

// Reads the settings back from the atoms ApplyFilter stored. A missing atom keeps the default, and
// a non-numeric id becomes 0.
TdmExtPBk1::Filter TdmExtPBk1::CurrentFilter() const
{
    Filter f;
    if (!m_companies)
        return f;
    const data::TMySQLDataSetFilter &entry = data::FilterFor(*m_companies);
    QString value;
    if (data::FindAtom(entry, QStringLiteral("Nimi"), &value))
        f.name = value;
    if (data::FindAtom(entry, QStringLiteral("Aadress"), &value))
        f.address = value;
    if (data::FindAtom(entry, QStringLiteral("EttVorm_ID"), &value))
        f.legalForm = value.toInt();
    if (data::FindAtom(entry, QStringLiteral("Piirkond_ID"), &value))
        f.region = value.toInt();
    return f;
}

// Numbers of seven or more characters, and empty ones, are returned trimmed and unchanged. A
// shorter mobile number gets "05" in front, for example 123456 becomes 05123456. A shorter fixed
// one gets the area code in brackets, so 12345 with code 44 becomes (44)12345.
QString TdmExtPBk1::ClientPhone(const QString &number, const QString &areaCode, bool mobile)
{
    const QString n = number.trimmed();
    if (n.isEmpty() || n.size() >= 7)
        return n;
    if (mobile)
        return QStringLiteral("05") + n;
    const QString area = areaCode.trimmed();
    // Without a region or its area code there is nothing to put in front.
    return area.isEmpty() ? n : QStringLiteral("(") + area + QStringLiteral(")") + n;
}

// Trims the value and raises an error naming the column when it is longer than the client column.
// A limit of zero or less skips the check, so for example 60 characters against a limit of 50
// fails.
QString TdmExtPBk1::fitting(const QString &value, const QString &what, int limit) const
{
    const QString v = value.trimmed();
    if (limit > 0 && v.size() > limit)
        throw data::DataError(Tr("Välja '%1' väärtus on %2 märki pikk, klienditabelis on ruumi %3 märgile")
                                  .arg(what)
                                  .arg(v.size())
                                  .arg(limit));
    return v;
}

// Returns the new client code, or 0 when there is no current company, its name is blank, the name
// already exists, or anything fails. Every length is checked before the duplicate test and before
// any row is written.
int TdmExtPBk1::CopyToClients(const CopyOptions &o)
{
    data::UserInterface *face = ui();
    if (!m_companies || !m_companies->isActive() || m_companies->isEmpty())
        return 0;
    // A client copied from the register gets no classifier a finished import may have left.
    m_data.ClearPendingClassifier();
    DataSet &company = *m_companies;
    const QString name = company.field(QStringLiteral("NIMI")).asString().trimmed();
    if (name.isEmpty())
        return 0;

    auto clients = m_data.NewClientWriter(QStringLiteral("taKliendidRegistrist"));
    auto persons = m_data.NewPersonWriter(QStringLiteral("taKliKontaktIsikudRegistrist"));
    int code = 0;
    try {
        clients->open();
        const auto limit = [&clients](const char *column) {
            return clients->field(QString::fromLatin1(column)).size();
        };
        // Every value is checked before anything is written: a company is copied whole or not at all.
        const QString clientName = fitting(name, Tr("Firma nimi"), limit("KLINIMI"));
        const QString regNr =
            fitting(company.field(QStringLiteral("REGNR")).asString(), Tr("Registrikood"), limit("KLIREGNR"));
        const QString address =
            fitting(company.field(QStringLiteral("AADRESS")).asString(), Tr("Aadress"), limit("KLIAADRESS"));
        const QString postcode =
            fitting(company.field(QStringLiteral("POSTIINDEKS")).asString(), Tr("Indeks"), limit("KLIPOSTIINDEX"));
        const QString email =
            fitting(company.field(QStringLiteral("EMAIL")).asString(), Tr("E-mail"), limit("KLIEMAIL"));
        const QString form = company.field(QStringLiteral("ETTVORMLYH")).asString().trimmed();
        const QString region = company.field(QStringLiteral("PIIRKONNANIMIL")).asString().trimmed();
        const QString area = company.field(QStringLiteral("TELSUUNAKOOD")).asString();

        // The telephones: the first two, unless two or more of three or more are chosen.
        QStringList phones;
        DataSet &phoneList = *m_phones;
        QList<int> rows;
        // The selection is used only when there are at least three telephones. Its rows are sorted
        // and duplicates dropped, then the first two in-range rows are taken. Selection {4, 2, 2,
        // 9} with five telephones gives rows 2 and 4.
        const int count = phoneList.recordCount();
        QList<int> chosen = o.selectedPhones;
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
        if (count < 3 || chosen.isEmpty())
            rows = {0, 1};
        else
            rows = chosen;
        const int telIndex = phoneList.field(QStringLiteral("TEL")).index();
        const int kindIndex = phoneList.field(QStringLiteral("TELTYYP")).index();
        for (int row : rows) {
            if (phones.size() == 2)
                break;
            if (row < 0 || row >= count)
                continue;
            phones << ClientPhone(phoneList.valueAt(row, telIndex).toString(), area,
                                  phoneList.valueAt(row, kindIndex).toString() == QLatin1String("1"));
        }
        // Fewer than two telephones are padded with empty strings, so tel2 and even tel may be
        // empty.
        while (phones.size() < 2)
            phones << QString();
        const QString tel = fitting(phones[0], Tr("Telefon"), limit("KLITEL"));
        const QString tel2 = fitting(phones[1], Tr("Telefon 2"), limit("KLITEL2"));
        QString fax;
        // A fax row outside the list leaves the fax empty.
        if (o.faxRow >= 0 && o.faxRow < m_faxes->recordCount())
            fax = fitting(
                ClientPhone(m_faxes->valueAt(o.faxRow, m_faxes->field(QStringLiteral("FAKS")).index()).toString(), area,
                            false),
                Tr("Faks"), limit("KLIFAX"));
        const QString notes = o.copyNotes ? company.field(QStringLiteral("MARKUS")).asString() : QString();
        const QString manager = company.field(QStringLiteral("JUHINIMI")).asString().trimmed();
        const QString managerKind = company.field(QStringLiteral("JUHILIIGINIMI")).asString().trimmed();
        // The persons table is opened only when a manager will be added, and the manager name is
        // checked against its column now rather than after the client is written.
        if (o.addManager && !manager.isEmpty()) {
            persons->open();
            fitting(manager, Tr("Juht"), persons->field(QStringLiteral("KONTAKTISIKNIMI")).size());
        }

        if (m_data.ClientNameExists(clientName, Caption(), true))
            return 0;

        // The import mode lasts until the end of this block, covering both the client and the
        // person writes.
        const data::ImportModeScope importMode(m_data);
        clients->append();
        // Empty values are skipped, so those columns keep whatever the new row has by default.
        auto put = [&clients](const char *column, const QString &value) {
            if (!value.isEmpty())
                clients->field(QString::fromLatin1(column)).setValue(value);
        };
        put("KLINIMI", clientName);
        put("KLIAADRESS", address);
        put("KLIPOSTIINDEX", postcode);
        // The legal form and the region are set through their text, not as a stored value.
        if (!form.isEmpty())
            clients->field(QStringLiteral("KLIOMVORM")).setText(form);
        put("KLIEMAIL", email);
        put("KLIREGNR", regNr);
        if (!region.isEmpty())
            clients->field(QStringLiteral("LINNVALDNIMI")).setText(region);
        put("KLITEL", tel);
        put("KLITEL2", tel2);
        put("KLIFAX", fax);
        put("KLIKOMMENT", notes);
        clients->post();
        // The client code is only known after posting, and the contact person row needs it.
        code = static_cast<int>(clients->field(QStringLiteral("KLIKOOD")).asInt());

        if (o.addManager && !manager.isEmpty()) {
            persons->append();
            persons->field(QStringLiteral("KLIKOOD")).setValue(code);
            persons->field(QStringLiteral("KONTAKTISIKNIMI")).setValue(manager);
            if (!managerKind.isEmpty())
                persons->field(QStringLiteral("KONTAKTISIKAMET")).setText(managerKind);
            persons->post();
        }
    } catch (const data::Abort &) {
        // A question of a column was answered with Cancel: nothing more is written.
        for (DataSet *ds : {persons.get(), clients.get()})
            if (ds->isEditing())
                ds->cancel();
    } catch (const std::exception &e) {
        // Persons are cancelled before clients. A failure after the client was posted leaves
        // `code` set, so that client's card still opens below.
        for (DataSet *ds : {persons.get(), clients.get()})
            if (ds->isEditing())
                ds->cancel();
        if (face)
            face->showMessage(data::ErrorText(e), Caption());
    }
    // The card opens only for a written client and only when main services are present.
    if (code > 0 && m_data.mainServices())
        m_data.mainServices()->OpenClientCard(code, 0);
    return code;
}

} // namespace extdb
