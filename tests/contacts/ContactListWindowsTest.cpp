// The planned and performed contacts lists as windows offscreen: opened from the main menu on the
// session's filters, filtered through their controls, their commands handed to the main window,
// closed and opened again.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "ContactListsDatabase.h"
#include "RecordingMain.h"
#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "WindowDriver.h"
#include "app/TfMain.h"
#include "app/WindowCatalog.h"
#include "contacts/TfKontaktidKoond.h"
#include "contacts/TfPlaneeritudKontaktid.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "data/TData1.h"
#include "data/TdmUserSettings1.h"
#include "reports/TfqrCustomPreview.h"
#include "ui/DataSetModel.h"
#include "ui/DateRange.h"
#include "ui/TDBGrid.h"
#include "ui/TDynFilterComboBox.h"
#include "ui/TDynFilterDBCombo.h"
#include "ui/TEditBtn.h"

namespace {

// The fixture leaves the program unbuilt until a test calls start(), so a test can first lower
// session.Level or switch off DefaultAgentFilter and the module is created with those values.
class ContactListWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The filter registry is emptied before each test so that filter state left by an earlier
        // test's windows cannot reach the next one; the reopen tests compare restored controls and
        // statements against what they set themselves.
        data::ClearFilterRegistry();
        // These are the defaults for every test: level 5 and agent 7 with the default agent
        // filter, which is why the opened lists start on agent 7's rows.
        session.Level = 5;
        session.AgentCode = 7;
        session.AgentName = QStringLiteral("Jaan Juurikas");
        session.DefaultAgentFilter = true;
    }
    // The program as the user starts it: logged in, the session's filters set, the main window up.
    void start()
    {
        // The module is built on the scripted ui and this session, and gets the test database's
        // parameters before Connect, so the parameters must be set before the connection is made.
        module = std::make_unique<data::TData1>(&ui, nullptr, &session);
        module->Database1Params() = contactListsDatabase().params();
        module->Connect();
        // Filter messages go through the same scripted ui; TearDown sets this back to nullptr
        // before the module is destroyed.
        data::SetFilterUserInterface(&ui);
        // Every settings path lies in the temporary directory, so each test starts from fresh user
        // settings and the files go away with dir.
        settings =
            std::make_unique<TdmUserSettings1>(dir.filePath("velkora1IB"), dir.path(), dir.filePath("registry.ini"));
        settings->load(QString());
        main = std::make_unique<TfMain>(module.get(), &session, &ui);
        // The module and the main window point at each other; tests that record calls swap in a
        // RecordingMain and must put main.get() back before the recorder goes out of scope.
        module->setMainServices(main.get());
        main->setUserSettings(settings.get());
        // Menu commands create their windows through WindowCatalog on the test's module and ui.
        main->windowFactory = [this](const QString &c) {
            return WindowCatalog::create(c, WindowContext{module.get(), &ui});
        };
        main->resize(1300, 900);
        main->show();
        // Session filters are applied last, once the main window exists; lists opened afterwards
        // start from them.
        module->SetSessionFilters();
    }
    void TearDown() override
    {
        if (main) {
            // Without this, closing the main window could ask a question the scripted ui was never
            // told to expect.
            main->confirmClose = false;
            // The main window is destroyed before the module it holds a pointer to.
            main.reset();
        }
        data::SetFilterUserInterface(nullptr);
        module.reset();
        // Fails the test if any message, question or selection a test scripted was never actually
        // shown.
        EXPECT_TRUE(ui.allSeen());
    }
    // Triggers a main-window command by name and processes events so the subwindow appears. It
    // returns the active subwindow's widget cast to T, or nullptr when there is no active
    // subwindow or its widget is another type; callers ASSERT_NE on the result.
    template <typename T> T *open(const char *handler)
    {
        main->command(QString::fromLatin1(handler))->trigger();
        QApplication::processEvents();
        return qobject_cast<T *>(main->mdiArea()->activeSubWindow() ? main->mdiArea()->activeSubWindow()->widget()
                                                                    : nullptr);
    }
    void closeWindow(QWidget *w)
    {
        // The list sits inside a QMdiSubWindow, so the parent is closed. Deferred deletes are then
        // delivered so that the next open() builds a new window instead of finding the old one.
        w->parentWidget()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Fetches every row first, so rows not yet loaded are counted too, and returns the field's
    // values in the data set's row order. For example, {2, 1} means row 2 comes before row 1, so
    // comparisons also check the order.
    static QList<int> keys(TDBGrid *grid, const char *field)
    {
        data::DataSet *ds = grid->dataSet();
        ds->fetchAll();
        QList<int> values;
        const int f = ds->field(QString::fromLatin1(field)).index();
        for (int row = 0; row < ds->fetchedCount(); ++row)
            values << ds->valueAt(row, f).toInt();
        return values;
    }
    // Used where only which rows appear matters, not their order.
    static QList<int> sorted(QList<int> l)
    {
        std::sort(l.begin(), l.end());
        return l;
    }
    // Reads headers in the order the user sees them: each visual position is mapped to its logical
    // column, so a moved column is reported where it is shown.
    static QStringList headers(TDBGrid *grid, int count)
    {
        QStringList h;
        for (int visual = 0; visual < count; ++visual)
            h << grid->model()->headerData(grid->horizontalHeader()->logicalIndex(visual), Qt::Horizontal).toString();
        return h;
    }
    // Return in a filter control is what applies the filter in these tests; processEvents lets the
    // resulting requery run before the caller reads rows.
    static void enter(QWidget *w)
    {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        QApplication::processEvents();
    }
    // findText gives -1 for a text that is not in the list, and setCurrentIndex(-1) clears the
    // box, so a misspelt text clears the selection without raising an error.
    static void choose(TDynFilterComboBox *c, const QString &text) { c->setCurrentIndex(c->findText(text)); }

    // Members are destroyed in reverse order, so dir outlives the settings whose files it holds,
    // and ui outlives everything that reports through it.
    QTemporaryDir dir;
    ScriptedUserInterface ui;
    data::Session session;
    std::unique_ptr<data::TData1> module;
    std::unique_ptr<TdmUserSettings1> settings;
    std::unique_ptr<TfMain> main;
};

