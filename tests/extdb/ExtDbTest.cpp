// The external company register: opening it (and failing to, well), its companies and filters, and
// copying a company into the own client register, on a synthetic register and an embedded database.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "RecordingMain.h"
#include "SyntheticRegister.h"
#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "data/IniText.h"
#include "data/Session.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "extdb/ExtRegister.h"
#include "extdb/TdmExtPBk1.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

using extdb::TdmExtPBk1;

namespace {

// 30 synthetic companies, and these of our own: 1001 "Õuna Äri Šokk" with two telephones (a fixed
// short one in Tartu and a mobile one); 1002 "O'Brien OÜ" with four telephones (two fixed, two
// mobile), two faxes, a manager and notes; 1003 with a name of 80 characters; 1004 with a long
// registry number; 1005 in region 20, which has no area code, and a short fixed telephone; 1006 in a
// region the own register does not know.
SyntheticRegister &theRegister()
{
    // Built on first use and never deleted, so every test in the program shares one register file.
    // It holds 30 synthetic companies plus the six inserted here, at least 36 in all.
    static SyntheticRegister *r = new SyntheticRegister(
        30, {
                "insert into PIIRKONNAD (PIIRKOND_ID, PIIRKONNANIMI, SUUNAKOOD) values (21, 'Kaugemaa', '99')",
                "insert into REGBAAS (ID, REGNR, NIMI, PIIRKOND_ID, AADRESS, POSTIINDEKS, ETTVORM_ID, JUHINIMI, "
                "JUHILIIK_ID, EMAIL) values (1001, '10001001', 'õuna äri šokk', 2, 'Rüütli 1', '51007', 1, null, "
                "null, "
                "'info@oun.ee')",
                "insert into TEL (ID, TEL) values (1001, '12345')",
                "insert into MOBTEL (ID, MOBTEL) values (1001, '512345')",
                "insert into REGBAAS (ID, REGNR, NIMI, PIIRKOND_ID, AADRESS, ETTVORM_ID, JUHINIMI, JUHILIIK_ID, "
                "MARKUS) "
                "values (1002, '10001002', 'O''Brien OÜ', 1, 'Pikk 2', 1, 'Mari Maasikas', 1, 'Ostab kevadel')",
                "insert into TEL (ID, TEL) values (1002, '6000001')",
                "insert into TEL (ID, TEL) values (1002, '6000002')",
                "insert into MOBTEL (ID, MOBTEL) values (1002, '5000001')",
                "insert into MOBTEL (ID, MOBTEL) values (1002, '5000002')",
                "insert into FAKS (ID, FAKS) values (1002, '6100001')",
                "insert into FAKS (ID, FAKS) values (1002, '54321')",
                "insert into REGBAAS (ID, REGNR, NIMI, PIIRKOND_ID) values (1003, '10001003', "
                "'Väga pika nimega ettevõte, mille nimi ei mahu kliendi nime veergu kuidagi ära OÜ', 1)",
                "insert into REGBAAS (ID, REGNR, NIMI, PIIRKOND_ID) values (1004, '1000100410001004', 'Pikk kood AS', "
                "1)",
                "insert into REGBAAS (ID, REGNR, NIMI, PIIRKOND_ID) values (1005, '10001005', 'Piirkonnata OÜ', 20)",
                "insert into TEL (ID, TEL) values (1005, '54321')",
                "insert into REGBAAS (ID, REGNR, NIMI, PIIRKOND_ID) values (1006, '10001006', 'Kaugel OÜ', 21)",
            });
    return *r;
}

// The own register: places Tallinn, Tartu, Pärnu; legal forms OÜ and AS; the position "Juhataja";
// client 1 "ÕUNA ÄRI ŠOKK".
TempDatabase &ownDatabase()
{
    // Created once and shared like the register. SetUp empties the client tables before each test,
    // so only the reference tables persist. The sequences restart at 100, so copied clients get
    // codes well away from client 1.
    static TempDatabase *db = [] {
        auto *d = new TempDatabase(QStringLiteral("own.fdb"));
        d->execute({
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGENTAKTIIVNE) values (1, 'Jüri', 'Agent', 'Y')",
            "insert into RIIK (RIIKID, RIIGINIMI) values (1, 'Eesti')",
            "insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (1, 'Tallinn', 1)",
            "insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (2, 'Tartu', 1)",
            "insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (3, 'Pärnu', 1)",
            "insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (20, 'Piirkond 20', 1)",
            "insert into OMVORM (OMANDIVORM, OMANDIVORMNIMI) values ('OÜ', 'Osaühing')",
            "insert into OMVORM (OMANDIVORM, OMANDIVORMNIMI) values ('AS', 'Aktsiaselts')",
            "insert into KAMETID (AMETID, AMET) values (1, 'Juhataja')",
            "insert into KL1GR (KL1GRID, KL1GRNIMI) values (1, 'Valdkond')",
            "insert into KLASSIF1 (KL1GRID, KL1ID, KL1NIMI) values (1, 1, 'Ehitus')",
            "alter sequence KLIENTK_KLIKOOD_GEN restart with 100",
            "alter sequence KLIKISIK_KLIKISIKKOOD_GEN restart with 100",
        });
        return d;
    }();
    return *db;
}

class ExtDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Filter values stay for the session across module instances
        // (FiltersBindTypedTextAndComeBack relies on this). Clearing them here keeps one test's
        // filter from carrying into the next.
        data::ClearFilterRegistry();
        session.Level = 3;
        session.AgentCode = 1;
        module = std::make_unique<data::TData1>(&ui, &mainWindow, &session);
        module->Database1Params() = ownDatabase().params();
        module->Connect();
        // The tables holding rows per KLIKOOD are emptied before KLIENTK itself.
        run(QStringLiteral("delete from KLIKISIK"));
        run(QStringLiteral("delete from KL1KLI"));
        run(QStringLiteral("delete from KLIAGENT"));
        run(QStringLiteral("delete from KLIENTK"));
        // Client 1 has the upper-case form of company 1001's name.
        // LongValuesAndDuplicatesCopyNothing uses it for the duplicate check, and the copy test
        // renames it first.
        run(QStringLiteral("insert into KLIENTK (KLIKOOD, KLINIMI) values (1, 'ÕUNA ÄRI ŠOKK')"));
        ini = m_dir.filePath(QStringLiteral("velkora1IB.ini"));
        writeIni({{"database", theRegister().path()}, {"user_name", "SYSDBA"}});
        ext = std::make_unique<TdmExtPBk1>(*module);
        ext->setIniPath(ini);
        // Every exception the module logs is collected here, and the tests count the entries.
        ext->setErrorLog([this](const std::exception &e) { logged << QString::fromLocal8Bit(e.what()); });
    }
    void TearDown() override
    {
        // The module is released before the data module it was constructed from. Then every
        // scripted message and question must have been shown, or the test fails.
        ext.reset();
        module.reset();
        EXPECT_TRUE(ui.allSeen());
    }
    void writeIni(const QList<QPair<QString, QString>> &keys)
    {
        data::IniText text;
        // A database key in another section must not reach the settings.
        // EachKeyOfTheSectionReplacesItsDefaultAlone expects the default database even though this
        // "x.fdb" is present.
        text.setValue(QStringLiteral("Database Settings"), QStringLiteral("database"), QStringLiteral("x.fdb"));
        for (const auto &[key, value] : keys)
            text.setValue(QString::fromLatin1(TdmExtPBk1::Section), key, value);
        ASSERT_TRUE(text.save(ini));
        // The file's password for its owner's eyes only (a test shows it to others on purpose).
        QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    void run(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        q.exec();
        // commitRetaining makes each change lasting while keeping the transaction open for the
        // next statement and for one().
        module->IBTransaction1().commitRetaining();
    }
    QVariant one(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        return q.scalar();
    }
    qint64 count(const QString &sql) { return one(sql).toLongLong(); }
    void expectNotInstalled()
    {
        // Scripts the message that each failed open must show exactly once. TearDown fails the
        // test if it was not shown.
        ui.expectMessage(QStringLiteral("Väline kliendibaas installeerimata"), QStringLiteral("Väline kliendibaas"));
    }
    // Opens the register standing on a company.
    void openOn(int id)
    {
        // An ASSERT inside a void helper only returns from the helper, and the calling test
        // carries on.
        ASSERT_TRUE(ext->OpenCompanies());
        ASSERT_TRUE(ext->taRegBaas()->locate(QStringLiteral("ID"), id));
    }

    QTemporaryDir m_dir;
    QString ini;
    ScriptedUserInterface ui;
    RecordingMain mainWindow;
    data::Session session;
    std::unique_ptr<data::TData1> module;
    std::unique_ptr<TdmExtPBk1> ext;
    QStringList logged;
};

