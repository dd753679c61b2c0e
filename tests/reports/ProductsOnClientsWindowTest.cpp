// The products-on-clients summary as a window offscreen: opened from the main menu, narrowed through
// its controls, its pickers following the product group, closed and opened again as it was left, its
// commands handed to the main window, printed with the columns chosen and exported by level.

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "ProductsOnClientsDatabase.h"
#include "QtPrinters.h"
#include "RecordingMain.h"
#include "ScriptedUserInterface.h"
#include "SpreadsheetReader.h"
#include "TempDatabase.h"
#include "WindowDriver.h"
#include "app/TfMain.h"
#include "app/WindowCatalog.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "data/TData1.h"
#include "data/TdmUserSettings1.h"
#include "reports/TfKliTootedKoond.h"
#include "ui/TDBGrid.h"
#include "ui/TDynFilterDBCombo.h"
#include "ui/TDynFilterEdit.h"
#include "ui/TEditBtn.h"
#include "ui/TdlgSelectTableCols.h"

namespace {

// Builds, for each test, a real main window with its data module, user settings and scripted user
// interface over the shared products-on-clients database. The database lives for the whole run,
// while the temporary directory, settings and windows are new for each test.
class ProductsOnClientsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data::ClearFilterRegistry();
        // session is handed to the module and the main window by pointer, so a test can change it
        // afterwards. The export test lowers Level to 2 and then raises it to 3 with the window
        // already open, and the level check sees each new value.
        session.Level = 5;
        session.AgentCode = 7;
        session.AgentName = QStringLiteral("Jaan Juurikas");
        session.DefaultAgentFilter = true;
        module = std::make_unique<data::TData1>(&ui, nullptr, &session);
        module->Database1Params() = productsOnClientsDatabase().params();
        module->Connect();
        data::SetFilterUserInterface(&ui);
        // Settings files lie in the temporary directory. A window closed and opened again within
        // one test gets back what it left, while each test starts from settings of its own.
        settings =
            std::make_unique<TdmUserSettings1>(dir.filePath("velkora1IB"), dir.path(), dir.filePath("registry.ini"));
        settings->load(QString());
        main = std::make_unique<TfMain>(module.get(), &session, &ui);
        module->setMainServices(main.get());
        main->setUserSettings(settings.get());
        // Windows the main window opens by command are built by WindowCatalog with this test's
        // module and user interface.
        main->windowFactory = [this](const QString &c) {
            return WindowCatalog::create(c, WindowContext{module.get(), &ui});
        };
        main->resize(1300, 900);
        main->show();
        module->SetSessionFilters();
    }
    void TearDown() override
    {
        // Closing must not ask for confirmation. The main window goes before the module it was
        // given, and the filter user interface is unset before the module goes. allSeen then fails
        // the test if any scripted expectation was never used.
        main->confirmClose = false;
        main.reset();
        data::SetFilterUserInterface(nullptr);
        module.reset();
        EXPECT_TRUE(ui.allSeen());
    }
    TfKliTootedKoond *open()
    {
        // Opens the window through the main menu command, as the user does, and processEvents lets
        // the new subwindow become active. Null comes back if the active subwindow holds some
        // other widget; the tests ASSERT against that.
        main->command(QStringLiteral("Tootedklientidelkoondtabel1Click"))->trigger();
        QApplication::processEvents();
        QMdiSubWindow *sub = main->mdiArea()->activeSubWindow();
        return qobject_cast<TfKliTootedKoond *>(sub ? sub->widget() : nullptr);
    }
    void closeWindow(QWidget *w)
    {
        // The widget lives in an MDI subwindow, so its parent is closed. Posted deferred deletes
        // are run at once, so the window is gone before the next open(); otherwise that call would
        // bring the old window forward.
        w->parentWidget()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // The client products the list shows, by their ids.
    static QList<int> ids(TfKliTootedKoond *list)
    {
        data::DataSet *ds = list->dataSet();
        // fetchAll comes first so that rows not yet fetched are counted. The ids are sorted so the
        // check does not depend on the list's sort order.
        ds->fetchAll();
        QList<int> l;
        const int f = ds->field(QStringLiteral("KLITOODEID")).index();
        for (int row = 0; row < ds->fetchedCount(); ++row)
            l << ds->valueAt(row, f).toInt();
        std::sort(l.begin(), l.end());
        return l;
    }
    static QStringList headers(TDBGrid *grid)
    {
        QStringList h;
        // Walks the columns in visual order and maps each one to its logical index, so the
        // captions come out in the order the grid shows them.
        for (int visual = 0; visual < grid->model()->columnCount(); ++visual)
            h << grid->model()->headerData(grid->horizontalHeader()->logicalIndex(visual), Qt::Horizontal).toString();
        return h;
    }
    static QString cell(TDBGrid *grid, int row, const QString &caption)
    {
        // Finds the column by caption, not by position. A missing caption returns a marker text
        // that fails the comparison and names the caption in the message.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == caption)
                return grid->model()->index(row, c).data().toString();
        return QStringLiteral("<no column %1>").arg(caption);
    }
    static void enter(QWidget *w)
    {
        // The tests press Return in the quantity box to apply the filter set in all the controls.
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        QApplication::processEvents();
    }
    // A group chosen as the user does it, from the drop-down.
    static void chooseGroup(TDynFilterDBCombo *c, const QString &name)
    {
        c->showPopup();
        c->hidePopup();
        const int i = c->findText(name);
        // An ASSERT in a helper ends only the helper. The test goes on with the group unchanged.
        ASSERT_GE(i, 0) << name.toStdString();
        c->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which Qt emits only for a user's choice,
        // so it is emitted by hand to reach the window's handler.
        emit c->activated(i);
    }
    static void tick(QListWidget *list, const QString &text)
    {
        // Clicks the centre of every item whose text matches exactly, as a user ticks it with the
        // mouse.
        for (QListWidgetItem *item : list->findItems(text, Qt::MatchExactly))
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
    }
    static QStringList ticked(QListWidget *list)
    {
        QStringList l;
        // Captions come back in the order of the list, not in the order they were ticked.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                l << list->item(i)->text();
        return l;
    }

    QTemporaryDir dir;
    ScriptedUserInterface ui;
    data::Session session;
    std::unique_ptr<data::TData1> module;
    std::unique_ptr<TdmUserSettings1> settings;
    std::unique_ptr<TfMain> main;
};