// At level 5 with the default agent filter, the agent control is enabled, preset to the session's
// agent 7, and the plans come in the order {2, 1}.
TEST_F(ContactListWindowsTest, PlannedListOpensOnceOnTheOwnPlansWithItsColumns)
{
    start();
    auto *list = open<TfPlaneeritudKontaktid>("Tnaseksplaneeritudkontaktid1Click");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Planeeritud kontaktid"));
    EXPECT_EQ(list->dfdbcAgentKood()->keyValue(), QStringLiteral("7"));
    EXPECT_EQ(list->dfdbcAgentKood()->currentText(), QStringLiteral("Jaan Juurikas"));
    EXPECT_TRUE(list->dfdbcAgentKood()->isEnabled());
    EXPECT_EQ(list->cbTahtaegVordlus()->currentText(), QStringLiteral("<="));
    EXPECT_EQ(keys(list->DBGrid1(), "JKONTAKTID"), (QList<int>{2, 1}));
    // Only the first 21 visual columns are checked, by their header text.
    EXPECT_EQ(
        headers(list->DBGrid1(), 21),
        (QStringList{"Kuupäev",   "Kell",    "Kuupäev_kuni", "Kuni",           "Klient",  "Kontaktisik", "KontaktiLiik",
                     "Kokkulepe", "Teema",   "Kommentaarid", "Aadress",        "Telefon", "Fax",         "EMail",
                     "Agent",     "Tähtaeg", "Planeerija",   "Agent tutvunud", "Projekt", "TooteGrupp",  "Toode"}));
    // The client's name and address are computed here, yet get the room of a name.
    TDBGrid *grid = list->DBGrid1();
    // Finds the grid column whose model column maps to the KLIENDINIMI field; it stays -1 if no
    // column maps there, which the ASSERT stops on.
    int clientColumn = -1;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->dataModel()->fieldIndex(c) == grid->dataSet()->field(QStringLiteral("KLIENDINIMI")).index())
            clientColumn = c;
    }
    ASSERT_GE(clientColumn, 0);
    EXPECT_GT(grid->columnWidth(clientColumn), grid->fontMetrics().averageCharWidth() * 25);
    // Only the types of ordinary contacts are offered, not the mass offers' one.
    list->dfdbcJKontaktLiik()->setKeyValue(QStringLiteral("2"));
    EXPECT_EQ(list->dfdbcJKontaktLiik()->currentText(), QStringLiteral("Visiit"));
    list->dfdbcJKontaktLiik()->setKeyValue(QStringLiteral("3"));
    EXPECT_EQ(list->dfdbcJKontaktLiik()->currentIndex(), -1);
    // Each button is looked up by object name; the name is streamed so a failure says which one is
    // missing.
    for (const char *name : {"bAvaPlanKontakt", "bTeeKontakt", "bShowClient", "bPrint"})
        EXPECT_NE(list->buttonBar()->findChild<QToolButton *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(list->findChild<QAction *>("Avaplaneering1")->shortcut(), QKeySequence(QStringLiteral("Alt+V")));
    EXPECT_EQ(list->findChild<QAction *>("Kontaktkirja1")->shortcut(), QKeySequence(QStringLiteral("Alt+A")));
    EXPECT_EQ(list->findChild<QAction *>("Naitaklienti1")->shortcut(), QKeySequence(QStringLiteral("Alt+E")));
    EXPECT_EQ(list->findChild<QAction *>("Valjatrukk1")->shortcut(), QKeySequence(QStringLiteral("Alt+P")));

    // The command again brings the same window forward.
    EXPECT_EQ(open<TfPlaneeritudKontaktid>("Tnaseksplaneeritudkontaktid1Click"), list);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    closeWindow(list);
}

