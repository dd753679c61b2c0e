// The imports of clients with their persons, products, places and countries: files the tests write,
// read into a real embedded database through the import module, with the wizard and the person at
// the screen answering as scripted.

#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "RecordingMain.h"
#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "data/FilterBuilder.h"
#include "data/Session.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "exchange/TdmImport1.h"
#include "fb/Transaction.h"

namespace {

// Countries 1 "Eesti" and 2 "Läti"; places 1 "Tartu" (Eesti) and 2 "Valka" (Läti); legal form "OÜ";
// position 1 "Juhataja"; product group 1 "Kaubad" with product 1 "Kohv", group 2 "Teenused";
// classifier group 1 "Valdkond" with classifier 1 "Ehitus"; agent 1. Clients 7 "Šokolaadi Äri" and
// 8 "Vana Klient" (with person "Mari Mets").
TempDatabase &importDatabase()
{
    // The database is built on the first call only, and the pointer is never deleted, so every
    // test in the run shares one file. Each test's SetUp puts the client, product, place and
    // country rows back to this seed. The sequences restart above the fixed keys: clients at 100,
    // past codes 7 and 8; persons at 100, past person 1; and places, products and countries at 10,
    // past ids 1 and 2.
    static TempDatabase *db = [] {
        auto *d = new TempDatabase(QStringLiteral("import.fdb"));
        d->execute({
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGENTAKTIIVNE) values (1, 'Jüri', 'Agent', 'Y')",
            "insert into RIIK (RIIKID, RIIGINIMI) values (1, 'Eesti')",
            "insert into RIIK (RIIKID, RIIGINIMI) values (2, 'Läti')",
            "insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (1, 'Tartu', 1)",
            "insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (2, 'Valka', 2)",
            "insert into OMVORM (OMANDIVORM, OMANDIVORMNIMI) values ('OÜ', 'Osaühing')",
            "insert into KAMETID (AMETID, AMET) values (1, 'Juhataja')",
            "insert into TOOTEGR (TOOTEGRID, TOOTEGRNIMI) values (1, 'Kaubad')",
            "insert into TOOTEGR (TOOTEGRID, TOOTEGRNIMI) values (2, 'Teenused')",
            "insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI) values (1, 1, 'Kohv')",
            "insert into KL1GR (KL1GRID, KL1GRNIMI) values (1, 'Valdkond')",
            "insert into KLASSIF1 (KL1GRID, KL1ID, KL1NIMI) values (1, 1, 'Ehitus')",
            "alter sequence KLIENTK_KLIKOOD_GEN restart with 100",
            "alter sequence LINNVALD_LINNVALDKOOD_GEN restart with 10",
            "alter sequence TOOTED_TOOTEID_GEN restart with 10",
            "alter sequence GEN_RIIK_RIIKID restart with 10",
            "alter sequence KLIKISIK_KLIKISIKKOOD_GEN restart with 100",
        });
        return d;
    }();
    return *db;
}

// The wizard as the person fills it in: a file, its format, which file column fills which target
// (by the target's caption), and the existence check.
class ScriptedWizard : public ImportWizard
{
public:
    // The file the reader is pointed at on every showing.
    QString file;
    // Pairs of a target's caption and a zero-based file column. For example, {"Nimi", 0} fills the
    // name from the first column.
    QList<QPair<QString, int>> map;
    ImportWizardSettings::Check check = ImportWizardSettings::Check::Name;
    bool warn = false;
    // When set, run returns false before it touches the reader or the mapping.
    bool cancel = false;
    // Maps given for the second showing (after the key column was found unmapped).
    QList<QPair<QString, int>> secondMap;
    // An optional hook, run after the file name is set and before the open, that sets the field
    // separator or code page.
    std::function<void(TEHTextFileImp &)> format;
    // Counts every showing, cancelled ones included, because it is raised before the cancel check.
    int shown = 0;
    // The targets and caption hold whatever the last showing offered, so a test can check the
    // columns and title the import built.
    QStringList targets;
    QString caption;

