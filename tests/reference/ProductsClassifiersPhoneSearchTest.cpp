// The windows of products, product groups, classifiers and classifier groups, the telephone search
// window and the rebuild of its search columns, on real windows offscreen over the demo register.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "WindowDriver.h"
#include "app/TfMain.h"
#include "app/WindowCatalog.h"
#include "data/DataSet.h"
#include "data/DemoData.h"
#include "data/FilterBuilder.h"
#include "data/ParamSql.h"
#include "data/PhoneDigits.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "data/TdmUserSettings1.h"
#include "fb/Numeric.h"
#include "fb/Statement.h"
#include "reference/PhoneNumberSearch.h"
#include "reference/TfKlassif1.h"
#include "reference/TfKlassif1Gr.h"
#include "reference/TfOtsiKliTelefon.h"
#include "reference/TfTooteGrupid.h"
#include "reference/TfTooted.h"
#include "ui/DataSetModel.h"
#include "ui/EditButton.h"
#include "ui/TDBEditBtn.h"
#include "ui/TDBGrid.h"
#include "ui/TDynFilterComboBox.h"
#include "ui/TDynFilterDBCombo.h"
#include "ui/TDynFilterEdit.h"
#include "ui/THDBNavigator.h"

using Answer = data::UserInterface::Answer;

