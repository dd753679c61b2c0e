// The main window offscreen: its panels and commands, the rights check, closing, macros from other
// programs, the second start and the error log.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>

#include "QtPrinters.h"
#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "WindowDriver.h"
#include "app/DdeServer.h"
#include "app/LanguageTemplate.h"
#include "data/ErrorLog.h"
#include "app/TAboutBox.h"
#include "app/TdlgChangePassw.h"
#include "app/TdlgLogin.h"
#include "data/TdmUserSettings1.h"
#include "app/TfMain.h"
#include "app/WindowCatalog.h"
#include "clients/TfKlientEdit.h"
#include "app/TdlgSelectLanguage.h"
#include "data/LanguageFile.h"
#include "data/TLangModule1.h"
#include "data/Translate.h"
#include "ui/TjanLanguage.h"
#include "exchange/TdlgTxtDataImpSetup.h"
#include "exchange/TdmImport1.h"
#include "ui/TfChildBtnBarForm01.h"
#include "data/DataSet.h"
#include "ui/QtUserInterface.h"
#include "ui/TdlgValikuList.h"
#include <QCheckBox>
#include <QListWidget>
#include <QTableWidget>
#include <QTableView>
#include "data/DataError.h"
#include "data/FilterBuilder.h"
#include "data/IniText.h"
#include "data/Session.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

using Answer = data::UserInterface::Answer;

namespace {

// Fixture shared by the TfMain tests. One temporary database lives for the whole suite. Each test
// gets a fresh session, data module and main window built on it. Requests that the window hands to
// onOpenWindow are collected as strings in opened, so a test can check for a card such as
// "OpenClientCard:2:0" without a real window.
class TfMainTest : public ::testing::Test
{
protected:
    // Runs once before the first test. The seed rows are what the checks depend on. Client 1
    // belongs to agent 7, the session's own agent, and client 2 belongs to agent 3. Project 1 is
    // active ('Y') and project 2 is not ('N'), so any list limited to active projects shows
    // exactly one row.
    static void SetUpTestSuite()
    {
        s_db = new TempDatabase(QStringLiteral("main.fdb"));
        s_db->execute({"insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI) values (7, 'Mari', 'Tamm')",
                                "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI) values (3, 'Jaan', 'Saar')",
                                "insert into KLIENTK (KLIKOOD, KLINIMI) values (1, 'Oma Klient')",
                                "insert into KLIENTK (KLIKOOD, KLINIMI) values (2, 'Võõras Klient')",
                                "insert into KLIAGENT (KLIKOOD, AGENTKOOD) values (1, 7)",
                                "insert into KLIAGENT (KLIKOOD, AGENTKOOD) values (2, 3)",
                                "insert into PROJEKT (PROJID, PROJNIMI, PROJAKTIIVNE) values (1, 'Kevadkampaania', 'Y')",
                                "insert into PROJEKT (PROJID, PROJNIMI, PROJAKTIIVNE) values (2, 'Vana projekt', 'N')"});
    }
    // The database outlives every single test, so a test that adds USERSK rows deletes them itself
    // before it ends.
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    // Runs before each test. The filter registry is cleared first, before any data set exists.
    // Level 5, agent 7 and an allowed project choice are the defaults the tests assume. Tests that
    // need something else change the session afterwards. The module must be connected before the
    // window is built, because the window is given the module's pointer.
    void SetUp() override
    {
        data::ClearFilterRegistry();
        session.Level = 5;
        session.AgentCode = 7;
        session.ProjectChoiceAllowed = true;
        module = std::make_unique<data::TData1>(&ui, nullptr, &session);
        module->Database1Params() = s_db->params();
        module->Connect();
        window = std::make_unique<TfMain>(module.get(), &session, &ui);
        window->onOpenWindow = [this](const QString &h) { opened << h; };
    }
    // confirmClose is switched off so that destroying the window puts no exit question to the
    // scripted interface, which has no answer queued for it. The window goes before the module it
    // points to.
    void TearDown() override
    {
        window->confirmClose = false;
        window.reset();
        module.reset();
    }

