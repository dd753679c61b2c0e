// The window framework on real windows offscreen: the two register windows opened from the main
// menu, and a list window over the demo clients with a filter panel.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "WindowDriver.h"
#include "data/TdmUserSettings1.h"
#include "app/TfMain.h"
#include "app/WindowCatalog.h"
#include "data/DataSet.h"
#include "data/DemoData.h"
#include "data/DataSource.h"
#include "data/FieldTextRules.h"
#include "data/FilterBuilder.h"
#include "data/SqlHelpers.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "reference/TfAmetid.h"
#include "reference/TfPyhad.h"
#include "reference/TfOmandiVormid.h"
#include "ui/DataSetModel.h"
#include "ui/DateRange.h"
#include "ui/TDBCheckBox.h"
#include "ui/TDBEdit.h"
#include "ui/TDBEditBtn.h"
#include "ui/TDBGrid.h"
#include "ui/TDBValComboBox.h"
#include "ui/THDBNavigator.h"
#include "ui/TDynFilterEdit.h"
#include "ui/TfDataListForm1.h"
#include "ui/TfQuickSearch.h"
#include "ui/TdlgSelectTableCols.h"

using Answer = data::UserInterface::Answer;

namespace {

// The question asked before unsaved changes can be dropped. Tests queue it on the scripted
// interface together with the answer to give.
const char *const SaveQuestion = "Andmeid on muudetud!\nKas salvestada ?";

// Each test gets its own data module on the demo database, user settings kept in a temporary
// directory, and a shown main window of 1100 by 800.
class FrameworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Filters registered by an earlier test are cleared, so each test starts without them.
        data::ClearFilterRegistry();
        // Level 5 lets the default session reach every command. Tests that check refusals lower
        // it.
        session.Level = 5;
        session.AgentCode = 0;
        module = std::make_unique<data::TData1>(&ui, nullptr, &session);
        module->Database1Params() = TempDatabase::demo().params();
        // The demo database's parameters must be in place before Connect.
        module->Connect();
        settings = std::make_unique<TdmUserSettings1>(dir.filePath("velkora1IB"), dir.path(), dir.filePath("registry.ini"));
        settings->load(QString());
        // The main window is built after the module and the settings and is then linked back to
        // both.
        main = std::make_unique<TfMain>(module.get(), &session, &ui);
        module->setMainServices(main.get());
        main->setUserSettings(settings.get());
        // Commands open their windows through WindowCatalog, which gets this test's module and
        // scripted interface.
        main->windowFactory = [this](const QString &c) { return WindowCatalog::create(c, WindowContext{module.get(), &ui}); };
        main->resize(1100, 800);
        main->show();
    }
    void TearDown() override
    {
        // Nothing to tear down if SetUp failed before the main window was made.
        if (!main)
            return;
        // confirmClose is turned off, and each child's CancelAll drops its pending edits, so no
        // question blocks the teardown.
        main->confirmClose = false;
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            if (auto *child = qobject_cast<TfChildBtnBarForm01 *>(sub->widget()))
                child->CancelAll();
        // The main window and its child windows are destroyed before the module they were made
        // with.
        main.reset();
        module.reset();
    }
    // Runs a scalar query in the module's own transaction and returns it as a 64-bit count.
    qint64 count(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        return q.scalar().toLongLong();
    }
    // Triggers the main window's command by its handler name and processes events so the new or
    // raised sub-window becomes active. Returns its widget cast to T, or null when no sub-window
    // is active or its widget is of another type.
    template <typename T> T *open(const char *handler)
    {
        main->command(QString::fromLatin1(handler))->trigger();
        QApplication::processEvents();
        return qobject_cast<T *>(main->mdiArea()->activeSubWindow() ? main->mdiArea()->activeSubWindow()->widget() : nullptr);
    }
    // Finds a window's action by its object name, or null if it has none.
    QAction *windowCommand(QWidget *w, const char *name) { return w->findChild<QAction *>(QString::fromLatin1(name)); }

    // Declared first, so it is destroyed last, after the settings that keep their files in it.
    QTemporaryDir dir;
    ScriptedUserInterface ui;
    data::Session session;
    std::unique_ptr<data::TData1> module;
    std::unique_ptr<TdmUserSettings1> settings;
    std::unique_ptr<TfMain> main;
};