TEST_F(ExtDbTest, EachKeyOfTheSectionReplacesItsDefaultAlone)
{
    // With the register's section empty, every value falls back to its default: EXTPHONEBK1.GDB,
    // ISO8859_1, an empty user, password and role, and a positive connect time-out.
    writeIni({});
    fb::ConnectParams p = TdmExtPBk1::Settings(ini);
    EXPECT_EQ(p.database, QStringLiteral("EXTPHONEBK1.GDB"));
    EXPECT_EQ(p.charset, QStringLiteral("ISO8859_1"));
    EXPECT_TRUE(p.user.isEmpty());
    EXPECT_TRUE(p.password.isEmpty());
    EXPECT_TRUE(p.role.isEmpty());
    EXPECT_GT(p.connectTimeoutSeconds, 0);
    const QList<QPair<QString, QString>> keys = {{"database", "server/3050:/data/reg.fdb"},
                                                 {"user_name", "LUGEJA"},
                                                 {"password", "salajane"},
                                                 {"sql_role", "REGROLL"},
                                                 {"lc_ctype", "WIN1257"}};
    // Each pass rewrites the file with one key alone. That key must change its own parameter and
    // leave the other four at their defaults.
    for (const auto &key : keys) {
        SCOPED_TRACE(key.first.toStdString());
        writeIni({key});
        p = TdmExtPBk1::Settings(ini);
        EXPECT_EQ(p.database, key.first == "database" ? key.second : QStringLiteral("EXTPHONEBK1.GDB"));
        EXPECT_EQ(p.user, key.first == "user_name" ? key.second : QString());
        EXPECT_EQ(p.password, key.first == "password" ? key.second : QString());
        EXPECT_EQ(p.role, key.first == "sql_role" ? key.second : QString());
        EXPECT_EQ(p.charset, key.first == "lc_ctype" ? key.second : QStringLiteral("ISO8859_1"));
    }
}