    // Shared by all tests of the suite; set in SetUpTestSuite and freed in TearDownTestSuite.
    static TempDatabase *s_db;
    // Stands in for message boxes, questions, inputs and record choices. Each expect... call
    // queues the next answer the code under test receives.
    ScriptedUserInterface ui;
    data::Session session;
    std::unique_ptr<data::TData1> module;
    std::unique_ptr<TfMain> window;
    // Filled by the onOpenWindow hook set in SetUp, one string per request.
    QStringList opened;
};
TempDatabase *TfMainTest::s_db = nullptr;

// The main window's status bar, menu captions and command table, checked offscreen.
TEST_F(TfMainTest, PanelsMenusAndCommands)
{
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Lumora-Contact"));
    EXPECT_EQ(window->statusPanel(0)->text(), QStringLiteral("Kasutaja"));
    EXPECT_EQ(window->statusPanel(2)->text(), QStringLiteral("Agent"));
    EXPECT_EQ(window->statusPanel(4)->text(), QStringLiteral("Projekt"));
    // Panels 0 to 6 exist and 7 does not, so the status bar has seven panels. Panel 6 is the hint
    // panel used below.
    EXPECT_NE(window->statusPanel(6), nullptr);
    EXPECT_EQ(window->statusPanel(7), nullptr);
    window->SetStatusUser("Mari Tamm", "Mari Tamm (agent)");
    EXPECT_EQ(window->statusPanel(1)->text(), QStringLiteral("Mari Tamm"));
    EXPECT_EQ(window->statusPanel(3)->text(), QStringLiteral("Mari Tamm (agent)"));

    // The menu bar's top-level titles, with their accelerators, in the order they appear.
    EXPECT_EQ(window->menuTitles(), (QStringList{"&Seadistused", "A&ndmed", "A&ruanded", "Küsitlused", "Lisad", "&Aknad",
                                                  "Abiinfo", "Sulge"}));
    const QList<QPair<const char *, const char *>> someCommands = {
        {"Kontaktiliigid1Click", "Kontaktiliigid"},       {"Nulliakendesuurustemlu1Click", "Nulli akende suuruste mälu"},
        {"Kasutajad1Click", "Kasutajad"},                 {"Avaklientnr1Click", "Ava klient nr..."},
        {"Kliendid1Click", "&Kliendid"},                  {"Kontaktisikutekoondtabel1Click", "Kontakt&isikute koondtabel"},
        {"Ksimused1Click", "Küsimused"},                  {"Vastustekoondaruanne1Click", "Vastuste koond"},
        {"Vlinekliendibaas1Click", "Väline kliendibaas"}, {"CloseAllChilds1Click", "Sulge kõik"},
        {"Programmist1Click", "Progr&ammist..."},         {"Riigid2Click", "Riigid"},
    };
    // Each handler name is looked up through command(), which returns null for a name the table
    // lacks. The streamed handler name says which one failed.
    for (const auto &[handler, caption] : someCommands) {
        QAction *a = window->command(QString::fromLatin1(handler));
        ASSERT_NE(a, nullptr) << handler;
        EXPECT_EQ(a->text(), QString::fromUtf8(caption)) << handler;
    }
    // Only a lower bound on the number of actions, so adding commands does not break this test.
    EXPECT_EQ(window->findChildren<QAction *>().size() >= 55, true);
    EXPECT_EQ(window->command("Help1Click")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(window->command("Kontaktiregistreerimiselavaklient1Click")->isCheckable());

    // Hints go to the last panel; a command's hint is its caption without the accelerator.
    EXPECT_EQ(window->command("Kliendid1Click")->statusTip(), QStringLiteral("Kliendid"));
    // The F1 command's hint also carries its shortcut text, while Kliendid's hint is just its
    // caption.
    EXPECT_EQ(window->command("Help1Click")->statusTip(), QStringLiteral("Abiinfo F1"));
    // showStatusText sends the action's statusTip to the window, which writes it into panel 6.
    window->command("Kliendid1Click")->showStatusText(window.get());
    EXPECT_EQ(window->statusPanel(6)->text(), QStringLiteral("Kliendid"));

    // A command whose window cannot be made says so, and nothing opens.
    window->windowFactory = [](const QString &) -> QWidget * { return nullptr; };
    ui.expectMessage("Akent TfKasutajad ei saa avada: programmis seda pole.", "Lumora-Contact");
    window->command("Kasutajad1Click")->trigger();
    // The hook is not called when the window could not be made, and openWindow finds nothing under
    // that class name.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(window->openWindow(QStringLiteral("TfKasutajad")), nullptr);
    // Closing all with no child windows does nothing.
    window->command("CloseAllChilds1Click")->trigger();
}

// CheckRights shows the refusal and returns false when the level is too low. Its argument asks for
// the administrator level. The numbers fix the thresholds. Level 0 fails the ordinary check and
// level 1 passes it. Level 4 fails the administrator check and level 5 passes it.
TEST_F(TfMainTest, RightsAreCheckedByLevel)
{
    const QString refusal = QStringLiteral("Kasutajaõigused puuduvad !\r\nPöörduge süsteemi administraatori poole.");
    session.Level = 0;
    ui.expectMessage(refusal, "Teade");
    EXPECT_FALSE(window->CheckRights(false));
    session.Level = 1;
    EXPECT_TRUE(window->CheckRights(false));
    session.Level = 4;
    ui.expectMessage(refusal, "Teade");
    EXPECT_FALSE(window->CheckRights(true));
    // An administrator command at level 4 does nothing after the refusal.
    ui.expectMessage(refusal, "Teade");
    // The users command runs the administrator check first. At level 4 the refusal is the only
    // effect.
    window->command("Kasutajad1Click")->trigger();
    EXPECT_TRUE(opened.isEmpty());
    session.Level = 5;
    EXPECT_TRUE(window->CheckRights(true));
    // At level 5 the users window opens.
    window->windowFactory = [this](const QString &c) {
        return WindowCatalog::create(c, WindowContext{module.get(), &ui});
    };
    window->command("Kasutajad1Click")->trigger();
    // opened stays empty even though the window opens. A catalogue window goes into the MDI area
    // and is found through openWindow, and the hook is not called for it.
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_NE(window->openWindow(QStringLiteral("TfKasutajad")), nullptr);
    // Closed at once so that the later commands in this test start with an empty area.
    window->mdiArea()->closeAllSubWindows();
    // The attached users list names this connection.
    ui.expectMessage("Andmebaasi kasutajad:\r\nSYSDBA", "Lumora-Contact");
    window->command("Nitaandmebaasikasutajaid1Click")->trigger();
}

// Projects by id, the project choice dialog, and opening a client card by its code.
TEST_F(TfMainTest, ProjectsAndClientByNumber)
{
    // ActivateProject sets the session's id and shows the project's name in panel 5. For id 99,
    // which no row has, it falls back to 0 and clears the panel.
    window->ActivateProject(1);
    EXPECT_EQ(session.ActiveProjectId, 1);
    EXPECT_EQ(window->statusPanel(5)->text(), QStringLiteral("Kevadkampaania"));
    window->ActivateProject(99);
    EXPECT_EQ(session.ActiveProjectId, 0);
    EXPECT_TRUE(window->statusPanel(5)->text().isEmpty());

    // The choice offers the active projects only.
    QStringList shown;
    session.ActiveProjectId = 0;
    // The choice is answered by the scripted interface. It accepts, and it gathers the PROJNIMI
    // values it was offered into shown. Only the active project is offered, and taking it makes
    // project 1 active.
    ui.expectRecordSelection("Projekti valik - Lumora-Contact", true, 0, &shown, "PROJNIMI");
    window->command("Aktiivseprojektivalik1Click")->trigger();
    EXPECT_EQ(shown, QStringList{"Kevadkampaania"});
    EXPECT_EQ(session.ActiveProjectId, 1);
    // The record choice that was passed along: the key column, an empty current key because no
    // project was active, and the caption of the button that drops the condition.
    EXPECT_EQ(ui.lastRecordChoice().keyField, QStringLiteral("PROJID"));
    EXPECT_EQ(ui.lastRecordChoice().currentKey, QString());
    EXPECT_EQ(ui.lastRecordChoice().filterOffCaption, QStringLiteral("&Näita kõiki"));
    // The list opens on the active project, and the restriction goes with the dialog.
    ui.expectRecordSelection("Projekti valik - Lumora-Contact", false, 0);
    window->command("Aktiivseprojektivalik1Click")->trigger();
    EXPECT_EQ(ui.lastRecordChoice().currentKey, QStringLiteral("1"));
    EXPECT_EQ(module->dataSet("taProjektidL")->recordCount(), 2);
    // With the choice not allowed, the command that clears the project only shows a message. The
    // active project stays 1.
    session.ProjectChoiceAllowed = false;
    ui.expectMessage("Projekti valik pole kasutajale lubatud", "Lumora-Contact");
    window->command("Eikasutaprojekti1Click")->trigger();
    EXPECT_EQ(session.ActiveProjectId, 1);

    // The input "2" becomes the client code, and the card opens on page 0.
    ui.expectInput("Ava klient", "Sisestage kliendi kood:", true, "2");
    window->command("Avaklientnr1Click")->trigger();
    EXPECT_EQ(opened, QStringList{"OpenClientCard:2:0"});
    // An error of a command stops at the command: it goes to the error hook, never on through the menus.
    QStringList hooked;
    // "kaks" cannot be read as an integer. The conversion error is caught inside trigger() and
    // passed to onCommandError as its message text.
    window->onCommandError = [&](const std::exception &e) { hooked << ErrorLog::messageOf(e); };
    ui.expectInput("Ava klient", "Sisestage kliendi kood:", true, "kaks");
    EXPECT_NO_THROW(window->command("Avaklientnr1Click")->trigger());
    EXPECT_EQ(hooked, QStringList{"'kaks' is not a valid integer value"});
    // A rule that refused has said so itself: nothing more is shown.
    window->dialogRunner = [](const QString &) -> bool { throw data::Abort(); };
    EXPECT_NO_THROW(window->command("Omafirmaandmed1Click")->trigger());
    EXPECT_EQ(hooked.size(), 1);
}

// Every command of the menus opens its window or dialog, does its own action, or says that it is not
// available yet; none is silently nothing.
TEST_F(TfMainTest, EveryMenuCommandOpensItsWindowOrSaysWhyNot)
{
    // Walks every command in the menus. Each command is checked against what commandOpens says it
    // does. Errors are gathered in hooked, and the test requires that list to be empty at the end.
    QStringList hooked;
    window->onCommandError = [&](const std::exception &e) { hooked << ErrorLog::messageOf(e); };
    window->windowFactory = [this](const QString &c) {
        return WindowCatalog::create(c, WindowContext{module.get(), &ui});
    };
    QStringList dialogs;
    // Records each dialog class the window asks to run and answers as if the dialog were accepted.
    window->dialogRunner = [&dialogs](const QString &dialogClass) {
        dialogs << dialogClass;
        return true;
    };
    window->show();
    QList<QAction *> actions;
    // Depth-first over nested submenus. Separators are skipped, and so are actions that only open
    // a submenu, so only real commands are collected.
    std::function<void(QMenu *)> collect = [&](QMenu *menu) {
        for (QAction *a : menu->actions()) {
            if (a->menu())
                collect(a->menu());
            else if (!a->isSeparator())
                actions << a;
        }
    };
    for (QAction *top : window->menuBar()->actions())
        if (top->menu())
            collect(top->menu());
    // A lower bound on the number of commands found. commandOpens must know each of them, which
    // the next loop checks.
    ASSERT_GE(actions.size(), 54);
    int windows = 0;
    int notYet = 0;
    for (QAction *a : actions) {
        const QString handler = a->objectName();
        SCOPED_TRACE(handler.toStdString());
        // commandOpens gives the kind of result as first and the window or dialog class name as
        // second. An empty result means the handler is missing from the command table.
        const auto opens = window->commandOpens(handler);
        ASSERT_TRUE(opens.has_value()) << "a menu command outside the command table";
        EXPECT_TRUE(a->isEnabled());
        switch (opens->first) {
        case TfMain::Opens::Window:
            ++windows;
            // processEvents lets the MDI area finish activating before the new window is compared
            // with the active subwindow.
            a->trigger();
            QApplication::processEvents();
            ASSERT_NE(window->openWindow(opens->second), nullptr);
            EXPECT_EQ(window->mdiArea()->activeSubWindow()->widget(), window->openWindow(opens->second));
            break;
        case TfMain::Opens::Dialog:
            a->trigger();
            ASSERT_FALSE(dialogs.isEmpty());
            // takeLast leaves the list as it was before the command, so each dialog command must
            // add exactly one entry.
            EXPECT_EQ(dialogs.takeLast(), opens->second);
            break;
        case TfMain::Opens::NotYet: {
            ++notYet;
            // The expected text is the caption without '&' and without a trailing "...". For
            // example, "Progr&ammist..." becomes "Programmist".
            QString caption = a->text().remove(QLatin1Char('&'));
            if (caption.endsWith(QLatin1String("...")))
                caption.chop(3);
            ui.expectMessage(QStringLiteral("„%1“ pole veel saadaval.").arg(caption), "Lumora-Contact");
            a->trigger();
            break;
        }
        case TfMain::Opens::Action:
            // The main window's own actions are driven by the tests of each.
            break;
        }
    }
    // A lower bound on the commands that open MDI windows.
    EXPECT_GE(windows, 18);
    // Every command of the menus is there now.
    EXPECT_EQ(notYet, 0);
    EXPECT_TRUE(hooked.isEmpty()) << hooked.join(QLatin1Char('\n')).toStdString();
    // Each child of the button-bar form kind gets CancelAll before the area closes every
    // subwindow.
    for (QMdiSubWindow *sub : window->mdiArea()->subWindowList())
        if (auto *child = qobject_cast<TfChildBtnBarForm01 *>(sub->widget()))
            child->CancelAll();
    window->mdiArea()->closeAllSubWindows();
}

// A command name the table does not have is an error that reaches the error hook.
TEST_F(TfMainTest, UnknownCommandIsAnErrorForTheErrorHook)
{
    QStringList hooked;
    window->onCommandError = [&](const std::exception &e) { hooked << ErrorLog::messageOf(e); };
    // An unknown name passed to execute() does not throw. It becomes an error with the text
    // "Tundmatu käsk: <name>", which reaches the hook, and nothing opens.
    EXPECT_NO_THROW(window->execute(QStringLiteral("Olematu1Click")));
    EXPECT_EQ(hooked, QStringList{QStringLiteral("Tundmatu käsk: Olematu1Click")});
    EXPECT_TRUE(opened.isEmpty());
    // A window class the catalogue does not have is an error too, not silence.
    window->windowFactory = [](const QString &) -> QWidget * { return nullptr; };
    window->execute(QStringLiteral("Riigid1Click"));
    ASSERT_EQ(hooked.size(), 2);
    EXPECT_EQ(hooked.last(), QStringLiteral("Akent TfRiigid ei saa avada: programmis seda pole."));
    window->dialogRunner = nullptr;
    window->execute(QStringLiteral("Omafirmaandmed1Click"));
    ASSERT_EQ(hooked.size(), 3);
    EXPECT_EQ(hooked.last(), QStringLiteral("Dialoogi TdlgOmaFirmaAndmed ei saa avada: programmis seda pole."));
}

// RegisterContact at levels 2 and 3. Client 2 belongs to agent 3, and the session's agent is 7.
TEST_F(TfMainTest, RegisteringContactsAtLevelTwo)
{
    // At level 2, registering a contact with another agent's client is refused with a message and
    // returns false.
    session.Level = 2;
    ui.expectMessage("Teise agendi klientidega kontaktide registreerimiseks vajalik kõrgem kasutajanivoo !",
                     "Kontakti registreerimine");
    EXPECT_FALSE(window->RegisterContact(2, 0, "", "", "Võõras Klient", 0, 0));
    ui.expectMessage("Agendil lubatud registreerida vaid oma kontaktiplaneeringuid !", "Kontakti registreerimine");
    // Client 1 is the agent's own, but this call names agent 3. At level 2 that is refused as
    // another agent's planned contact.
    EXPECT_FALSE(window->RegisterContact(1, 3, "Jaan Saar", "", "Oma Klient", 5, 0));
    // The own client passes the checks; with the preference on, its card opens on the second page.
    session.NewContactOpenClient = true;
    window->RegisterContact(1, 7, "Mari Tamm", "", "Oma Klient", 0, 0);
    EXPECT_EQ(opened, QStringList{"OpenClientCard:1:1"});
    // At level 3 the other agent's client is let through, and a second card request is recorded.
    session.Level = 3;
    window->RegisterContact(2, 0, "", "", "Võõras Klient", 0, 0);
    EXPECT_EQ(opened.size(), 2);
}

// TdlgValikuList used directly. The chosen key is written into a field of another data set, or
// else into a text.
TEST_F(TfMainTest, SelectionDialogPicksAKeyUnderConditions)
{
    data::DataSet *projects = module->dataSet("taProjektidL");
    // A new USERSK row is appended but never posted. target.cancel() at the end discards it, so
    // the shared table stays unchanged.
    data::DataSet target(module->IBTransaction1(), "taKasutaja");
    target.setSelectSql("select KASKOOD, VAIKIMPROJID from USERSK");
    target.setInsertSql("insert into USERSK (KASKOOD, VAIKIMPROJID) values (:KASKOOD, :VAIKIMPROJID)");
    target.open();
    target.append();
    target.field("KASKOOD").setText("TEST");
    target.field("VAIKIMPROJID").setText("2");

    // The target's key positions the grid; the extra condition hides inactive projects until relaxed.
    TdlgValikuList dlg(window.get(), nullptr, &target.field("VAIKIMPROJID"), "PROJID", projects, "Projekti valik");
    dlg.setFilterMode(true);
    dlg.setExtraCondition("ProjAktiivne='Y'");
    dlg.setFilterOffCaption("&Näita kõiki");
    dlg.show();
    EXPECT_TRUE(dlg.filterOff()->isVisible());
    EXPECT_EQ(dlg.filterOff()->text(), QStringLiteral("&Näita kõiki"));
    // With the extra condition in force, only the active project is in the data set. The button
    // removes the condition and then puts it back, so the count goes 1, 2, 1.
    EXPECT_EQ(projects->recordCount(), 1);
    dlg.filterOff()->click();
    EXPECT_EQ(projects->recordCount(), 2);
    dlg.grid()->setCurrentIndex(dlg.grid()->model()->index(1, 0)); // "Vana projekt"
    EXPECT_EQ(dlg.currentKeyText(), QStringLiteral("2"));
    // Row 1 holds key 2, which the condition hides. After the condition returns, the current row
    // has to be the one row still visible.
    dlg.filterOff()->click(); // the row is hidden again: the grid keeps a visible row
    EXPECT_EQ(projects->recordCount(), 1);
    dlg.filterOff()->click();
    dlg.grid()->setCurrentIndex(dlg.grid()->model()->index(0, 0));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Accepting on row 0 writes key 1 into the target field.
    EXPECT_EQ(target.field("VAIKIMPROJID").asInt(), 1);
    EXPECT_EQ(projects->recordCount(), 2); // closing left only the (empty) base condition
    target.cancel();

    // Into a text; a row without a key is refused.
    QString result = "2";
    // Here the key goes into a QString instead of a field. "2" positions the grid, and accepting
    // writes the current key back, so result stays "2".
    TdlgValikuList plain(window.get(), &result, nullptr, "PROJID", projects, "Projektid");
    plain.show();
    EXPECT_EQ(plain.currentKeyText(), QStringLiteral("2"));
    plain.accept();
    EXPECT_EQ(result, QStringLiteral("2"));
    data::DataSet empty(module->IBTransaction1(), "qTyhi");
    // One row whose key column is null. Accepting it is refused and the dialog stays open, so it
    // is rejected by hand.
    empty.setSelectSql("select cast(null as integer) as PROJID, 'tühi' as PROJNIMI from RDB$DATABASE");
    TdlgValikuList none(window.get(), &result, nullptr, "PROJID", &empty, "Tühi");
    none.show();
    none.accept();
    EXPECT_TRUE(none.isVisible());
    none.reject();
}

// QtUserInterface::selectRecord runs the same dialog modally, driven here through whenModal.
TEST_F(TfMainTest, WindowInterfaceShowsTheSelectionDialogForARecordChoice)
{
    QtUserInterface screen(window.get());
    data::DataSet *projects = module->dataSet("taProjektidL");
    data::RecordChoice choice;
    choice.caption = QStringLiteral("Projekti valik - Lumora-Contact");
    choice.dataSet = projects;
    choice.keyField = QStringLiteral("PROJID");
    // Key "2" belongs to the inactive project, which the extra condition hides. The dialog
    // therefore opens on the only visible row, key "1".
    choice.currentKey = QStringLiteral("2");
    choice.filterMode = true;
    choice.extraCondition = QStringLiteral("ProjAktiivne='Y'");
    choice.filterOffCaption = QStringLiteral("&Näita kõiki");

    // The current project is hidden by the condition, so the list opens on the visible one; the
    // person relaxes the condition, moves to the inactive project and takes it.
    QString seenCaption, keyOnShow;
    whenModal<TdlgValikuList>([&](TdlgValikuList *dlg) {
        seenCaption = dlg->windowTitle();
        keyOnShow = dlg->currentKeyText();
        dlg->filterOff()->click();
        dlg->grid()->setCurrentIndex(dlg->grid()->model()->index(1, 0));
        dlg->accept();
    });
    QString key;
    // The result is true and key holds the key of the accepted row. The data set is also left
    // positioned on that row, with PROJID 2.
    EXPECT_TRUE(screen.selectRecord(choice, key));
    EXPECT_EQ(seenCaption, choice.caption);
    EXPECT_EQ(keyOnShow, QStringLiteral("1"));
    EXPECT_EQ(key, QStringLiteral("2"));
    EXPECT_EQ(projects->field("PROJID").asInt(), 2);

    // Without conditions the list opens on the given key; closing the dialog takes nothing.
    choice.filterMode = false;
    choice.currentKey = QStringLiteral("1");
    // Closing with the title-bar close is not an accept. selectRecord returns false and key stays
    // as it was, empty here.
    whenModal<TdlgValikuList>([&](TdlgValikuList *dlg) {
        keyOnShow = dlg->currentKeyText();
        dlg->close();
    });
    key.clear();
    EXPECT_FALSE(screen.selectRecord(choice, key));
    EXPECT_EQ(keyOnShow, QStringLiteral("1"));
    EXPECT_TRUE(key.isEmpty());
}

// Closing the window asks for confirmation. Only after Yes are the preferences and the placement
// written into the user's USERSK settings text.
TEST_F(TfMainTest, ClosingAsksAndStoresTheSettings)
{
    // The settings text is built with ascii_char(10) line breaks. It holds a Preferences section
    // and an unrelated Other section, which must come through the save untouched.
    s_db->execute({"insert into USERSK (KASKOOD, NIVOO, AGENTKOOD, USERSETTINGS1) values ('Mari', 2, 7, "
                   "'[Preferences]' || ascii_char(10) || 'NewContactOpenClient=0' || ascii_char(10) || "
                   "'[Other]' || ascii_char(10) || 'Keep=yes' || ascii_char(10))"});
    const QString before = s_db->userSettings("Mari");
    QTemporaryDir dir;
    TdmUserSettings1 settings(dir.filePath("velkora1IB"), dir.path(), dir.filePath("registry.ini"));
    session.UserCode = QStringLiteral("Mari");
    // The log-in name may differ from the stored code in letter case.
    ASSERT_TRUE(settings.loadFromUser(module->IBTransaction1(), QStringLiteral("MARI")));
    window->setUserSettings(&settings);
    // The stored text has no MainWindow section yet, so there is no placement to restore.
    EXPECT_FALSE(window->restorePlacement());

    int stored = 0;
    window->onStoreSettings = [&] { ++stored; };
    window->show();
    window->setGeometry(QRect(40, 50, 900, 640));
    // Each trigger of a checkable action toggles it. The open-client option goes from its stored 0
    // to true.
    window->command("Kontaktiregistreerimiselavaklient1Click")->trigger();
    EXPECT_TRUE(session.NewContactOpenClient);
    // setChecked(true) followed by trigger() leaves the action unchecked, so the default agent
    // filter ends up false.
    window->command("Andmetelevaikimisiagendifilter1Click")->setChecked(true);
    window->command("Andmetelevaikimisiagendifilter1Click")->trigger();
    EXPECT_FALSE(session.DefaultAgentFilter);

    // Answered No, close() returns false. The window stays visible, onStoreSettings is not called
    // and the database text is unchanged.
    ui.expectQuestion("Kas soovite väljuda ?", "Lumora-Contact", Answer::No);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(s_db->userSettings("Mari"), before);

    // Answered Yes, settings are stored once. Both preferences are written as 1 and 0, and the
    // geometry 900x640 with Maximized=0. The Other section's Keep=yes is kept.
    ui.expectQuestion("Kas soovite väljuda ?", "Lumora-Contact", Answer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(stored, 1);
    const data::IniText row = data::IniText::parse(s_db->userSettings("Mari"));
    EXPECT_EQ(row.value("Preferences", "NewContactOpenClient"), QStringLiteral("1"));
    EXPECT_EQ(row.value("Preferences", "AndmeteleVaikimisiAgendiFilter"), QStringLiteral("0"));
    EXPECT_EQ(row.value("MainWindow", "Maximized"), QStringLiteral("0"));
    EXPECT_EQ(row.value("MainWindow", "Width"), QStringLiteral("900"));
    EXPECT_EQ(row.value("MainWindow", "Height"), QStringLiteral("640"));
    EXPECT_EQ(row.value("Other", "Keep"), QStringLiteral("yes"));

    // The next start of the same user puts the window back; maximised, it keeps the old normal size.
    TdmUserSettings1 next(dir.filePath("velkora1IB"), dir.path(), dir.filePath("registry.ini"));
    // Loaded again, this time in lower case, by a second window built on the same module and
    // session.
    ASSERT_TRUE(next.loadFromUser(module->IBTransaction1(), QStringLiteral("mari")));
    TfMain again(module.get(), &session, &ui);
    again.setUserSettings(&next);
    // restorePlacement returns true now, and the shown window takes the stored 900x640 size.
    ASSERT_TRUE(again.restorePlacement());
    again.show();
    EXPECT_EQ(again.size(), QSize(900, 640));
    // Closed while maximised, the window writes Maximized=1 but keeps Width at 900, its normal
    // size, not the maximised one.
    again.showMaximized();
    QApplication::processEvents();
    ui.expectQuestion("Kas soovite väljuda ?", "Lumora-Contact", Answer::Yes);
    EXPECT_TRUE(again.close());
    const data::IniText maximised = data::IniText::parse(s_db->userSettings("Mari"));
    EXPECT_EQ(maximised.value("MainWindow", "Maximized"), QStringLiteral("1"));
    EXPECT_EQ(maximised.value("MainWindow", "Width"), QStringLiteral("900"));
    // The row is removed because the database is shared with the other tests.
    s_db->execute({"delete from USERSK where KASKOOD = 'Mari'"});
}

// SYSDBA has no USERSK row, so loading fails. Closing must then write nothing: no new row for
// SYSDBA and no change to another user's row.
TEST_F(TfMainTest, OwnerWithoutRowClosesWithoutWritingAnyRow)
{
    s_db->execute({"insert into USERSK (KASKOOD, NIVOO, USERSETTINGS1) values ('JUHAN', 1, 'x=1')"});
    QTemporaryDir dir;
    TdmUserSettings1 settings(dir.filePath("velkora1IB"), dir.path(), dir.filePath("registry.ini"));
    session.UserCode = QStringLiteral("SYSDBA");
    EXPECT_FALSE(settings.loadFromUser(module->IBTransaction1(), session.UserCode));
    window->setUserSettings(&settings);
    window->show();
    ui.expectQuestion("Kas soovite väljuda ?", "Lumora-Contact", Answer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(s_db->userSettings("JUHAN"), QStringLiteral("x=1"));
    // "<no row>" is what the helper returns when no USERSK row has that code.
    EXPECT_EQ(s_db->userSettings("SYSDBA"), QStringLiteral("<no row>"));
    s_db->execute({"delete from USERSK where KASKOOD = 'JUHAN'"});
}

namespace {
// A child window of a kind of its own, as the registers are.
class SizedChild : public QWidget
{
    Q_OBJECT
public:
    // The preferred size gives the child its designed size of 300x200. Its class name is used in
    // the key "SizedChild.Width" under which its size is remembered.
    QSize sizeHint() const override { return {300, 200}; }
};
} // namespace

TEST(AboutBoxTest, VersionAddressesAndMessage)
{
    EXPECT_EQ(TAboutBox::versionText(1, 0, 0, 0), QStringLiteral("Version 1.0"));
    EXPECT_EQ(TAboutBox::versionText(2, 3, 4, 0), QStringLiteral("Version 2.3.4"));
    EXPECT_EQ(TAboutBox::versionText(2, 3, 0, 7), QStringLiteral("Version 2.3.0.7"));
    EXPECT_EQ(TAboutBox::versionLine(QStringLiteral("1.0")), QStringLiteral("Version 1.0  (19.01.2004)"));
    // mailTo keeps the display name in the address. Its non-ASCII letters are percent-encoded as
    // UTF-8, spaces become %20 and the angle brackets %3C and %3E.
    EXPECT_EQ(TAboutBox::mailTo(QStringLiteral("Müük Lumora <myyk@lumora.ee>")).toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:M%C3%BC%C3%BCk%20Lumora%20%3Cmyyk@lumora.ee%3E"));

    ScriptedUserInterface ui;
    // The Version label is read from the application version. It is reset at the end so that later
    // tests see none.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    // The text given to the box is shown once in a message titled "Programmist" when the box is
    // first shown.
    ui.expectMessage("Litsents aegub 31.12.2026", "Programmist");
    TAboutBox box(&ui, QStringLiteral("Litsents aegub 31.12.2026"));
    box.show();
    QApplication::processEvents();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Programmist"));
    EXPECT_EQ(box.findChild<QLabel *>("Version")->text(), QStringLiteral("Version 1.2.3  (19.01.2004)"));
    EXPECT_TRUE(box.findChild<QLabel *>("Sales")->text().contains(QStringLiteral("href=\"mailto:myyk@lumora.ee\"")));
    EXPECT_TRUE(box.findChild<QLabel *>("HomePage")->text().contains(QStringLiteral("https://www.lumora.ee")));
    QStringList rows;
    for (QLabel *l : box.findChildren<QLabel *>())
        rows << l->text();
    EXPECT_TRUE(rows.contains(QStringLiteral("Kasutajatugi:")));
    // Shown again, the box has nothing more to say.
    box.hide();
    box.show();
    QApplication::processEvents();
    QCoreApplication::setApplicationVersion(QString());
}

TEST_F(TfMainTest, AboutBoxOpensFromTheMenu)
{
    window->show();
    QString title;
    // whenModal runs the lambda once the about box becomes the modal dialog that the command
    // opens. The lambda accepts it, so trigger() returns.
    whenModal<TAboutBox>([&](TAboutBox *box) {
        title = box->windowTitle();
        box->accept();
    });
    window->command("Programmist1Click")->trigger();
    EXPECT_EQ(title, QStringLiteral("Programmist"));
}

// A child window with a button bar of its own, as the registers and reports have.
static QWidget *childWithBar(const QString &buttonText)
{
    // The bar's object name "panToolBar" is what the main window looks for. The button is named
    // after its text so the tests can find it with findChild.
    auto *child = new QWidget;
    auto *bar = new QWidget(child);
    bar->setObjectName(QStringLiteral("panToolBar"));
    auto *button = new QPushButton(buttonText, bar);
    button->setObjectName(buttonText);
    return child;
}

// The tool bar shows the button bar of the active child. The bar is taken out of the child, and it
// is replaced whenever activation changes.
TEST_F(TfMainTest, ToolBarShowsTheButtonBarOfTheActiveChild)
{
    window->show();
    EXPECT_EQ(window->activeButtonBar(), nullptr);
    QWidget *first = childWithBar(QStringLiteral("Esimene"));
    window->ShowChild(first);
    QApplication::processEvents();
    ASSERT_NE(window->activeButtonBar(), nullptr);
    EXPECT_NE(window->activeButtonBar()->findChild<QPushButton *>("Esimene"), nullptr);
    EXPECT_EQ(first->findChild<QWidget *>("panToolBar"), nullptr); // the bar moved to the main window

    QWidget *second = childWithBar(QStringLiteral("Teine"));
    window->ShowChild(second);
    QApplication::processEvents();
    ASSERT_NE(window->activeButtonBar(), nullptr);
    EXPECT_NE(window->activeButtonBar()->findChild<QPushButton *>("Teine"), nullptr);

    // A child without a bar leaves the tool bar's variable part empty.
    window->ShowChild(new QWidget);
    QApplication::processEvents();
    EXPECT_EQ(window->activeButtonBar(), nullptr);

    // Making the first child active again brings its bar back. Its bar was kept even while another
    // child was active.
    window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
    QApplication::processEvents();
    ASSERT_NE(window->activeButtonBar(), nullptr);
    EXPECT_NE(window->activeButtonBar()->findChild<QPushButton *>("Esimene"), nullptr);
    // Minimised, the active child shows no bar.
    first->parentWidget()->showMinimized();
    QApplication::processEvents();
    EXPECT_EQ(window->activeButtonBar(), nullptr);
    first->parentWidget()->showNormal();
    QApplication::processEvents();
    EXPECT_NE(window->activeButtonBar(), nullptr);

    // Closing a child takes its bar along.
    first->parentWidget()->close();
    // The window goes at the next turn of the event loop, its bar at the one after.
    for (int turn = 0; turn < 2; ++turn) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Only the closed child's button is gone. The second child's bar is still held by the main
    // window.
    EXPECT_EQ(window->findChild<QPushButton *>("Esimene"), nullptr);
    EXPECT_NE(window->findChild<QPushButton *>("Teine"), nullptr);
}

// The entries of "&Aknad" after its commands, as the person sees them when the menu opens.
static QStringList windowEntries(TfMain &window)
{
    // The menu is found by its object name. Emitting aboutToShow rebuilds the list of windows, as
    // happens when the user opens the menu.
    QMenu *menu = window.findChild<QMenu *>(QStringLiteral("&Aknad"));
    emit menu->aboutToShow();
    QStringList entries;
    bool afterCommands = false;
    // Everything after the first separator is a window entry. The checked entry, which is the
    // active window, gets " *".
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            afterCommands = true;
        else if (afterCommands)
            entries << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
    }
    return entries;
}

static QWidget *titledChild(const QString &title)
{
    auto *child = new SizedChild;
    child->setWindowTitle(title);
    return child;
}

// The "&Aknad" menu lists open children in the order they were opened. Entries are numbered from
// &1, and the active child is checked.
TEST_F(TfMainTest, WindowMenuListsTheChildWindowsThatAreOpen)
{
    window->show();
    EXPECT_TRUE(windowEntries(*window).isEmpty());
    QWidget *first = titledChild(QStringLiteral("Kliendid"));
    QWidget *second = titledChild(QStringLiteral("Riigid"));
    QWidget *third = titledChild(QStringLiteral("Ametid"));
    window->ShowChild(first);
    window->ShowChild(second);
    window->ShowChild(third);
    // The last child shown is the active one, so "&3 Ametid" carries the mark.
    EXPECT_EQ(windowEntries(*window), (QStringList{"&1 Kliendid", "&2 Riigid", "&3 Ametid *"}));

    // A window closed while another one stays active leaves the list.
    QPointer<QWidget> closed = second->parentWidget();
    closed->close();
    QTRY_VERIFY(closed.isNull());
    // The numbering closes up: Ametid moves from &3 to &2.
    EXPECT_EQ(windowEntries(*window), (QStringList{"&1 Kliendid", "&2 Ametid *"}));

    // An entry brings its window forward.
    QMenu *menu = window->findChild<QMenu *>(QStringLiteral("&Aknad"));
    emit menu->aboutToShow();
    // The window entries are the last actions. With two left, size - 2 is "&1 Kliendid", and
    // triggering it makes that subwindow active.
    menu->actions().at(menu->actions().size() - 2)->trigger();
    EXPECT_EQ(window->mdiArea()->activeSubWindow(), first->parentWidget());
    EXPECT_EQ(windowEntries(*window), (QStringList{"&1 Kliendid *", "&2 Ametid"}));
}

// Tiling arranges only the normal subwindows. The two minimised ones keep their geometry through
// both tilings and are placed only by ArrangeIcons.
TEST_F(TfMainTest, WindowsAreTiledInRowsOrColumnsAndIconsLinedUp)
{
    window->resize(1000, 800);
    window->show();
    // Geometries of subwindows are relative to the MDI area's viewport, so its width and height
    // are the reference.
    QWidget *area = window->mdiArea()->viewport();
    QList<QMdiSubWindow *> subs;
    for (const char *title : {"Kliendid", "Riigid", "Ametid", "Tooted"}) {
        window->ShowChild(titledChild(QString::fromLatin1(title)));
        subs << window->mdiArea()->activeSubWindow();
    }
    // Two of them are minimised; tiling leaves them where they are.
    subs[2]->showMinimized();
    subs[3]->showMinimized();
    QApplication::processEvents();
    const QRect icon2 = subs[2]->geometry(), icon3 = subs[3]->geometry();

    // Horizontally: one above the other, each as wide as the area.
    window->command("TileHoriz1Click")->trigger();
    QApplication::processEvents();
    // In horizontal tiling both normal windows start at the left and are as wide as the viewport.
    // The second starts at or below the bottom of the first.
    for (QMdiSubWindow *s : {subs[0], subs[1]}) {
        EXPECT_EQ(s->geometry().left(), 0);
        EXPECT_EQ(s->geometry().width(), area->width());
    }
    EXPECT_EQ(subs[0]->geometry().top(), 0);
    EXPECT_GE(subs[1]->geometry().top(), subs[0]->geometry().bottom());
    EXPECT_TRUE(subs[2]->isMinimized());
    EXPECT_EQ(subs[2]->geometry(), icon2);

    // Vertically: side by side, each as high as the area.
    window->command("TileVert1Click")->trigger();
    QApplication::processEvents();
    // In vertical tiling both start at the top and are as high as the viewport. The second starts
    // at or right of the first.
    for (QMdiSubWindow *s : {subs[0], subs[1]}) {
        EXPECT_EQ(s->geometry().top(), 0);
        EXPECT_EQ(s->geometry().height(), area->height());
    }
    EXPECT_EQ(subs[0]->geometry().left(), 0);
    EXPECT_GE(subs[1]->geometry().left(), subs[0]->geometry().right());
    EXPECT_EQ(subs[3]->geometry(), icon3);

    // Arranging the icons lines the minimised windows up along the bottom and touches no other.
    subs[2]->move(300, 120);
    subs[3]->move(40, 200);
    const QRect normal0 = subs[0]->geometry(), normal1 = subs[1]->geometry();
    window->command("ArrangeIcons1Click")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(subs[0]->geometry(), normal0);
    EXPECT_EQ(subs[1]->geometry(), normal1);
    EXPECT_TRUE(subs[2]->isMinimized());
    EXPECT_TRUE(subs[3]->isMinimized());
    // Both icons end on the viewport's last row, height - 1, placed edge to edge from the left. If
    // the first icon covers x 0 to w-1, the second starts at x w.
    EXPECT_EQ(subs[2]->geometry().bottom(), area->height() - 1);
    EXPECT_EQ(subs[3]->geometry().bottom(), area->height() - 1);
    EXPECT_EQ(subs[2]->geometry().left(), 0);
    EXPECT_EQ(subs[3]->geometry().left(), subs[2]->geometry().right() + 1);
}

// Child sizes are remembered per class under "Windows" in the user settings. A size is written
// when a child closes while not maximised.
TEST_F(TfMainTest, ChildWindowsReopenAtTheSizeTheyWereClosedAt)
{
    QTemporaryDir dir;
    TdmUserSettings1 settings(dir.filePath("velkora1IB"), dir.path(), dir.filePath("registry.ini"));
    settings.load(QString());
    window->setUserSettings(&settings);
    // The main window is larger than the enlarged child, so the child's size is not clipped by the
    // area.
    window->resize(1200, 900);
    window->show();

    auto *first = new SizedChild;
    window->ShowChild(first);
    QWidget *sub = first->parentWidget();
    const QSize designed = sub->size();
    sub->resize(designed + QSize(150, 90));
    sub->close();
    QApplication::processEvents();
    // Closing at 450x290 stores the designed width plus 150 under "SizedChild.Width".
    EXPECT_EQ(settings.ReadInteger("Windows", "SizedChild.Width", 0), designed.width() + 150);

    auto *second = new SizedChild;
    window->ShowChild(second);
    // A new child of the same class opens at the stored size, not at its designed one.
    EXPECT_EQ(second->parentWidget()->size(), designed + QSize(150, 90));
    // A maximised child leaves the remembered size alone.
    second->parentWidget()->showMaximized();
    second->parentWidget()->close();
    QApplication::processEvents();
    EXPECT_EQ(settings.ReadInteger("Windows", "SizedChild.Width", 0), designed.width() + 150);

    // "Nulli akende suuruste mälu" closes the children, and the next one opens at its designed size.
    auto *third = new SizedChild;
    window->ShowChild(third);
    // The reset command closes every child and removes the stored size. The next child opens at
    // its designed 300x200.
    window->command("Nulliakendesuurustemlu1Click")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(settings.hasSetting("Windows", "SizedChild.Width"));
    auto *fourth = new SizedChild;
    window->ShowChild(fourth);
    EXPECT_EQ(fourth->parentWidget()->size(), designed);

    // A child still open when the program ends counts as closed at its size.
    fourth->parentWidget()->resize(designed + QSize(10, 20));
    ui.expectQuestion("Kas soovite väljuda ?", "Lumora-Contact", Answer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(settings.ReadInteger("Windows", "SizedChild.Height", 0), designed.height() + 20);
    // The frame is taken apart (after this test) with a child in it and the settings already gone.
    window->ShowChild(new SizedChild);
}

// Macros are sent through DdeServer. Each request is a name=value line that reaches takeMacro. The
// window handles it when the event loop is idle, so every check waits with QTRY.
TEST_F(TfMainTest, MacrosFromOtherProgramsAreTakenWhenIdle)
{
    // The process id in the service name keeps test runs on one machine from sharing a socket.
    const QString service = QStringLiteral("velkora1IB-test-%1").arg(QCoreApplication::applicationPid());
    DdeServer server(service);
    ASSERT_TRUE(server.listen());
    QObject::connect(&server, &DdeServer::macroReceived, window.get(),
                     [this](const QString &name, int value) { window->takeMacro(name, value); });
    window->show();

    ASSERT_TRUE(DdeServer::send(service, "ShowClient=123"));
    QTRY_COMPARE_WITH_TIMEOUT(opened, QStringList{"OpenClientCard:123:0"}, 10000);
    // The pending client id is cleared once the card has been opened.
    EXPECT_EQ(window->PendingClientId, 0);

    // A value that is not a number opens nothing; other names are ignored.
    ASSERT_TRUE(DdeServer::send(service, "ShowClient=abc"));
    ASSERT_TRUE(DdeServer::send(service, "Unknown=5"));
    // A 10000-character request with no '=' is sent too. Like the two before it, it must open
    // nothing.
    ASSERT_TRUE(DdeServer::send(service, QString(10000, QLatin1Char('x'))));
    // Requests are taken in the order they come: once a later one is seen, the ones above were
    // handled and opened nothing.
    ASSERT_TRUE(DdeServer::send(service, "ShowClient=5"));
    QTRY_COMPARE_WITH_TIMEOUT(opened, (QStringList{"OpenClientCard:123:0", "OpenClientCard:5:0"}), 10000);
    opened.removeLast();

    // Only the first line of a request is taken. The project is set to 1, and ShowClient=9 on the
    // second line opens nothing.
    ASSERT_TRUE(DdeServer::send(service, "ActivateProject=1\nShowClient=9"));
    QTRY_COMPARE_WITH_TIMEOUT(session.ActiveProjectId, 1, 10000);
    EXPECT_EQ(opened.size(), 1); // only the first line counts
    // When project choice is not allowed, the ActivateProject macro has no effect, but the
    // ShowClient sent after it is still handled. The project stays 0.
    session.ProjectChoiceAllowed = false;
    window->ActivateProject(0);
    ASSERT_TRUE(DdeServer::send(service, "ActivateProject=1"));
    ASSERT_TRUE(DdeServer::send(service, "ShowClient=6"));
    QTRY_COMPARE_WITH_TIMEOUT(opened, (QStringList{"OpenClientCard:123:0", "OpenClientCard:6:0"}), 10000);
    opened.removeLast();
    EXPECT_EQ(session.ActiveProjectId, 0);

    // A request may arrive in pieces: it counts once the sender has hung up.
    {
        QLocalSocket sender;
        sender.connectToServer(DdeServer::socketName(service));
        ASSERT_TRUE(sender.waitForConnected(3000));
        // The raw request starts with the line "DdeServerConv1", followed by the macro, split here
        // in the middle of "ShowClient".
        sender.write("DdeServerConv1\nShow");
        ASSERT_TRUE(sender.waitForBytesWritten(3000));
        // The program has taken up the connection and read the first piece before the rest is sent.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The server has accepted the socket and read all of it. The request must still
                // wait, because it only counts once the sender disconnects.
                const auto taken = server.findChildren<QLocalSocket *>();
                return !taken.isEmpty() && taken.first()->bytesAvailable() == 0;
            },
            10000));
        QCoreApplication::processEvents();
        sender.write("Client=77\n");
        ASSERT_TRUE(sender.waitForBytesWritten(3000));
        sender.disconnectFromServer();
    }
    QTRY_COMPARE_WITH_TIMEOUT(opened, (QStringList{"OpenClientCard:123:0", "OpenClientCard:77:0"}), 10000);

    QString name;
    int value = -1;
    // parse reads the first line only. "ShowClient=42" gives the name and 42, and the second line
    // is ignored. Text without '=' returns false.
    EXPECT_TRUE(DdeServer::parse("ShowClient=42\nActivateProject=1", &name, &value));
    EXPECT_EQ(name, QStringLiteral("ShowClient"));
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(DdeServer::parse("no equals sign", &name, &value));
}

// Fields 0 to 3 are the user (read-only), the current password, the new one and its repetition.
TEST(ChangePasswordDialogTest, NewPasswordsMustMatch)
{
    ScriptedUserInterface ui;
    TdlgChangePassw dlg("MARI", &ui);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Kasutaja parooli muutmine"));
    EXPECT_EQ(dlg.field(0)->text(), QStringLiteral("MARI"));
    EXPECT_TRUE(dlg.field(0)->isReadOnly());
    dlg.show();
    dlg.field(1)->setText("vana");
    dlg.field(2)->setText("uus1");
    dlg.field(3)->setText("uus2");
    // The two new passwords differ. Answering Ok to the question keeps the dialog open so they can
    // be typed again.
    ui.expectQuestion("Vale parool ! Proovime veel ?", "Viga", Answer::Ok);
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible()); // back to the check field
    dlg.field(3)->setText("uus1");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.newPassword(), QStringLiteral("uus1"));
    EXPECT_EQ(dlg.currentPassword(), QStringLiteral("vana"));

