// The window of the external company register offscreen: the companies and their details, the filter
// panel read a moment after typing stops and shown again when the window opens again, the chosen
// telephones copied with Alt+A, and the main menu's command, on a synthetic register and an embedded
// database of our own.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "RecordingMain.h"
#include "SyntheticRegister.h"
#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "WindowDriver.h"
#include "app/TfMain.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "data/IniText.h"
#include "data/Session.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "extdb/ExtRegister.h"
#include "extdb/TdmExtPBk1.h"
#include "extdb/TfExtPhoneBK1.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "ui/TDBGrid.h"
#include "ui/TDBMemo.h"
#include "ui/TDynFilterDBCombo.h"
#include "ui/TDynFilterEdit.h"

using extdb::TdmExtPBk1;

namespace {

// 30 synthetic companies, and 1002 "O'Brien OÜ" in Tallinn with four telephones (two fixed, two
// mobile), two faxes, two fields of activity, a manager and notes.
SyntheticRegister &theRegister()
{
    // Built on the first call and kept for the rest of the run, so every test reads the same
    // register file. Company 1002 comes on top of the 30 synthetic ones, which is why an
    // unfiltered window shows 31 rows.
    static SyntheticRegister *r = new SyntheticRegister(
        30, {
                "insert into REGBAAS (ID, REGNR, NIMI, PIIRKOND_ID, AADRESS, POSTIINDEKS, ETTVORM_ID, JUHINIMI, "
                "JUHILIIK_ID, EMAIL, MARKUS) values (1002, '10001002', 'O''Brien OÜ', 1, 'Pikk 2', '10133', 1, "
                "'Mari Maasikas', 1, 'info@obrien.ee', 'Ostab kevadel, helistada hommikul')",
                "insert into TEL (ID, TEL) values (1002, '6000001')",
                "insert into TEL (ID, TEL) values (1002, '6000002')",
                "insert into MOBTEL (ID, MOBTEL) values (1002, '5000001')",
                "insert into MOBTEL (ID, MOBTEL) values (1002, '5000002')",
                "insert into FAKS (ID, FAKS) values (1002, '6100001')",
                "insert into FAKS (ID, FAKS) values (1002, '6100002')",
                "insert into TEGALAD (ID, TEGALA_ID) values (1002, 3)",
                "insert into TEGALAD (ID, TEGALA_ID) values (1002, 12)",
            });
    return *r;
}

// The own register: the places and legal forms the copy looks up, and the agent it is done as.
TempDatabase &ownDatabase()
{
    // The lambda runs once, on the first call. Every test of the process then connects to the same
    // own database, and its look-up rows are inserted only once.
    static TempDatabase *db = [] {
        auto *d = new TempDatabase(QStringLiteral("own.fdb"));
        // The agent with code 1 is the one SetUp puts in the session. Restarting both sequences
        // makes the client and contact-person codes the copy takes start from a known point.
        d->execute({
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGENTAKTIIVNE) values (1, 'Jüri', 'Agent', 'Y')",
            "insert into RIIK (RIIKID, RIIGINIMI) values (1, 'Eesti')",
            "insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (1, 'Tallinn', 1)",
            "insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (2, 'Tartu', 1)",
            "insert into OMVORM (OMANDIVORM, OMANDIVORMNIMI) values ('OÜ', 'Osaühing')",
            "insert into OMVORM (OMANDIVORM, OMANDIVORMNIMI) values ('AS', 'Aktsiaselts')",
            "insert into KAMETID (AMETID, AMET) values (1, 'Juhataja')",
            "alter sequence KLIENTK_KLIKOOD_GEN restart with 100",
            "alter sequence KLIKISIK_KLIKISIKKOOD_GEN restart with 100",
        });
        return d;
    }();
    return *db;
}

class ExtDbWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Filter values typed in one window come back when the window opens again. Clearing the
        // registry here keeps a test from starting on the filters an earlier test left.
        data::ClearFilterRegistry();
        // Agent code 1 matches the only row of AGENTK in the own database.
        session.Level = 3;
        session.AgentCode = 1;
        module = std::make_unique<data::TData1>(&ui, &mainWindow, &session);
        // The connection parameters must be in place before Connect, which opens the own database
        // with them.
        module->Database1Params() = ownDatabase().params();
        module->Connect();
        // The clients and their linked rows are emptied before each test, so a test sees only the
        // clients it copies itself.
        run(QStringLiteral("delete from KLIKISIK"));
        run(QStringLiteral("delete from KLIAGENT"));
        run(QStringLiteral("delete from KLIENTK"));
        // The ini file lives in the fixture's temporary folder. It is written before the data
        // module is built, so the module finds the register path as soon as it reads the file.
        ini = m_dir.filePath(QStringLiteral("velkora1IB.ini"));
        writeIni(theRegister().path());
        ext = std::make_unique<TdmExtPBk1>(*module);
        ext->setIniPath(ini);
    }
    void TearDown() override
    {
        // The observer may capture this fixture; clearing it first keeps a later prepare from
        // counting into a fixture that is gone.
        fb::Statement::setPrepareObserver({});
        // The window is destroyed before the data module it was built on, and that module before
        // the main data module it borrows.
        window.reset();
        ext.reset();
        module.reset();
        // Fails the test if a message the test said to expect was never shown.
        EXPECT_TRUE(ui.allSeen());
    }
    void writeIni(const QString &database)
    {
        // Only the database path and the user name are written. Rewriting the file between
        // attempts points the next open at another register.
        data::IniText text;
        text.setValue(QString::fromLatin1(TdmExtPBk1::Section), QStringLiteral("database"), database);
        text.setValue(QString::fromLatin1(TdmExtPBk1::Section), QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
        ASSERT_TRUE(text.save(ini));
    }
    void run(const QString &sql)
    {
        // The statement runs in the main data module's own transaction, the one the window and the
        // copy also use.
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        q.exec();
        // commitRetaining makes the change lasting but keeps the transaction open, so the module
        // can go on using it.
        module->IBTransaction1().commitRetaining();
    }
    QVariant one(const QString &sql)
    {
        // Returns the first column of the first row. The copy test uses it to read one field of
        // the new client.
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        return q.scalar();
    }
    // The window on the open register, shown and active, as the main window shows it.
    void openWindow()
    {
        // The companies must be open before the window is built, because the window takes the data
        // module by reference and shows its data set.
        ASSERT_TRUE(ext->OpenCompanies());
        window = std::make_unique<TfExtPhoneBK1>(WindowContext{module.get(), &ui}, *ext);
        window->show();
        // Shortcuts such as Alt+A and key clicks reach only the active window, so the test waits
        // until the window really is active.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void reopenWindow()
    {
        // The old window is destroyed before the new one is built, so the new window starts from
        // whatever the old one left in the filter registry.
        window.reset();
        openWindow();
    }
    data::DataSet &companies() { return *ext->taRegBaas(); }
    // The rows of the grid, all of them fetched as scrolling down would fetch them.
    static int rowsOf(QTableView *grid)
    {
        QAbstractItemModel *model = grid->model();
        // A model that loads rows in batches reports only what it has fetched so far. Fetching
        // until canFetchMore is false gives the full count, for example 31 for the unfiltered
        // register.
        while (model->canFetchMore(QModelIndex()))
            model->fetchMore(QModelIndex());
        return model->rowCount();
    }
    int shownCompanies() { return rowsOf(window->DBGrid1()); }
    QList<int> shownIds()
    {
        QList<int> ids;
        data::DataSet &c = companies();
        c.fetchAll();
        for (int r = 0; r < c.fetchedCount(); ++r)
            ids << c.valueAt(r, c.field(QStringLiteral("ID")).index()).toInt();
        return ids;
    }
    // The statements that read the companies from now on.
    void countCompanyReads()
    {
        // Counted at prepare time, once per statement text whose SQL reads REGBAAS in any letter
        // case. A filter change that rereads the companies therefore adds one.
        fb::Statement::setPrepareObserver([this](const QString &sql) {
            if (sql.contains(QStringLiteral("from REGBAAS"), Qt::CaseInsensitive))
                ++companyReads;
        });
    }
    // Typed into an edit of the panel at a person's pace, well inside the panel's delay.
    void typeSlowly(QLineEdit *edit, const QString &text)
    {
        // Each character is typed alone, 40 ms apart. The seven letters of "ettevõt" take about
        // 280 ms, so every key restarts the panel's delay before it runs out.
        edit->setFocus();
        for (const QChar ch : text) {
            typeText(edit, QString(ch));
            QTest::qWait(40);
        }
    }
    static QStringList headers(QTableView *grid)
    {
        QStringList shown;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                shown << grid->model()->headerData(c, Qt::Horizontal).toString();
        return shown;
    }
    static void choose(TDynFilterDBCombo *combo, const QString &text)
    {
        // As the user does it: the drop-down opened, then a row chosen.
        combo->showPopup();
        // setCurrentIndex alone does not emit activated; Qt emits it only for a user's choice. The
        // signal is raised by hand so the combo reacts as if clicked.
        combo->hidePopup();
        const int row = combo->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        combo->setCurrentIndex(row);
        emit combo->activated(row);
    }

    // Declared first, so it is destroyed last, after every member that may still use the ini file
    // or the error log kept in it.
    QTemporaryDir m_dir;
    QString ini;
    // Scripted answers to the program's messages. Any message a test expects but never gets fails
    // the test in TearDown.
    ScriptedUserInterface ui;
    // Records the client cards the program asks the main window to open, so the copy test can read
    // the new client's code.
    RecordingMain mainWindow;
    data::Session session;
    std::unique_ptr<data::TData1> module;
    std::unique_ptr<TdmExtPBk1> ext;
    std::unique_ptr<TfExtPhoneBK1> window;
    int companyReads = 0;
};

TEST_F(ExtDbWindowTest, OpensOnTheRegisterWithTheCompanyAndItsDetails)
{
    openWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Väline kliendibaas"));
    // 30 synthetic companies plus 1002.
    EXPECT_EQ(shownCompanies(), 31);
    const QStringList columns = headers(window->DBGrid1());
    EXPECT_TRUE(columns.contains(QStringLiteral("Firma nimi")));
    EXPECT_TRUE(columns.contains(QStringLiteral("OmV")));
    // What a person reads carries no column names of the register.
    for (const char *name : {"NIMI", "REGNR", "AADRESS", "MARKUS", "ID", "PIIRKOND_ID", "ETTVORM_ID", "TEL", "TELTYYP",
                             "FAKS", "TEGALA_ID", "TEGALANIMIL"}) {
        const QString raw = QString::fromLatin1(name);
        EXPECT_FALSE(columns.contains(raw)) << name;
        for (TDBGrid *g : {window->dbgTelefonid(), window->dbgFaksid(), window->dbgTegAlad()})
            EXPECT_FALSE(headers(g).contains(raw)) << name;
    }

    // Moving to 1002 is what makes the detail grids and the notes follow. processEvents lets the
    // signals that carry the move reach the widgets before they are read.
    ASSERT_TRUE(companies().locate(QStringLiteral("ID"), 1002));
    QApplication::processEvents();
    EXPECT_EQ(window->DBGrid1()->currentIndex().row(), companies().currentRow());
    // Company 1002 has four telephones: two from TEL and two from MOBTEL.
    EXPECT_EQ(window->dbgTelefonid()->model()->rowCount(), 4);
    EXPECT_EQ(headers(window->dbgTelefonid()), (QStringList{"Telefon", "Liik"}));
    // Of the four rows, the third is a mobile; its second column carries the type.
    EXPECT_EQ(window->dbgTelefonid()->model()->index(2, 1).data().toString(), QStringLiteral("mob"));
    EXPECT_EQ(window->dbgFaksid()->model()->rowCount(), 2);
    EXPECT_EQ(headers(window->dbgFaksid()), QStringList{"Faks"});
    EXPECT_EQ(window->dbgTegAlad()->model()->rowCount(), 2);
    EXPECT_EQ(headers(window->dbgTegAlad()), QStringList{"Tegevusala"});
    EXPECT_EQ(window->dbmMarkus()->toPlainText(), QStringLiteral("Ostab kevadel, helistada hommikul"));
    EXPECT_TRUE(window->dbmMarkus()->isReadOnly());
    // The tooltips give how many rows each grid lets the user choose for the copy: up to two
    // telephones and one fax.
    EXPECT_EQ(window->dbgTelefonid()->toolTip(), QStringLiteral("Valik: kuni 2"));
    EXPECT_EQ(window->dbgFaksid()->toolTip(), QStringLiteral("Valik: 1"));
    EXPECT_EQ(window->cbLisaJuht()->text(), QStringLiteral("Lisa firmajuht kontaktisikuna"));
    EXPECT_EQ(window->cbMarkused()->text(), QStringLiteral("Märkused:"));

    // The command in the window's menu and its bar, with its shortcut.
    auto *command = window->findChild<QAction *>(QStringLiteral("Lisaklienditabelisse1"));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), QStringLiteral("Lis&a klienditabelisse"));
    EXPECT_EQ(command->shortcut(), QKeySequence(QStringLiteral("Alt+A")));
    EXPECT_TRUE(window->windowMenu()->actions().contains(command));
    auto *button = window->buttonBar()->findChild<QToolButton *>(QStringLiteral("bLisaKlientidesse"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->defaultAction(), command);

    // The labels of the panel, whole.
    QStringList labels;
    // Every label under the window is collected, so each caption is checked whole rather than as
    // part of a longer text.
    for (QLabel *l : window->findChildren<QLabel *>())
        labels << l->text();
    for (const char *caption :
         {"Firma nimi:", "Aadress:", "EttevõtlusVorm:", "Piirkond:", "Telefon(id):", "Faks(id):", "Tegevusala(d):"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(caption))) << caption;
}