TEST_F(ExtDbTest, ARegisterThatCannotBeOpenedIsSaidOnceLoggedAndTheProgramGoesOn)
{
    // No file.
    writeIni({{"database", m_dir.filePath(QStringLiteral("puudub.fdb"))}});
    // Each case below writes a new file, expects the message once and one more log entry. The
    // client count stays 1 throughout, so a failed open writes nothing to the own register.
    expectNotInstalled();
    EXPECT_FALSE(ext->OpenCompanies());
    EXPECT_FALSE(ext->IsConnected());
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(count("select count(*) from KLIENTK"), 1);

    // A file that is no database.
    const QString junk = m_dir.filePath(QStringLiteral("rikutud.fdb"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file exists but holds only 16384 bytes of 'x'.
        f.write(QByteArray(16384, 'x'));
    }
    writeIni({{"database", junk}});
    expectNotInstalled();
    EXPECT_FALSE(ext->OpenCompanies());
    EXPECT_EQ(logged.size(), 2);

    // A database without the register's tables: the own one.
    writeIni({{"database", ownDatabase().path()}});
    // The own database opens, but it lacks the register's tables, and the logged text names
    // REGBAAS.
    expectNotInstalled();
    EXPECT_FALSE(ext->OpenCompanies());
    EXPECT_EQ(logged.size(), 3);
    EXPECT_TRUE(logged.last().contains(QStringLiteral("REGBAAS"))) << logged.last().toStdString();

    // A register of an older on-disk version (the header page says ODS 11).
    const QString older = m_dir.filePath(QStringLiteral("vana.fdb"));
    // Only a copy is altered, so the shared register still opens for the last case and for the
    // other tests.
    ASSERT_TRUE(QFile::copy(theRegister().path(), older));
    {
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(18));
        f.write(QByteArray("\x0b\x80", 2));
    }
    writeIni({{"database", older}, {"user_name", "SYSDBA"}});
    expectNotInstalled();
    EXPECT_FALSE(ext->OpenCompanies());
    ASSERT_EQ(logged.size(), 4);
    EXPECT_TRUE(logged.last().contains(QStringLiteral("on-disk structure"))) << logged.last().toStdString();

    // A server that does not answer.
    writeIni({{"database", QStringLiteral("127.0.0.1/1:/nothing.fdb")}, {"user_name", "SYSDBA"}, {"password", "x"}});
    // Port 1 on the local host. The wait is bounded by the connect time-out from the settings.
    expectNotInstalled();
    EXPECT_FALSE(ext->OpenCompanies());
    EXPECT_EQ(logged.size(), 5);

    // A register whose texts are of no character set: refused rather than shown garbled.
    const QString none = m_dir.filePath(QStringLiteral("none.fdb"));
    {
        fb::ConnectParams p;
        p.database = none;
        p.user = QStringLiteral("SYSDBA");
        p.charset = QStringLiteral("NONE");
        // A register with the NONE character set. The open refuses it, and the log names NONE.
        extdb::ExtRegister::create(p, 3, {}, QStringLiteral("NONE"));
    }
    writeIni({{"database", none}, {"user_name", "SYSDBA"}});
    expectNotInstalled();
    EXPECT_FALSE(ext->OpenCompanies());
    ASSERT_EQ(logged.size(), 6);
    EXPECT_TRUE(logged.last().contains(QStringLiteral("NONE"))) << logged.last().toStdString();

    // And the right one, after all that.
    writeIni({{"database", theRegister().path()}, {"user_name", "SYSDBA"}});
    EXPECT_TRUE(ext->OpenCompanies());
    // 30 synthetic companies plus the six inserted in theRegister() give at least 36.
    EXPECT_GE(ext->taRegBaas()->recordCount(), 36);
    EXPECT_EQ(count("select count(*) from KLIENTK"), 1);
}

TEST_F(ExtDbTest, APasswordOthersCanReadIsLoggedOnce)
{
    writeIni({{"database", theRegister().path()}, {"user_name", "SYSDBA"}, {"password", "salajane"}});
    // writeIni left the file owner-only, and this adds read access for others.
    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    ASSERT_TRUE(ext->OpenCompanies());
    // The open still succeeds and the warning is logged once. Opening again with the same module
    // after Disconnect adds no entry.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("parool"))) << logged[0].toStdString();
    ext->Disconnect();
    ASSERT_TRUE(ext->OpenCompanies());
    EXPECT_EQ(logged.size(), 1);
    // The file is left as it was.
    EXPECT_TRUE(QFile::permissions(ini) & QFileDevice::ReadOther);
}