    TdlgChangePassw other("MARI", &ui);
    other.show();
    other.field(2)->setText("a");
    other.field(3)->setText("b");
    // Answering Cancel instead ends the dialog as rejected.
    ui.expectQuestion("Vale parool ! Proovime veel ?", "Viga", Answer::Cancel);
    other.accept();
    EXPECT_EQ(other.result(), QDialog::Rejected);
}

// Return and keypad Enter move focus to the next field. Only Enter in the repetition field accepts
// the dialog.
TEST(ChangePasswordDialogTest, EnterMovesThroughTheFieldsAndOnlyTheLastTakesTheDialog)
{
    ScriptedUserInterface ui;
    TdlgChangePassw dlg("MARI", &ui);
    QStringList openAfterEnter;
    whenModal<TdlgChangePassw>([&](TdlgChangePassw *d) {
        // Enter with nothing typed yet: the new password must not become empty.
        QTest::keyClick(d->field(1), Qt::Key_Return);
        openAfterEnter << (d->isVisible() && d->focusWidget() == d->field(2) ? "new" : "closed");
        typeText(d->field(2), "uus");
        QTest::keyClick(d->field(2), Qt::Key_Enter, Qt::KeypadModifier);
        openAfterEnter << (d->isVisible() && d->focusWidget() == d->field(3) ? "check" : "closed");
        typeText(d->field(3), "uus");
        QTest::keyClick(d->field(3), Qt::Key_Return);
        if (d->isVisible())
            d->reject();
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(openAfterEnter, (QStringList{"new", "check"}));
    // No current password was typed, so it comes back empty while the new one is "uus".
    EXPECT_EQ(dlg.currentPassword(), QString());
    EXPECT_EQ(dlg.newPassword(), QStringLiteral("uus"));
}

// The login dialog's title is the caption followed by " - " and the application display name set
// here.
TEST(LoginDialogTest, EnterInTheNameMovesToThePasswordAndEnterThereIsOk)
{
    QApplication::setApplicationDisplayName(QStringLiteral("Lumora-Contact"));
    // The parent is null, so the dialog has no parent window.
    DialogCredentialsPrompt prompt(nullptr);
    QString title, afterName;
    whenModal<TdlgLogin>([&](TdlgLogin *d) {
        title = d->windowTitle();
        EXPECT_EQ(d->focusWidget(), d->userEdit());
        typeText(d->userEdit(), "mari");
        QTest::keyClick(d->userEdit(), Qt::Key_Return);
        afterName = d->isVisible() && d->focusWidget() == d->passwordEdit() ? "password" : "closed";
        typeText(d->passwordEdit(), "salajane");
        QTest::keyClick(d->passwordEdit(), Qt::Key_Return);
        if (d->isVisible())
            d->reject();
    });
    QString user, password;
    ASSERT_TRUE(prompt.askCredentials("Logi sisse", user, password));
    EXPECT_EQ(title, QStringLiteral("Logi sisse - Lumora-Contact"));
    EXPECT_EQ(afterName, QStringLiteral("password"));
    EXPECT_EQ(user, QStringLiteral("mari"));
    EXPECT_EQ(password, QStringLiteral("salajane"));

    // With the name given, the dialog opens in the password; Esc cancels.
    whenModal<TdlgLogin>([&](TdlgLogin *d) {
        afterName = d->focusWidget() == d->passwordEdit() ? "password" : "name";
        QTest::keyClick(d->passwordEdit(), Qt::Key_Escape);
    });
    // A name given beforehand makes the dialog open with focus in the password field. Esc cancels,
    // and askCredentials returns false.
    user = QStringLiteral("MARI");
    EXPECT_FALSE(prompt.askCredentials("Login as administrator", user, password));
    EXPECT_EQ(afterName, QStringLiteral("password"));
}

TEST(ErrorLogTest, LineFormatAndAppend)
{
    const QDateTime when(QDate(2026, 12, 9), QTime(14, 5, 6));
    // The format is day.month.year hour:minute:second, the class name, and the message with its
    // newline turned into a space. The form and control follow in brackets, then the SQL and
    // engine codes. Each line ends in "\r\n".
    EXPECT_EQ(ErrorLog::line(when, "EDatabaseError", "lock conflict\non no wait", "fKliendid", "gridKliendid",
                             qMakePair(-901, 335544345L)),
              QStringLiteral("09.12.2026 14:05:06 EDatabaseError: lock conflict on no wait( Form: 'fKliendid' Control: "
                             "'gridKliendid') SQLCode/IBErrorCode: -901/335544345\r\n"));
    // Without form, control or codes, the bracket part is just "()".
    EXPECT_EQ(ErrorLog::line(when, "EDataError", "'kaks' is not a valid integer value", QString(), QString(), std::nullopt),
              QStringLiteral("09.12.2026 14:05:06 EDataError: 'kaks' is not a valid integer value()\r\n"));

    QTemporaryDir dir;
    ErrorLog log(dir.filePath("velkora1IB.errorlog"));
    log.append(data::DataError("esimene"), "fMain", QString());
    log.append(fb::FbError(-901, 335544344, {335544344}, "I/O error"), QString(), "edDatabaseName");
    QFile f(log.fileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Two appended lines split on '\n' give three parts: two lines that end in '\r' and an empty
    // tail.
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith("EDataError: esimene( Form: 'fMain')\r"));
    // An FbError is logged under the class name EDatabaseError. Its SQL code and engine code are
    // taken from the error.
    EXPECT_TRUE(lines[1].endsWith("EDatabaseError: I/O error( Control: 'edDatabaseName') SQLCode/IBErrorCode: -901/335544344\r"));
    // The default log goes in the current directory: the program's base name plus ".errorlog". The
    // program's own folder is ignored.
    EXPECT_EQ(ErrorLog::defaultFileName("/opt/lumora/velkora1IB"), QDir::current().filePath("velkora1IB.errorlog"));
    // A log that cannot be written is ignored.
    ErrorLog("/nonexistent/dir/x.errorlog").append(data::DataError("x"), QString(), QString());
}

// A program of its own started offscreen with a runtime folder of its own: the lock and the socket
// live there, whatever $USER says.
struct InstanceEnvironment
{
    QTemporaryDir work;
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    // The runtime folder is made owner-only, as a runtime directory is expected to be. $USER is
    // removed so that only the user id can name the instance.
    InstanceEnvironment()
    {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.remove("USER");
    }
    // The instance's socket path: the base name with the numeric user id. Its lock file is the
    // same path plus ".lock".
    QString socket() const { return runtime.filePath(QStringLiteral("velkora1IB-%1").arg(::getuid())); }
    void start(QProcess &p, const QStringList &args) const
    {
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(work.path());
        // The program path comes from the VELKORA1_PROGRAM build definition.
        p.start(QStringLiteral(VELKORA1_PROGRAM), args);
    }
};

// Asks the process to end and waits 10 seconds. If it is still running, it is killed.
void stop(QProcess &p)
{
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

// A second start finds the first instance by its lock. It passes its macro to the first instance's
// socket and exits with code 1, while the first keeps running.
TEST(SecondInstanceTest, SecondStartHandsOverAndExitsWithOne)
{
    InstanceEnvironment e;
    QProcess first;
    e.start(first, {});
    ASSERT_TRUE(first.waitForStarted(5000));
    // It waits at its first question (no database is configured), listening for macros.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(e.socket()); }, 20000));
    QProcess second;
    // Who the user is comes from the user id, not from $USER.
    QProcessEnvironment otherName = e.env;
    otherName.insert("USER", QStringLiteral("someoneelse"));
    second.setProcessEnvironment(otherName);
    second.setWorkingDirectory(e.work.path());
    second.start(QStringLiteral(VELKORA1_PROGRAM), {"--dde", "ShowClient=123"});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(first.state(), QProcess::Running);

    // Asked to end, the first one goes the orderly way and takes its lock and its socket along.
    first.terminate();
    EXPECT_TRUE(first.waitForFinished(10000));
    // The first instance gets stop() only if it is still running after the wait. The checks below
    // then show whether it removed its lock and socket.
    if (first.state() != QProcess::NotRunning)
        stop(first);
    EXPECT_FALSE(QFile::exists(e.socket() + QStringLiteral(".lock")));
    EXPECT_FALSE(QFile::exists(e.socket()));
}

TEST(SecondInstanceTest, AHandoverThatFindsNoListenerSaysSo)
{
    InstanceEnvironment e;
    // A program holds the lock but answers no macro.
    QLockFile held(e.socket() + QStringLiteral(".lock"));
    ASSERT_TRUE(held.tryLock(0));
    QProcess second;
    e.start(second, {"--dde", "ShowClient=5"});
    ASSERT_TRUE(second.waitForStarted(5000));
    QByteArray said;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Standard error is read in pieces until "ei vasta" appears, so the text is built up
            // across polls.
            said += second.readAllStandardError();
            return said.contains("ei vasta");
        },
        20000))
        << said.toStdString();
    stop(second);
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen windows are set up before the QApplication exists. The display name is set because
    // window and dialog titles include it.
    useOffscreenWindows();
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Lumora-Contact"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "TfMainTest.moc"

// On the wizard's mapping page: the file's first column fills the name, the second the telephone.
void linkNameAndTelephone(TdlgTxtDataImpSetup *wizard)
{
    // The mapping page lists the file's columns in lbMappingSource and the target fields in
    // grMapping. Column 1 of grMapping holds each target's name.
    auto *sources = wizard->findChild<QListWidget *>(QStringLiteral("lbMappingSource"));
    auto *grid = wizard->findChild<QTableWidget *>(QStringLiteral("grMapping"));
    ASSERT_TRUE(sources && grid);
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString target = grid->item(row, 1) ? grid->item(row, 1)->text() : QString();
        // A target named Nimi takes source 0 and Telefon takes source 1. Other rows are skipped.
        // For example, a row whose target is "Telefon" is linked to the second column of the file.
        const int source = target == QLatin1String("Nimi") ? 0 : target == QLatin1String("Telefon") ? 1 : -1;
        if (source < 0)
            continue;
        sources->setCurrentRow(source);
        grid->setCurrentCell(row, 0);
        wizard->linkSelected();
    }
}