TEST_F(ContactListWindowsTest, PlannedFilterThroughTheControlsAndBackAfterReopening)
{
    start();
    auto *list = open<TfPlaneeritudKontaktid>("Tnaseksplaneeritudkontaktid1Click");
    ASSERT_NE(list, nullptr);
    // With the agent cleared, the two dates are typed with '-' and '/' separators and the filter
    // still gives {2, 1}; the statement is kept so the failed date below can be compared against
    // it.
    list->dfdbcAgentKood()->clearValue();
    typeText(list->dfeJKontaktKuup(), QStringLiteral("1-2-2024"));
    typeText(list->dfeJKontaktKuupL(), QStringLiteral("1/2/2024"));
    enter(list->dfeJKontaktKuupL());
    EXPECT_EQ(keys(list->DBGrid1(), "JKONTAKTID"), (QList<int>{2, 1}));
    const QString statement = list->dataSet()->selectSql();

    // An impossible date is said and the rows stay.
    replaceText(list->dfeJKontaktKuupL(), QStringLiteral("32.01.2024"));
    // The message is scripted before Return so the scripted ui expects it when the bad date is
    // rejected; the unchanged statement shows the query was not run again.
    ui.expectMessage(QStringLiteral("'32.01.2024' is not a valid date"), QStringLiteral("Planeeritud kontaktid"));
    enter(list->dfeJKontaktKuupL());
    EXPECT_EQ(list->dataSet()->selectSql(), statement);
    EXPECT_EQ(keys(list->DBGrid1(), "JKONTAKTID"), (QList<int>{2, 1}));

    list->dfeJKontaktKuupL()->clear();
    list->dfeJKontaktKuup()->clear();
    // With no dates, switching the deadline comparison to ">=" on 5.2.2024 adds plan 3 after 2 and
    // 1.
    list->cbTahtaegVordlus()->setCurrentText(QStringLiteral(">="));
    typeText(list->dfeJKontaktTahtaeg(), QStringLiteral("5.2.2024"));
    enter(list->dfeJKontaktTahtaeg());
    EXPECT_EQ(keys(list->DBGrid1(), "JKONTAKTID"), (QList<int>{2, 1, 3}));
    // Agreement "Jah" plus client key 1 narrows the rows to plan 1; the description joins client,
    // deadline and agreement with " & " in that order.
    choose(list->dfcbKokkulepe(), QStringLiteral("Jah"));
    list->dfdbcKliKood()->setKeyValue(QStringLiteral("1"));
    enter(list->dfcbKokkulepe());
    EXPECT_EQ(keys(list->DBGrid1(), "JKONTAKTID"), (QList<int>{1}));
    EXPECT_EQ(list->FilterDescription(),
              QStringLiteral("Klient: 'O'Brien Ltd' & Tähtaeg>='5.2.2024' & Kokkulepe: Jah"));
    const QString filtered = list->dataSet()->selectSql();
    closeWindow(list);

    // The reopened window shows the controls as they were left: the agent stays empty rather than
    // going back to the session's agent, the deadline is shown as 05.02.2024, and the statement is
    // identical.
    list = open<TfPlaneeritudKontaktid>("Tnaseksplaneeritudkontaktid1Click");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->dfdbcAgentKood()->keyValue().isEmpty());
    EXPECT_EQ(list->dfdbcKliKood()->currentText(), QStringLiteral("O'Brien Ltd"));
    EXPECT_EQ(list->dfcbKokkulepe()->currentText(), QStringLiteral("Jah"));
    EXPECT_EQ(list->cbTahtaegVordlus()->currentText(), QStringLiteral(">="));
    EXPECT_EQ(list->dfeJKontaktTahtaeg()->text(), QStringLiteral("05.02.2024"));
    EXPECT_TRUE(list->dfeJKontaktKuup()->text().isEmpty());
    EXPECT_EQ(list->dataSet()->selectSql(), filtered);
    EXPECT_EQ(keys(list->DBGrid1(), "JKONTAKTID"), (QList<int>{1}));

    // The date-range menu writes both dates; "Näita kõiki" empties them.
    list->popKuupValik()->findChild<QAction *>("Jrgminekuu1")->trigger();
    // The expected dates come from the same DateRangeForTag on today's date, so the check holds on
    // any day the test runs.
    const auto next = DateRangeForTag(32, QDate::currentDate());
    EXPECT_EQ(list->dfeJKontaktKuup()->text(), next.first.toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(list->dfeJKontaktKuupL()->text(), next.second.toString(QStringLiteral("dd.MM.yyyy")));
    list->popKuupValik()->findChild<QAction *>("mnuKuupNitakiki1")->trigger();
    EXPECT_TRUE(list->dfeJKontaktKuup()->text().isEmpty());
    EXPECT_TRUE(list->dfeJKontaktKuupL()->text().isEmpty());
    // The planned list has no past periods in its menu.
    EXPECT_EQ(list->popKuupValik()->findChild<QAction *>("Eile1"), nullptr);
    closeWindow(list);
}