TEST_F(ExtDbWindowTest, SevenQuickKeysInTheNameReadTheCompaniesOnceAfterTypingStops)
{
    openWindow();
    // Counting starts only after the window is open, so the first read that filled the grid is not
    // counted.
    countCompanyReads();
    typeSlowly(window->dfeFirmaNimi(), QStringLiteral("ettevõt"));
    EXPECT_EQ(window->dfeFirmaNimi()->text(), QStringLiteral("ettevõt"));
    // Nothing while typing: the delay runs from the last key.
    EXPECT_EQ(companyReads, 0);
    // Waits up to three seconds for the one read. The further 800 ms wait then catches any second
    // read a late timer might start.
    EXPECT_TRUE(QTest::qWaitFor([&] { return companyReads == 1; }, 3000)) << companyReads;
    QTest::qWait(800);
    EXPECT_EQ(companyReads, 1);
    // "ettevõt" keeps the 30 synthetic companies and drops 1002, whose name does not contain it.
    EXPECT_EQ(shownCompanies(), 30);
    EXPECT_FALSE(shownIds().contains(1002));
}

TEST_F(ExtDbWindowTest, AnApostropheInTheNameFindsTheCompany)
{
    openWindow();
    // The apostrophe goes into the filter as typed. Finding exactly one company shows the quote
    // reached the query as part of the text.
    typeSlowly(window->dfeFirmaNimi(), QStringLiteral("o'brien"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownCompanies() == 1; }, 3000)) << shownCompanies();
    EXPECT_EQ(shownIds(), QList<int>{1002});
    EXPECT_EQ(companies().field(QStringLiteral("NIMI")).asString(), QStringLiteral("O'Brien OÜ"));
}