// The import commands of the menu go through the real wizard; while the import runs, no other
// command of the program starts.
TEST_F(TfMainTest, ImportCommandOpensTheWizardAndNothingElseStartsWhileItRuns)
{
    // The client list opened during the import comes from the real catalogue. Its absence
    // afterwards therefore means it was refused, not that it could not be made.
    window->windowFactory = [this](const QString &c) {
        return WindowCatalog::create(c, WindowContext{module.get(), &ui});
    };
    window->show();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kliendid.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A header line and two tab-separated clients with CR LF endings. The header becomes the
        // two source columns that the mapping page lists.
        f.write("Nimi\tTelefon\r\nImporditud Klient\t555 1234\r\nTeine Klient\t555 9876\r\n");
    }
    // The clients of the suite were written with their codes, past the generator.
    data::SqlStatement past(module->IBTransaction1());
    // The client code generator is moved on by 100, so codes given by the import do not collide
    // with the seeded clients 1 and 2.
    past.setSql(QStringLiteral("select gen_id(KLIENTK_KLIKOOD_GEN, 100) from RDB$DATABASE"));
    past.scalar();
    ui.expectQuestion(QStringLiteral("Klientide import\n\nKlassifikaatorit ei kasuta, kas ok ?"),
                      QStringLiteral("Klientide import"), data::UserInterface::Answer::Yes);
    bool wizardSeen = false;
    whenModal<TdlgTxtDataImpSetup>([&](TdlgTxtDataImpSetup *wizard) {
        wizardSeen = true;
        EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Klientide import"));
        wizard->setFileName(file);
        wizard->nextPage();
        ASSERT_EQ(wizard->findChild<QListWidget *>(QStringLiteral("lbMappingSource"))->count(), 2);
        linkNameAndTelephone(wizard);
        wizard->nextPage();
        wizard->accept();
    });
    // In the middle of the import the client list is asked for: it does not open.
    ui.onProgressUpdate = [this](const QString &) {
        EXPECT_TRUE(TdmImport1::Running());
        window->command(QStringLiteral("Kliendid1Click"))->trigger();
    };
    // The closing summary: 2 rows read, 2 added, none already there, none with errors.
    ui.expectMessage(QStringLiteral("Loetud ridu: 2, lisatud: 2, olemas: 0, vigaseid: 0"),
                     QStringLiteral("Klientide import"));
    window->command(QStringLiteral("KLiendid2Click"))->trigger();
    ui.onProgressUpdate = nullptr;
    EXPECT_TRUE(wizardSeen);
    // Every queued answer was used, the exit question included, and the import is over.
    EXPECT_TRUE(ui.allSeen());
    EXPECT_FALSE(TdmImport1::Running());
    EXPECT_EQ(window->openWindow(QStringLiteral("TfKliendidList")), nullptr);
    data::SqlStatement tel(module->IBTransaction1());
    tel.setSql(QStringLiteral("select KLITEL from KLIENTK where KLINIMI = 'Imporditud Klient'"));
    EXPECT_EQ(tel.scalar().toString(), QStringLiteral("555 1234"));
    // The imported rows are deleted and committed so that the other tests see only the seeded
    // clients.
    data::SqlStatement cleanup(module->IBTransaction1());
    cleanup.setSql(QStringLiteral("delete from KLIENTK where KLINIMI in ('Imporditud Klient', 'Teine Klient')"));
    cleanup.exec();
    module->IBTransaction1().commitRetaining();
}

