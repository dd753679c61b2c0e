// The per-user settings on a real database: the store carried through the user's row, rows that do
// not hold settings, window placement and child sizes, the default language and the file locations.

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "TempDatabase.h"
#include "data/TdmUserSettings1.h"
#include "data/IniText.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

using WindowState = TdmUserSettings1::WindowState;

// Tests the per-user settings module against a temporary database shared by the whole suite and a
// temporary folder made anew for each test. Each test builds fresh modules from the fixture's
// program path, work folder and registry file. It loads a store from a user's row, from a text or
// from a file, then reads, writes and saves it. It checks the result in the row, in the text or in
// the files on disk. Rows are seeded once and rewritten by storeBytes, which commits on its own
// connection, so a row keeps whatever an earlier test left in it.
const QString kPreferences = QStringLiteral("Preferences");
const QString kLanguage = QStringLiteral("Language");
const QString kWindows = QStringLiteral("Windows");

class TdmUserSettings1Test : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // One database serves every test of the suite; its three user rows are inserted without
        // USERSETTINGS1 and are changed in place by the tests.
        s_db = new TempDatabase(QStringLiteral("settings.fdb"));
        // Users without an agent: the settings need nothing else of the row.
        s_db->execute({"insert into USERSK (KASKOOD, KASNIMI, NIVOO) values ('Kati', 'Kati Kask', 1)",
                       "insert into USERSK (KASKOOD, KASNIMI, NIVOO) values ('MaRi', 'Mari Mets', 2)",
                       "insert into USERSK (KASKOOD, KASNIMI, NIVOO) values ('PROOV', 'Proov', 1)"});
    }
    static void TearDownTestSuite()
    {
        // Runs once after the last test, so the rows live as long as the suite does.
        delete s_db;
        s_db = nullptr;
    }
    void SetUp() override
    {
        // The QTemporaryDir is a member, so each test gets its own folder, removed when the
        // fixture is destroyed.
        ASSERT_TRUE(dir.isValid());
        // Only the folder of the program is made, never the program file; test 403 shows the
        // module deriving program, configuration and help paths from this path alone.
        program = dir.filePath(QStringLiteral("bin/velkora1IB"));
        QDir().mkpath(dir.filePath(QStringLiteral("bin")));
        QDir().mkpath(dir.filePath(QStringLiteral("work")));
        // The registry folder is not created here: a test that needs the file makes the path
        // itself, and the file's absence after SaveSettings shows that nothing was written there.
        registry = dir.filePath(QStringLiteral("config/Lumora/Velkora1/registry.ini"));
    }

    // A module of a program in the test's own folder, with a registry file of its own.
    std::unique_ptr<TdmUserSettings1> module() const
    {
        // Each call builds an independent module, so a new one shows what an earlier one left in
        // the registry or configuration file.
        return std::make_unique<TdmUserSettings1>(program, dir.filePath(QStringLiteral("work")), registry);
    }
    // The same path the module derives for itself: the program's base name plus .ini beside it, as
    // test 403 checks.
    QString configFile() const { return dir.filePath(QStringLiteral("bin/velkora1IB.ini")); }

    static void storeBytes(const QString &user, const QByteArray &bytes)
    {
        // A separate attachment and transaction, committed before returning, so the bytes are in
        // the row whatever transaction the calling test holds open.
        fb::Attachment att = s_db->connect();
        fb::Transaction tr(att);
        fb::Statement st(tr, "update USERSK set USERSETTINGS1 = ? where KASKOOD = ?");
        st.setBytes(0, bytes);
        st.setString(1, user);
        st.execute();
        tr.commit();
    }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite; between those calls it is never
    // null.
    static TempDatabase *s_db;
    QTemporaryDir dir;
    QString program;
    QString registry;
};
TempDatabase *TdmUserSettings1Test::s_db = nullptr;