TEST_F(FrameworkTest, RegisterWindowsOpenOnceWithTheirBarAndMenu)
{
    auto *holidays = open<TfPyhad>("Riigiphad1Click");
    ASSERT_NE(holidays, nullptr);
    EXPECT_EQ(holidays->windowTitle(), QStringLiteral("Riigipühad"));
    // Opening a register makes its button bar the main window's active bar and adds the
    // active-window menu.
    EXPECT_EQ(main->activeButtonBar(), holidays->buttonBar());
    EXPECT_TRUE(main->menuTitles().contains(QStringLiteral("Aktii&vne aken")));
    EXPECT_EQ(holidays->DBGrid2()->dataModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Kuupäev"));

    auto *positions = open<TfAmetid>("Ametid1Click");
    ASSERT_NE(positions, nullptr);
    EXPECT_EQ(main->activeButtonBar(), positions->buttonBar());
    // The positions register keeps its copy button hidden.
    EXPECT_TRUE(positions->bKoopia()->isHidden());
    // A second command brings the first window forward instead of opening another.
    EXPECT_EQ(open<TfPyhad>("Riigiphad1Click"), holidays);
    // Repeating the command left the count of sub-windows at two.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);
    // The raised window's bar is active again.
    EXPECT_EQ(main->activeButtonBar(), holidays->buttonBar());
    // Minimised, it shows no bar and its menu goes when another window is active.
    holidays->parentWidget()->showMinimized();
    QApplication::processEvents();
    // A minimised window gives the main window no active bar.
    EXPECT_EQ(main->activeButtonBar(), nullptr);

    // Closed, the next command opens a new one.
    holidays->parentWidget()->showNormal();
    // QPointer turns null once the widget is deleted, which shows that closing really destroyed
    // it.
    QPointer<TfPyhad> gone = holidays;
    holidays->parentWidget()->close();
    // Closing only schedules the deletion. Sending the pending DeferredDelete events carries it
    // out before the checks.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(gone.isNull());
    // openWindow finds no window of that class once it is gone, so the next command must create
    // one.
    EXPECT_EQ(main->openWindow("TfPyhad"), nullptr);
    auto *again = open<TfPyhad>("Riigiphad1Click");
    ASSERT_NE(again, nullptr);
}

TEST_F(FrameworkTest, SizesAreKeptPerClassAndOneThatNoLongerFitsOpensTopLeft)
{
    auto *holidays = open<TfPyhad>("Riigiphad1Click");
    ASSERT_NE(holidays, nullptr);
    QWidget *sub = holidays->parentWidget();
    // The sub-window is moved and resized, then closed so that its geometry is stored under its
    // class name.
    sub->move(40, 30);
    sub->resize(500, 350);
    sub->close();
    QApplication::processEvents();
    // The width is stored in the "Windows" section under "TfPyhad.Width".
    EXPECT_EQ(settings->ReadInteger("Windows", "TfPyhad.Width", 0), 500);
    auto *reopened = open<TfPyhad>("Riigiphad1Click");
    ASSERT_NE(reopened, nullptr);
    // The reopened window takes the stored size.
    EXPECT_EQ(reopened->parentWidget()->size(), QSize(500, 350));
    reopened->parentWidget()->close();
    QApplication::processEvents();

    // Remembered larger than the main area now is: it opens at the top left with that size.
    settings->WriteInteger("Windows", "TfPyhad.Width", 2000);
    // A stored width of 2000 is larger than the main area of a 1100-wide main window, so the
    // window is placed at (0, 0) but keeps that width.
    auto *tooWide = open<TfPyhad>("Riigiphad1Click");
    ASSERT_NE(tooWide, nullptr);
    EXPECT_EQ(tooWide->parentWidget()->pos(), QPoint(0, 0));
    EXPECT_EQ(tooWide->parentWidget()->width(), 2000);
    tooWide->parentWidget()->close();
    QApplication::processEvents();

    // Never given a size by the user but made larger than the main area: it opens within the area.
    settings->ForgetChildSizes();
    auto *designed = new TfPyhad(WindowContext{module.get(), &ui});
    designed->resize(4000, 3000);
    main->ShowChild(designed);
    const QSize room = main->mdiArea()->viewport()->size();
    EXPECT_LE(designed->parentWidget()->width(), room.width());
    EXPECT_LE(designed->parentWidget()->height(), room.height());
    designed->parentWidget()->close();
    QApplication::processEvents();
}

TEST_F(FrameworkTest, AltShortcutTypedInAnEditSavesWhatWasTypedAndTypesNothing)
{
    auto *holidays = open<TfPyhad>("Riigiphad1Click");
    ASSERT_NE(holidays, nullptr);
    // The new-record command starts an insert, with events processed so the record tab and focus
    // settle.
    windowCommand(holidays, "Uuskirje1")->trigger();
    QApplication::processEvents();
    // The date is typed with dashes, and the name is typed into the focused edit without being
    // pushed into its field.
    replaceText(holidays->edKuupaev(), "17-06-2027");
    holidays->edPyhaNimi()->setFocus();
    typeText(holidays->edPyhaNimi(), "Kesksuvi");
    // Alt+S as the user presses it: to the edit that has the focus, offered as a shortcut first.
    QWidget *focused = QApplication::focusWidget();
    ASSERT_EQ(focused, holidays->edPyhaNimi());
    // The key reaches the edit the way Qt delivers it. If the edit does not claim the
    // ShortcutOverride, a key click takes the shortcut path; if it does, a plain press and release
    // go to the edit.
    QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    QApplication::sendEvent(focused, &over);
    if (!over.isAccepted())
        QTest::keyClick(focused, Qt::Key_S, Qt::AltModifier);
    else {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
        QApplication::sendEvent(focused, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
        QApplication::sendEvent(focused, &release);
    }
    // Either way the row is saved with the typed name, the edit gains no 's', and the dataset is
    // back in Browse.
    EXPECT_EQ(count("select count(*) from PYHAD where KUUPAEV = '17.06.2027' and PYHANIMI = 'Kesksuvi'"), 1);
    EXPECT_EQ(holidays->edPyhaNimi()->text(), QStringLiteral("Kesksuvi"));
    EXPECT_EQ(holidays->dataSet()->state(), data::DataSet::State::Browse);
}

TEST_F(FrameworkTest, NavigatorButtonsTakeWhatIsStillBeingTyped)
{
    auto *holidays = open<TfPyhad>("Riigiphad1Click");
    ASSERT_NE(holidays, nullptr);
    THDBNavigator *nav = holidays->HDBNavigator0();
    data::DataSet &ds = *holidays->dataSet();
    // Reads the stored name for a date through the module's transaction, so each check sees what
    // the navigator posted.
    const auto nameInDatabase = [this](const char *date) {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(QStringLiteral("select PYHANIMI from PYHAD where KUUPAEV = '%1'").arg(QString::fromLatin1(date)));
        return q.scalar().toString();
    };
    // A new row typed and posted with the navigator's tick, the name still in its edit.
    QTest::mouseClick(nav->button(THDBNavigator::Insert), Qt::LeftButton);
    ASSERT_EQ(ds.state(), data::DataSet::State::Insert);
    // Tab 1 holds the record's edits.
    holidays->APageControl1()->setCurrentIndex(1);
    replaceText(holidays->edKuupaev(), "03-07-2027");
    // updateRecord pushes the date into its field. The name stays only in its focused edit, which
    // Post must pick up.
    holidays->edKuupaev()->updateRecord();
    holidays->edPyhaNimi()->setFocus();
    typeText(holidays->edPyhaNimi(), "Navipäev");
    ASSERT_TRUE(holidays->edPyhaNimi()->hasFocus());
    QTest::mouseClick(nav->button(THDBNavigator::Post), Qt::LeftButton);
    EXPECT_EQ(ds.state(), data::DataSet::State::Browse);
    EXPECT_EQ(nameInDatabase("03.07.2027"), QStringLiteral("Navipäev"));

    // A change typed and then left by moving to another row is saved, not dropped.
    holidays->APageControl1()->setCurrentIndex(1);
    holidays->edPyhaNimi()->setFocus();
    // Returns to the posted row and types " 2" after the name without pushing it into the field.
    ASSERT_TRUE(ds.locate("PYHANIMI", QStringLiteral("Navipäev")));
    typeText(holidays->edPyhaNimi(), " 2");
    const int row = ds.currentRow();
    // The move goes to the prior row, or to the next one when the current row is 0, so a move is
    // possible in either case.
    const int to = row > 0 ? THDBNavigator::Prior : THDBNavigator::Next;
    QTest::mouseClick(nav->button(to), Qt::LeftButton);
    EXPECT_NE(ds.currentRow(), row);
    EXPECT_EQ(nameInDatabase("03.07.2027"), QStringLiteral("Navipäev 2"));

    // Refreshing asks about the change, and saving it saves what is in the edit.
    ASSERT_TRUE(ds.locate("PYHANIMI", QStringLiteral("Navipäev 2")));
    holidays->edPyhaNimi()->setFocus();
    typeText(holidays->edPyhaNimi(), "3");
    // Answering Yes to the save question makes refresh save the text still in the edit before it
    // reloads.
    ui.expectQuestion(QString::fromUtf8(SaveQuestion), holidays->windowTitle(), Answer::Yes);
    QTest::mouseClick(nav->button(THDBNavigator::Refresh), Qt::LeftButton);
    // After the refresh the row is found under the name with "3" appended, in the database and in
    // the edit.
    ASSERT_TRUE(ds.locate("PYHANIMI", QStringLiteral("Navipäev 23")));
    EXPECT_EQ(nameInDatabase("03.07.2027"), QStringLiteral("Navipäev 23"));
    EXPECT_EQ(holidays->edPyhaNimi()->text(), QStringLiteral("Navipäev 23"));
}

TEST_F(FrameworkTest, NavigatorInsertPutsTheNewRowAtTheEndOfTheList)
{
    auto *holidays = open<TfPyhad>("Riigiphad1Click");
    ASSERT_NE(holidays, nullptr);
    data::DataSet &ds = *holidays->dataSet();
    // Everything is fetched first so that recordCount counts all the rows.
    ds.fetchAll();
    const int rows = ds.recordCount();
    ASSERT_GE(rows, 2);
    ds.first();
    // The insert is started from the first row.
    QTest::mouseClick(holidays->HDBNavigator0()->button(THDBNavigator::Insert), Qt::LeftButton);
    ASSERT_EQ(ds.state(), data::DataSet::State::Insert);
    EXPECT_EQ(ds.recordCount(), rows + 1);
    // The new row sits at index rows, the end of the list, even though the first row was current.
    EXPECT_EQ(ds.currentRow(), rows);
    // CancelAll drops the insert and removes its row again.
    holidays->CancelAll();
    EXPECT_EQ(ds.recordCount(), rows);
}

TEST_F(FrameworkTest, SecondHolidayOnADateIsRefusedInEstonian)
{
    auto *holidays = open<TfPyhad>("Riigiphad1Click");
    ASSERT_NE(holidays, nullptr);
    data::DataSet &ds = *holidays->dataSet();
    // The current row's date is one that already has a holiday.
    const QDate taken = ds.field(QStringLiteral("KUUPAEV")).asDate();
    ASSERT_TRUE(taken.isValid());
    QTest::mouseClick(holidays->HDBNavigator0()->button(THDBNavigator::Insert), Qt::LeftButton);
    ASSERT_EQ(ds.state(), data::DataSet::State::Insert);
    ds.field(QStringLiteral("KUUPAEV")).setValue(taken);
    ds.field(QStringLiteral("PYHANIMI")).setText(QStringLiteral("Teine puha"));
    // The refusal is expected as a message under the main window's title. After it the dataset
    // stays in Insert and nothing is saved.
    ui.expectMessage("Sellel kuupäeval on riigipüha juba olemas.", main->windowTitle());
    QTest::mouseClick(holidays->HDBNavigator0()->button(THDBNavigator::Post), Qt::LeftButton);
    EXPECT_EQ(ds.state(), data::DataSet::State::Insert);
    EXPECT_EQ(count(QStringLiteral("select count(*) from PYHAD where PYHANIMI = 'Teine puha'")), 0);
}

TEST_F(FrameworkTest, CommandKeysNeverTypeTheirLetterWhereTheFocusLands)
{
    auto *holidays = open<TfPyhad>("Riigiphad1Click");
    ASSERT_NE(holidays, nullptr);
    data::DataSet &ds = *holidays->dataSet();
    holidays->APageControl1()->setCurrentIndex(0);
    // The list grid has the focus, so the command key arrives from the list and not from an edit.
    holidays->findChild<TDBGrid *>()->setFocus();
    // Alt+U: the new record's name edit gets the focus, and no "u".
    pressKey(Qt::Key_U, Qt::AltModifier);
    // Alt+U starts an insert, the focus lands on the name edit, and the letter reaches neither the
    // edit nor the field.
    ASSERT_EQ(ds.state(), data::DataSet::State::Insert);
    ASSERT_TRUE(holidays->edPyhaNimi()->hasFocus());
    EXPECT_EQ(holidays->edPyhaNimi()->text(), QString());
    EXPECT_TRUE(ds.field("PYHANIMI").isNull());
    replaceText(holidays->edKuupaev(), "04-07-2027");
    holidays->edPyhaNimi()->setFocus();
    typeText(holidays->edPyhaNimi(), "Klahvipäev");
    // Alt+S saves the new row.
    pressKey(Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(ds.state(), data::DataSet::State::Browse);

    // Alt+O copies the row from the list: the name stays as it was.
    holidays->APageControl1()->setCurrentIndex(0);
    holidays->findChild<TDBGrid *>()->setFocus();
    pressKey(Qt::Key_O, Qt::AltModifier);
    ASSERT_EQ(ds.state(), data::DataSet::State::Insert);
    EXPECT_EQ(holidays->edPyhaNimi()->text(), QStringLiteral("Klahvipäev"));
    EXPECT_EQ(ds.field("PYHANIMI").asString(), QStringLiteral("Klahvipäev"));
    // Alt+J leaves the copy's Insert state. The count of one row further down shows that the copy
    // was not saved.
    pressKey(Qt::Key_J, Qt::AltModifier);
    EXPECT_EQ(ds.state(), data::DataSet::State::Browse);

    // Alt+M puts the row into edit without a letter.
    ASSERT_TRUE(ds.locate("PYHANIMI", QStringLiteral("Klahvipäev")));
    holidays->edPyhaNimi()->setFocus();
    // With the name edit focused, Alt+M starts editing without adding its letter to the text.
    pressKey(Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(holidays->edPyhaNimi()->text(), QStringLiteral("Klahvipäev"));
    pressKey(Qt::Key_S, Qt::AltModifier);
    // Saving the unchanged row leaves exactly one row whose name starts with Klahvip.
    EXPECT_EQ(count("select count(*) from PYHAD where PYHANIMI starting with 'Klahvip'"), 1);
    ds.locate("PYHANIMI", QStringLiteral("Klahvipäev"));
    ASSERT_EQ(ds.field("PYHANIMI").asString(), QStringLiteral("Klahvipäev"));
}

TEST_F(FrameworkTest, TheFirstKeyInAnEditPutsTheRecordIntoEditOrIsRefusedAtOnce)
{
    auto *holidays = open<TfPyhad>("Riigiphad1Click");
    ASSERT_NE(holidays, nullptr);
    holidays->APageControl1()->setCurrentIndex(1);
    holidays->edPyhaNimi()->setFocus();
    const QString before = holidays->edPyhaNimi()->text();
    EXPECT_EQ(holidays->dataSet()->state(), data::DataSet::State::Browse);
    // The first key typed in a browsing edit puts the record into Edit and is itself typed.
    QTest::keyClick(holidays->edPyhaNimi(), Qt::Key_X);
    EXPECT_EQ(holidays->dataSet()->state(), data::DataSet::State::Edit);
    EXPECT_EQ(holidays->edPyhaNimi()->text(), before + QStringLiteral("x"));
    // The save command is enabled once the record is being edited.
    EXPECT_TRUE(windowCommand(holidays, "Salvesta1")->isEnabled());
    // The cancel command puts the edit back to the text it had before.
    windowCommand(holidays, "Jta1")->trigger();
    EXPECT_EQ(holidays->edPyhaNimi()->text(), before);

    // A register the user's level may not change: the message comes with the first key, which is
    // not taken.
    session.Level = 2;
    // With level 2 the register opens, but its data may not be changed.
    auto *forms = open<TfOmandiVormid>("Omandivormid1Click");
    ASSERT_NE(forms, nullptr);
    TDBEdit *edit = nullptr;
    // Takes the first enabled, writable edit that already shows text, so any change made by the
    // key would be visible.
    for (TDBEdit *e : forms->findChildren<TDBEdit *>())
        if (e->isEnabled() && !e->isReadOnly() && !e->text().isEmpty()) {
            edit = e;
            break;
        }
    ASSERT_NE(edit, nullptr);
    const QString stored = edit->text();
    // The message is expected under the main window's title. allSeen then confirms it came on that
    // one key, and the text and Browse state show the key was not taken.
    ui.expectMessage(QStringLiteral("Kasutajanivoo liiga madal !"), main->windowTitle());
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_TRUE(ui.allSeen());
    EXPECT_EQ(edit->text(), stored);
    EXPECT_EQ(forms->dataSet()->state(), data::DataSet::State::Browse);
}

TEST_F(FrameworkTest, ARefusedChangeIsShownOnceWhenTheGridMovesOn)
{
    auto *holidays = open<TfPyhad>("Riigiphad1Click");
    ASSERT_NE(holidays, nullptr);
    ASSERT_GE(holidays->dataSet()->recordCount(), 2);
    // Row 0 is made current before the date is edited.
    holidays->DBGrid2()->setCurrentIndex(holidays->DBGrid2()->model()->index(0, 0));
    holidays->APageControl1()->setCurrentIndex(1);
    holidays->edKuupaev()->setFocus();
    holidays->edKuupaev()->selectAll();
    // 31 February cannot convert, but typing it still puts the row into Edit.
    QTest::keyClicks(holidays->edKuupaev(), QStringLiteral("31.02.2026"));
    ASSERT_EQ(holidays->dataSet()->state(), data::DataSet::State::Edit);

    // The typed date does not convert: the field says so, and moving on stops there without a
    // second message about the move.
    QString refusal;
    // Captures the text of the next message shown with the application's display name as its
    // title.
    ui.expectMessageText(QApplication::applicationDisplayName(), &refusal);
    // The number of messages shown so far, so that exactly one more can be checked after the move.
    const qsizetype before = ui.shown().size();
    holidays->DBGrid2()->setCurrentIndex(holidays->DBGrid2()->model()->index(1, 0));
    EXPECT_TRUE(ui.allSeen());
    EXPECT_EQ(ui.shown().size(), before + 1);
    EXPECT_FALSE(refusal.isEmpty());
    // The grid stays on row 0, because the move was stopped.
    EXPECT_EQ(holidays->dataSet()->currentRow(), 0);
    holidays->CancelAll();
}

TEST_F(FrameworkTest, NewHolidayIsTypedOnTheRecordTabAndSaved)
{
    auto *holidays = open<TfPyhad>("Riigiphad1Click");
    ASSERT_NE(holidays, nullptr);
    windowCommand(holidays, "Uuskirje1")->trigger();
    QApplication::processEvents();
    // An insert switches to the record tab, on the second column's control.
    EXPECT_EQ(holidays->APageControl1()->currentIndex(), 1);
    EXPECT_TRUE(holidays->edPyhaNimi()->hasFocus());
    replaceText(holidays->edKuupaev(), "15-06-2027");
    replaceText(holidays->edPyhaNimi(), "Suvepäev");
    // updateRecord pushes the typed name into its field before the save command runs.
    holidays->edPyhaNimi()->updateRecord();
    windowCommand(holidays, "Salvesta1")->trigger();
    EXPECT_EQ(count("select count(*) from PYHAD where KUUPAEV = '15.06.2027' and PYHANIMI = 'Suvepäev'"), 1);

    // Copying takes the values of the row into a new one for the user to finish.
    windowCommand(holidays, "Koopia1")->trigger();
    EXPECT_EQ(holidays->dataSet()->state(), data::DataSet::State::Insert);
    EXPECT_EQ(holidays->edPyhaNimi()->text(), QStringLiteral("Suvepäev"));
    // The copy gets another date, typed with dots this time, because a date can hold only one
    // holiday.
    replaceText(holidays->edKuupaev(), "16.06.2027");
    holidays->edKuupaev()->updateRecord();
    windowCommand(holidays, "Salvesta1")->trigger();
    // Both rows with the copied name are now saved.
    EXPECT_EQ(count("select count(*) from PYHAD where PYHANIMI = 'Suvepäev'"), 2);
}

TEST_F(FrameworkTest, ChangesInProgressAreNeverLostSilently)
{
    auto *positions = open<TfAmetid>("Ametid1Click");
    ASSERT_NE(positions, nullptr);
    // The modify command puts the current position into Edit, and the new name is pushed into its
    // field.
    windowCommand(positions, "Muudakirjet1")->trigger();
    replaceText(positions->edAmet(), "Peaarhitekt");
    positions->edAmet()->updateRecord();

    // Refresh and sort ask first; Cancel keeps the typed value.
    ui.expectQuestion(SaveQuestion, "Ametid", Answer::Cancel);
    // Cancel to the refresh question keeps the typed value in the field.
    windowCommand(positions, "Vrskenda1")->trigger();
    EXPECT_EQ(positions->dataSet()->field("AMET").asString(), QStringLiteral("Peaarhitekt"));
    // A cell of column 1 is made current so that the sort has a column to sort by.
    positions->DBGrid2()->setCurrentIndex(positions->DBGrid2()->model()->index(0, 1));
    ui.expectQuestion(SaveQuestion, "Ametid", Answer::Cancel);
    windowCommand(positions, "Sorteeri2")->trigger();
    // Cancel to the sort question leaves the dataset still editing.
    EXPECT_TRUE(positions->dataSet()->isEditing());

    // Closing asks; Cancel keeps the window with the change.
    ui.expectQuestion(SaveQuestion, "Ametid", Answer::Cancel);
    // close returns false when the question is answered with Cancel, and the edit keeps its text.
    EXPECT_FALSE(positions->parentWidget()->close());
    EXPECT_EQ(positions->edAmet()->text(), QStringLiteral("Peaarhitekt"));

    // Closing the program asks the window before asking to leave; Cancel keeps everything.
    ui.expectQuestion(SaveQuestion, "Ametid", Answer::Cancel);
    // Cancel to the window's question stops the program from closing and leaves the window
    // editing.
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(positions->dataSet()->isEditing());
    // Yes saves, then the program asks whether to leave.
    ui.expectQuestion(SaveQuestion, "Ametid", Answer::Yes);
    // After Yes has saved the change, No to the exit question keeps the program open, and the
    // saved name is found in KAMETID.
    ui.expectQuestion("Kas soovite väljuda ?", main->windowTitle(), Answer::No);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(count("select count(*) from KAMETID where AMET = 'Peaarhitekt'"), 1);
    // A new row dropped with No.
    windowCommand(positions, "Uuskirje1")->trigger();
    replaceText(positions->edAmet(), "Praktikant");
    positions->edAmet()->updateRecord();
    // No to the save question drops the new row, and the window closes.
    ui.expectQuestion(SaveQuestion, "Ametid", Answer::No);
    EXPECT_TRUE(positions->parentWidget()->close());
    EXPECT_EQ(count("select count(*) from KAMETID where AMET = 'Praktikant'"), 0);
}

TEST_F(FrameworkTest, CommandsBelowTheirLevelAreRefused)
{
    session.Level = 2;
    // The imports are refused before anything is asked.
    ui.expectMessage("Kasutajanivoo liiga madal !", main->windowTitle());
    // At level 2 this command shows only the level message, and no window is opened.
    main->command("KLiendid2Click")->trigger();
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

// A list of the demo clients with a name filter, as the client list will have it.
class ClientList : public TfDataListForm1
{
public:
    // Builds the filter panel with one name control and lists the module's taKliendid dataset.
    explicit ClientList(const WindowContext &c) : TfDataListForm1(c), name(new TDynFilterEdit)
    {
        setWindowTitle(QStringLiteral("Kliendid"));
        addFilterControl(name, QStringLiteral("Nimi:"));
        setDataSet(c.data->taKliendid());
    }
    // Restarts the dataset's filter, adds a KliNimi atom only when the trimmed text is not empty,
    // and commits the filter. The text goes into the condition through SqlQuote; the returned
    // condition is empty when there is no text.
    QString ApplyFilter() override
    {
        data::TMySQLDataSetFilter &f = data::FilterFor(*dataSet());
        data::BeginFilter(f);
        const QString text = name->text().trimmed();
        const QString condition = text.isEmpty() ? QString() : QStringLiteral("KLINIMI CONTAINING ") + data::SqlQuote(text);
        if (!condition.isEmpty())
            data::SetAtom(f, QStringLiteral("KliNimi"), text, text, condition);
        data::CommitFilter(f);
        return condition;
    }
    // Public, so that tests can type into it directly.
    TDynFilterEdit *name;
};

TEST_F(FrameworkTest, ListFilterSortAndQuickSearch)
{
    auto *list = new ClientList(WindowContext{module.get(), &ui});
    main->ShowChild(list);
    data::DataSet &clients = *list->dataSet();
    const qint64 all = count("select count(*) from KLIENTK");

    // Enter in a filter control applies the filter.
    replaceText(list->name, "Puit");
    // Return in a filter control applies the filter.
    QTest::keyClick(list->name, Qt::Key_Return);
    const qint64 containing = count("select count(*) from KLIENTK where KLINIMI containing 'Puit'");
    ASSERT_GT(containing, 0);
    EXPECT_LT(containing, all);
    // The list holds exactly the rows that the server counts as containing Puit, which is some but
    // not all of them.
    EXPECT_EQ(clients.recordCount(), containing);

    // Unchecking shows all rows while the control keeps its text; checking applies it again.
    QTest::mouseClick(list->cbUseFilter(), Qt::LeftButton);
    EXPECT_EQ(clients.recordCount(), all);
    EXPECT_EQ(list->name->text(), QStringLiteral("Puit"));
    EXPECT_FALSE(windowCommand(list, "FilterLubatudMenuItem1")->isChecked());
    QTest::mouseClick(list->cbUseFilter(), Qt::LeftButton);
    EXPECT_EQ(clients.recordCount(), containing);

    // Sorting by a column keeps the filter.
    TDBGrid *grid = list->DBGrid1();
    grid->setCurrentIndex(grid->dataModel()->index(0, grid->dataModel()->columnOfField("KLINIMI")));
    // Ctrl+S sorts by the current cell's column, here KLINIMI, and the filter stays in the select.
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(clients.selectSql().contains(QStringLiteral("KLINIMI")));
    EXPECT_EQ(clients.recordCount(), containing);
    QStringList shown, sorted;
    // Compares the fetched names with the server's own ordering of the same filter.
    for (int r = 0; r < clients.fetchedCount(); ++r)
        shown << clients.textAt(r, clients.field("KLINIMI").index());
    data::SqlStatement q(module->IBTransaction1());
    q.setSql("select KLINIMI from KLIENTK where KLINIMI containing 'Puit' order by KLINIMI");
    q.exec();
    while (q.next())
        sorted << q.value(0).toString();
    EXPECT_EQ(shown, sorted);

    // Typed text is text: an apostrophe or an attempt at SQL filters by that literal text.
    for (const char *typed : {"O'Brien", "x' OR '1'='1"}) {
        // Each typed text matches no client, because the quoting makes it a literal part of the
        // CONTAINING condition.
        replaceText(list->name, QString::fromUtf8(typed));
        QTest::keyClick(list->name, Qt::Key_Return);
        EXPECT_EQ(clients.recordCount(), 0) << typed;
    }

    // No column selected: the sort says so.
    QTest::mouseClick(list->cbUseFilter(), Qt::LeftButton);
    // Clearing the current index leaves the sort with no column.
    grid->setCurrentIndex(QModelIndex());
    ui.expectMessage("Ühtegi välja pole valitud !", "Sorteerimine");
    windowCommand(list, "Sorteeri2")->trigger();
}

TEST_F(FrameworkTest, QuickSearchReachesRowsNotYetFetched)
{
    auto *list = new ClientList(WindowContext{module.get(), &ui});
    main->ShowChild(list);
    data::DataSet &clients = *list->dataSet();
    TDBGrid *grid = list->DBGrid1();
    grid->setCurrentIndex(grid->dataModel()->index(0, grid->dataModel()->columnOfField("KLINIMI")));
    // Sorts by name. The list is not fully fetched afterwards, which the search below depends on.
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(clients.isFullyFetched());
    data::SqlStatement last(module->IBTransaction1());
    // The last name in name order lies among the rows not yet fetched.
    last.setSql("select first 1 KLINIMI from KLIENTK order by KLINIMI desc");
    const QString lastName = last.scalar().toString();
    // The first two letters, lower-cased. The first one, typed into the grid, opens the quick
    // search; the second goes into the search's own edit.
    const QString typed = lastName.left(2).toLower();
    typeText(grid, typed.left(1));
    QApplication::processEvents();
    auto *search = main->findChild<TfQuickSearch *>();
    ASSERT_NE(search, nullptr);
    typeText(search->edit(), typed.mid(1));
    // The current row now has a name that starts with those two letters, whatever their case.
    EXPECT_TRUE(clients.field("KLINIMI").asString().startsWith(lastName.left(2), Qt::CaseInsensitive));
    // Escape closes the search.
    QTest::keyClick(search->edit(), Qt::Key_Escape);
}

void tickAll(QListWidget *list, const QString &text)
{
    // Clicks the centre of every item whose text matches exactly, so both columns captioned "Kood"
    // get ticked.
    for (QListWidgetItem *item : list->findItems(text, Qt::MatchExactly))
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

TEST_F(FrameworkTest, ListExportNeedsLevelThreeAndWritesTheChosenColumns)
{
    data::SqlStatement insert(module->IBTransaction1());
    // A client whose name has two letters that Windows-1252 encodes and Latin-1 does not, to check
    // the file's encoding.
    insert.setSql("update or insert into KLIENTK (KLIKOOD, KLINIMI) values (99001, 'Šokolaadi Žanr') matching (KLIKOOD)");
    insert.exec();
    // commitRetaining commits the row, so the list's dataset sees it.
    module->IBTransaction1().commitRetaining();
    auto *list = new ClientList(WindowContext{module.get(), &ui});
    main->ShowChild(list);
    data::DataSet &clients = *list->dataSet();
    // Two columns under one caption each give their own values.
    clients.field("KLIKOOD").setDisplayLabel(QStringLiteral("Kood"));
    // KLIKOODLAOS gets the same caption as KLIKOOD, so "Kood" appears twice in the header.
    clients.field("KLIKOODLAOS").setDisplayLabel(QStringLiteral("Kood"));
    clients.field("KLINIMI").setDisplayLabel(QStringLiteral("Nimi"));
    replaceText(list->name, QStringLiteral("Šokolaadi"));
    QTest::keyClick(list->name, Qt::Key_Return);
    ASSERT_EQ(clients.recordCount(), 1);
    const QString file = dir.filePath("eksport.txt");

    // At level 2 the export shows the level message and writes no file.
    session.Level = 2;
    ui.expectMessage("Antud toimingu jaoks kasutajanivoo liiga madal !", "Kliendid: eksport tekstifaili");
    windowCommand(list, "Nimekirjaeksporttekstifaililikelauale1")->trigger();
    EXPECT_FALSE(QFile::exists(file));

    session.Level = 3;
    // whenModal runs the callback when the column dialog opens modally. It ticks both "Kood" items
    // and "Nimi" and confirms.
    whenModal<TdlgSelectTableCols>([](TdlgSelectTableCols *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Kliendid - Eksporditavate veergude valik"));
        EXPECT_EQ(dlg->cbAdditionalFlag1()->text(), QStringLiteral("Kopeeri lõikelauale"));
        tickAll(dlg->liAllFields(), QStringLiteral("Kood"));
        tickAll(dlg->liAllFields(), QStringLiteral("Nimi"));
        dlg->OKBtn()->click();
    });
    QString proposed;
    // The save dialog is answered with the test's file, and the name it proposed is recorded.
    ui.expectSaveFileName("Salvesta", true, file, &proposed);
    windowCommand(list, "Nimekirjaeksporttekstifaililikelauale1")->trigger();
    EXPECT_EQ(proposed, QStringLiteral("velkora1export.txt"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Windows-1252 as the program's other files; an empty last column keeps its place.
    const QByteArray expected = QByteArray("Kood\tNimi\tKood\r\n99001\t") + QByteArray("\x8A" "okolaadi \x8E" "anr") + "\t\r\n";
    // The second "Kood" column is empty for this client, which leaves a tab before the CRLF.
    EXPECT_EQ(written.readAll(), expected);

    // The next export starts from the choice made; this time to the clipboard.
    whenModal<TdlgSelectTableCols>([](TdlgSelectTableCols *dlg) {
        // The dialog opens with the earlier choice of columns, so only the clipboard flag is set.
        dlg->cbAdditionalFlag1()->setChecked(true);
        dlg->OKBtn()->click();
    });
    windowCommand(list, "Nimekirjaeksporttekstifaililikelauale1")->trigger();
    EXPECT_TRUE(list->exportsToClipboard());
    // On the clipboard the same rows are Unicode text, not Windows-1252 bytes.
    EXPECT_EQ(ui.clipboardText(), QStringLiteral("Kood\tNimi\tKood\r\n99001\tŠokolaadi Žanr\t\r\n"));
}

TEST_F(FrameworkTest, DataControlsGoThroughTheFieldsAndTheirRules)
{
    // One client in a dataset of its own, with the place's name looked up through its key.
    data::DataSet client(module->IBTransaction1(), QStringLiteral("taKlient"));
    // The client dataset has a modify statement only, so this test can only change an existing
    // row.
    client.setSelectSql("select KLIKOOD, KLINIMI, LINNVALDKOOD, KLISUHTETYYP, KLIBOONUS from KLIENTK where KLIKOOD = 99002");
    client.setModifySql("update KLIENTK set KLINIMI = :KLINIMI, LINNVALDKOOD = :LINNVALDKOOD, KLISUHTETYYP = :KLISUHTETYYP, "
                        "KLIBOONUS = :KLIBOONUS where KLIKOOD = :OLD_KLIKOOD");
    // The module's places dataset is opened to serve as the look-up's source.
    data::DataSet &places = *module->dataSet("taLinnadValladL");
    places.open();
    data::SqlStatement q(module->IBTransaction1());
    // Client 99002 gets the smallest place code and relation type 5, which is not among the
    // combo's values.
    q.setSql("update or insert into KLIENTK (KLIKOOD, KLINIMI, LINNVALDKOOD, KLISUHTETYYP, KLIBOONUS) "
             "values (99002, 'Juhtelemendid', (select min(LINNVALDKOOD) from LINNVALD), 5, 'N') matching (KLIKOOD)");
    q.exec();
    module->IBTransaction1().commitRetaining();
    // LINNANIMI is a look-up field: the client's LINNVALDKOOD is matched to the LINNVALDKOOD of
    // places, and the place's LINNVALDNIMI is shown.
    client.defineField("LINNANIMI", fb::FieldKind::Text, data::Field::Kind::Lookup)
        .setLookup(&places, "LINNVALDKOOD", "LINNVALDKOOD", "LINNVALDNIMI");
    // The text rules are attached by field type before open, so the controls bound below go
    // through them.
    data::AttachTextRulesByType(client);
    client.open();
    data::DataSource source(&client);
    QWidget panel;
    auto *place = new TDBEdit(&panel);
    place->bind(&source, "LINNANIMI", &ui);
    // setClearingKeys lets Delete clear the key behind the look-up.
    place->setClearingKeys(true);
    auto *relation = new TDBValComboBox(&panel);
    relation->bind(&source, "KLISUHTETYYP", &ui);
    // The two items store "1" and "11". The stored 5 matches neither of them.
    relation->setItemsAndValues({"Klient", "Partner"}, {"1", "11"});
    auto *bonus = new TDBCheckBox("Boonus", &panel);
    bonus->bind(&source, "KLIBOONUS", &ui);
    panel.show();

    // The look-up found the place, so the edit shows its name.
    EXPECT_FALSE(place->text().isEmpty());
    // A code that is not among the values shows no choice and stays as it is.
    EXPECT_EQ(relation->currentIndex(), -1);
    EXPECT_EQ(client.field("KLISUHTETYYP").asInt(), 5);

    // Delete in the name of a look-up clears the key behind it, and the name goes with it.
    place->setFocus();
    QTest::keyClick(place, Qt::Key_Delete);
    EXPECT_TRUE(client.field("LINNVALDKOOD").isNull());
    EXPECT_TRUE(place->text().isEmpty());
    relation->setCurrentIndex(1);
    // activated is emitted by hand, because setCurrentIndex alone does not emit it and the control
    // stores its value on that signal.
    emit relation->activated(1);
    EXPECT_EQ(client.field("KLISUHTETYYP").asInt(), 11);
    QTest::mouseClick(bonus, Qt::LeftButton);
    // Clicking the check box stores 'Y' in the flag.
    EXPECT_EQ(client.field("KLIBOONUS").asString(), QStringLiteral("Y"));
    client.post();
    // All three changes reach the server in the one posted row.
    EXPECT_EQ(count("select count(*) from KLIENTK where KLIKOOD = 99002 and LINNVALDKOOD is null and KLISUHTETYYP = 11 "
                    "and KLIBOONUS = 'Y'"),
              1);
}

TEST(DateRangeTest, MonthsAndWeeksAroundTheYearEnd)
{
    // In December "next month" is January of the next year.
    const QDate december(2026, 12, 10);
    // From Thursday 10 December 2026, tag 32 must give all of January 2027, tag 31 all of December
    // 2026, and tag 357 all of 2027.
    EXPECT_EQ(DateRangeForTag(32, december), std::make_pair(QDate(2027, 1, 1), QDate(2027, 1, 31)));
    EXPECT_EQ(DateRangeForTag(31, december), std::make_pair(QDate(2026, 12, 1), QDate(2026, 12, 31)));
    EXPECT_EQ(DateRangeForTag(357, december), std::make_pair(QDate(2027, 1, 1), QDate(2027, 12, 31)));
    // On a Sunday the week began the Monday before.
    const QDate sunday(2026, 12, 13);
    // From Sunday 13 December, tag 7 must give Monday 7 to Sunday 13 December, and tag 8 the week
    // after it, 14 to 20 December.
    EXPECT_EQ(DateRangeForTag(7, sunday), std::make_pair(QDate(2026, 12, 7), QDate(2026, 12, 13)));
    EXPECT_EQ(DateRangeForTag(8, sunday), std::make_pair(QDate(2026, 12, 14), QDate(2026, 12, 20)));
    // From 10 December, tag 2 must give the single day 11 December.
    EXPECT_EQ(DateRangeForTag(2, december), std::make_pair(QDate(2026, 12, 11), QDate(2026, 12, 11)));
    // Tag 0 must give a pair of null dates.
    EXPECT_EQ(DateRangeForTag(0, december), std::make_pair(QDate(), QDate()));
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenWindows();
    // The QApplication exists before any test runs, because the tests build real windows.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