TEST_F(ExtDbTest, CompaniesWithTheirLookUpsAndDetailsTheSmallTablesReadOnce)
{
    QStringList statements;
    // Records every prepared SQL text. The end of the test uses it to check how often the lookup
    // tables were queried.
    fb::Statement::setPrepareObserver([&statements](const QString &sql) { statements << sql; });
    openOn(1002);
    data::DataSet &c = *ext->taRegBaas();
    EXPECT_EQ(c.field(QStringLiteral("ETTVORMLYH")).asString(), QStringLiteral("OÜ"));
    EXPECT_EQ(c.field(QStringLiteral("PIIRKONNANIMIL")).asString(), QStringLiteral("Tallinn"));
    EXPECT_EQ(c.field(QStringLiteral("TELSUUNAKOOD")).asString(), QStringLiteral("6"));
    EXPECT_EQ(c.field(QStringLiteral("JUHILIIGINIMI")).asString(), QStringLiteral("Juhataja"));
    data::DataSet &phones = *ext->qTelefonid();
    ASSERT_EQ(phones.recordCount(), 4);
    // Fixed ones first, then the mobile ones, each in the order of their numbers.
    QStringList shown;
    // Reads rows by index without moving the cursor. TEL is trimmed before use. TELTYYP shows an
    // empty text for a fixed line and "mob" for a mobile one.
    for (int r = 0; r < 4; ++r)
        shown << phones.valueAt(r, phones.field("TEL").index()).toString().trimmed() + QLatin1Char('/') +
                     phones.textAt(r, phones.field("TELTYYP").index());
    EXPECT_EQ(shown, (QStringList{"6000001/", "6000002/", "5000001/mob", "5000002/mob"}));
    EXPECT_EQ(ext->taFaks()->recordCount(), 2);
    // Moving over own and synthetic companies must not read the lookup tables again.
    for (int id : {1001, 1003, 1005, 1, 2, 3})
        ASSERT_TRUE(c.locate(QStringLiteral("ID"), id));
    ASSERT_TRUE(c.locate(QStringLiteral("ID"), 1001));
    // The activity rows follow the current company. Company 1001 has none, while synthetic company
    // 1 has at least one, whose name starts with "Tegevusala".
    EXPECT_EQ(ext->taTegAlad()->recordCount(), 0);
    ASSERT_TRUE(c.locate(QStringLiteral("ID"), 1));
    ASSERT_GE(ext->taTegAlad()->recordCount(), 1);
    EXPECT_TRUE(
        ext->taTegAlad()->field(QStringLiteral("TEGALANIMIL")).asString().startsWith(QStringLiteral("Tegevusala")));
    // The observer captures the local list by reference, so it is cleared before the list goes out
    // of scope.
    fb::Statement::setPrepareObserver({});
    for (const char *table : {"PIIRKONNAD", "ETTVORMID", "JUHILIIGID", "TEGALANIMED"})
        EXPECT_EQ(statements.filter(QString::fromLatin1(table)).size(), 1) << table;
}

TEST_F(ExtDbTest, FiltersBindTypedTextAndComeBack)
{
    ASSERT_TRUE(ext->OpenCompanies());
    TdmExtPBk1::Filter f;
    // A lower-case name with an apostrophe finds company 1002. Matching ignores case, and the
    // quote is taken as text.
    f.name = QStringLiteral("o'brien");
    ASSERT_TRUE(ext->ApplyFilter(f));
    ASSERT_EQ(ext->taRegBaas()->recordCount(), 1);
    EXPECT_EQ(ext->taRegBaas()->field(QStringLiteral("ID")).asInt(), 1002);
    f.name = QStringLiteral("ettevõte");
    f.address.clear();
    // legalForm and region are matched against ETTVORM_ID and PIIRKOND_ID, and every row left must
    // carry both.
    f.legalForm = 1;
    f.region = 2;
    ASSERT_TRUE(ext->ApplyFilter(f));
    for (int r = 0; r < ext->taRegBaas()->recordCount(); ++r) {
        ext->taRegBaas()->moveTo(r);
        EXPECT_EQ(ext->taRegBaas()->field(QStringLiteral("ETTVORM_ID")).asInt(), 1);
        EXPECT_EQ(ext->taRegBaas()->field(QStringLiteral("PIIRKOND_ID")).asInt(), 2);
    }
    // ApplyFilter returns true whatever rows are left, and CurrentFilter() gives back exactly the
    // filter applied.
    f.address = QStringLiteral("TÄNAV");
    ASSERT_TRUE(ext->ApplyFilter(f));
    EXPECT_EQ(ext->CurrentFilter(), f);
    // The panel's values stay for the session: a module made again finds them.
    ext.reset();
    ext = std::make_unique<TdmExtPBk1>(*module);
    ext->setIniPath(ini);
    ASSERT_TRUE(ext->OpenCompanies());
    EXPECT_EQ(ext->CurrentFilter(), f);
}