namespace {

// Fixture shared by the product, classifier and telephone search tests. Each test gets its own
// session at level 5 with no agent, a data module connected to the demo database, user settings in
// a fresh temporary directory, and a main window that is shown and whose menu commands open real
// windows.
class ReferenceWindowsTest : public ::testing::Test
{
protected:
    // The filter registry is cleared first, so filter values left by an earlier test in this
    // process cannot reach this one. The module is connected before the main window is built on
    // it, and setMainServices then links the module back to that window.
    void SetUp() override
    {
        data::ClearFilterRegistry();
        session.Level = 5;
        session.AgentCode = 0;
        module = std::make_unique<data::TData1>(&ui, nullptr, &session);
        module->Database1Params() = TempDatabase::demo().params();
        module->Connect();
        // Every settings path lies in the temporary directory, so each test starts from empty
        // settings and leaves none behind.
        settings =
            std::make_unique<TdmUserSettings1>(dir.filePath("velkora1IB"), dir.path(), dir.filePath("registry.ini"));
        settings->load(QString());
        main = std::make_unique<TfMain>(module.get(), &session, &ui);
        module->setMainServices(main.get());
        main->setUserSettings(settings.get());
        // The main window's commands build their windows by class name through WindowCatalog, all
        // sharing this module and the scripted ui.
        main->windowFactory = [this](const QString &c) {
            return WindowCatalog::create(c, WindowContext{module.get(), &ui});
        };
        // Handlers that the main window is asked to open are collected in opened, where a test can
        // check them without a window appearing.
        main->onOpenWindow = [this](const QString &handler) { opened << handler; };
        main->resize(1100, 800);
        main->show();
    }
    // Closing must not stop on a question, so confirmClose is turned off and every child form
    // drops its pending edits. The main window goes before the module it was built on. Last, every
    // scripted answer set up in ui must have been used.
    void TearDown() override
    {
        main->confirmClose = false;
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            if (auto *child = qobject_cast<TfChildBtnBarForm01 *>(sub->widget()))
                child->CancelAll();
        main.reset();
        module.reset();
        EXPECT_TRUE(ui.allSeen());
    }
    // Runs a one-value query in the module's transaction. A NULL result reads as 0, because that
    // is what QVariant::toLongLong gives for it.
    qint64 count(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        return q.scalar().toLongLong();
    }
    // commitRetaining makes each change lasting before any window reads the table, and the module
    // keeps its transaction open.
    void exec(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        q.exec();
        module->IBTransaction1().commitRetaining();
    }
    // Triggers a main-window command by its handler name, then lets events run so the new
    // sub-window becomes active. Returns that sub-window's widget as T. It returns nullptr when no
    // sub-window is active or the widget is of another type, and the callers catch that with
    // ASSERT_NE.
    template <typename T> T *open(const char *handler)
    {
        main->command(QString::fromLatin1(handler))->trigger();
        QApplication::processEvents();
        return qobject_cast<T *>(main->mdiArea()->activeSubWindow() ? main->mdiArea()->activeSubWindow()->widget()
                                                                    : nullptr);
    }
    // Closes the MDI sub-window around the form, then delivers deferred deletes so the form is
    // really gone. Opening it again therefore builds a new form, which has to take its filter back
    // from the settings.
    void closeWindow(QWidget *w)
    {
        w->parentWidget()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Looks the action up by object name among the window's children, and gives nullptr if there
    // is none.
    QAction *windowCommand(QWidget *w, const char *name) { return w->findChild<QAction *>(QString::fromLatin1(name)); }
    // Types into a record-tab edit and leaves it, as the user does.
    void type(QLineEdit *edit, const QString &text)
    {
        replaceText(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Return in a filter edit applies the filter at once, so the window's rows follow the typed
    // text.
    void filterBy(QLineEdit *edit, const QString &text)
    {
        replaceText(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // fetchAll comes first so that fetchedCount covers every row, not only those fetched so far.
    // The values come back as text, in the data set's row order.
    QStringList shown(data::DataSet &ds, const char *field)
    {
        ds.fetchAll();
        QStringList names;
        for (int r = 0; r < ds.fetchedCount(); ++r)
            names << ds.valueAt(r, ds.field(QString::fromLatin1(field)).index()).toString();
        return names;
    }

    // Holds the settings files. QTemporaryDir removes it when the fixture is destroyed.
    QTemporaryDir dir;
    ScriptedUserInterface ui;
    data::Session session;
    std::unique_ptr<data::TData1> module;
    std::unique_ptr<TdmUserSettings1> settings;
    std::unique_ptr<TfMain> main;
    QStringList opened;
};

TEST_F(ReferenceWindowsTest, ProductCopyIsANewRowWithTheSameValues)
{
    // Product 9001 gets known values in every column that is copied, and it is inactive ('N').
    // "update or insert ... matching" overwrites the row if it is already there.
    exec("update or insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI, TOOTETOOTJA, TOOTEKOODLAOS, TOOTEKULUMAT, "
         "TOODEAKTIIVNE, TOOTEHINDKMTA, TOOTEKMPROC, TOOTEHINDKMGA, TOOTEYHIK) values (9001, (select min(TOOTEGRID) "
         "from TOOTEGR), 'Kopeeritav tolmuimeja', 'Imur AS', 'L-77', 'Kotid', 'N', 100.5, 20, 120.6, 'tk') "
         "matching (TOOTEID)");
    auto *products = open<TfTooted>("menuAndmeDTootedClick");
    ASSERT_NE(products, nullptr);
    EXPECT_EQ(products->windowTitle(), QStringLiteral("Tooted"));
    // The group's name stands beside the product's name, not at the end of the row.
    TDBGrid *grid = products->DBGrid2();
    // logicalIndex(2) maps the third visible column to its model column, so sections that were
    // moved in the header are taken into account.
    EXPECT_EQ(grid->model()->headerData(grid->horizontalHeader()->logicalIndex(2), Qt::Horizontal).toString(),
              QStringLiteral("Tootegrupp"));
    EXPECT_FALSE(products->bKoopia()->isHidden());
    data::DataSet &ds = *products->dataSet();
    // The copy is made from the current row, so 9001 must be current.
    ASSERT_TRUE(ds.locate("TOOTEID", 9001));
    // The look-up list is opened before the copy, so the last check shows it was reloaded, not
    // merely opened after the save.
    data::DataSet &list = *module->dataSet("taTootedL");
    list.open();

    // Copying starts an insert on the record tab (index 1), with the current row's values already
    // in the edits.
    windowCommand(products, "Koopia1")->trigger();
    EXPECT_EQ(ds.state(), data::DataSet::State::Insert);
    EXPECT_EQ(products->APageControl1()->currentIndex(), 1);
    EXPECT_EQ(products->edit("TOOTENIMI")->text(), QStringLiteral("Kopeeritav tolmuimeja"));
    windowCommand(products, "Salvesta1")->trigger();
    EXPECT_EQ(ds.state(), data::DataSet::State::Browse);
    EXPECT_EQ(count("select count(*) from TOOTED where TOOTENIMI = 'Kopeeritav tolmuimeja'"), 2);
    // The join pairs each other row with 9001 and requires every copied column to be equal and the
    // row to stay inactive. Exactly one such row means one copy carrying all the values.
    EXPECT_EQ(
        count("select count(*) from TOOTED t join TOOTED o on o.TOOTEID = 9001 where t.TOOTEID <> 9001 and "
              "t.TOOTENIMI = o.TOOTENIMI and t.TOOTEGRID = o.TOOTEGRID and t.TOOTETOOTJA = o.TOOTETOOTJA and "
              "t.TOOTEKOODLAOS = o.TOOTEKOODLAOS and t.TOOTEKULUMAT = o.TOOTEKULUMAT and t.TOODEAKTIIVNE = 'N' and "
              "t.TOOTEHINDKMTA = o.TOOTEHINDKMTA and t.TOOTEKMPROC = o.TOOTEKMPROC and "
              "t.TOOTEHINDKMGA = o.TOOTEHINDKMGA and t.TOOTEYHIK = o.TOOTEYHIK"),
        1);
    // The copy's key came from the generator, and the look-up copy knows the product already.
    EXPECT_GT(ds.field("TOOTEID").asInt(), 0);
    EXPECT_NE(ds.field("TOOTEID").asInt(), 9001);
    // Two matching names in taTootedL: the original and the copy.
    EXPECT_EQ(shown(list, "TOOTENIMI").count(QStringLiteral("Kopeeritav tolmuimeja")), 2);
}

TEST_F(ReferenceWindowsTest, ProductPricesWithAndWithoutTaxStayInStep)
{
    auto *products = open<TfTooted>("menuAndmeDTootedClick");
    ASSERT_NE(products, nullptr);
    data::DataSet &ds = *products->dataSet();
    windowCommand(products, "Uuskirje1")->trigger();
    // An insert goes to the record tab on the name, the second column.
    EXPECT_TRUE(products->edit("TOOTENIMI")->hasFocus());
    type(products->edit("TOOTENIMI"), "Hinnatud kohvik");
    // The group is picked from the list of groups behind the "..." button.
    ui.expectRecordSelection("Tootegrupid", true, 0);
    // The scripted answer must be in place before the click, because the selection dialog opens
    // and closes inside it. Both the group's key and its name come from the chosen row.
    products->edTooteGrNimi()->editButton().click();
    EXPECT_FALSE(ds.field("TOOTEGRID").isNull());
    EXPECT_FALSE(products->edTooteGrNimi()->text().isEmpty());
    type(products->edit("TOOTEHINDKMTA"), "100");
    type(products->edit("TOOTEKMPROC"), "18");
    // 100 plus 18 % gives 118.
    EXPECT_EQ(products->edit("TOOTEHINDKMGA")->text(), QStringLiteral("118.00")); // shown in cents
    // The same price with tax typed again changes neither price.
    type(products->edit("TOOTEHINDKMGA"), "118");
    // The values carry three decimals: 100000 at 3 is 100.000, and 118000 is 118.000.
    EXPECT_EQ(ds.field("TOOTEHINDKMTA").value().value<fb::Numeric>(), fb::Numeric(100000, 3));
    EXPECT_EQ(ds.field("TOOTEHINDKMGA").value().value<fb::Numeric>(), fb::Numeric(118000, 3));
    windowCommand(products, "Salvesta1")->trigger();
    EXPECT_EQ(count("select count(*) from TOOTED where TOOTENIMI = 'Hinnatud kohvik' and TOOTEHINDKMTA = 100 and "
                    "TOOTEKMPROC = 18 and TOOTEHINDKMGA = 118"),
              1);

    // A price with tax typed in goes back to the price without tax, and the price with tax follows
    // from that; a comma or a point is the decimal separator.
    windowCommand(products, "Muudakirjet1")->trigger();
    // These key presses type "24", a comma and "40", so the comma reaches the edit the way the
    // user types it: 24,40.
    replaceText(products->edit("TOOTEHINDKMGA"), "24");
    QTest::keyClick(products->edit("TOOTEHINDKMGA"), Qt::Key_Comma);
    QTest::keyClicks(products->edit("TOOTEHINDKMGA"), "40");
    QTest::keyClick(products->edit("TOOTEHINDKMGA"), Qt::Key_Return);
    // 24.40 / 1.18 = 20.6779..., kept as 20.678. The price with tax is then computed back from
    // that and stays at 24.400.
    EXPECT_EQ(ds.field("TOOTEHINDKMTA").value().value<fb::Numeric>(), fb::Numeric(20678, 3)); // 24.40 / 1.18
    EXPECT_EQ(ds.field("TOOTEHINDKMGA").value().value<fb::Numeric>(), fb::Numeric(24400, 3));
    // Text that is not a number counts as zero in both prices.
    type(products->edit("TOOTEHINDKMTA"), "letters");
    EXPECT_EQ(ds.field("TOOTEHINDKMTA").value().value<fb::Numeric>(), fb::Numeric(0, 3));
    EXPECT_EQ(ds.field("TOOTEHINDKMGA").value().value<fb::Numeric>(), fb::Numeric(0, 3));
    windowCommand(products, "Jta1")->trigger();
    // The table still holds 118 after Jta1, so none of the changes made since Muudakirjet1 were
    // saved.
    EXPECT_EQ(count("select count(*) from TOOTED where TOOTENIMI = 'Hinnatud kohvik' and TOOTEHINDKMGA = 118"), 1);
}

TEST_F(ReferenceWindowsTest, ProductFilterTakesTypedTextAsTextAndComesBackOnReopening)
{
    exec("update or insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI, TOODEAKTIIVNE) values (9101, "
         "(select min(TOOTEGRID) from TOOTEGR), 'O''Brien kohvimasin', 'Y') matching (TOOTEID)");
    exec("update or insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI, TOODEAKTIIVNE) values (9102, "
         "(select min(TOOTEGRID) from TOOTEGR), 'Vana kohvimasin', 'N') matching (TOOTEID)");
    auto *products = open<TfTooted>("menuAndmeDTootedClick");
    ASSERT_NE(products, nullptr);
    data::DataSet &ds = *products->dataSet();
    // With no filter set, the window shows every product in the table.
    const qint64 all = count("select count(*) from TOOTED");
    EXPECT_EQ(ds.recordCount(), all);

    // The apostrophe is read as a character of the name, so exactly the O'Brien product matches.
    filterBy(products->dfeTooteNimi(), "O'Brien");
    EXPECT_EQ(shown(ds, "TOOTENIMI"), QStringList{QStringLiteral("O'Brien kohvimasin")});
    // Quotes and OR in the typed text are matched as text. The condition finds no product, and the
    // window stays open.
    filterBy(products->dfeTooteNimi(), "x' OR '1'='1");
    EXPECT_EQ(ds.recordCount(), 0);
    EXPECT_TRUE(products->isVisible());

    // Inactive products with "kohvimasin" in their name: the parts in their order.
    products->dfcbToodeAktiivne()->setCurrentIndex(1);
    replaceText(products->dfeTooteNimi(), "kohvimasin");
    // ApplyFilter returns the condition it applied. Index 1 of the active-state combo gives
    // ToodeAktiivne='N' at the front, and the name part comes last, upper-cased after CONTAINING.
    const QString condition = products->ApplyFilter();
    EXPECT_TRUE(condition.startsWith(QStringLiteral("ToodeAktiivne='N' AND "))) << condition.toStdString();
    EXPECT_TRUE(condition.endsWith(QStringLiteral(" CONTAINING 'KOHVIMASIN'"))) << condition.toStdString();
    EXPECT_EQ(shown(ds, "TOOTENIMI"), QStringList{QStringLiteral("Vana kohvimasin")});
    // The smallest group is the one both test products were put in.
    const QString group = QString::number(count("select min(TOOTEGRID) from TOOTEGR"));
    products->dfdbcTooteGrupp()->setKeyValue(group);
    // Return in the name edit applies the filter again with the group added. Only the inactive
    // product of that group still matches.
    QTest::keyClick(products->dfeTooteNimi(), Qt::Key_Return);
    EXPECT_EQ(ds.recordCount(), 1);

    // Closed and opened again, the window shows the same filter and the same rows.
    closeWindow(products);
    // Closing the window saved its filter. The new form must read back the group key, the combo
    // value and the text, and must show the same row.
    products = open<TfTooted>("menuAndmeDTootedClick");
    ASSERT_NE(products, nullptr);
    EXPECT_EQ(products->dfdbcTooteGrupp()->keyValue(), group);
    EXPECT_EQ(products->dfcbToodeAktiivne()->value(), QStringLiteral("N"));
    EXPECT_EQ(products->dfeTooteNimi()->text(), QStringLiteral("kohvimasin"));
    EXPECT_EQ(shown(*products->dataSet(), "TOOTENIMI"), QStringList{QStringLiteral("Vana kohvimasin")});

    // With nothing set there is no condition, and every product shows.
    products->dfdbcTooteGrupp()->clearValue();
    // Cleared controls add nothing: ApplyFilter returns an empty string, and the row count equals
    // the table count taken before any filter was set.
    products->dfcbToodeAktiivne()->setCurrentIndex(-1);
    products->dfeTooteNimi()->clear();
    EXPECT_EQ(products->ApplyFilter(), QString());
    EXPECT_EQ(products->dataSet()->recordCount(), all);
}

TEST_F(ReferenceWindowsTest, ClassifierFilterTakesTypedTextAsTextAndComesBackOnReopening)
{
    // Classifier 9201 goes into the smallest group, which is the group the filter picks below.
    exec("update or insert into KLASSIF1 (KL1ID, KL1GRID, KL1NIMI) values (9201, (select min(KL1GRID) from KL1GR), "
         "'O''Brien partner') matching (KL1ID)");
    auto *classifiers = open<TfKlassif1>("Klassifikaatorid1Click");
    ASSERT_NE(classifiers, nullptr);
    EXPECT_EQ(classifiers->windowTitle(), QStringLiteral("Klassifikaatorid"));
    EXPECT_EQ(classifiers->DBGrid2()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID"));
    data::DataSet &ds = *classifiers->dataSet();

    // As with products, the apostrophe is matched as a character, and the quoted OR text finds
    // nothing.
    filterBy(classifiers->dfeKlassifNimi(), "O'Brien");
    EXPECT_EQ(shown(ds, "KL1NIMI"), QStringList{QStringLiteral("O'Brien partner")});
    filterBy(classifiers->dfeKlassifNimi(), "x' OR '1'='1");
    EXPECT_EQ(ds.recordCount(), 0);

    const QString group = QString::number(count("select min(KL1GRID) from KL1GR"));
    classifiers->dfdbcKlassifGr()->setKeyValue(group);
    // With the group set, "Brien" still matches only the O'Brien classifier.
    filterBy(classifiers->dfeKlassifNimi(), "Brien");
    EXPECT_EQ(shown(ds, "KL1NIMI"), QStringList{QStringLiteral("O'Brien partner")});
    // The group's shown text is kept so the test can check that reloading the combo's list keeps
    // both the key and the text.
    const QString groupName = classifiers->dfdbcKlassifGr()->currentText();

    // A new group reloads the list of groups; the filter keeps the group it had.
    auto *groups = open<TfKlassif1Gr>("Klassifikaatoritegrupid1Click");
    // The groups window opens while the classifiers window stays open, so the classifiers window's
    // combo sees the new group arrive.
    ASSERT_NE(groups, nullptr);
    windowCommand(groups, "Uuskirje1")->trigger();
    // The name starts with "Aaa" so it sorts first in lists ordered by name. The selection below
    // picks row 0 and relies on this.
    type(groups->edKl1GrNimi(), "Aaa uus grupp");
    windowCommand(groups, "Salvesta1")->trigger();
    EXPECT_EQ(count("select count(*) from KL1GR where KL1GRNIMI = 'Aaa uus grupp'"), 1);
    EXPECT_EQ(classifiers->dfdbcKlassifGr()->keyValue(), group);
    EXPECT_EQ(classifiers->dfdbcKlassifGr()->currentText(), groupName);

    closeWindow(classifiers);
    // Reopened, the form reads back the saved group and text and filters the same way.
    classifiers = open<TfKlassif1>("Klassifikaatorid1Click");
    ASSERT_NE(classifiers, nullptr);
    EXPECT_EQ(classifiers->dfdbcKlassifGr()->keyValue(), group);
    EXPECT_EQ(classifiers->dfeKlassifNimi()->text(), QStringLiteral("Brien"));
    EXPECT_EQ(shown(*classifiers->dataSet(), "KL1NIMI"), QStringList{QStringLiteral("O'Brien partner")});

    // The classifier's group is picked by the "..." beside it.
    const qint64 otherGroup = count("select KL1GRID from KL1GR where KL1GRNIMI = 'Aaa uus grupp'");
    // The filter leaves only classifier 9201, so the first row is that classifier.
    classifiers->dataSet()->first();
    windowCommand(classifiers, "Muudakirjet1")->trigger();
    // Row 0 of the groups list is the new group, as the check after the click confirms.
    ui.expectRecordSelection("Klassifikaatorite grupid", true, 0);
    classifiers->edKl1GrNimi()->editButton().click();
    EXPECT_EQ(classifiers->dataSet()->field("KL1GRID").asInt(), otherGroup);
    EXPECT_EQ(classifiers->edKl1GrNimi()->text(), QStringLiteral("Aaa uus grupp"));
    windowCommand(classifiers, "Salvesta1")->trigger();
    // The saved row holds the new group's key.
    EXPECT_EQ(count(QStringLiteral("select KL1GRID from KLASSIF1 where KL1ID = 9201")), otherGroup);
}

TEST_F(ReferenceWindowsTest, ProductGroupsKeepTheirFurtherPropertiesAndAGroupInUseStays)
{
    auto *groups = open<TfTooteGrupid>("Tootegrupid1Click");
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->windowTitle(), QStringLiteral("Tootegrupid"));
    windowCommand(groups, "Uuskirje1")->trigger();
    type(groups->edTooteGrNimi(), "Kohvimasinad");
    type(groups->edTooteLisaTiitel(), "Mahutavus");
    windowCommand(groups, "Salvesta1")->trigger();
    // The window assigned the group's key, so the test reads it back by the group's name.
    const qint64 id = count("select TOOTEGRID from TOOTEGR where TOOTEGRNIMI = 'Kohvimasinad'");
    ASSERT_GT(id, 0);

    // A further property is typed into the grid of the group's further properties.
    groups->APageControl1()->setCurrentIndex(1);
    // The grid of further properties is on tab 1, and its own navigator inserts a row into it.
    groups->navTooteLisa()->click(THDBNavigator::Insert);
    DataSetModel *model = groups->dbgTooteLisa()->dataModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nimetus"));
    // Row 0 is the inserted row, because the new group has no further properties yet. The value is
    // set through the model, as the grid's editor would set it.
    ASSERT_TRUE(model->setData(model->index(0, model->columnOfField("TOOTELISANIMI")), QStringLiteral("1,5 l")));
    groups->navTooteLisa()->click(THDBNavigator::Post);
    EXPECT_EQ(
        count(
            QStringLiteral("select count(*) from TOOTELISA where TOOTEGRID = %1 and TOOTELISANIMI = '1,5 l'").arg(id)),
        1);

    // A group that products belong to cannot go: the database says why and the group stays.
    exec(QStringLiteral("insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI) values (9301, %1, 'Espresso')").arg(id));
    QString why;
    // The navigator stands in the main window's tool bar: its question and message carry that caption.
    ui.expectQuestion("Kustutame kirje ?", main->windowTitle(), Answer::Yes);
    // The message text is captured into why, to be compared afterwards.
    ui.expectMessageText(main->windowTitle(), &why);
    windowCommand(groups, "Kustutakirje1")->trigger();
    // The user reads that the group is in use and by what.
    EXPECT_EQ(why, QStringLiteral("Tootegruppi ei saa kustutada: selles on tooteid."));
    // Both the group and its further property survive the refused delete.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TOOTEGR where TOOTEGRID = %1").arg(id)), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TOOTELISA where TOOTEGRID = %1").arg(id)), 1);
}

TEST_F(ReferenceWindowsTest, RegistersWithoutALevelRuleTakeChangesFromLevelTwo)
{
    // Level 2 is enough for a new classifier group to be saved.
    session.Level = 2;
    auto *groups = open<TfKlassif1Gr>("Klassifikaatoritegrupid1Click");
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->windowTitle(), QStringLiteral("Klassifikaatorite grupid"));
    windowCommand(groups, "Uuskirje1")->trigger();
    type(groups->edKl1GrNimi(), "Taseme kaks grupp");
    windowCommand(groups, "Salvesta1")->trigger();
    EXPECT_EQ(count("select count(*) from KL1GR where KL1GRNIMI = 'Taseme kaks grupp'"), 1);
}

// The telephone search.

class PhoneSearchTest : public ReferenceWindowsTest
{
protected:
    // Client 9401 has one number. Client 9402 has two, the second with a country code. Contact
    // person 9402 of client 9402 has the same digits as that client's first number. The search
    // columns (…TRIM) are written directly with the digits the search compares.
    void SetUp() override
    {
        ReferenceWindowsTest::SetUp();
        exec("update or insert into KLIENTK (KLIKOOD, KLINIMI, KLITEL, KLITELTRIM) values (9401, 'Viis Kaksteist OÜ', "
             "'5 12', '512') matching (KLIKOOD)");
        exec("update or insert into KLIENTK (KLIKOOD, KLINIMI, KLITEL, KLITELTRIM, KLITEL2, KLITEL2TRIM) values (9402, "
             "'Jagatud Liin AS', '6 600 700', '6600700', '+372 6 600 701', '3726600701') matching (KLIKOOD)");
        exec("update or insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI, KONTAKTISIKTEL, KISIKTELTRIM, "
             "KISIKTEL2TRIM) values (9402, 9402, 'Mari Liin', '(0)6 600-700', '6600700', '') matching (KLIKISIKKOOD)");
    }
    // Takes the telephone search window that main->openWindow returns for its class, and opens it
    // through the menu command only when that call gives none. The number is typed, and Return
    // starts the search. Returns nullptr when neither way yields a window.
    TfOtsiKliTelefon *searchFor(const QString &typed)
    {
        auto *w = qobject_cast<TfOtsiKliTelefon *>(main->openWindow("TfOtsiKliTelefon"));
        if (!w)
            w = open<TfOtsiKliTelefon>("Telefoninumbriotsing1Click");
        if (w) {
            replaceText(w->edOtsiTelefNo(), typed);
            QTest::keyClick(w->edOtsiTelefNo(), Qt::Key_Return);
        }
        return w;
    }
};

TEST_F(PhoneSearchTest, AnyWayOfWritingTheNumberFindsIt)
{
    // The dash and the leading 0 in "0-512" do not prevent finding the client whose search column
    // holds 512.
    TfOtsiKliTelefon *w = searchFor("0-512");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Telefoninumbri otsing"));
    // result refers to the window's own search, so later searches change what it holds.
    data::DataSet &result = w->search().qOtsiKliTelefon();
    EXPECT_EQ(shown(result, "KLINIMI"), QStringList{QStringLiteral("Viis Kaksteist OÜ")});
    DataSetModel *model = w->DBGrid1()->dataModel();
    ASSERT_NE(model, nullptr);
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Klient", "Kontaktisik", "Tel", "Tel2"}));
    // A found row enables the button. Clicking it asks the main window to open the client card as
    // OpenClientCard:9401:0, which is recorded in opened.
    EXPECT_TRUE(w->bNaitaKlienti()->isEnabled());
    QTest::mouseClick(w->bNaitaKlienti(), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{QStringLiteral("OpenClientCard:9401:0")});

    // The second number is searched as well.
    searchFor("+372 (6) 600 701");
    // Only client 9402 holds 3726600701, and it is in its second search column.
    EXPECT_EQ(shown(result, "KLINIMI"), QStringList{QStringLiteral("Jagatud Liin AS")});
}

TEST_F(PhoneSearchTest, ANumberOfAClientAndItsPersonIsListedTwiceThePersonOnlyOnItsOwnRow)
{
    TfOtsiKliTelefon *w = searchFor("6-600-700");
    ASSERT_NE(w, nullptr);
    data::DataSet &result = w->search().qOtsiKliTelefon();
    // 6600700 is both client 9402's first number and its contact person's number, so there is one
    // row for each match.
    ASSERT_EQ(result.recordCount(), 2);
    // Names are trimmed before sorting, so the client's own row counts as an empty name whatever
    // padding it carries. The empty string then sorts first.
    QStringList persons;
    for (const QString &p : shown(result, "KONTAKTISIKNIMI"))
        persons << p.trimmed();
    persons.sort();
    EXPECT_EQ(persons, (QStringList{QString(), QStringLiteral("Mari Liin")}));
    EXPECT_EQ(shown(result, "KLINIMI"), (QStringList{"Jagatud Liin AS", "Jagatud Liin AS"}));
}

TEST_F(PhoneSearchTest, BothHalvesReadTheirRowsThroughTheSearchIndexes)
{
    // On the demo register (its index statistics measured as after a restore): no table is read whole.
    fb::Statement st(module->IBTransaction1(), data::ParamSql(PhoneNumberSearch::Statement).positional());
    // plan() returns the plan the database chose for the prepared statement. The statement itself
    // is never run here.
    const QString plan = st.plan();
    // "K NATURAL" or "P NATURAL" would mean the table read under that alias is scanned whole.
    EXPECT_FALSE(plan.contains(QRegularExpression(QStringLiteral("\\b[KP] NATURAL")))) << plan.toStdString();
    EXPECT_TRUE(plan.contains(QStringLiteral("IX_KLIKISIK_KISIKTELTRIM"))) << plan.toStdString();
}

TEST_F(PhoneSearchTest, NoDigitsOrTooManyDigitsFindNothingQuietly)
{
    // Text without digits starts no query: the result stays closed and the button stays off.
    TfOtsiKliTelefon *w = searchFor("tel.");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->search().qOtsiKliTelefon().isActive());
    EXPECT_FALSE(w->bNaitaKlienti()->isEnabled());
    // The same window gets thirty digits. The query runs, returns no row, and the button stays
    // off.
    searchFor(QString(30, QLatin1Char('7')));
    EXPECT_TRUE(w->search().qOtsiKliTelefon().isActive());
    EXPECT_EQ(w->search().qOtsiKliTelefon().recordCount(), 0);
    EXPECT_FALSE(w->bNaitaKlienti()->isEnabled());
    // Longer than any column: still nothing, and still no error.
    PhoneNumberSearch longer(module->IBTransaction1());
    EXPECT_TRUE(longer.Search(QString(150, QLatin1Char('7'))));
    EXPECT_EQ(longer.qOtsiKliTelefon().recordCount(), 0);
}

TEST_F(PhoneSearchTest, RebuildCommandFixesEveryClientAndPersonWhateverTheListsShow)
{
    // Numbers whose search columns went wrong, among clients no agent filter would show.
    exec("update KLIENTK set KLITELTRIM = 'vale', KLIENTAKTIIVNE = 'N' where KLIKOOD in (9401, 9402)");
    exec("update KLIKISIK set KISIKTELTRIM = null, KISIKTEL2TRIM = '1' where KLIKISIKKOOD = 9402");
    // Besides the two test clients and the person, every client below 9000 that has a number and a
    // code divisible by 7 loses its first search column.
    exec("update KLIENTK set KLITELTRIM = null where KLITEL is not null and KLIKOOD < 9000 and mod(KLIKOOD, 7) = 0");
    // SetSessionFilters applies agent 1 with the default agent filter to the module's lists before
    // the rebuild runs.
    session.AgentCode = 1;
    session.DefaultAgentFilter = true;
    module->SetSessionFilters();

    // Below the administrator's level the command is refused.
    session.Level = 4;
    ui.expectMessage("Kasutajaõigused puuduvad !\r\nPöörduge süsteemi administraatori poole.", "Teade");
    main->command("Telefoninumbriteotsingutabelikorrastamine1Click")->trigger();
    // The refused command left both wrong values in place.
    EXPECT_EQ(count("select count(*) from KLIENTK where KLITELTRIM = 'vale'"), 2);

    session.Level = 5;
    main->command("Telefoninumbriteotsingutabelikorrastamine1Click")->trigger();
    // Columns 0/1 and 2/3 each hold a number and its search column. For clients, an empty number
    // must have a NULL search column, and any other number must have its digits. For persons, the
    // search column must equal the digits and must never be NULL, even when the number is empty.
    int wrong = 0;
    data::SqlStatement q(module->IBTransaction1());
    q.setSql("select KLITEL, KLITELTRIM, KLITEL2, KLITEL2TRIM from KLIENTK");
    q.exec();
    while (q.next())
        for (int c : {0, 2})
            if (q.value(c).toString().isEmpty() ? !q.value(c + 1).isNull()
                                                : data::PhoneDigits(q.value(c).toString()) != q.value(c + 1).toString())
                ++wrong;
    q.setSql("select KONTAKTISIKTEL, KISIKTELTRIM, KONTAKTISIKTEL2, KISIKTEL2TRIM from KLIKISIK");
    q.exec();
    while (q.next())
        for (int c : {0, 2})
            if (data::PhoneDigits(q.value(c).toString()) != q.value(c + 1).toString() || q.value(c + 1).isNull())
                ++wrong;
    EXPECT_EQ(wrong, 0);
    // Client 9402's first search column is back to 6600700.
    EXPECT_EQ(count("select count(*) from KLIENTK where KLIKOOD = 9402 and KLITELTRIM = '6600700'"), 1);
    // Nothing is left to change.
    EXPECT_EQ(module->RebuildPhoneSearch(), 0);
    // The search finds the fixed person again.
    TfOtsiKliTelefon *w = searchFor("6600700");
    ASSERT_NE(w, nullptr);
    // Two rows again, as in the two-row search before the number was spoiled.
    EXPECT_EQ(w->search().qOtsiKliTelefon().recordCount(), 2);
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before QApplication is built, because the platform is chosen when the application
    // starts.
    useOffscreenWindows();
    // QApplication removes the Qt arguments it recognises, so Google Test parses only what
    // remains.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