TEST_F(ExtDbWindowTest, AllFourFiltersComeBackWhenTheWindowOpensAgain)
{
    openWindow();
    typeSlowly(window->dfeFirmaNimi(), QStringLiteral("Ettevõte"));
    // The name filter is left to settle on its 30 companies before the address filter is typed, so
    // the two delays do not overlap.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownCompanies() == 30; }, 3000)) << shownCompanies();
    typeSlowly(window->dfeFirmaAadress(), QStringLiteral("tänav"));
    // There is no row count to wait for after the address, so a fixed 700 ms wait lets its delay
    // run out before the combos change.
    QTest::qWait(700);
    choose(window->dfdbcEttVorm(), QStringLiteral("AS"));
    choose(window->dfdbcPiirkond(), QStringLiteral("Tartu"));
    // Legal form 2 and region 2: the company 1 of the 30.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownCompanies() == 1; }, 3000)) << shownCompanies();
    EXPECT_EQ(shownIds(), QList<int>{1});

    // Closing is followed by a full rebuild in reopenWindow, so the values checked below can only
    // come from what was kept when the window went away.
    window->close();
    // Counting starts before the new window opens, so a needless reread of the companies on
    // opening would show up as one.
    countCompanyReads();
    reopenWindow();
    EXPECT_EQ(window->dfeFirmaNimi()->text(), QStringLiteral("Ettevõte"));
    EXPECT_EQ(window->dfeFirmaAadress()->text(), QStringLiteral("tänav"));
    EXPECT_EQ(window->dfdbcEttVorm()->currentText(), QStringLiteral("AS"));
    EXPECT_EQ(window->dfdbcPiirkond()->currentText(), QStringLiteral("Tartu"));
    EXPECT_EQ(shownCompanies(), 1);
    EXPECT_EQ(shownIds(), QList<int>{1});
    // The list as it was is not read again for nothing.
    EXPECT_EQ(companyReads, 0);

    // The region cleared: every company of the legal form (1, 9, 17, 25).
    window->dfdbcPiirkond()->setFocus();
    // Delete on the region combo clears its choice. Region 0 then stands for no region, leaving
    // only the legal form as a condition.
    QTest::keyClick(window->dfdbcPiirkond(), Qt::Key_Delete);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownCompanies() == 4; }, 3000)) << shownCompanies();
    EXPECT_EQ(ext->CurrentFilter().region, 0);
    EXPECT_EQ(ext->CurrentFilter().legalForm, 2);
}