TEST_F(ExtDbTest, TelephoneNumbersForTheOwnRegister)
{
    // Traced: a mobile number is trimmed and prefixed with "05", ignoring the area code, so "
    // 512345 " becomes "05512345". A fixed 12345 with code "7" becomes "(7)12345". A seven-digit
    // fixed number stays as it is. An empty or blank code adds nothing, and an empty number gives
    // an empty result.
    EXPECT_EQ(TdmExtPBk1::ClientPhone(QStringLiteral(" 512345 "), QStringLiteral("7"), true),
              QStringLiteral("05512345"));
    EXPECT_EQ(TdmExtPBk1::ClientPhone(QStringLiteral("12345"), QStringLiteral("7"), false), QStringLiteral("(7)12345"));
    EXPECT_EQ(TdmExtPBk1::ClientPhone(QStringLiteral("1234567"), QStringLiteral("7"), false),
              QStringLiteral("1234567"));
    EXPECT_EQ(TdmExtPBk1::ClientPhone(QStringLiteral("12345"), QString(), false), QStringLiteral("12345"));
    EXPECT_EQ(TdmExtPBk1::ClientPhone(QStringLiteral("12345"), QStringLiteral("  "), false), QStringLiteral("12345"));
    EXPECT_EQ(TdmExtPBk1::ClientPhone(QStringLiteral("512345"), QString(), true), QStringLiteral("05512345"));
    EXPECT_EQ(TdmExtPBk1::ClientPhone(QString(), QStringLiteral("7"), true), QString());
}

TEST_F(ExtDbTest, CopyTakesTheTelephonesAsChosen)
{
    // Copies the company with the given phone choice and reads KLITEL and KLITEL2. It then deletes
    // the new client and its agent link, so the next copy of the same company is not refused as a
    // duplicate. The result is "KLITEL|KLITEL2".
    auto copy = [this](int id, QList<int> selected) {
        openOn(id);
        TdmExtPBk1::CopyOptions o;
        o.selectedPhones = selected;
        const int code = ext->CopyToClients(o);
        EXPECT_GT(code, 0);
        const QString tel = one(QStringLiteral("select KLITEL from KLIENTK where KLIKOOD = %1").arg(code)).toString();
        const QString tel2 = one(QStringLiteral("select KLITEL2 from KLIENTK where KLIKOOD = %1").arg(code)).toString();
        run(QStringLiteral("delete from KLIAGENT where KLIKOOD = %1").arg(code));
        run(QStringLiteral("delete from KLIENTK where KLIKOOD = %1").arg(code));
        return tel + QLatin1Char('|') + tel2;
    };
    // Two numbers, the second chosen: both, in the list's order.
    run(QStringLiteral("update KLIENTK set KLINIMI = 'Keegi muu' where KLIKOOD = 1"));
    // Phone lists put fixed numbers first. For company 1002 that gives indices 0..3 = 6000001,
    // 6000002, 5000001, 5000002. Choosing {2, 0} stores the list's order, 6000001 then 5000001.
    // With one chosen, KLITEL2 stays empty. With none chosen, the first two are taken. Region 20
    // has no area code, so 54321 gets no prefix.
    EXPECT_EQ(copy(1001, {1}), QStringLiteral("(7)12345|05512345"));
    // Four numbers, the third and the first chosen.
    EXPECT_EQ(copy(1002, {2, 0}), QStringLiteral("6000001|5000001"));
    // One of four.
    EXPECT_EQ(copy(1002, {3}), QStringLiteral("5000002|"));
    // None of four: the first two.
    EXPECT_EQ(copy(1002, {}), QStringLiteral("6000001|6000002"));
    // No area code: no prefix.
    EXPECT_EQ(copy(1005, {}), QStringLiteral("54321|"));
    // Each of the five successful copies opened the new client's card.
    EXPECT_EQ(mainWindow.openedCards.size(), 5);
}