TEST_F(TdmUserSettings1Test, SettingsTravelThroughTheUsersRow)
{
    // Empties Kati's row first, so the test starts from a store of defaults whatever earlier tests
    // wrote.
    storeBytes(QStringLiteral("Kati"), QByteArray());
    fb::Attachment att = s_db->connect();
    fb::Transaction tr(att);
    {
        // The inner scope ends the module before the row is read back, so anything it does on
        // destruction has already happened.
        auto s = module();
        // An empty row is still a valid store: the load reports true.
        EXPECT_TRUE(s->loadFromUser(tr, QStringLiteral("Kati")));
        EXPECT_TRUE(s->isLoaded());
        EXPECT_FALSE(s->ReadBool(kPreferences, QStringLiteral("NewContactOpenClient"), false));
        EXPECT_TRUE(s->ReadBool(kPreferences, QStringLiteral("AndmeteleVaikimisiAgendiFilter"), true));
        s->WriteBool(kPreferences, QStringLiteral("NewContactOpenClient"), true);
        s->WriteBool(kPreferences, QStringLiteral("AndmeteleVaikimisiAgendiFilter"), false);
        // A section name beyond ASCII, and a value holding an apostrophe and " = ", which must
        // come back whole.
        s->WriteSetting(QStringLiteral("Märkmed"), QStringLiteral("Viimane"), QStringLiteral("Šoti pööre, ža'ke = 1"));
        s->WriteInteger(kWindows, QStringLiteral("TfKliendid.Width"), 812);
        EXPECT_TRUE(s->saveToUser(tr, QStringLiteral("Kati")));
    }
    // Committed: another connection reads the lines of the text.
    const QString text = s_db->userSettings("Kati");
    // No tr.commit() comes before this read, so the saved text must already be visible to a second
    // connection. Booleans are written as 1 and 0, each line ends in CR LF, and a section's keys
    // stay in the order written.
    EXPECT_TRUE(
        text.contains(QStringLiteral("[Preferences]\r\nNewContactOpenClient=1\r\nAndmeteleVaikimisiAgendiFilter=0")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[Windows]\r\nTfKliendid.Width=812\r\n"))) << text.toStdString();

    auto again = module();
    EXPECT_TRUE(again->loadFromUser(tr, QStringLiteral("Kati")));
    EXPECT_TRUE(again->ReadBool(kPreferences, QStringLiteral("NewContactOpenClient"), false));
    EXPECT_FALSE(again->ReadBool(kPreferences, QStringLiteral("AndmeteleVaikimisiAgendiFilter"), true));
    // Lower-case names find the mixed-case section and key, so lookups ignore case, including for
    // letters such as ä.
    EXPECT_EQ(again->ReadSetting(QStringLiteral("märkmed"), QStringLiteral("viimane")),
              QStringLiteral("Šoti pööre, ža'ke = 1"));
    EXPECT_EQ(again->ReadInteger(kWindows, QStringLiteral("TfKliendid.Width"), 0), 812);
    // The reloaded store renders exactly the text held in the row, so a load followed by a save
    // with no changes leaves the row as it was.
    EXPECT_EQ(again->toText(), text);
}

TEST_F(TdmUserSettings1Test, UserCodeIsMatchedWithoutRegardToCase)
{
    fb::Attachment att = s_db->connect();
    fb::Transaction tr(att);
    {
        auto s = module();
        // The lower-case code finds the row stored as 'MaRi', and the upper-case code saves into
        // that same row.
        EXPECT_TRUE(s->loadFromUser(tr, QStringLiteral("mari")));
        s->WriteSetting(QStringLiteral("Proov"), QStringLiteral("Kes"), QStringLiteral("mari"));
        EXPECT_TRUE(s->saveToUser(tr, QStringLiteral("MARI")));
    }
    EXPECT_TRUE(s_db->userSettings("MaRi").contains(QStringLiteral("Kes=mari")));
    auto s = module();
    EXPECT_TRUE(s->loadFromUser(tr, QStringLiteral("mArI")));
    EXPECT_EQ(s->ReadSetting(QStringLiteral("Proov"), QStringLiteral("Kes")), QStringLiteral("mari"));

    // The code is a value, never part of the statement.
    auto odd = module();
    // Pasted into the statement text, this code would match every row; as a bound value it matches
    // none. The load reports false, but the store is still usable.
    EXPECT_FALSE(odd->loadFromUser(tr, QStringLiteral("x' or '1'='1")));
    EXPECT_TRUE(odd->isLoaded());
    odd->WriteSetting(QStringLiteral("Proov"), QStringLiteral("Kes"), QStringLiteral("keegi"));
    // Saving finds no row and reports false; the next line shows Mari's row still holds its
    // earlier value.
    EXPECT_FALSE(odd->saveToUser(tr, QStringLiteral("x' or '1'='1")));
    EXPECT_TRUE(s_db->userSettings("MaRi").contains(QStringLiteral("Kes=mari")));
}

TEST_F(TdmUserSettings1Test, UserWithoutRowGetsDefaultsAndNoRowIsWritten)
{
    const QString kati = s_db->userSettings("Kati");
    const QString mari = s_db->userSettings("MaRi");
    fb::Attachment att = s_db->connect();
    fb::Transaction tr(att);
    auto s = module();
    // SYSDBA has no row in USERSK: the load reports false, and reads fall back to their defaults.
    EXPECT_FALSE(s->loadFromUser(tr, QStringLiteral("SYSDBA")));
    EXPECT_TRUE(s->isLoaded());
    EXPECT_EQ(s->ReadSetting(kPreferences, QStringLiteral("NewContactOpenClient"), QStringLiteral("0")),
              QStringLiteral("0"));
    EXPECT_TRUE(s->ReadBool(kPreferences, QStringLiteral("AndmeteleVaikimisiAgendiFilter"), true));
    s->WriteBool(kPreferences, QStringLiteral("NewContactOpenClient"), true);
    // With no row to update, the save reports false and inserts nothing; the commit makes that
    // outcome final before the check.
    EXPECT_FALSE(s->saveToUser(tr, QStringLiteral("SYSDBA")));
    tr.commit();
    EXPECT_EQ(s_db->userSettings("Kati"), kati);
    EXPECT_EQ(s_db->userSettings("MaRi"), mari);
}

TEST_F(TdmUserSettings1Test, RowsThatHoldNoSettingsLoadWithoutHarm)
{
    fb::Attachment att = s_db->connect();
    fb::Transaction tr(att);

    // Binary data: nothing of it is taken.
    QByteArray garbage(64 * 1024, '\0');
    // A fixed seed makes the bytes the same on every run, so a failure can be repeated.
    QRandomGenerator random(20240229);
    for (char &c : garbage)
        c = static_cast<char>(random.bounded(256));
    // The first 20 bytes, exactly the length of this string, become a well-formed section and key,
    // so the test needs the whole text to be judged, not only its start.
    garbage.replace(0, 20, "[Preferences]\r\nA=1\r\n");
    storeBytes(QStringLiteral("PROOV"), garbage);
    {
        auto s = module();
        // Rejected: the load is false and the store is left empty, without even a Language
        // section.
        EXPECT_FALSE(s->loadFromUser(tr, QStringLiteral("proov")));
        EXPECT_TRUE(s->isLoaded());
        EXPECT_TRUE(s->store().isEmpty());
        EXPECT_EQ(s->ReadSetting(kPreferences, QStringLiteral("A"), QStringLiteral("vaikimisi")),
                  QStringLiteral("vaikimisi"));
        // The damaged row is replaced by the settings of this run.
        s->WriteInteger(kWindows, QStringLiteral("TfAgendid.Width"), 300);
        EXPECT_TRUE(s->saveToUser(tr, QStringLiteral("PROOV")));
        // An exact match: the row now holds only the section written in this run, with nothing of
        // the rejected bytes.
        EXPECT_EQ(s_db->userSettings("PROOV"), QStringLiteral("[Windows]\r\nTfAgendid.Width=300\r\n"));
    }

    // 8-bit text written by a Windows workstation.
    storeBytes(QStringLiteral("PROOV"), QByteArray("[Preferences]\r\nNimi=J\xF5geva \x8A\x9E\r\n[Language]\r\n"
                                                   "CurrentLanguage=English\r\n"));
    {
        auto s = module();
        EXPECT_TRUE(s->loadFromUser(tr, QStringLiteral("PROOV")));
        EXPECT_EQ(s->ReadSetting(kPreferences, QStringLiteral("Nimi")), QStringLiteral("Jõgeva Šž"));
        // The current language comes from the row's own Language section.
        EXPECT_EQ(s->CurrentLanguage(), QStringLiteral("English"));
    }

    // A megabyte in one value is still one key.
    const QString big = QString(1024 * 1024, QLatin1Char('x'));
    storeBytes(QStringLiteral("PROOV"), ("[Suur]\r\nVaartus=" + big + "\r\n").toLatin1());
    {
        auto s = module();
        EXPECT_TRUE(s->loadFromUser(tr, QStringLiteral("PROOV")));
        // The value keeps its full length, so the length of a single value is not what makes a row
        // unacceptable.
        EXPECT_EQ(s->ReadSetting(QStringLiteral("Suur"), QStringLiteral("Vaartus")).size(), big.size());
    }

    // A megabyte of lines is no user's settings.
    QByteArray lines;
    // Adds lines until the text reaches one megabyte, giving tens of thousands of keys; unlike the
    // single long value above, this text is refused.
    for (int i = 0; lines.size() < 1024 * 1024; ++i)
        lines += "Voti" + QByteArray::number(i) + "=" + QByteArray::number(i * 7) + "\r\n";
    storeBytes(QStringLiteral("PROOV"), "[Palju]\r\n" + lines);
    {
        auto s = module();
        EXPECT_FALSE(s->loadFromUser(tr, QStringLiteral("PROOV")));
        EXPECT_TRUE(s->store().isEmpty());
    }
    // Leaves PROOV's row empty, so the megabyte of lines is not left behind for other tests.
    storeBytes(QStringLiteral("PROOV"), QByteArray());
}

TEST_F(TdmUserSettings1Test, TextsThatAreNotSectionsAndKeys)
{
    // Each case holds a label for the trace, the text, the expected result of load, and the
    // sections the store should list afterwards.
    struct Case
    {
        const char *what;
        QString text;
        bool read;
        QStringList sections;
    };
    const Case cases[] = {
        {"empty", QString(), true, {"Language"}},
        {"prose", QStringLiteral("Tere!\r\nSee ei ole seadete fail.\r\n"), true, {"Language"}},
        {"keys before any section", QStringLiteral("A=1\r\nB=2\r\n[S]\r\nC=3\r\n"), true, {"S", "Language"}},
        {"half a section line", QStringLiteral("[S\r\nA=1\r\n"), true, {"Language"}},
        {"only line feeds and tabs", QStringLiteral("[S]\n\tA=1\n"), true, {"S", "Language"}},
        {"a zero character", QStringLiteral("[S]\r\nA=1") + QChar(0) + QStringLiteral("\r\n"), false, {}},
        {"escape codes", QStringLiteral("\x1b[2J[S]\r\n"), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto s = module();
        // load returns whether the text was accepted.
        EXPECT_EQ(s->load(c.text), c.read);
        // The store counts as loaded even when the text is refused, so it still serves defaults.
        EXPECT_TRUE(s->isLoaded());
        // An accepted text gains a Language section after its own sections. Keys before any
        // section and a header without a closing bracket open no section. Bare line feeds and a
        // leading tab still give section S. A zero character or an escape code makes the whole
        // text be refused, leaving no sections.
        EXPECT_EQ(s->store().sections(), c.sections);
    }
}

TEST_F(TdmUserSettings1Test, StoreIsLoadedOnceAndUntilThenGivesDefaults)
{
    auto s = module();
    // Nothing is loaded yet: the writes below are dropped, as toText and the later hasSetting
    // show.
    EXPECT_FALSE(s->isLoaded());
    s->WriteSetting(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("enne"));
    s->WriteBool(kPreferences, QStringLiteral("NewContactOpenClient"), true);
    s->SaveChildSize(QStringLiteral("TfKliendid"), QSize(10, 20));
    EXPECT_EQ(s->ReadSetting(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("vaikimisi")),
              QStringLiteral("vaikimisi"));
    EXPECT_EQ(s->ReadInteger(QStringLiteral("S"), QStringLiteral("A"), 7), 7);
    EXPECT_EQ(s->toText(), QString());

    // N has spaces around 42, B is not a number, and T is 2; these test how text becomes integers
    // and booleans.
    EXPECT_TRUE(s->load(QStringLiteral("[S]\r\nA=1\r\nN=  42 \r\nB=ei\r\nT=2\r\n")));
    EXPECT_EQ(s->ReadSetting(QStringLiteral("s"), QStringLiteral("a")), QStringLiteral("1"));
    // Spaces around the number are ignored.
    EXPECT_EQ(s->ReadInteger(QStringLiteral("S"), QStringLiteral("N"), 0), 42);
    // A value that is not a number yields the caller's default.
    EXPECT_EQ(s->ReadInteger(QStringLiteral("S"), QStringLiteral("B"), -1), -1);
    EXPECT_FALSE(s->ReadBool(QStringLiteral("S"), QStringLiteral("B"), false));
    EXPECT_TRUE(s->ReadBool(QStringLiteral("S"), QStringLiteral("T"), false));
    EXPECT_FALSE(s->hasSetting(kPreferences, QStringLiteral("NewContactOpenClient")));

    // A second load changes nothing.
    EXPECT_TRUE(s->load(QStringLiteral("[S]\r\nA=2\r\n")));
    EXPECT_EQ(s->ReadSetting(QStringLiteral("S"), QStringLiteral("A")), QStringLiteral("1"));
}

TEST_F(TdmUserSettings1Test, MaximisedWindowKeepsItsNormalPlacement)
{
    auto s = module();
    // An empty text loads with no MainWindow section, so there is no placement to restore.
    ASSERT_TRUE(s->load(QString()));
    EXPECT_FALSE(s->RestoreWindowPlacement(QStringLiteral("MainWindow"), QRect(1, 2, 3, 4)).has_value());

    // A normal window stores its geometry and Maximized=0.
    s->SaveWindowPlacement(QStringLiteral("MainWindow"), WindowState::Normal, QRect(40, 30, 900, 600));
    EXPECT_EQ(s->ReadSetting(QStringLiteral("MainWindow"), QStringLiteral("Maximized")), QStringLiteral("0"));
    // Saving as maximized sets only the flag: the 1920-by-1080 rectangle is not stored, and Width
    // stays 900. The window can then reopen maximized over its earlier normal rectangle.
    s->SaveWindowPlacement(QStringLiteral("MainWindow"), WindowState::Maximized, QRect(0, 0, 1920, 1080));
    EXPECT_EQ(s->ReadSetting(QStringLiteral("MainWindow"), QStringLiteral("Maximized")), QStringLiteral("1"));
    EXPECT_EQ(s->ReadInteger(QStringLiteral("MainWindow"), QStringLiteral("Width"), 0), 900);
    auto p = s->RestoreWindowPlacement(QStringLiteral("MainWindow"), QRect(1, 2, 3, 4));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->geometry, QRect(40, 30, 900, 600));
    EXPECT_TRUE(p->maximized);

    // Minimised: neither maximised nor a size worth keeping.
    s->SaveWindowPlacement(QStringLiteral("MainWindow"), WindowState::Minimized, QRect(0, 0, 160, 30));
    p = s->RestoreWindowPlacement(QStringLiteral("MainWindow"), QRect());
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->geometry, QRect(40, 30, 900, 600));
    EXPECT_FALSE(p->maximized);

    // Keys that are missing keep what the window has.
    auto partial = module();
    // A section with Maximized, Left and an unreadable Width, and no other keys.
    ASSERT_TRUE(partial->load(QStringLiteral("[MainWindow]\r\nMaximized=1\r\nLeft=5\r\nWidth=abc\r\n")));
    p = partial->RestoreWindowPlacement(QStringLiteral("MainWindow"), QRect(1, 2, 3, 4));
    ASSERT_TRUE(p.has_value());
    // x comes from Left (5); y, width and height come from the rectangle passed in, since
    // Width=abc cannot be read and the other keys are missing.
    EXPECT_EQ(p->geometry, QRect(5, 2, 3, 4));
    EXPECT_TRUE(p->maximized);
    // No saved state was found, so state is empty.
    EXPECT_TRUE(p->state.isEmpty());
}

TEST_F(TdmUserSettings1Test, ForgettingChildSizesErasesOnlyThem)
{
    auto s = module();
    ASSERT_TRUE(s->load(QStringLiteral("[Preferences]\r\nNewContactOpenClient=1\r\n")));
    s->SaveWindowPlacement(QStringLiteral("MainWindow"), WindowState::Normal, QRect(1, 2, 300, 200));
    s->SaveChildSize(QStringLiteral("TfKliendid"), QSize(640, 480));
    s->SaveChildSize(QStringLiteral("TfAgendid"), QSize(320, 240));
    EXPECT_EQ(s->RestoreChildSize(QStringLiteral("TfKliendid"), QSize(1, 1)), QSize(640, 480));
    // A child with no stored size gets the fallback back.
    EXPECT_EQ(s->RestoreChildSize(QStringLiteral("TfKontaktid"), QSize(11, 12)), QSize(11, 12));
    EXPECT_EQ(s->ReadInteger(kWindows, QStringLiteral("TfAgendid.Height"), 0), 240);

    // Removes the whole Windows section; the user's preferences and the main window's placement
    // stay.
    s->ForgetChildSizes();
    EXPECT_FALSE(s->store().hasSection(kWindows));
    EXPECT_EQ(s->RestoreChildSize(QStringLiteral("TfKliendid"), QSize(100, 90)), QSize(100, 90));
    EXPECT_TRUE(s->ReadBool(kPreferences, QStringLiteral("NewContactOpenClient"), false));
    EXPECT_TRUE(s->RestoreWindowPlacement(QStringLiteral("MainWindow"), QRect()).has_value());
    // The loaded section comes first, then the Language section the load added, then MainWindow,
    // written afterwards.
    EXPECT_EQ(s->store().sections(), QStringList({"Preferences", "Language", "MainWindow"}));

    // Sizes stored afterwards are remembered again.
    s->SaveChildSize(QStringLiteral("TfKliendid"), QSize(700, 500));
    EXPECT_EQ(s->RestoreChildSize(QStringLiteral("TfKliendid"), QSize()), QSize(700, 500));
}

TEST_F(TdmUserSettings1Test, DefaultLanguageFromTheRegistryFile)
{
    // Both the registry and the configuration file name a default; the registry's English is the
    // one taken.
    data::IniText reg;
    reg.setValue(QStringLiteral("Language"), QStringLiteral("DefaultLanguage"), QStringLiteral("English"));
    // SetUp does not create the registry folder.
    QDir().mkpath(QFileInfo(registry).absolutePath());
    ASSERT_TRUE(reg.save(registry));
    data::IniText config;
    config.setValue(QStringLiteral("Language"), QStringLiteral("DefaultLanguage"), QStringLiteral("Russian"));
    ASSERT_TRUE(config.save(configFile()));

    auto s = module();
    EXPECT_EQ(s->DefaultLanguage(), QStringLiteral("English"));
    EXPECT_TRUE(s->defaultLanguageInRegistry());
    EXPECT_EQ(s->CurrentLanguage(), QStringLiteral("English"));
    // A user who chose a language of their own keeps it.
    ASSERT_TRUE(s->load(QStringLiteral("[Language]\r\nCurrentLanguage=Finnish\r\n")));
    EXPECT_EQ(s->CurrentLanguage(), QStringLiteral("Finnish"));

    // The registry value is written back with the settings.
    ASSERT_TRUE(QFile::remove(registry));
    s->SaveSettings();
    EXPECT_EQ(data::IniText::load(registry).value(QStringLiteral("Language"), QStringLiteral("DefaultLanguage")),
              QStringLiteral("English"));

    // A user without a language of their own takes the default.
    auto fresh = module();
    // The text has no Language section; after the load, CurrentLanguage reads as the default, so
    // the default has been written into the store.
    ASSERT_TRUE(fresh->load(QStringLiteral("[Preferences]\r\nNewContactOpenClient=1\r\n")));
    EXPECT_EQ(fresh->ReadSetting(kLanguage, QStringLiteral("CurrentLanguage")), QStringLiteral("English"));
}

TEST_F(TdmUserSettings1Test, DefaultLanguageFromTheConfigurationFileStaysThere)
{
    data::IniText config;
    config.setValue(QStringLiteral("Database Settings"), QStringLiteral("Database"), QStringLiteral("C:\\Data\\x.fdb"));
    config.setValue(QStringLiteral("Language"), QStringLiteral("DefaultLanguage"), QStringLiteral(" Russian "));
    ASSERT_TRUE(config.save(configFile()));

    auto s = module();
    EXPECT_EQ(s->DefaultLanguage(), QStringLiteral("Russian"));
    // The default was found only in the configuration file.
    EXPECT_FALSE(s->defaultLanguageInRegistry());
    ASSERT_TRUE(s->load(QString()));
    EXPECT_EQ(s->CurrentLanguage(), QStringLiteral("Russian"));
    // SaveSettings writes no registry file while the default comes from the configuration file.
    s->SaveSettings();
    EXPECT_FALSE(QFile::exists(registry));

    // Found at start: setting another leaves the configuration file alone, and goes to the registry.
    s->SetDefaultLanguage(QStringLiteral("English"));
    EXPECT_EQ(s->CurrentLanguage(), QStringLiteral("English"));
    EXPECT_EQ(data::IniText::load(configFile()).value(QStringLiteral("Language"), QStringLiteral("DefaultLanguage")),
              QStringLiteral(" Russian "));
    s->SaveSettings();
    EXPECT_EQ(data::IniText::load(registry).value(QStringLiteral("Language"), QStringLiteral("DefaultLanguage")),
              QStringLiteral("English"));
}

TEST_F(TdmUserSettings1Test, DefaultLanguageSetWhenNoneWasFound)
{
    data::IniText config;
    config.setValue(QStringLiteral("Database Settings"), QStringLiteral("Database"), QStringLiteral("C:\\Data\\x.fdb"));
    ASSERT_TRUE(config.save(configFile()));

    auto s = module();
    // Neither file names a default, so both languages are empty.
    EXPECT_EQ(s->DefaultLanguage(), QString());
    EXPECT_EQ(s->CurrentLanguage(), QString());
    // Before log-in: the user's own language follows at the next load, over what the row says.
    s->SetDefaultLanguage(QStringLiteral("Latvian"));
    EXPECT_TRUE(s->defaultLanguageInRegistry());
    EXPECT_EQ(s->CurrentLanguage(), QStringLiteral("Latvian"));
    const data::IniText written = data::IniText::load(configFile());
    EXPECT_EQ(written.value(QStringLiteral("Language"), QStringLiteral("DefaultLanguage")), QStringLiteral("Latvian"));
    EXPECT_EQ(written.value(QStringLiteral("Database Settings"), QStringLiteral("Database")),
              QStringLiteral("C:\\Data\\x.fdb"));

    ASSERT_TRUE(s->load(QStringLiteral("[Language]\r\nCurrentLanguage=Finnish\r\n")));
    EXPECT_EQ(s->CurrentLanguage(), QStringLiteral("Latvian"));
    // Only an explicit SetCurrentLanguage overrides the default taken at load, and the change goes
    // into the store's text.
    s->SetCurrentLanguage(QStringLiteral("Finnish"));
    EXPECT_EQ(s->CurrentLanguage(), QStringLiteral("Finnish"));
    EXPECT_TRUE(s->toText().contains(QStringLiteral("CurrentLanguage=Finnish")));
    s->SaveSettings();
    EXPECT_EQ(data::IniText::load(registry).value(QStringLiteral("Language"), QStringLiteral("DefaultLanguage")),
              QStringLiteral("Latvian"));
}

TEST_F(TdmUserSettings1Test, FileLocationsOfTheProgram)
{
    auto s = module();
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString work = dir.filePath(QStringLiteral("work"));
    // The program folder comes from the program path; the current folder is the work folder passed
    // in.
    EXPECT_EQ(s->programDirectory(), bin);
    EXPECT_EQ(s->currentDirectory(), work);
    EXPECT_EQ(s->baseName(), QStringLiteral("velkora1IB"));
    // Configuration and help files sit beside the program. The local settings file (base name plus
    // L.ini) and the error log go in the work folder.
    EXPECT_EQ(s->configFile(), bin + QStringLiteral("/velkora1IB.ini"));
    EXPECT_EQ(s->localSettingsFile(), work + QStringLiteral("/velkora1IBL.ini"));
    EXPECT_EQ(s->errorLogFile(), work + QStringLiteral("/velkora1IB.errorlog"));
    EXPECT_EQ(s->helpDirectory(), bin + QStringLiteral("/Help"));
    EXPECT_EQ(s->userManual(), bin + QStringLiteral("/Help/manual-ee.pdf"));

    // Spaces are trimmed, and separators at the joining ends are dropped, so exactly one '/' joins
    // the two parts.
    EXPECT_EQ(TdmUserSettings1::JoinPath(QStringLiteral("/a/b/"), QStringLiteral("/c")), QStringLiteral("/a/b/c"));
    EXPECT_EQ(TdmUserSettings1::JoinPath(QStringLiteral(" /a/b "), QStringLiteral(" c ")), QStringLiteral("/a/b/c"));
    // Backslashes inside the base are kept; the backslashes at the joining ends are removed, and a
    // '/' joins the parts.
    EXPECT_EQ(TdmUserSettings1::JoinPath(QStringLiteral("C:\\Data\\"), QStringLiteral("\\x.fdb")),
              QStringLiteral("C:\\Data/x.fdb"));
    // An empty base yields the second part alone, and a blank second part yields the base
    // unchanged.
    EXPECT_EQ(TdmUserSettings1::JoinPath(QString(), QStringLiteral("c")), QStringLiteral("c"));
    EXPECT_EQ(TdmUserSettings1::JoinPath(QStringLiteral("/a"), QStringLiteral("  ")), QStringLiteral("/a"));
    // A base of "/" gives "/c", not "//c".
    EXPECT_EQ(TdmUserSettings1::JoinPath(QStringLiteral("/"), QStringLiteral("c")), QStringLiteral("/c"));
    // The default registry path ends in the same relative path the fixture uses under its
    // temporary folder.
    EXPECT_TRUE(TdmUserSettings1::defaultRegistryFile().endsWith(QStringLiteral("/Lumora/Velkora1/registry.ini")));
}

TEST_F(TdmUserSettings1Test, StoreOfAFileIsWrittenBackWhenTheModuleGoes)
{
    // The file does not exist yet.
    const QString local = dir.filePath(QStringLiteral("work/velkora1IBL.ini"));
    {
        auto s = module();
        // Loading a missing file still reports true and ties an empty store to that path.
        EXPECT_TRUE(s->loadFromFile(local));
        EXPECT_EQ(s->fileName(), local);
        s->WriteSetting(QStringLiteral("Kohalik"), QStringLiteral("A"), QStringLiteral("Õun"));
    }
    // The module ended with its scope and wrote its store back to the file on the way out.
    EXPECT_EQ(data::IniText::load(local).value(QStringLiteral("Kohalik"), QStringLiteral("A")), QStringLiteral("Õun"));
    {
        auto s = module();
        EXPECT_TRUE(s->loadFromFile(local));
        EXPECT_EQ(s->ReadSetting(QStringLiteral("Kohalik"), QStringLiteral("A")), QStringLiteral("Õun"));
    }

    // The store of the user's row has no file: nothing is written anywhere.
    fb::Attachment att = s_db->connect();
    fb::Transaction tr(att);
    {
        auto s = module();
        // The result is not checked; only the store's file name matters here.
        s->loadFromUser(tr, QStringLiteral("Kati"));
        EXPECT_TRUE(s->fileName().isEmpty());
    }
    // The work folder holds only the local file: the row's store wrote no file, and no error log
    // appeared.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("work"))).entryList(QDir::Files), QStringList{"velkora1IBL.ini"});
}

} // namespace