// Level 1 cannot change the agent: the control is disabled, and its value does not decide the
// rows.
TEST_F(ContactListWindowsTest, LevelOneKeepsTheAgentOfTheSession)
{
    session.Level = 1;
    start();
    auto *list = open<TfPlaneeritudKontaktid>("Tnaseksplaneeritudkontaktid1Click");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->dfdbcAgentKood()->isEnabled());
    EXPECT_EQ(list->dfdbcAgentKood()->keyValue(), QStringLiteral("7"));
    // Even a cleared agent field leaves the agent's plans.
    list->dfdbcAgentKood()->clearValue();
    enter(list->dfeJKontaktKuup());
    EXPECT_EQ(keys(list->DBGrid1(), "JKONTAKTID"), (QList<int>{2, 1}));
    // The filter switched off takes the panel's conditions away, not the agent the session forces.
    QTest::mouseClick(list->cbUseFilter(), Qt::LeftButton);
    ASSERT_FALSE(list->cbUseFilter()->isChecked());
    EXPECT_EQ(keys(list->DBGrid1(), "JKONTAKTID"), (QList<int>{2, 1}));
    EXPECT_EQ(list->dfdbcAgentKood()->keyValue(), QStringLiteral("7"));
    // DisableFilter called directly must also keep only agent 7's two plans.
    list->DisableFilter();
    EXPECT_EQ(keys(list->DBGrid1(), "JKONTAKTID"), (QList<int>{2, 1}));
    closeWindow(list);
}