TEST_F(ProductsOnClientsWindowTest, OpensFromTheMenuOnEveryClientProductWithItsColumnsAndCommands)
{
    auto *list = open();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Tooted klientidel koond"));
    // All six client products show, those of agent 3's client 3 included, although the session's
    // agent is 7.
    EXPECT_EQ(ids(list), (QList<int>{1, 2, 3, 4, 5, 6}));
    TDBGrid *grid = list->DBGrid1();
    EXPECT_EQ(headers(grid),
              (QStringList{"TooteGrupp", "TooteKood", "TooteNimi", "Täpsustus", "...", "KliKood", "KliendiNimi",
                           "AlatesKuup", "KuniKuup", "Kogus", "Kommentaarid", "SoovibTooteUudiseid"}));
    // By product: the two rows of product 10 first; row 1 carries the comment of two lines.
    EXPECT_EQ(cell(grid, 0, "TooteKood"), QStringLiteral("10"));
    // Rows 1 and 4 both hold product 10, and their order is not fixed. The current record's id
    // decides which grid row holds id 1, and the ASSERT confirms that the move landed there.
    int first = grid->dataSet()->field(QStringLiteral("KLITOODEID")).asInt() == 1 ? 0 : 1;
    grid->dataSet()->moveTo(first);
    ASSERT_EQ(grid->dataSet()->field(QStringLiteral("KLITOODEID")).asInt(), 1);
    EXPECT_EQ(cell(grid, first, "TooteGrupp"), QStringLiteral("Aknad"));
    EXPECT_EQ(cell(grid, first, "TooteNimi"), QStringLiteral("Puitaken"));
    EXPECT_EQ(cell(grid, first, "Täpsustus"), QStringLiteral("Värv"));
    EXPECT_EQ(cell(grid, first, "..."), QStringLiteral("Valge"));
    // The client name is followed by its ownership form, "AS" for client 1.
    EXPECT_EQ(cell(grid, first, "KliendiNimi"), QStringLiteral("O'Brien Ltd AS"));
    EXPECT_EQ(cell(grid, first, "AlatesKuup"), QStringLiteral("01.01.2024"));
    EXPECT_EQ(cell(grid, first, "KuniKuup"), QStringLiteral("31.03.2024"));
    EXPECT_EQ(cell(grid, first, "Kogus"), QStringLiteral("1"));
    // Only the first line of the two-line comment is shown.
    EXPECT_EQ(cell(grid, first, "Kommentaarid"), QStringLiteral("Paigaldatud"));
    // 'Y' in the data shows as "Jah".
    EXPECT_EQ(cell(grid, first, "SoovibTooteUudiseid"), QStringLiteral("Jah"));

    for (const char *name : {"bShowClient", "bShowProduct", "bPrint"})
        EXPECT_NE(list->buttonBar()->findChild<QToolButton *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(list->findChild<QAction *>("Naitaklienti1")->shortcut(), QKeySequence(QStringLiteral("Alt+E")));
    EXPECT_EQ(list->findChild<QAction *>("Naitatoodet1")->shortcut(), QKeySequence(QStringLiteral("Alt+T")));
    EXPECT_EQ(list->findChild<QAction *>("Nimekirjavaljatrukk1")->shortcut(), QKeySequence(QStringLiteral("Alt+P")));
    EXPECT_EQ(list->findChild<QAction *>("Nimekirjavaljatrukk1")->text(), QStringLiteral("Nimekirja väljatrükk"));
    EXPECT_NE(list->findChild<QAction *>("Nimekirjaeksporttekstifaililikelauale1"), nullptr);
    // Six comparisons are offered for the quantity.
    EXPECT_EQ(list->cbKogusVordlus()->count(), 6);
    EXPECT_EQ(list->edbTooteFilter()->toolTip(), QStringLiteral("Toote filter"));
    EXPECT_TRUE(list->edbTooteFilter()->isReadOnly());

    // A double click opens nothing; the command again brings the same window forward.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    QApplication::processEvents();
    EXPECT_EQ(open(), list);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    closeWindow(list);
}

TEST_F(ProductsOnClientsWindowTest, TheFilterSetThroughTheControlsComesBackWhenTheWindowIsOpenedAgain)
{
    auto *list = open();
    ASSERT_NE(list, nullptr);
    list->dfdbcAgentKood()->setKeyValue(QStringLiteral("7"));
    QStringList clients;
    // The scripted picker accepts, takes index 1 of the clients sorted by KLINIMI, and hands back
    // the list it was shown. Index 1 is O'Brien Ltd. Lai Pood, agent 3's client, is offered too,
    // although agent 7 is chosen.
    ui.expectRecordSelection(QStringLiteral("Kliendi valik"), true, 1, &clients, QStringLiteral("KLINIMI"));
    list->bSelClient()->click();
    EXPECT_EQ(clients, (QStringList{"Lai Pood", "O'Brien Ltd", "Tartu Kivi"}));
    chooseGroup(list->dfdbcTooteGrFilter(), QStringLiteral("Aknad"));
    // With Aknad chosen, group 1's products sorted by name are Plastaken and Puitaken, so index 1
    // takes Puitaken. Its refinements sort as Pruun and Valge, so the next pick takes Valge.
    ui.expectRecordSelection(QStringLiteral("Tooted"), true, 1, nullptr, QStringLiteral("TOOTENIMI"));
    emit list->edbTooteFilter()->OnBtnClick();
    ui.expectRecordSelection(QStringLiteral("Toote täpsustused"), true, 1, nullptr, QStringLiteral("TOOTELISANIMI"));
    emit list->edbTooteLisaFilter()->OnBtnClick();
    // Dates typed as 1.3.2024 and 31-3-2024 come back as 01.03.2024 and 31.03.2024 when the window
    // is opened again.
    typeText(list->dfeKliToodeKuupA(), QStringLiteral("1.3.2024"));
    typeText(list->dfeKliToodeKuupL(), QStringLiteral("31-3-2024"));
    list->cbKogusVordlus()->setCurrentText(QStringLiteral(">="));
    typeText(list->dfeKogus(), QStringLiteral("1"));
    enter(list->dfeKogus());
    // Only row 1 is left: client 1, product 10 with refinement 100, in use from January to March
    // (so within March), and quantity 1 >= 1. Row 4 is also product 10 but has refinement 101.
    EXPECT_EQ(ids(list), QList<int>{1});
    EXPECT_EQ(list->FilterDescription(),
              QStringLiteral("Agent: 'Jaan Juurikas' & Klient: 'O'Brien Ltd' & Toode: 'Puitaken' & Toote täpsustus: "
                             "'Valge' & Kogus>='1' & Kuupäev: 01.03.2024...31.03.2024"));
    closeWindow(list);

    // Opened again, the window restores every control as it was left.
    list = open();
    ASSERT_NE(list, nullptr);
    // The list is filtered at once, before anything is pressed.
    EXPECT_EQ(ids(list), QList<int>{1});
    EXPECT_EQ(list->dfdbcAgentKood()->currentText(), QStringLiteral("Jaan Juurikas"));
    EXPECT_EQ(list->dfdbcKliKood()->currentText(), QStringLiteral("O'Brien Ltd"));
    EXPECT_EQ(list->dfdbcTooteGrFilter()->currentText(), QStringLiteral("Aknad"));
    EXPECT_EQ(list->edbTooteFilter()->text(), QStringLiteral("Puitaken"));
    EXPECT_EQ(list->edbTooteLisaFilter()->text(), QStringLiteral("Valge"));
    EXPECT_EQ(list->dfeKliToodeKuupA()->text(), QStringLiteral("01.03.2024"));
    EXPECT_EQ(list->dfeKliToodeKuupL()->text(), QStringLiteral("31.03.2024"));
    EXPECT_EQ(list->cbKogusVordlus()->currentText(), QStringLiteral(">="));
    EXPECT_EQ(list->dfeKogus()->text(), QStringLiteral("1"));
    // The restored product and refinement hold their records: applied again, the rows stay.
    enter(list->dfeKogus());
    EXPECT_EQ(ids(list), QList<int>{1});
    // Without the refinement: the white and the brown windows of product 10 of client 1.
    list->edbTooteLisaFilter()->setFocus();
    QTest::keyClick(list->edbTooteLisaFilter(), Qt::Key_Delete);
    EXPECT_TRUE(list->edbTooteLisaFilter()->text().isEmpty());
    list->dfdbcKliKood()->clearValue();
    enter(list->dfeKogus());
    // Still only row 1. Product 10 and the March dates remain, and row 4, which has no dates, does
    // not match a date range.
    EXPECT_EQ(ids(list), QList<int>{1});
    list->dfeKliToodeKuupL()->clear();
    list->dfeKliToodeKuupA()->clear();
    enter(list->dfeKogus());
    // With the dates cleared too, row 4 of client 2 joins. Both clients are agent 7's, and both
    // quantities reach 1.
    EXPECT_EQ(ids(list), (QList<int>{1, 4}));
    closeWindow(list);
}

TEST_F(ProductsOnClientsWindowTest, ThePickersFollowTheProductGroup)
{
    auto *list = open();
    ASSERT_NE(list, nullptr);
    // Without a group every product is offered; one of the doors brings its group along.
    QStringList shown;
    // All three products are offered, sorted by name. Index 2 takes Välisuks, and its group Uksed
    // is then chosen in the group drop-down.
    ui.expectRecordSelection(QStringLiteral("Tooted"), true, 2, &shown, QStringLiteral("TOOTENIMI"));
    emit list->edbTooteFilter()->OnBtnClick();
    EXPECT_EQ(shown, (QStringList{"Plastaken", "Puitaken", "Välisuks"}));
    EXPECT_FALSE(ui.lastRecordChoice().filterMode);
    EXPECT_EQ(list->edbTooteFilter()->text(), QStringLiteral("Välisuks"));
    EXPECT_EQ(list->dfdbcTooteGrFilter()->currentText(), QStringLiteral("Uksed"));
    // With the group, only its refinements.
    ui.expectRecordSelection(QStringLiteral("Toote täpsustused"), true, 0, &shown, QStringLiteral("TOOTELISANIMI"));
    emit list->edbTooteLisaFilter()->OnBtnClick();
    EXPECT_EQ(shown, QStringList{"90 cm"});
    EXPECT_EQ(ui.lastRecordChoice().baseCondition, QStringLiteral("TOOTEGRID=2"));
    enter(list->dfeKogus());
    // Product 20 with refinement 200 matches only row 5; row 2 also has product 20 but no
    // refinement.
    EXPECT_EQ(ids(list), QList<int>{5});
    // The shared look-up lists show every row again afterwards.
    EXPECT_EQ(module->dataSet(QStringLiteral("taTooteLisaL"))->recordCount(), 3);

    // Another group clears both; its products are offered from the current choice's place.
    chooseGroup(list->dfdbcTooteGrFilter(), QStringLiteral("Aknad"));
    EXPECT_TRUE(list->edbTooteFilter()->text().isEmpty());
    EXPECT_TRUE(list->edbTooteLisaFilter()->text().isEmpty());
    enter(list->dfeKogus());
    // Group 1 alone gives rows 1, 3, 4 and 6. No agent is chosen in this test, so client 3's row 6
    // stays.
    EXPECT_EQ(ids(list), (QList<int>{1, 3, 4, 6}));
    ui.expectRecordSelection(QStringLiteral("Toote täpsustused"), true, 0, &shown, QStringLiteral("TOOTELISANIMI"));
    // Index 0 of Pruun and Valge takes Pruun, key 101, which leaves rows 3 and 4.
    emit list->edbTooteLisaFilter()->OnBtnClick();
    EXPECT_EQ(shown, (QStringList{"Pruun", "Valge"}));
    enter(list->dfeKogus());
    EXPECT_EQ(ids(list), (QList<int>{3, 4}));
    // The picker is cancelled. It was opened on key 101, the current choice, and that choice
    // stays.
    ui.expectRecordSelection(QStringLiteral("Toote täpsustused"), false, 0);
    emit list->edbTooteLisaFilter()->OnBtnClick();
    EXPECT_EQ(ui.lastRecordChoice().currentKey, QStringLiteral("101"));
    EXPECT_EQ(list->edbTooteLisaFilter()->text(), QStringLiteral("Pruun"));
    // Clearing the group's choice clears what belonged to it.
    list->dfdbcTooteGrFilter()->setFocus();
    QTest::keyClick(list->dfdbcTooteGrFilter(), Qt::Key_Delete);
    EXPECT_TRUE(list->edbTooteLisaFilter()->text().isEmpty());
    enter(list->dfeKogus());
    // With the group cleared and no product or refinement left, every row shows again.
    EXPECT_EQ(ids(list), (QList<int>{1, 2, 3, 4, 5, 6}));
    closeWindow(list);
}

TEST_F(ProductsOnClientsWindowTest, AQuantityWithADecimalCommaAndAComparisonLeftEmpty)
{
    auto *list = open();
    ASSERT_NE(list, nullptr);
    list->cbKogusVordlus()->setCurrentText(QStringLiteral(">="));
    typeText(list->dfeKogus(), QStringLiteral("1,5"));
    // The decimal comma is read as a point. >= 1.5 leaves rows 2, 3, 4 and 6, with quantities 2,
    // 3, 5 and 4; rows 1 and 5, with quantity 1, drop out.
    enter(list->dfeKogus());
    EXPECT_EQ(ids(list), (QList<int>{2, 3, 4, 6}));
    const QString statement = list->dataSet()->selectSql();
    EXPECT_TRUE(statement.contains(QStringLiteral("KLITOODE.KliToodeKogus>=1.5"))) << statement.toStdString();

    // Text that is no number is said, and the rows stay.
    replaceText(list->dfeKogus(), QStringLiteral("1,5 OR 1=1"));
    // The message is scripted before Return is pressed. The statement stays unchanged, so the text
    // never reaches the SQL.
    ui.expectMessage(QStringLiteral("Kogus: '1,5 OR 1=1' ei ole arv !"), QStringLiteral("Tooted klientidel koond"));
    enter(list->dfeKogus());
    EXPECT_EQ(list->dataSet()->selectSql(), statement);
    EXPECT_EQ(ids(list), (QList<int>{2, 3, 4, 6}));

    // The comparison cleared with Delete: the quantity is compared for equality.
    list->cbKogusVordlus()->setFocus();
    QTest::keyClick(list->cbKogusVordlus(), Qt::Key_Delete);
    EXPECT_TRUE(list->cbKogusVordlus()->currentText().isEmpty());
    replaceText(list->dfeKogus(), QStringLiteral("5"));
    enter(list->dfeKogus());
    // With no comparison, 5 matches only row 4.
    EXPECT_EQ(ids(list), QList<int>{4});
    EXPECT_EQ(list->FilterDescription(), QStringLiteral("Kogus='5'"));
    closeWindow(list);
}

TEST_F(ProductsOnClientsWindowTest, ShowClientAndShowProductGoToTheMainWindowForTheCurrentRow)
{
    RecordingMain recording;
    // Cards and products asked for go to a recorder instead of the main window. The window is
    // built directly in an inner scope, so it is destroyed before the real main window is set
    // back.
    module->setMainServices(&recording);
    {
        TfKliTootedKoond list(WindowContext{module.get(), &ui});
        list.show();
        ASSERT_TRUE(list.dataSet()->locate(QStringLiteral("KLITOODEID"), 5));
        list.findChild<QAction *>("Naitaklienti1")->trigger();
        list.findChild<QAction *>("Naitatoodet1")->trigger();
        // Row 5 is client 3 with product 20, so client 3's card and product 20 are each asked for
        // once.
        EXPECT_EQ(recording.openedCards, (QList<QPair<int, int>>{{3, 0}}));
        EXPECT_EQ(recording.openedProducts, QList<int>{20});
        // A double click does nothing.
        emit list.DBGrid1()->doubleClicked(list.DBGrid1()->model()->index(0, 0));
        EXPECT_EQ(recording.openedCards.size(), 1);
        EXPECT_EQ(recording.openedProducts.size(), 1);

        // On an empty list the commands do nothing.
        list.cbKogusVordlus()->setCurrentText(QStringLiteral(">"));
        // No quantity is above 99 (the largest is 5), so the list is empty.
        typeText(list.dfeKogus(), QStringLiteral("99"));
        enter(list.dfeKogus());
        ASSERT_TRUE(ids(&list).isEmpty());
        list.findChild<QAction *>("Naitaklienti1")->trigger();
        list.findChild<QAction *>("Naitatoodet1")->trigger();
        EXPECT_EQ(recording.openedCards.size(), 1);
        EXPECT_EQ(recording.openedProducts.size(), 1);
    }
    module->setMainServices(main.get());
}

TEST_F(ProductsOnClientsWindowTest, PrintingAsksForTheColumnsAndKeepsTheChoiceForTheNextPrint)
{
    auto *list = open();
    ASSERT_NE(list, nullptr);
    bool previewed = false;
    // The handler given to whenModal works the column dialog. The preview's handler is registered
    // inside it, before OK is clicked, so it is in place when the preview opens; rejecting the
    // preview ends the print.
    whenModal<TdlgSelectTableCols>([&previewed](TdlgSelectTableCols *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Tooted klientidel koond - Trükitavate veergude valik"));
        EXPECT_TRUE(dlg->cbAdditionalFlag1()->isHidden());
        // KliendiNimi is ticked before TooteNimi, yet the stored choice lists TOOTENIMI first.
        tick(dlg->liAllFields(), QStringLiteral("KliendiNimi"));
        tick(dlg->liAllFields(), QStringLiteral("TooteNimi"));
        whenModal<QPrintPreviewDialog>([&previewed](QPrintPreviewDialog *preview) {
            previewed = true;
            preview->reject();
        });
        dlg->OKBtn()->click();
    });
    list->findChild<QAction *>("Nimekirjavaljatrukk1")->trigger();
    EXPECT_TRUE(previewed);
    // In the order of the fields, whatever the order of ticking.
    EXPECT_EQ(list->printColumns(), (QStringList{"TOOTENIMI", "KLIENDINIMI"}));

    // The next print starts from that choice; Cancel prints nothing.
    QStringList shown;
    // The second dialog opens with the previous two ticked, in list order. Cancel leaves
    // printColumns as it was.
    whenModal<TdlgSelectTableCols>([&shown](TdlgSelectTableCols *dlg) {
        shown = ticked(dlg->liAllFields());
        dlg->CancelBtn()->click();
    });
    list->findChild<QAction *>("Nimekirjavaljatrukk1")->trigger();
    EXPECT_EQ(shown, (QStringList{"TooteNimi", "KliendiNimi"}));
    EXPECT_EQ(list->printColumns(), (QStringList{"TOOTENIMI", "KLIENDINIMI"}));
    closeWindow(list);
}

TEST_F(ProductsOnClientsWindowTest, ExportNeedsLevelThreeAndWritesTextOrASpreadsheetByTheChosenType)
{
    auto *list = open();
    ASSERT_NE(list, nullptr);
    // Client 1 has rows 1 and 2.
    list->dfdbcKliKood()->setKeyValue(QStringLiteral("1"));
    enter(list->dfeKogus());
    ASSERT_EQ(ids(list), (QList<int>{1, 2}));
    QAction *exportList = list->findChild<QAction *>("Nimekirjaeksporttekstifaililikelauale1");
    const QString book = dir.filePath(QStringLiteral("tooted.xlsx"));
    const QString text = dir.filePath(QStringLiteral("tooted.txt"));

    // Level 2 is refused with a message and no file is written; level 3 is enough.
    session.Level = 2;
    ui.expectMessage(QStringLiteral("Antud toimingu jaoks kasutajanivoo liiga madal !"),
                     QStringLiteral("Tooted klientidel koond: eksport tekstifaili"));
    exportList->trigger();
    EXPECT_FALSE(QFile::exists(book));

    session.Level = 3;
    whenModal<TdlgSelectTableCols>([](TdlgSelectTableCols *dlg) {
        // Täpsustus gives the product group's refinement title, so row 2, which has no refinement,
        // still shows "Mõõt".
        for (const char *caption : {"TooteKood", "AlatesKuup", "Kogus", "Täpsustus", "KliendiNimi"})
            tick(dlg->liAllFields(), QString::fromUtf8(caption));
        dlg->OKBtn()->click();
    });
    // The .xlsx name picks the spreadsheet and the .txt name below picks the text file; both are
    // offered in the same file dialog.
    ui.expectSaveFileName(QStringLiteral("Salvesta"), true, book);
    exportList->trigger();
    EXPECT_EQ(ui.lastSaveFileTypes(), QStringLiteral("Tekstifail (*.txt);;Excel (*.xlsx);;Kõik failid (*)"));
    // Numbers and dates as typed cells, the captions first, in the order of the fields.
    EXPECT_EQ(readSpreadsheet(book),
              (QStringList{"Tooted klientidel koond",
                           "str:TooteKood\tstr:AlatesKuup\tstr:Kogus\tstr:Täpsustus\tstr:KliendiNimi",
                           "int:10\tdatetime:2024-01-01 00:00:00@dd.mm.yyyy\tint:1\tstr:Värv\tstr:O'Brien Ltd AS",
                           "int:20\tdatetime:2024-05-01 00:00:00@dd.mm.yyyy\tint:2\tstr:Mõõt\tstr:O'Brien Ltd AS"}));

    // The same columns to a text file, by its name.
    whenModal<TdlgSelectTableCols>([](TdlgSelectTableCols *dlg) { dlg->OKBtn()->click(); });
    // The dialog opens with the columns kept from the previous export, so OK alone gives the same
    // five.
    ui.expectSaveFileName(QStringLiteral("Salvesta"), true, text);
    exportList->trigger();
    // The text file has a caption line, tab-separated values and CR LF line ends, and no title
    // line, unlike the spreadsheet.
    QFile written(text);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The program's 8-bit code page holds these letters as Latin-1 does.
    EXPECT_EQ(QString::fromLatin1(written.readAll()),
              QStringLiteral("TooteKood\tAlatesKuup\tKogus\tTäpsustus\tKliendiNimi\r\n"
                             "10\t01.01.2024\t1\tVärv\tO'Brien Ltd AS\r\n"
                             "20\t01.05.2024\t2\tMõõt\tO'Brien Ltd AS\r\n"));
    closeWindow(list);
}

} // namespace

int main(int argc, char **argv)
{
    // Runs before QApplication is constructed, since a Qt application's platform is fixed when it
    // is constructed.
    useOffscreenWindows();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