    // Fills in the settings the way a person would, and returns true as if OK were pressed. The
    // reader is closed before it gets the new name, so the open below starts on that file, also on
    // a second showing. An open that fails only records a test failure; run still returns true.
    bool run(TEHTextFileImp &reader, ImportWizardSettings &settings) override
    {
        ++shown;
        targets = settings.targets;
        caption = settings.caption;
        if (cancel)
            return false;
        reader.close();
        reader.setFileName(file);
        if (format)
            format(reader);
        if (!reader.open())
            ADD_FAILURE() << reader.errorString().toStdString();
        // The second map is used only from the second showing on, and only if it is non-empty. In
        // the unmapped-key test, the first showing maps only Telefon; after the import's
        // complaint, the second showing maps Nimi too.
        const auto &m = shown > 1 && !secondMap.isEmpty() ? secondMap : map;
        // Every target starts at -1 (unmapped), so only the listed captions get a source column.
        settings.mapping = QList<int>(settings.targets.size(), -1);
        for (const auto &[target, source] : m) {
            // A caption the import does not offer fails the test and is skipped, so nothing is
            // ever written at index -1.
            const int at = static_cast<int>(settings.targets.indexOf(target));
            EXPECT_GE(at, 0) << target.toStdString();
            if (at >= 0)
                settings.mapping[at] = source;
        }
        settings.check = check;
        settings.warnIfExists = warn;
        return true;
    }
};