// Pictures of the import as the person sees it, with the program's own dialogs: the wizard's pages
// with a real file, the progress window in the middle of the import and the closing summary. Run
// with --gtest_also_run_disabled_tests and VELKORA1_SHOTS=<folder>, under a real display (Xvfb).
TEST_F(TfMainTest, DISABLED_ImportScreenshots)
{
    const QString shots = qEnvironmentVariable("VELKORA1_SHOTS");
    ASSERT_FALSE(shots.isEmpty());
    QDir().mkpath(shots);
    // The real interface shows real dialogs, so a timer inspects the active modal widget every 30
    // ms and drives each one in turn.
    QtUserInterface real;
    data::TData1 data(&real, nullptr, &session);
    data.Database1Params() = s_db->params();
    data.Connect();
    TfMain main(&data, &session, &real);
    real.setParent(&main);
    data.setMainServices(&main);
    main.resize(1000, 700);
    main.show();
    data::SqlStatement past(data.IBTransaction1());
    past.setSql(QStringLiteral("select gen_id(KLIENTK_KLIKOOD_GEN, 100) from RDB$DATABASE"));
    past.scalar();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kliendid.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes = "Nimi\tTelefon\tLinn\r\n";
        // 3000 rows containing non-ASCII bytes, so the progress window stays on screen long enough
        // to be grabbed.
        for (int i = 1; i <= 3000; ++i)
            bytes += "P\xF5ltsamaa \xD5unapuu " + QByteArray::number(i) + " O\xDC\t+372 5" +
                     QByteArray::number(100000 + i) + "\tP\xF5ltsamaa\r\n";
        f.write(bytes);
    }
    bool progressShot = false;
    bool done = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // Each message box is answered Yes where it has that button, otherwise accepted. The
        // summary box is saved first, and seeing it marks the run done.
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (box->text().contains(QStringLiteral("Loetud ridu"))) {
                box->grab().save(shots + QStringLiteral("/import-summary.png"));
                done = true;
            }
            if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->accept();
        } else if (auto *wizard = qobject_cast<TdlgTxtDataImpSetup *>(modal)) {
            wizard->setFileName(file);
            QApplication::processEvents();
            QGuiApplication::primaryScreen()->grabWindow(0).save(shots + QStringLiteral("/import-wizard-1-screen.png"));
            wizard->grab().save(shots + QStringLiteral("/import-wizard-1.png"));
            wizard->nextPage();
            linkNameAndTelephone(wizard);
            QApplication::processEvents();
            wizard->grab().save(shots + QStringLiteral("/import-wizard-2.png"));
            wizard->nextPage();
            QApplication::processEvents();
            wizard->grab().save(shots + QStringLiteral("/import-wizard-3.png"));
            wizard->accept();
        } else if (auto *progress = qobject_cast<QProgressDialog *>(modal)) {
            // Only one progress picture is taken, once the label first reports rows read.
            if (!progressShot && progress->labelText().contains(QStringLiteral("Loetud: 1"))) {
                progressShot = true;
                QGuiApplication::primaryScreen()->grabWindow(0).save(shots +
                                                                     QStringLiteral("/import-progress-screen.png"));
                progress->grab().save(shots + QStringLiteral("/import-progress.png"));
            }
        }
    });
    driver.start(30);
    // trigger() returns only after the import and its dialogs are finished. Until then the timer,
    // which runs inside their event loops, does the work.
    main.command(QStringLiteral("KLiendid2Click"))->trigger();
    driver.stop();
    EXPECT_TRUE(progressShot);
    EXPECT_TRUE(done);
    data::SqlStatement cleanup(data.IBTransaction1());
    // Everything above the two seeded codes is deleted.
    cleanup.setSql(QStringLiteral("delete from KLIENTK where KLIKOOD > 2"));
    cleanup.exec();
    data.IBTransaction1().commitRetaining();
    // The window is a local here, so the exit question is switched off before it is destroyed.
    main.confirmClose = false;
}