TEST_F(ExtDbTest, CopyFillsTheClientWithTheManagerFaxAndNotesAndNoClassifier)
{
    // Right after a client import that gave its clients a classifier.
    module->SetPendingClassifier(1, 1);
    openOn(1002);
    // The fax cursor is moved to the last row, but faxRow 0 picks the first row. That row is
    // 54321, which becomes "(6)54321" with region 1's area code.
    ext->taFaks()->last();
    TdmExtPBk1::CopyOptions o;
    o.faxRow = 0;
    o.addManager = true;
    o.copyNotes = true;
    const int code = ext->CopyToClients(o);
    ASSERT_GT(code, 0);
    const QString where = QStringLiteral(" where KLIKOOD = %1").arg(code);
    EXPECT_EQ(one("select KLINIMI from KLIENTK" + where).toString(), QStringLiteral("O'Brien OÜ"));
    EXPECT_EQ(one("select KLIOMVORM from KLIENTK" + where).toString(), QStringLiteral("OÜ"));
    EXPECT_EQ(one("select LINNVALDKOOD from KLIENTK" + where).toInt(), 1);
    EXPECT_EQ(one("select KLIREGNR from KLIENTK" + where).toString(), QStringLiteral("10001002"));
    EXPECT_EQ(one("select KLIFAX from KLIENTK" + where).toString(), QStringLiteral("(6)54321"));
    EXPECT_EQ(one("select KLIKOMMENT from KLIENTK" + where).toString(), QStringLiteral("Ostab kevadel"));
    EXPECT_EQ(one("select KONTAKTISIKNIMI from KLIKISIK" + where).toString(), QStringLiteral("Mari Maasikas"));
    EXPECT_EQ(one("select AMETID from KLIKISIK" + where).toInt(), 1);
    // The new client is linked to the session's agent code 1.
    EXPECT_EQ(count("select count(*) from KLIAGENT" + where + " and AGENTKOOD = 1"), 1);
    // The classifier left pending by an import is not given to a copied client.
    EXPECT_EQ(count("select count(*) from KL1KLI" + where), 0);
    ASSERT_EQ(mainWindow.openedCards.size(), 1);
    EXPECT_EQ(mainWindow.openedCards[0].first, code);
    EXPECT_FALSE(module->lookupQuestion);
}

TEST_F(ExtDbTest, LongValuesAndDuplicatesCopyNothing)
{
    openOn(1003);
    // An 80-character name against 60 places of room. The message is shown, the copy returns 0,
    // and nothing is inserted.
    ui.expectMessage(QStringLiteral("Välja 'Firma nimi' väärtus on 80 märki pikk, klienditabelis on ruumi 60 märgile"),
                     QStringLiteral("Väline kliendibaas"));
    EXPECT_EQ(ext->CopyToClients({}), 0);
    ASSERT_TRUE(ext->taRegBaas()->locate(QStringLiteral("ID"), 1004));
    // A 16-character registry code against 11 places, refused the same way.
    ui.expectMessage(
        QStringLiteral("Välja 'Registrikood' väärtus on 16 märki pikk, klienditabelis on ruumi 11 märgile"),
        QStringLiteral("Väline kliendibaas"));
    EXPECT_EQ(ext->CopyToClients({}), 0);
    // The same name in another case, Õ/õ, Ä/ä and Š/š included.
    ASSERT_TRUE(ext->taRegBaas()->locate(QStringLiteral("ID"), 1001));
    // Company 1001's name matches client 1's despite case, the Estonian letters included.
    // Answering No copies nothing and opens no card.
    ui.expectQuestion(QStringLiteral("Klient 'õuna äri šokk' on juba olemas, näitame ?"),
                      QStringLiteral("Väline kliendibaas"), data::UserInterface::Answer::No);
    EXPECT_EQ(ext->CopyToClients({}), 0);
    EXPECT_EQ(count("select count(*) from KLIENTK"), 1);
    EXPECT_TRUE(mainWindow.openedCards.isEmpty());
}

TEST_F(ExtDbTest, ARegionTheOwnRegisterDoesNotKnowIsAskedAbout)
{
    openOn(1006);
    // Region 21 is missing from the own places. The scripted selection and the confirming question
    // lead to the column being left empty, so LINNVALDKOOD is null.
    ui.expectRecordSelection(QStringLiteral("Linnad-vallad"), false, 0);
    ui.expectQuestion(QStringLiteral("Jätame veeru 'LinnVald' tühjaks ?"), QStringLiteral("Kinnita"),
                      data::UserInterface::Answer::Yes);
    const int code = ext->CopyToClients({});
    ASSERT_GT(code, 0);
    EXPECT_TRUE(one(QStringLiteral("select LINNVALDKOOD from KLIENTK where KLIKOOD = %1").arg(code)).isNull());
    EXPECT_FALSE(module->lookupQuestion);
}

} // namespace