// A fresh module and import object for each test, over the one shared database. The scripted
// interface must have seen every expected dialog by TearDown.
class ImportTest : public ::testing::Test
{
protected:
    // The filter registry is cleared so a filter applied in one test cannot reach the next. Level
    // 3 is the lowest level the import accepts, as the level test shows with 2. Agent 1 is the one
    // the clients test expects as responsible for new clients. The rows that refer to clients are
    // deleted before the clients themselves. Then the two clients and Mari Mets are put back, and
    // products, places and countries are cut back to the seed ids.
    void SetUp() override
    {
        data::ClearFilterRegistry();
        session.Level = 3;
        session.AgentCode = 1;
        module = std::make_unique<data::TData1>(&ui, &mainWindow, &session);
        module->Database1Params() = importDatabase().params();
        module->Connect();
        for (const char *sql :
             {"delete from KL1KLI", "delete from KLIAGENT", "delete from KLIKISIK", "delete from KLIENTK",
              "delete from TOOTED where TOOTEID <> 1", "delete from LINNVALD where LINNVALDKOOD > 2",
              "delete from RIIK where RIIKID > 2",
              "insert into KLIENTK (KLIKOOD, KLINIMI, KLIENTAKTIIVNE) values (7, 'Šokolaadi Äri', 'Y')",
              "insert into KLIENTK (KLIKOOD, KLINIMI, KLIENTAKTIIVNE) values (8, 'Vana Klient', 'Y')",
              "insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI) values (1, 8, 'Mari Mets')"})
            run(QString::fromUtf8(sql));
        import = std::make_unique<TdmImport1>(*module, &wizard);
    }
    // The import is released before the module it was built on. allSeen fails the test if any
    // scripted message, question or selection was never reached.
    void TearDown() override
    {
        import.reset();
        module.reset();
        EXPECT_TRUE(ui.allSeen());
    }
    // commitRetaining makes the change permanent while the same transaction stays open for the
    // queries that follow.
    void run(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        q.exec();
        module->IBTransaction1().commitRetaining();
    }
    // Returns the single value the statement selects. count turns it into a number, and it is also
    // used to read one code, as in the clients test.
    QVariant one(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        return q.scalar();
    }
    qint64 count(const QString &sql) { return one(sql).toLongLong(); }
    // Each call writes the bytes unchanged to a new file, f1.txt, f2.txt and so on, in a directory
    // that goes away with the fixture.
    QString write(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("f%1.txt").arg(++m_files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Lines joined with CR LF, in Windows-1252.
    QString writeLines(const QStringList &lines)
    {
        // Every line, the last one too, ends in CR LF. For example, {"Nimi", "Üks"} becomes
        // "Nimi\r\nÜks\r\n", with Ü as one byte.
        QStringEncoder enc("windows-1252");
        return write(enc.encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    // No classifier for the client import.
    void withoutClassifier()
    {
        // The classifier is asked before the wizard: the selection is closed without a choice, and
        // the question that follows is answered Yes. So this must be scripted even for a run the
        // wizard cancels.
        ui.expectRecordSelection(QStringLiteral("Klientide import: klassifikaatori valik"), false, 0);
        ui.expectQuestion(QStringLiteral("Klientide import\n\nKlassifikaatorit ei kasuta, kas ok ?"),
                          QStringLiteral("Klientide import"), data::UserInterface::Answer::Yes);
    }
    // The closing message of an import. read counts the data lines taken, not the header. For
    // example, 6, 5, 1, 0 means six lines read, five that added a client or a person, one already
    // there, and none failed.
    void expectSummary(const QString &title, int read, int added, int existing, int failed)
    {
        ui.expectMessage(QStringLiteral("Loetud ridu: %1, lisatud: %2, olemas: %3, vigaseid: %4")
                             .arg(read)
                             .arg(added)
                             .arg(existing)
                             .arg(failed),
                         title);
    }
    // Yes goes on to the next line. No stops the import and keeps what the earlier lines added, as
    // the test with the unstorable character shows.
    void expectLineError(const QString &title, int line, const QString &text, bool goOn = true)
    {
        ui.expectQuestion(QStringLiteral("Rida %1: Viga: %2 !\r\n\r\nKas jätkame ?").arg(line).arg(text), title,
                          goOn ? data::UserInterface::Answer::Yes : data::UserInterface::Answer::No);
    }
    // Nothing of an import is left switched on.
    void expectAllReset()
    {
        // Checked after every kind of ending (a normal end, No at a line, a cancel, an exception).
        // No running flag, lookup question, bulk change, open file, progress window or wait cursor
        // may be left behind.
        EXPECT_FALSE(TdmImport1::Running());
        EXPECT_FALSE(module->lookupQuestion);
        EXPECT_FALSE(module->InBulkChange());
        EXPECT_FALSE(import->EHTextFileImp1().isOpen());
        EXPECT_FALSE(ui.progressShown());
        EXPECT_EQ(ui.waitDepth(), 0);
    }

    const QString clients = QStringLiteral("Klientide import");
    // The written files live here, numbered by m_files.
    QTemporaryDir m_dir;
    int m_files = 0;
    // These are declared before module and import, so they outlive them; TearDown also releases
    // the two in order.
    ScriptedUserInterface ui;
    RecordingMain mainWindow;
    data::Session session;
    ScriptedWizard wizard;
    std::unique_ptr<data::TData1> module;
    std::unique_ptr<TdmImport1> import;
};

TEST_F(ImportTest, ClientsWithTheirPersonsOnceAndASecondImportAddsNothing)
{
    wizard.file = writeLines({
        QStringLiteral("Nimi\tKontakt\tAmet\tLinn\tOmV\tTelefon\tTelefon"),
        QStringLiteral("Uus Ehitus\tJaan Tamm\tjuhataja\tTartu\tOÜ\t+372 5555 1234\t7 123 456"),
        QStringLiteral(" uus ehitus \tJuta Kask\t\t\t\t\t"),
        QStringLiteral("ŠOKOLAADI äri\tMari Mets\t\t\t\t\t"),
        QStringLiteral("šokolaadi Äri\tPeeter Uus\t\t\t\t\t"),
        QStringLiteral("  Vana klient  \tMARI METS\t\t\t\t\t"),
        QStringLiteral("O'Neil OÜ\tO'Neil\t\t\t\t\t"),
    });
    // The two phone columns go to Telefon and Telefon2, told apart by caption.
    wizard.map = {{"Nimi", 0}, {"KontaktIsikNimi", 1}, {"KontaktIsikAmet", 2}, {"LinnVald", 3},
                  {"OmV", 4},  {"Telefon", 5},         {"Telefon2", 6}};
    // The choice of row 0 picks the classifier Ehitus, whose name then appears in the wizard
    // caption and summary title.
    ui.expectRecordSelection(QStringLiteral("Klientide import: klassifikaatori valik"), true, 0);
    expectSummary(QStringLiteral("Klientide import: klassifikaator 'Ehitus'"), 6, 5, 1, 0);
    ASSERT_TRUE(import->ImportClients());
    expectAllReset();
    EXPECT_EQ(wizard.caption, QStringLiteral("Klientide import: klassifikaator 'Ehitus'"));
    EXPECT_EQ(wizard.targets.first(), QStringLiteral("Kood"));
    EXPECT_EQ(wizard.targets.last(), QStringLiteral("KontaktIsikSoovibMassPakkumisi"));

    // One new client with both its persons, its agent and the classifier; the old ones unchanged.
    EXPECT_EQ(count("select count(*) from KLIENTK"), 4);
    const qint64 code = count("select KLIKOOD from KLIENTK where KLINIMI = 'Uus Ehitus'");
    ASSERT_GT(code, 0);
    EXPECT_EQ(one(QStringLiteral("select LINNVALDKOOD from KLIENTK where KLIKOOD = %1").arg(code)).toInt(), 1);
    EXPECT_EQ(one(QStringLiteral("select KLIOMVORM from KLIENTK where KLIKOOD = %1").arg(code)).toString(), "OÜ");
    EXPECT_EQ(one(QStringLiteral("select KLITEL2 from KLIENTK where KLIKOOD = %1").arg(code)).toString(), "7 123 456");
    // Only the digits of the first phone are kept: "+372 5555 1234" gives "37255551234".
    EXPECT_EQ(one(QStringLiteral("select KLITELTRIM from KLIENTK where KLIKOOD = %1").arg(code)).toString(),
              "37255551234");
    EXPECT_EQ(count(QStringLiteral("select count(*) from KLIKISIK where KLIKOOD = %1").arg(code)), 2);
    // "juhataja" found the position "Juhataja" regardless of case.
    EXPECT_EQ(one(QStringLiteral("select AMETID from KLIKISIK where KONTAKTISIKNIMI = 'Jaan Tamm'")).toInt(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KLIAGENT where KLIKOOD = %1 and AGENTKOOD = 1 and "
                                   "AGENTVASTUTAV = 'Y'")
                        .arg(code)),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KL1KLI where KLIKOOD = %1 and KL1ID = 1").arg(code)), 1);
    // The classifier and the agent are given only to clients the import creates, never to clients
    // it merely finds.
    EXPECT_EQ(count("select count(*) from KL1KLI where KLIKOOD in (7, 8)"), 0);
    EXPECT_EQ(count("select count(*) from KLIAGENT where KLIKOOD in (7, 8)"), 0);
    // The existing client got the new person; the person it had in another case was found.
    EXPECT_EQ(count("select count(*) from KLIKISIK where KLIKOOD = 7"), 2);
    EXPECT_EQ(count("select count(*) from KLIKISIK where KLIKOOD = 8"), 1);
    EXPECT_EQ(one("select KLINIMI from KLIENTK where KLIKOOD = 8").toString(), "Vana Klient");
    // An apostrophe is a letter like any other; the second new client has its classifier too.
    EXPECT_EQ(count("select count(*) from KLIENTK where KLINIMI = 'O''Neil OÜ'"), 1);
    EXPECT_EQ(
        count("select count(*) from KL1KLI k join KLIENTK c on c.KLIKOOD = k.KLIKOOD where c.KLINIMI = 'O''Neil OÜ'"),
        1);

    // The same file again: every line is there already.
    withoutClassifier();
    expectSummary(clients, 6, 0, 6, 0);
    ASSERT_TRUE(import->ImportClients());
    EXPECT_EQ(count("select count(*) from KLIENTK"), 4);
    EXPECT_EQ(count("select count(*) from KLIKISIK"), 6);
    EXPECT_EQ(count("select count(*) from KL1KLI"), 2);
}

TEST_F(ImportTest, CodesAreComparedAsNumbersKeptAsImportedAndTheGeneratorMovesPastThem)
{
    // Codes compared as numbers: "007" is client 7 and "0501 " becomes 501. "abc" and the empty
    // code fail, and 600 fails because its name is client 7's.
    wizard.file = writeLines({"Kood;Nimi", "007;Seitsmes nimi", "500;Viissada", "abc;Tähed", ";Tühi kood",
                              "0501 ;Viissada üks", "600; ŠOKOLAADI ÄRI"});
    wizard.format = [](TEHTextFileImp &r) { r.setFieldSeparator(';'); };
    wizard.map = {{"Kood", 0}, {"Nimi", 1}};
    wizard.check = ImportWizardSettings::Check::Code;
    wizard.warn = true;
    withoutClassifier();
    ui.expectQuestion(QStringLiteral("Rida 2: Kirje Kood='007' juba olemas !\r\n\r\nKas jätkame ?"), clients,
                      data::UserInterface::Answer::Yes);
    expectLineError(clients, 4, QStringLiteral("Lähteveeru 'Kood' väärtus 'abc' ei ole täisarv"));
    expectLineError(clients, 5, QStringLiteral("Lähteveerg 'Kood' tühi"));
    // A new code with the name of another client: the line fails, no card opens in the middle.
    expectLineError(clients, 7, QStringLiteral("Klient 'ŠOKOLAADI ÄRI' on juba olemas (kood 7)"));
    expectSummary(clients, 6, 2, 1, 3);
    ASSERT_TRUE(import->ImportClients());
    expectAllReset();
    EXPECT_EQ(one("select KLINIMI from KLIENTK where KLIKOOD = 7").toString(), QStringLiteral("Šokolaadi Äri"));
    EXPECT_EQ(one("select KLINIMI from KLIENTK where KLIKOOD = 500").toString(), QStringLiteral("Viissada"));
    EXPECT_EQ(one("select KLINIMI from KLIENTK where KLIKOOD = 501").toString(), QStringLiteral("Viissada üks"));
    EXPECT_EQ(count("select count(*) from KLIENTK where KLIKOOD = 600"), 0);
    EXPECT_TRUE(mainWindow.openedCards.isEmpty());

    // A client added afterwards by hand takes a code past the imported ones.
    data::DataSet &list = *module->taKliendid();
    list.open();
    list.append();
    list.field("KLINIMI").setText(QStringLiteral("Käsitsi lisatud"));
    list.post();
    EXPECT_GT(list.field("KLIKOOD").asInt(), 501);
}

TEST_F(ImportTest, NoAtALineKeepsTheLinesBeforeItAndACharacterTheDatabaseCannotHoldFailsItsLine)
{
    // UTF-8 with its byte order mark: "Ā" is no letter of the database's character set.
    QByteArray bytes = "\xEF\xBB\xBFNimi\r\n";
    bytes += QStringLiteral("Esimene\r\nŠiauliai Prekyba\r\nJānis SIA\r\nNeljas\r\n").toUtf8();
    wizard.file = write(bytes);
    wizard.map = {{"Nimi", 0}};
    withoutClassifier();
    ui.expectQuestion(QStringLiteral("Rida 4: Viga: Märki 'ā' ei saa andmebaasi salvestada !\r\n\r\nKas jätkame ?"),
                      clients, data::UserInterface::Answer::No);
    expectSummary(clients, 3, 2, 0, 1);
    ASSERT_TRUE(import->ImportClients());
    expectAllReset();
    EXPECT_EQ(count("select count(*) from KLIENTK where KLINIMI = 'Esimene'"), 1);
    EXPECT_EQ(count("select count(*) from KLIENTK where KLINIMI = 'Šiauliai Prekyba'"), 1);
    EXPECT_EQ(count("select count(*) from KLIENTK where KLINIMI containing 'nis SIA' or KLINIMI = 'Neljas'"), 0);
    // The failed line leaves no name with replacement characters behind.
    EXPECT_EQ(count("select count(*) from KLIENTK where KLINIMI containing '?'"), 0);
}

TEST_F(ImportTest, OemAndAnsiFilesAreStoredAsRead)
{
    // The name is written in code page 850 and read back with the matching code page, so it is
    // stored exactly as written.
    QStringEncoder oem("IBM850");
    wizard.file = write(oem.encode(QStringLiteral("Nimi\r\nPõltsamaa Õun\r\n")));
    wizard.format = [](TEHTextFileImp &r) { r.setCodePage(CodePage::Oem850); };
    wizard.map = {{"Nimi", 0}};
    withoutClassifier();
    expectSummary(clients, 1, 1, 0, 0);
    ASSERT_TRUE(import->ImportClients());
    EXPECT_EQ(count("select count(*) from KLIENTK where KLINIMI = 'Põltsamaa Õun'"), 1);

    // The same bytes read as ANSI are another name.
    wizard.format = [](TEHTextFileImp &r) { r.setCodePage(CodePage::Ansi); };
    withoutClassifier();
    expectSummary(clients, 1, 1, 0, 0);
    ASSERT_TRUE(import->ImportClients());
    EXPECT_EQ(count("select count(*) from KLIENTK where KLINIMI starting with 'Pältsamaa'"), 1);
}

TEST_F(ImportTest, KatkestaStopsAtARecordAndEverythingIsResetWhateverEndsTheImport)
{
    // The session's filter of the client list stays as it was.
    data::DataSet &list = *module->taKliendid();
    // A filter on the session's client list that the import must leave applied, with the same
    // select statement.
    ASSERT_TRUE(data::ApplyWhere(list, QStringLiteral("KLIENTAKTIIVNE='Y'")));
    list.open();
    const QString select = list.selectSql();
    wizard.file = writeLines({"Nimi", "Üks", "Kaks", "Kolm", "Neli"});
    wizard.map = {{"Nimi", 0}};
    ui.expectRecordSelection(QStringLiteral("Klientide import: klassifikaatori valik"), true, 0);
    // The progress window reports a cancel at its third check, so only the first two lines are
    // read and added, and the summary still comes.
    ui.cancelProgressAtCheck(3);
    expectSummary(QStringLiteral("Klientide import: klassifikaator 'Ehitus'"), 2, 2, 0, 0);
    ASSERT_TRUE(import->ImportClients());
    expectAllReset();
    EXPECT_TRUE(import->LastCounts().stopped);
    EXPECT_EQ(count("select count(*) from KLIENTK where KLINIMI in ('Üks', 'Kaks')"), 2);
    EXPECT_EQ(count("select count(*) from KLIENTK where KLINIMI in ('Kolm', 'Neli')"), 0);
    EXPECT_EQ(ui.progressCaption(), QStringLiteral("Klientide import: klassifikaator 'Ehitus' / Katkesta"));
    ASSERT_FALSE(ui.progressTexts().isEmpty());
    // The last progress text shows the counts at the moment of the stop.
    EXPECT_EQ(ui.progressTexts().last(), QStringLiteral("Loetud: 2\nLisatud: 2\nOlemas: 0\nVigaseid: 0"));
    EXPECT_EQ(data::FilterFor(list).appliedWhere, QStringLiteral("KLIENTAKTIIVNE='Y'"));
    EXPECT_EQ(list.selectSql(), select);

    // An error that nobody expected ends the import the same way, and reaches the caller.
    ui.cancelProgressAtCheck(0);
    int updates = 0;
    // The second progress update throws. The exception leaves ImportClients, the lines already
    // written stay, and the import still switches everything off.
    ui.onProgressUpdate = [&updates](const QString &) {
        if (++updates == 2)
            throw std::runtime_error("progress window lost");
    };
    wizard.file = writeLines({"Nimi", "Viis", "Kuus"});
    withoutClassifier();
    EXPECT_THROW(import->ImportClients(), std::runtime_error);
    // Cleared before the checks that follow, so the throwing handler cannot fire again.
    ui.onProgressUpdate = nullptr;
    expectAllReset();
    EXPECT_EQ(count("select count(*) from KLIENTK where KLINIMI in ('Viis', 'Kuus')"), 2);
    // The classifier went with the import: a client added now gets none.
    list.append();
    list.field("KLINIMI").setText(QStringLiteral("Pärast importi"));
    list.post();
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from KL1KLI where KLIKOOD = %1").arg(list.field("KLIKOOD").asInt())), 0);
    EXPECT_EQ(data::FilterFor(list).appliedWhere, QStringLiteral("KLIENTAKTIIVNE='Y'"));
}

TEST_F(ImportTest, EachFailedLineAsksOnceAndNamesItsLine)
{
    QByteArray bytes = "Nimi\tOmV\r\nHea\tO\xDC\r\n";
    bytes += QByteArray(TEHTextFileImp::MaxLineBytes + 1, 'x') + "\r\n";
    // The line of x's has one byte over the limit and fails with its own question. The file's last
    // line has no CR LF and is still read.
    bytes += "Vana Klient uus\tXYZ\r\n\t\r\nVana klient\t\r\nViimane\tO\xDC";
    wizard.file = write(bytes);
    wizard.map = {{"Nimi", 0}, {"Kood", 0}};
    wizard.secondMap = {};
    withoutClassifier();
    ui.expectQuestion(QStringLiteral("Viga: Rida 3 on pikem kui 32000 baiti !\r\n\r\nKas jätkame ?"), clients,
                      data::UserInterface::Answer::Yes);
    // A legal form that is not there: the column is left empty on Yes.
    ui.expectRecordSelection(QStringLiteral("Omandivormid"), false, 0);
    // XYZ is no legal form: the selection is closed without a choice, and Yes leaves the column
    // empty instead of failing the line.
    ui.expectQuestion(QStringLiteral("Jätame veeru 'OmandiVorm' tühjaks ?"), QStringLiteral("Kinnita"),
                      data::UserInterface::Answer::Yes);
    expectLineError(clients, 5, QStringLiteral("Lähteveerg 'Nimi' tühi"));
    // 6 lines read: Hea, Vana Klient uus and Viimane are added, "Vana klient" exists, and the
    // overlong and empty-name lines fail.
    expectSummary(clients, 6, 3, 1, 2);
    wizard.map = {{"Nimi", 0}, {"OmV", 1}};
    ASSERT_TRUE(import->ImportClients());
    expectAllReset();
    EXPECT_TRUE(one("select KLIOMVORM from KLIENTK where KLINIMI = 'Vana Klient uus'").isNull());
    EXPECT_EQ(one("select KLIOMVORM from KLIENTK where KLINIMI = 'Viimane'").toString(), QStringLiteral("OÜ"));
}

TEST_F(ImportTest, AnUnmappedKeyColumnIsReportedAndTheWizardShownAgain)
{
    wizard.file = writeLines({"Nimi\tTelefon", "Esimene\t123"});
    wizard.map = {{"Telefon", 1}};
    wizard.secondMap = {{"Nimi", 0}, {"Telefon", 1}};
    withoutClassifier();
    // Nimi is the key column, so the import stops with this message before any line and shows the
    // wizard again.
    ui.expectMessage(QStringLiteral("Viga: Veerule 'Nimi' vastavus määramata !"), clients);
    expectSummary(clients, 1, 1, 0, 0);
    ASSERT_TRUE(import->ImportClients());
    EXPECT_EQ(wizard.shown, 2);
    EXPECT_EQ(one("select KLITEL from KLIENTK where KLINIMI = 'Esimene'").toString(), QStringLiteral("123"));

    // Cancel imports nothing and says nothing more.
    wizard.cancel = true;
    withoutClassifier();
    EXPECT_FALSE(import->ImportClients());
    expectAllReset();
    // Seven, eight and Esimene: the cancelled run added nothing.
    EXPECT_EQ(count("select count(*) from KLIENTK"), 3);
}

TEST_F(ImportTest, BelowLevelThreeNothingIsAskedAndNothingImported)
{
    session.Level = 2;
    // Refused before any classifier, country or wizard dialog. Only this message is scripted, and
    // the wizard count stays 0.
    ui.expectMessage(QStringLiteral("Kasutajanivoo liiga madal !"), mainWindow.MainCaption());
    EXPECT_FALSE(import->ImportClients());
    ui.expectMessage(QStringLiteral("Kasutajanivoo liiga madal !"), mainWindow.MainCaption());
    EXPECT_FALSE(import->ImportCountries(QStringLiteral("Riigid")));
    EXPECT_EQ(wizard.shown, 0);
}

TEST_F(ImportTest, ProductsOfTheChosenGroupWithTheirPriceWithTax)
{
    wizard.file = writeLines({"Nimi;Hind;KM;Ühik", "Tee;20;22;tk", " KOHV ;5;20;kg", "Suhkur;1,5;20;kg"});
    wizard.format = [](TEHTextFileImp &r) { r.setFieldSeparator(';'); };
    wizard.map = {{"TooteNimi", 0}, {"HindKMta", 1}, {"KMProts", 2}, {"Ühik", 3}};
    // Row 1 of the groups is Teenused (id 2), which new products go into.
    ui.expectRecordSelection(QStringLiteral("Toodete import: tootegrupi valik"), true, 1);
    const QString title = QStringLiteral("Toodete import: grupp 'Teenused'");
    expectSummary(title, 3, 2, 1, 0);
    ASSERT_TRUE(import->ImportProducts());
    expectAllReset();
    EXPECT_EQ(wizard.targets,
              (QStringList{"TooteKood", "TooteNimi", "Tootja", "KoodLaos", "TooteKuluMaterjal", "Kommentaarid",
                           "ToodeAktiivne", "HindKMta", "KMProts", "HindKMga", "Ühik"}));
    EXPECT_EQ(one("select TOOTEGRID from TOOTED where TOOTENIMI = 'Tee'").toInt(), 2);
    // The price with tax comes from the price and the percent: 20 at 22 gives 24.400, and "1,5"
    // (decimal comma) at 20 gives 1.800.
    EXPECT_EQ(one("select cast(TOOTEHINDKMGA as varchar(20)) from TOOTED where TOOTENIMI = 'Tee'").toString(),
              QStringLiteral("24.400"));
    EXPECT_EQ(one("select cast(TOOTEHINDKMGA as varchar(20)) from TOOTED where TOOTENIMI = 'Suhkur'").toString(),
              QStringLiteral("1.800"));
    // The product of the other group was found by its name and left as it was.
    EXPECT_EQ(count("select count(*) from TOOTED where upper(TOOTENIMI) = 'KOHV'"), 1);
    EXPECT_EQ(one("select TOOTEGRID from TOOTED where TOOTENIMI = 'Kohv'").toInt(), 1);
}

TEST_F(ImportTest, PlacesOfAChosenCountryAndPlacesNamingTheirCountry)
{
    wizard.file = writeLines({"Linn", "Valka", " tartu", "Elva"});
    wizard.map = {{"LinnValdNimi", 0}};
    // Row 0 is Eesti. Names are looked for within that country only, so Valka is added though
    // Latvia has one, and " tartu" is found.
    ui.expectRecordSelection(QStringLiteral("Import: Linnad-vallad: Riigi valik"), true, 0);
    const QString title = QStringLiteral("Import: Linnad-vallad: Riik 'Eesti'");
    expectSummary(title, 3, 2, 1, 0);
    // The ampersand of the given name does not appear in the titles the tests expect.
    ASSERT_TRUE(import->ImportPlaces(QStringLiteral("&Linnad-vallad")));
    EXPECT_EQ(wizard.targets, (QStringList{"LinnValdKood", "LinnValdNimi", "RiikID"}));
    // Valka of Latvia is another place than Valka of Estonia.
    EXPECT_EQ(count("select count(*) from LINNVALD where LINNVALDNIMI = 'Valka' and RIIKID = 1"), 1);
    EXPECT_EQ(count("select count(*) from LINNVALD where LINNVALDNIMI = 'Valka' and RIIKID = 2"), 1);
    EXPECT_EQ(count("select count(*) from LINNVALD where upper(LINNVALDNIMI) = 'TARTU'"), 1);
    EXPECT_EQ(one("select RIIKID from LINNVALD where LINNVALDNIMI = 'Elva'").toInt(), 1);

    // Without a country, the file names it.
    wizard.file = writeLines({"Linn\tRiik", "Rezekne\tläti", "Daugavpils\tLÄTI", "Kaunas\tLeedu"});
    wizard.map = {{"LinnValdNimi", 0}, {"Riik", 1}};
    ui.expectRecordSelection(QStringLiteral("Import: Linnad-vallad: Riigi valik"), false, 0);
    expectLineError(QStringLiteral("Import: Linnad-vallad"), 4,
                    QStringLiteral("Riiki 'Leedu' ei ole riikide registris !"));
    expectSummary(QStringLiteral("Import: Linnad-vallad"), 3, 2, 0, 1);
    ASSERT_TRUE(import->ImportPlaces(QStringLiteral("&Linnad-vallad")));
    EXPECT_EQ(wizard.targets.last(), QStringLiteral("Riik"));
    EXPECT_EQ(one("select RIIKID from LINNVALD where LINNVALDNIMI = 'Daugavpils'").toInt(), 2);
    EXPECT_EQ(one("select RIIKID from LINNVALD where LINNVALDNIMI = 'Rezekne'").toInt(), 2);
    EXPECT_EQ(count("select count(*) from LINNVALD where LINNVALDNIMI = 'Kaunas'"), 0);
}

TEST_F(ImportTest, CountriesByCode)
{
    // "001" finds country 1, whose name stays Eesti; 3 and 40 are added. No selection dialog comes
    // before the wizard here.
    wizard.file = writeLines({"Kood\tNimi", "3\tLeedu", "001\tEesti Vabariik", "40\tSoome"});
    wizard.map = {{"RiikID", 0}, {"RiigiNimi", 1}};
    wizard.check = ImportWizardSettings::Check::Code;
    expectSummary(QStringLiteral("Import: Riigid"), 3, 2, 1, 0);
    ASSERT_TRUE(import->ImportCountries(QStringLiteral("&Riigid")));
    EXPECT_EQ(one("select RIIGINIMI from RIIK where RIIKID = 1").toString(), QStringLiteral("Eesti"));
    EXPECT_EQ(one("select RIIGINIMI from RIIK where RIIKID = 40").toString(), QStringLiteral("Soome"));
    // The country generator, restarted at 10, has moved to at least the highest imported code, 40.
    EXPECT_GE(count("select gen_id(GEN_RIIK_RIIKID, 0) from RDB$DATABASE"), 40);
}

} // namespace