// "Keele valik...": the languages offered, the one chosen applied to the open windows at once.
TEST_F(TfMainTest, ChosenLanguageIsAppliedToTheMainWindowAtOnce)
{
    QTemporaryDir dir;
    {
        QFile f(dir.filePath(QStringLiteral("english.lng")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A small language file with one caption translation for the clients command and one
        // message translation.
        f.write("[Language]\r\nName=English\r\n[Translations]\r\nTfMain.Kliendid1Click.Caption=&Clients\r\n"
                "[Messages]\r\nKliendid=Clients\r\n");
    }
    TLangModule1 lang({dir.path()});
    // The translator is a child of the window, so the window owns it and deletes it.
    new TjanLanguage(window.get(), lang);
    window->setLanguage(&lang);
    QStringList offered;
    // Collects each offered language, with "*" on the checked one. It then checks English, the
    // second item, and accepts.
    whenModal<TdlgSelectLanguage>([&offered](TdlgSelectLanguage *dlg) {
        for (int i = 0; i < dlg->list()->count(); ++i)
            offered << dlg->list()->item(i)->text() + (dlg->list()->item(i)->checkState() == Qt::Checked ? "*" : "");
        dlg->list()->item(1)->setCheckState(Qt::Checked);
        dlg->accept();
    });
    window->command(QStringLiteral("Loekeel1Click"))->trigger();
    EXPECT_EQ(offered, (QStringList{"Estonian (Eesti)*", "English"}));
    // The choice is applied at once: the menu caption and Translate both give the English text.
    EXPECT_EQ(window->command(QStringLiteral("Kliendid1Click"))->text(), QStringLiteral("&Clients"));
    EXPECT_EQ(Translate(QStringLiteral("Kliendid")), QStringLiteral("Clients"));
    // Estonian again: said to come back at the next start.
    whenModal<TdlgSelectLanguage>([](TdlgSelectLanguage *dlg) {
        // Checking Estonian clears English, so the list allows only one checked item.
        dlg->list()->item(0)->setCheckState(Qt::Checked);
        EXPECT_EQ(dlg->list()->item(1)->checkState(), Qt::Unchecked);
        dlg->accept();
    });
    ui.expectMessage(QStringLiteral("Originaalkeel taastatakse programmi järgmisel käivitamisel !"),
                     window->windowTitle());
    window->command(QStringLiteral("Loekeel1Click"))->trigger();
    // Loading the empty name puts the captions back in Estonian for the tests that follow.
    lang.LoadLanguage(QString());
    EXPECT_EQ(window->command(QStringLiteral("Kliendid1Click"))->text(), QStringLiteral("&Kliendid"));
}

// The template of the texts to translate: every window class the program has, and no name, so it is
// never offered as a language. With VELKORA1_TEMPLATE=<file> the template is also kept there.
TEST_F(TfMainTest, TheTemplateHoldsTheTextsOfEveryWindowClass)
{
    QTemporaryDir dir;
    TLangModule1 lang({dir.path()});
    const QString path = dir.filePath(QStringLiteral("language.lng"));
    const QString kept = qEnvironmentVariable("VELKORA1_TEMPLATE");
    // The guard copies the template out on scope exit whenever VELKORA1_TEMPLATE is set, even when
    // an assertion ends the test early.
    const auto keep = qScopeGuard([&] {
        if (!kept.isEmpty())
            QFile::copy(path, kept);
    });
    const QStringList classes = WindowCatalog::classNames();
    ASSERT_GE(classes.size(), 25);
    // Nothing beyond the database is asked: no message, no password.
    ASSERT_TRUE(LanguageTemplate::Write(lang, path, window.get(), WindowContext{module.get(), &ui}));
    EXPECT_TRUE(ui.shown().isEmpty()) << ui.shown().join(QLatin1Char('|')).toStdString();
    // A message passed through Translate before WriteTemplate ends up in the template's messages.
    Translate(QStringLiteral("Kas jätkame ?"));
    ASSERT_TRUE(lang.WriteTemplate());
    bool ok = false;
    const data::LanguageFile written = data::LanguageFile::load(path, &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(written.name().isEmpty());
    // Every catalogue class and TfMain must have at least one translation key that starts with
    // "<class>.".
    for (const QString &className : classes + QStringList{QStringLiteral("TfMain")}) {
        bool found = false;
        for (auto it = written.translations.cbegin(); it != written.translations.cend() && !found; ++it)
            found = it.key().startsWith(className + QLatin1Char('.'));
        EXPECT_TRUE(found) << className.toStdString();
    }
    EXPECT_EQ(written.translations.value(QStringLiteral("TfMain.Kliendid1Click.Caption")), QStringLiteral("&Kliendid"));
    EXPECT_TRUE(written.messages.contains(QStringLiteral("Kas jätkame ?")));
    // The folder holds only the template, and Languages() reports one entry.
    EXPECT_EQ(TLangModule1({dir.path()}).Languages().size(), 1);
}

// The English file the program ships names every command of the menus and every menu.
TEST_F(TfMainTest, TheShippedEnglishFileTranslatesEveryMenuCommandAndMenu)
{
    // The language folder the program ships, from the VELKORA1_LANG_DIR build definition.
    TLangModule1 lang({QStringLiteral(VELKORA1_LANG_DIR)});
    const auto languages = lang.Languages();
    ASSERT_EQ(languages.size(), 2);
    EXPECT_EQ(languages[1].name, QStringLiteral("English"));
    QHash<QObject *, QString> estonian;
    const QList<QAction *> actions = window->findChildren<QAction *>();
    // Collects the Estonian text of every named action that has text, and of every menu title. At
    // least 60 of them must be found.
    for (QAction *a : actions)
        if (!a->objectName().isEmpty() && !a->text().isEmpty())
            estonian.insert(a, a->text());
    const QList<QMenu *> menus = window->menuBar()->findChildren<QMenu *>();
    for (QMenu *m : menus)
        estonian.insert(m, m->title());
    ASSERT_GE(estonian.size(), 60);
    new TjanLanguage(window.get(), lang);
    ASSERT_TRUE(lang.LoadLanguage(QStringLiteral("english.lng")));
    for (auto it = estonian.cbegin(); it != estonian.cend(); ++it) {
        const QString now = qobject_cast<QAction *>(it.key()) ? qobject_cast<QAction *>(it.key())->text()
                                                              : qobject_cast<QMenu *>(it.key())->title();
        // After English is loaded, each collected text must differ from its Estonian one. The
        // object name says which was left unchanged.
        EXPECT_NE(now, it.value()) << it.key()->objectName().toStdString();
    }
    EXPECT_EQ(Translate(QStringLiteral("Kas jätkame ?")), QStringLiteral("Shall we go on?"));
    lang.LoadLanguage(QString());
    EXPECT_EQ(window->command(QStringLiteral("Kliendid1Click"))->text(), QStringLiteral("&Kliendid"));
}

// A picture of the main window with a client card after switching to English (run with
// --gtest_also_run_disabled_tests and VELKORA1_SHOTS=<folder>, under a real display).
TEST_F(TfMainTest, DISABLED_EnglishScreenshot)
{
    const QString shots = qEnvironmentVariable("VELKORA1_SHOTS");
    ASSERT_FALSE(shots.isEmpty());
    QDir().mkpath(shots);
    TLangModule1 lang({QStringLiteral(VELKORA1_LANG_DIR)});
    // Unlike the tests above, the translator is installed everywhere, so the client card opened
    // later is translated too.
    TjanLanguage::InstallEverywhere(lang, window.get());
    window->setLanguage(&lang);
    window->windowFactory = [this](const QString &c) {
        return WindowCatalog::create(c, WindowContext{module.get(), &ui});
    };
    window->clientCardFactory = [this](int code, int page) {
        return new TfKlientEdit(WindowContext{module.get(), &ui}, code, page);
    };
    window->resize(1100, 750);
    window->show();
    whenModal<TdlgSelectLanguage>([](TdlgSelectLanguage *dlg) {
        dlg->list()->item(1)->setCheckState(Qt::Checked);
        QApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("VELKORA1_SHOTS") +
                                                             QStringLiteral("/language-dialog.png"));
        dlg->accept();
    });
    window->command(QStringLiteral("Loekeel1Click"))->trigger();
    window->OpenClientCard(1, 0);
    // Events are processed for a while so that the card can finish opening before the screen is
    // grabbed.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
    QGuiApplication::primaryScreen()->grabWindow(0).save(shots + QStringLiteral("/english-main-card.png"));
    lang.LoadLanguage(QString());
    // Each child of the button-bar form kind gets CancelAll before the area closes every
    // subwindow.
    for (QMdiSubWindow *sub : window->mdiArea()->subWindowList())
        if (auto *child = qobject_cast<TfChildBtnBarForm01 *>(sub->widget()))
            child->CancelAll();
    window->mdiArea()->closeAllSubWindows();
}

// Estonian chosen in "Keele valik..." is a choice that counts: a new start with the same settings
// asks for no language, and a choice of English is kept the same way.
TEST_F(TfMainTest, ChoosingEstonianIsStoredSoTheNextStartAsksNothing)
{
    QTemporaryDir dir;
    TdmUserSettings1 settings(dir.filePath("velkora1IB"), dir.path(), dir.filePath("registry.ini"));
    window->setUserSettings(&settings);
    TLangModule1 lang({QStringLiteral(VELKORA1_LANG_DIR)});
    window->setLanguage(&lang);
    // Fresh settings carry no language, so a choice is needed.
    EXPECT_TRUE(lang.NeedsChoice(settings.CurrentLanguage()));
    whenModal<TdlgSelectLanguage>([](TdlgSelectLanguage *dlg) {
        dlg->list()->item(0)->setCheckState(Qt::Checked);
        dlg->accept();
    });
    ui.expectMessage(QStringLiteral("Originaalkeel taastatakse programmi järgmisel käivitamisel !"),
                     window->windowTitle());
    window->command(QStringLiteral("Loekeel1Click"))->trigger();
    // Choosing Estonian is stored as a choice. Settings read again from the same files report the
    // original language, so no choice is needed.
    EXPECT_FALSE(lang.NeedsChoice(settings.CurrentLanguage()));
    TdmUserSettings1 next(dir.filePath("velkora1IB"), dir.path(), dir.filePath("registry.ini"));
    EXPECT_EQ(next.DefaultLanguage(), QString::fromLatin1(TLangModule1::OriginalLanguage));
    EXPECT_FALSE(lang.NeedsChoice(next.CurrentLanguage()));

    whenModal<TdlgSelectLanguage>([](TdlgSelectLanguage *dlg) {
        // The dialog opens with the stored Estonian checked. Choosing English stores
        // "english.lng".
        EXPECT_EQ(dlg->list()->item(0)->checkState(), Qt::Checked);
        dlg->list()->item(1)->setCheckState(Qt::Checked);
        dlg->accept();
    });
    window->command(QStringLiteral("Loekeel1Click"))->trigger();
    TdmUserSettings1 third(dir.filePath("velkora1IB"), dir.path(), dir.filePath("registry.ini"));
    EXPECT_EQ(third.DefaultLanguage(), QStringLiteral("english.lng"));
    lang.LoadLanguage(QString());
    // The window drops its settings pointer here, because the settings object is a local and goes
    // before TearDown destroys the window.
    window->setUserSettings(nullptr);
}