// Without the default agent filter, level 1 is still narrowed to agent 7, and the control shows
// that agent.
TEST_F(ContactListWindowsTest, LevelOneWithoutTheDefaultAgentFilterStillSeesOnlyOwnPlans)
{
    session.Level = 1;
    session.DefaultAgentFilter = false;
    start();
    auto *list = open<TfPlaneeritudKontaktid>("Tnaseksplaneeritudkontaktid1Click");
    ASSERT_NE(list, nullptr);
    // The panel shows the agent the list is narrowed to.
    EXPECT_EQ(list->dfdbcAgentKood()->keyValue(), QStringLiteral("7"));
    EXPECT_EQ(sorted(keys(list->DBGrid1(), "JKONTAKTID")), (QList<int>{1, 2}));
    QTest::mouseClick(list->cbUseFilter(), Qt::LeftButton);
    EXPECT_EQ(sorted(keys(list->DBGrid1(), "JKONTAKTID")), (QList<int>{1, 2}));
    closeWindow(list);
}

// At level 2 the filter on gives agent 7's plans {1, 2}; switched off, it gives all four plans.
TEST_F(ContactListWindowsTest, LevelTwoSeesEveryPlanWithTheFilterOff)
{
    session.Level = 2;
    start();
    auto *list = open<TfPlaneeritudKontaktid>("Tnaseksplaneeritudkontaktid1Click");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(sorted(keys(list->DBGrid1(), "JKONTAKTID")), (QList<int>{1, 2}));
    QTest::mouseClick(list->cbUseFilter(), Qt::LeftButton);
    EXPECT_EQ(sorted(keys(list->DBGrid1(), "JKONTAKTID")), (QList<int>{1, 2, 3, 4}));
    closeWindow(list);
}

TEST_F(ContactListWindowsTest, PlannedCommandsHandThePlanToTheMainWindowAndPrintInDateOrder)
{
    start();
    // RecordingMain records what the list asks of the main services instead of opening windows;
    // the real main window is put back at the end, after the list has been destroyed.
    RecordingMain recording;
    module->setMainServices(&recording);
    {
        // Built directly, not from the menu, so it is destroyed at the closing brace, before main
        // services are restored.
        TfPlaneeritudKontaktid list(WindowContext{module.get(), &ui});
        list.show();
        list.dfdbcAgentKood()->clearValue();
        QStringList clients;
        // The client selection is answered with row 0, and the KLINIMI values offered are
        // collected; the client control then shows that first offered name.
        ui.expectRecordSelection(QStringLiteral("Kliendi valik"), true, 0, &clients, QStringLiteral("KLINIMI"));
        list.bSelClient()->click();
        EXPECT_EQ(clients, (QStringList{"Lai Pood", "O'Brien Ltd", "Tartu Kivi"}));
        EXPECT_EQ(list.dfdbcKliKood()->currentText(), QStringLiteral("Lai Pood"));
        enter(list.dfeJKontaktKuup());
        EXPECT_EQ(keys(list.DBGrid1(), "JKONTAKTID"), QList<int>{3});
        // Three actions and a double-click on plan 3 record two next-contact openings of plan 3,
        // one registration of it, and one card as the pair (3, 0).
        list.findChild<QAction *>("Avaplaneering1")->trigger();
        list.findChild<QAction *>("Kontaktkirja1")->trigger();
        list.findChild<QAction *>("Naitaklienti1")->trigger();
        emit list.DBGrid1()->doubleClicked(list.DBGrid1()->model()->index(0, 0));
        EXPECT_EQ(recording.openedNextContacts, (QList<int>{3, 3}));
        EXPECT_EQ(recording.registeredContacts, QList<int>{3});
        EXPECT_EQ(recording.openedCards, (QList<QPair<int, int>>{{3, 0}}));

        // Printing sorts by planned date and time whatever the grid was sorted by.
        list.dfdbcKliKood()->clearValue();
        enter(list.dfeJKontaktKuup());
        // Sorting by subject first, checked with ASSERT_NE, makes sure the grid is out of date
        // order; the check after printing then shows the print re-sorted it.
        data::ApplyOrder(*list.dataSet(), QStringLiteral("KLIJKONT.JKONTAKTTEEMA"));
        ASSERT_NE(keys(list.DBGrid1(), "JKONTAKTID"), (QList<int>{4, 2, 1, 3}));
        QString previewed;
        // The handler is registered before the modal preview opens; it records the title and
        // rejects the preview so that trigger() returns.
        whenModal<TfqrCustomPreview>([&previewed](TfqrCustomPreview *preview) {
            previewed = preview->windowTitle();
            preview->reject();
        });
        list.findChild<QAction *>("Valjatrukk1")->trigger();
        EXPECT_EQ(previewed, QStringLiteral("Planeeritud kontaktid"));
        EXPECT_EQ(keys(list.DBGrid1(), "JKONTAKTID"), (QList<int>{4, 2, 1, 3}));
        EXPECT_EQ(data::FilterFor(*list.dataSet()).appliedOrder, QStringLiteral("JKONTAKTKUUP;JKONTAKTKELL"));

        // On an empty list the commands do nothing.
        list.dfdbcKliKood()->setKeyValue(QStringLiteral("3"));
        typeText(list.dfeJKontaktKuupL(), QStringLiteral("01.01.2024"));
        enter(list.dfeJKontaktKuupL());
        ASSERT_TRUE(keys(list.DBGrid1(), "JKONTAKTID").isEmpty());
        list.findChild<QAction *>("Avaplaneering1")->trigger();
        list.findChild<QAction *>("Kontaktkirja1")->trigger();
        EXPECT_EQ(recording.openedNextContacts.size(), 2);
        EXPECT_EQ(recording.registeredContacts.size(), 1);
    }
    module->setMainServices(main.get());
}