TEST_F(TdmUserSettings1Test, TheDiallerIsAWorkstationSettingNeverTakenFromTheSharedRow)
{
    // Another user of the database wrote a dialler command into this user's row.
    storeBytes(QStringLiteral("PROOV"), QByteArray("[Preferences]\r\nDialer=/bin/sh -c \"touch /tmp/owned\"\r\n"
                                                   "NewContactOpenClient=1\r\n"));
    {
        auto s = module();
        fb::Attachment att = s_db->connect();
        fb::Transaction tr(att);
        // The row loads even though it holds a Dialer key.
        ASSERT_TRUE(s->loadFromUser(tr, QStringLiteral("PROOV")));
        // The dialler command is not taken from the row, and the key is removed from the store at
        // load.
        EXPECT_EQ(s->DialerCommand(), QString());
        EXPECT_EQ(s->ReadSetting(kPreferences, QStringLiteral("Dialer")), QString());
        // The rest of the row is the user's as before, and the command does not go back into it.
        EXPECT_EQ(s->ReadSetting(kPreferences, QStringLiteral("NewContactOpenClient")), QStringLiteral("1"));
        // The save writes the row back without the Dialer key, as the check on the second
        // connection below confirms.
        ASSERT_TRUE(s->saveToUser(tr, QStringLiteral("PROOV")));
        tr.commit();
    }
    {
        fb::Attachment att = s_db->connect();
        fb::Transaction tr(att);
        fb::Statement st(tr, "select USERSETTINGS1 from USERSK where KASKOOD = 'PROOV'");
        st.execute();
        ASSERT_TRUE(st.fetch());
        EXPECT_FALSE(st.getString(0).contains(QStringLiteral("Dialer"))) << st.getString(0).toStdString();
    }

    // Set at the workstation: in the person's own file, which only they may change.
    auto s = module();
    // The command is trimmed, stored in the registry file, and read again by a fresh module.
    ASSERT_TRUE(s->SetDialerCommand(QStringLiteral("  softphone --call %number% \"%name%\" ")));
    EXPECT_EQ(module()->DialerCommand(), QStringLiteral("softphone --call %number% \"%name%\""));
    // The registry file gives no write access to group or others and no read access to others.
    EXPECT_EQ(QFile::permissions(registry) & (QFileDevice::WriteGroup | QFileDevice::WriteOther | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    // Other registry settings stay beside it; clearing removes only it.
    s->SetDefaultLanguage(QStringLiteral("English"));
    s->SaveSettings();
    ASSERT_TRUE(s->SetDialerCommand(QString()));
    EXPECT_EQ(module()->DialerCommand(), QString());
    EXPECT_EQ(module()->DefaultLanguage(), QStringLiteral("English"));
}