TEST_F(ExtDbWindowTest, AltAWithTheThirdAndFirstOfFourTelephonesChosenCopiesThem)
{
    openWindow();
    ASSERT_TRUE(companies().locate(QStringLiteral("ID"), 1002));
    QApplication::processEvents();
    TDBGrid *phones = window->dbgTelefonid();
    ASSERT_EQ(phones->model()->rowCount(), 4);
    // As a person chooses them: the later row first, then the earlier one with Ctrl.
    for (int row : {3, 1}) {
        const QRect cell = phones->visualRect(phones->model()->index(row, 0));
        // A click outside the viewport would select nothing, so each row's cell must be visible
        // before it is clicked.
        ASSERT_TRUE(phones->viewport()->rect().contains(cell.center())) << row;
        QTest::mouseClick(phones->viewport(), Qt::LeftButton, row == 3 ? Qt::NoModifier : Qt::ControlModifier,
                          cell.center());
    }
    // The chosen rows come back sorted whatever order they were clicked in.
    EXPECT_EQ(window->copyOptions().selectedPhones, (QList<int>{1, 3}));
    // The second fax row is made current. Since the fax grid allows one choice, this row is the
    // fax that is copied.
    window->dbgFaksid()->setCurrentIndex(window->dbgFaksid()->model()->index(1, 0));
    window->cbMarkused()->setChecked(true);

    phones->setFocus();
    // The focus is on the telephone grid, so Alt+A has to reach the window-wide command through
    // its shortcut.
    pressKey(Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(mainWindow.openedCards.size(), 1);
    // The first item of the recorded pair is the code of the newly inserted client, which the
    // queries below use to find it.
    const int code = mainWindow.openedCards[0].first;
    const QString where = QStringLiteral(" from KLIENTK where KLIKOOD = %1").arg(code);
    EXPECT_EQ(one("select KLINIMI" + where).toString(), QStringLiteral("O'Brien OÜ"));
    // Telephone row 1 is the second fixed number, 6000002. Row 3 is the second mobile, 5000002.
    // The lower row goes to KLITEL and the higher one to KLITEL2.
    EXPECT_EQ(one("select KLITEL" + where).toString(), QStringLiteral("6000002"));
    EXPECT_EQ(one("select KLITEL2" + where).toString(), QStringLiteral("5000002"));
    EXPECT_EQ(one("select KLIFAX" + where).toString(), QStringLiteral("6100002"));
    // The notes are copied only because cbMarkused was checked above.
    EXPECT_EQ(one("select KLIKOMMENT" + where).toString(), QStringLiteral("Ostab kevadel, helistada hommikul"));
    // The manager was not asked for.
    EXPECT_EQ(one(QStringLiteral("select count(*) from KLIKISIK where KLIKOOD = %1").arg(code)).toInt(), 0);
}

class ExtDbMainWindowTest : public ExtDbWindowTest
{
protected:
    void SetUp() override
    {
        ExtDbWindowTest::SetUp();
        // The main window shares the fixture's data module, session and scripted interface, so the
        // messages it shows are checked the same way.
        main = std::make_unique<TfMain>(module.get(), &session, &ui);
        main->setExtRegisterIniPath(ini);
        main->resize(1200, 900);
        main->show();
        QApplication::setActiveWindow(main.get());
        // The register's reasons go to the program's error log in the current folder.
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    void TearDown() override
    {
        // Without this, closing the main window would ask for confirmation and use up a scripted
        // answer no test expects.
        main->confirmClose = false;
        main.reset();
        QDir::setCurrent(m_previousFolder);
        ExtDbWindowTest::TearDown();
    }
    QString errorLog() const
    {
        // The log is named after the test program's own file name, in the temporary folder. A
        // missing file reads as empty text.
        QFile f(m_dir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                               QStringLiteral(".errorlog")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    std::unique_ptr<TfMain> main;
    QString m_previousFolder;
};

TEST_F(ExtDbMainWindowTest, TheMenuCommandOpensTheWindowOnceAndBringsItForward)
{
    QAction *command = main->command(QStringLiteral("Vlinekliendibaas1Click"));
    ASSERT_NE(command, nullptr);
    command->trigger();
    // Looked up by class name, so the check does not rely on how the command built the window.
    auto *opened = qobject_cast<TfExtPhoneBK1 *>(main->openWindow(QStringLiteral("TfExtPhoneBK1")));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget(), opened);
    EXPECT_EQ(rowsOf(opened->DBGrid1()), 31);
    // A second trigger must bring the existing window forward rather than open another, so there
    // is still one subwindow and the same object.
    command->trigger();
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main->openWindow(QStringLiteral("TfExtPhoneBK1")), opened);
    EXPECT_TRUE(errorLog().isEmpty());
}

TEST_F(ExtDbMainWindowTest, ARegisterThatCannotBeOpenedOpensNoWindowAndIsLogged)
{
    // The file does not exist in the temporary folder, so opening the register fails.
    writeIni(m_dir.filePath(QStringLiteral("puudub.fdb")));
    // The message with this text and title must be shown once, or TearDown fails.
    ui.expectMessage(QStringLiteral("Väline kliendibaas installeerimata"), QStringLiteral("Väline kliendibaas"));
    main->command(QStringLiteral("Vlinekliendibaas1Click"))->trigger();
    EXPECT_EQ(main->openWindow(QStringLiteral("TfExtPhoneBK1")), nullptr);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(errorLog().contains(QStringLiteral("TfExtPhoneBK1"))) << errorLog().toStdString();

    // Once the register is there, the same command opens it.
    writeIni(theRegister().path());
    main->command(QStringLiteral("Vlinekliendibaas1Click"))->trigger();
    EXPECT_NE(main->openWindow(QStringLiteral("TfExtPhoneBK1")), nullptr);
}

// The window under a real display, for a person to look at: run with --gtest_also_run_disabled_tests
// and VELKORA1_SHOTS=<folder>.
TEST_F(ExtDbMainWindowTest, DISABLED_Screenshot)
{
    const QString shots = qEnvironmentVariable("VELKORA1_SHOTS");
    // Screenshots need a target folder; without the variable the test stops here instead of
    // writing somewhere unknown.
    ASSERT_FALSE(shots.isEmpty());
    QDir().mkpath(shots);
    main->command(QStringLiteral("Vlinekliendibaas1Click"))->trigger();
    auto *opened = qobject_cast<TfExtPhoneBK1 *>(main->openWindow(QStringLiteral("TfExtPhoneBK1")));
    ASSERT_NE(opened, nullptr);
    // One letter is typed so the saved image shows the panel in use. The 800 ms wait lets the
    // filter apply before the image is taken.
    typeSlowly(opened->dfeFirmaNimi(), QStringLiteral("e"));
    QTest::qWait(800);
    ASSERT_TRUE(opened->dataSet()->locate(QStringLiteral("ID"), 1002));
    TDBGrid *phones = opened->dbgTelefonid();
    // Rows 0 and 2 are chosen through the selection model directly, since only the picture matters
    // here and not the mouse path.
    phones->selectionModel()->select(phones->model()->index(0, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    phones->selectionModel()->select(phones->model()->index(2, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    opened->cbLisaJuht()->setChecked(true);
    QTest::qWait(300);
    main->grab().save(shots + QStringLiteral("/extdb-main.png"));
    opened->grab().save(shots + QStringLiteral("/extdb-window.png"));
    // The columns further right, with their captions.
    opened->DBGrid1()->horizontalScrollBar()->setValue(opened->DBGrid1()->horizontalScrollBar()->maximum());
    QTest::qWait(100);
    opened->grab().save(shots + QStringLiteral("/extdb-window-right.png"));
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenWindows();
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Lumora-Contact"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