TEST_F(ContactListWindowsTest, PerformedListFiltersOpensContactsAndComesBackAsLeft)
{
    start();
    // The performed list opens on the session's agent with contacts {1, 2, 6}, and its first 19
    // headers are checked in visual order.
    auto *list = open<TfKontaktidKoond>("Kontaktid1Click");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Toimunud kontaktid"));
    EXPECT_EQ(list->dfdbcAgentKood()->currentText(), QStringLiteral("Jaan Juurikas"));
    EXPECT_EQ(sorted(keys(list->DBGrid1(), "KONTAKTID")), (QList<int>{1, 2, 6}));
    EXPECT_EQ(headers(list->DBGrid1(), 19),
              (QStringList{"ID", "Agent", "KliendiKood", "KliendiNimi", "Kuupäev", "Kell", "Kuupäev_kuni", "Kuni",
                           "KontaktiLiik", "Kontakt toimus", "Teema", "Kommentaarid", "PakkumiseID", "KontaktIsik",
                           "Projekt", "Registreerija", "PlaanÜhikuid", "TooteGrupp", "Toode"}));

    list->dfdbcAgentKood()->clearValue();
    // With the agent cleared, "Ei" in the performed box gives contacts {2, 3}.
    choose(list->dbcbKontaktToimus(), QStringLiteral("Ei"));
    enter(list->dbcbKontaktToimus());
    EXPECT_EQ(sorted(keys(list->DBGrid1(), "KONTAKTID")), (QList<int>{2, 3}));

    QStringList persons;
    // The person selection is answered with row 1, so the control shows the second offered person
    // name.
    ui.expectRecordSelection(QStringLiteral("Kontaktisiku valik"), true, 1, &persons,
                             QStringLiteral("KONTAKTISIKNIMI"));
    list->bSelKontaktIsik()->click();
    EXPECT_EQ(persons, (QStringList{"Mari Maasikas", "Sean O'Brien"}));
    EXPECT_EQ(list->dfdbcKliKIsikKood()->currentText(), QStringLiteral("Sean O'Brien"));
    // Index -1 drops the performed condition, so only the person's condition remains and it gives
    // contact 1.
    list->dbcbKontaktToimus()->setCurrentIndex(-1);
    enter(list->dfdbcKliKIsikKood());
    EXPECT_EQ(keys(list->DBGrid1(), "KONTAKTID"), QList<int>{1});

    // The past periods after the framework's items, behind a separator.
    const QList<QAction *> items = list->popKuupValik()->actions();
    QStringList last;
    // Reads the last four menu actions; this and the separator check need at least five actions in
    // the menu.
    for (qsizetype i = items.size() - 4; i < items.size(); ++i)
        last << items.at(i)->text();
    EXPECT_EQ(last, (QStringList{"Eile", "Eelmine nädal", "Eelmine kuu", "Eelmine aasta"}));
    EXPECT_TRUE(items.at(items.size() - 5)->isSeparator());
    // Each action must write, into both date edits, the range DateRangeForTag gives for its paired
    // tag on today's date; the name is streamed so a failure says which action.
    for (const auto &[name, tag] :
         {std::pair{"Eile1", -1}, {"Eelminendal1", -7}, {"Eelminekuu1", -31}, {"Eelmineaasta1", -356}}) {
        list->popKuupValik()->findChild<QAction *>(QString::fromLatin1(name))->trigger();
        const auto range = DateRangeForTag(tag, QDate::currentDate());
        EXPECT_EQ(list->dfeKontaktKuupA()->text(), range.first.toString(QStringLiteral("dd.MM.yyyy"))) << name;
        EXPECT_EQ(list->dfeKontaktKuupL()->text(), range.second.toString(QStringLiteral("dd.MM.yyyy"))) << name;
    }
    list->dfdbcKliKIsikKood()->clearValue();
    // One date, typed with '.' and '-' separators as start and end, gives contacts {4, 5}.
    replaceText(list->dfeKontaktKuupA(), QStringLiteral("3.2.2024"));
    replaceText(list->dfeKontaktKuupL(), QStringLiteral("3-2-2024"));
    enter(list->dfeKontaktKuupA());
    EXPECT_EQ(sorted(keys(list->DBGrid1(), "KONTAKTID")), (QList<int>{4, 5}));

    // The mass offer's rows open the offer, not a contact; a contact is opened as one.
    RecordingMain recording;
    module->setMainServices(&recording);
    // The actions work on the current row, so the dataset is moved to contact 4 first; only a mass
    // offer opening is recorded, and no card.
    ASSERT_TRUE(list->dataSet()->locate(QStringLiteral("KONTAKTID"), 4));
    list->findChild<QAction *>("Avakontakt1")->trigger();
    list->findChild<QAction *>("Naitaklienti1")->trigger();
    EXPECT_EQ(recording.openedMassOffers, QList<int>{4});
    EXPECT_TRUE(recording.openedCards.isEmpty());
    // Start date 31.01.2024, no end date and client 3 give contacts {5, 6}.
    replaceText(list->dfeKontaktKuupA(), QStringLiteral("31.01.2024"));
    replaceText(list->dfeKontaktKuupL(), QString());
    list->dfdbcKliKood()->setKeyValue(QStringLiteral("3"));
    enter(list->dfeKontaktKuupA());
    EXPECT_EQ(sorted(keys(list->DBGrid1(), "KONTAKTID")), (QList<int>{5, 6}));
    ASSERT_TRUE(list->dataSet()->locate(QStringLiteral("KONTAKTID"), 6));
    // The double-click goes to the current row's model index after locate, so it opens contact 6;
    // show-client records the card (3, 0).
    emit list->DBGrid1()->doubleClicked(list->DBGrid1()->model()->index(list->dataSet()->currentRow(), 0));
    list->findChild<QAction *>("Naitaklienti1")->trigger();
    EXPECT_EQ(recording.openedContacts, QList<int>{6});
    EXPECT_EQ(recording.openedCards, (QList<QPair<int, int>>{{3, 0}}));
    // Main services are restored before the list is closed and reopened through the main menu.
    module->setMainServices(main.get());
    const QString statement = list->dataSet()->selectSql();
    closeWindow(list);

    // The reopened list keeps an empty agent, client 3's name, the start date, an empty end date,
    // a cleared performed box and the same statement.
    list = open<TfKontaktidKoond>("Kontaktid1Click");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->dfdbcAgentKood()->keyValue().isEmpty());
    EXPECT_EQ(list->dfdbcKliKood()->currentText(), QStringLiteral("Lai Pood"));
    EXPECT_EQ(list->dfeKontaktKuupA()->text(), QStringLiteral("31.01.2024"));
    EXPECT_TRUE(list->dfeKontaktKuupL()->text().isEmpty());
    EXPECT_EQ(list->dbcbKontaktToimus()->currentIndex(), -1);
    EXPECT_EQ(list->dataSet()->selectSql(), statement);
    closeWindow(list);
}

} // namespace

int main(int argc, char **argv)
{
    // Called before the QApplication exists, so whatever it sets is in place when the application
    // starts.
    useOffscreenWindows();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
