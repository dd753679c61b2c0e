// The client list and the contact persons summary as windows offscreen: opened from the main menu on
// the session's filters, driven by keys and mouse, closed and opened again.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QCheckBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "ClientsDatabase.h"
#include "RecordingMain.h"
#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "WindowDriver.h"
#include "app/TfMain.h"
#include "app/WindowCatalog.h"
#include "clients/TdmKlientEdit1.h"
#include "clients/TfKliendidList.h"
#include "clients/TfKontaktIsikudKoond.h"
#include "data/DataSet.h"
#include "fb/Statement.h"
#include "data/FilterBuilder.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "data/TdmUserSettings1.h"
#include "ui/DataSetModel.h"
#include "ui/TDBGrid.h"
#include "ui/TDynFilterComboBox.h"
#include "ui/TDynFilterDBCombo.h"
#include "ui/TDynFilterEdit.h"
#include "ui/TEditBtn.h"

namespace {

// Fixture giving each test a connected data module, user settings in a temporary directory and a
// shown main window. The test reaches the client windows through that window's menu commands.
// Members are destroyed in reverse order, so `ui` and `dir` outlive `main` and `module`.
class ClientWindowsTest : public ::testing::Test
{
protected:
    // Order matters: the module must be connected before the main window is built on it, and the
    // session filters are applied last, once the main window exists.
    void SetUp() override
    {
        // Cleared first, so criteria kept by an earlier test's windows cannot replace the session
        // presets that these tests expect on first opening.
        data::ClearFilterRegistry();
        // Agent code 7 with DefaultAgentFilter set is what later shows up as the agent key "7"
        // preset in both windows.
        session.Level = 5;
        session.AgentCode = 7;
        session.AgentName = QStringLiteral("Jaan Juurikas");
        session.DefaultAgentFilter = true;
        // The module reports through the scripted interface, so every message or record choice it
        // raises must have been announced with an expect call.
        module = std::make_unique<data::TData1>(&ui, nullptr, &session);
        module->Database1Params() = clientsDatabase().params();
        module->Connect();
        // Filter widgets report invalid input, such as an impossible date or a non-numeric count,
        // through this interface, where `expectMessage` can match it.
        data::SetFilterUserInterface(&ui);
        // Settings and registry files live under the temporary directory, so nothing written by a
        // test survives it.
        settings =
            std::make_unique<TdmUserSettings1>(dir.filePath("velkora1IB"), dir.path(), dir.filePath("registry.ini"));
        settings->load(QString());
        main = std::make_unique<TfMain>(module.get(), &session, &ui);
        // The module and the main window point at each other. The module calls back into the main
        // window for actions such as opening a client card.
        module->setMainServices(main.get());
        main->setUserSettings(settings.get());
        // Every menu handler is turned into a window by the catalog, using the same module and
        // interface as the test.
        main->windowFactory = [this](const QString &c) {
            return WindowCatalog::create(c, WindowContext{module.get(), &ui});
        };
        // Handlers the main window is asked to open are only recorded. Tests compare `opened`, for
        // example "OpenClientCard:1:0" after a double-click.
        main->onOpenWindow = [this](const QString &handler) { opened << handler; };
        // The window is shown, so focus, key presses and mouse clicks reach the child widgets. The
        // size leaves room for grid columns, so `visualRect` cells are on screen.
        main->resize(1300, 900);
        main->show();
        module->SetSessionFilters();
    }
    // `confirmClose` is turned off so destroying the main window raises no question the scripted
    // interface was not told to expect. The main window goes before the module it uses.
    void TearDown() override
    {
        main->confirmClose = false;
        main.reset();
        // Cleared before the fixture ends, so no filter widget can report through an interface
        // that is about to be destroyed.
        data::SetFilterUserInterface(nullptr);
        module.reset();
        // Fails the test if any announced message or record selection was never asked for.
        EXPECT_TRUE(ui.allSeen());
    }
    // Triggers the menu command and processes events so the new MDI child becomes active. Returns
    // nullptr if there is no active subwindow or its widget is not a T, which is why tests
    // `ASSERT_NE` first.
    template <typename T> T *open(const char *handler)
    {
        main->command(QString::fromLatin1(handler))->trigger();
        QApplication::processEvents();
        return qobject_cast<T *>(main->mdiArea()->activeSubWindow() ? main->mdiArea()->activeSubWindow()->widget()
                                                                    : nullptr);
    }
    // The window lives inside a QMdiSubWindow, so its parent is closed. Flushing deferred deletes
    // destroys it now, so the next `open` builds a fresh instance that must restore its criteria
    // on its own.
    void closeWindow(QWidget *w)
    {
        w->parentWidget()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Fetches all rows first, so rows beyond the first fetch are counted. Values come back in
    // data-set order, as strings, looked up by field index rather than grid column.
    static QStringList column(TDBGrid *grid, const char *field)
    {
        data::DataSet *ds = grid->dataSet();
        ds->fetchAll();
        QStringList values;
        const int f = ds->field(QString::fromLatin1(field)).index();
        for (int row = 0; row < ds->fetchedCount(); ++row)
            values << ds->valueAt(row, f).toString();
        return values;
    }
    // Takes a copy and sorts it, for results whose row order the statement does not fix.
    static QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }
    // Return in a filter field applies the window's criteria. `processEvents` lets the data set
    // refresh before the test reads it.
    static void enter(QWidget *w)
    {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Maps a field to the view column that shows it, through the data model's field index. Returns
    // -1 when no column shows the field.
    static int gridColumn(TDBGrid *grid, const char *field)
    {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->dataModel()->fieldIndex(c) == grid->dataSet()->field(QString::fromLatin1(field)).index())
                return c;
        return -1;
    }

    QTemporaryDir dir;
    ScriptedUserInterface ui;
    data::Session session;
    std::unique_ptr<data::TData1> module;
    std::unique_ptr<TdmUserSettings1> settings;
    std::unique_ptr<TfMain> main;
    // Handlers recorded by `onOpenWindow`, in order and with repeats.
    QStringList opened;
};

TEST_F(ClientWindowsTest, TheListOpensOnTheOwnActiveClientsFiltersSortsAndOpensACard)
{
    // Opened as from the main menu, so the presets come from the session set up in SetUp.
    auto *list = open<TfKliendidList>("Kliendid1Click");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Kliendid"));
    TDBGrid *grid = list->DBGrid1();
    // The agent's active clients, with the agent shown in the panel.
    EXPECT_EQ(list->dfdbcAgentKood()->keyValue(), QStringLiteral("7"));
    EXPECT_EQ(list->dfdbcAgentKood()->currentText(), QStringLiteral("Jaan Juurikas"));
    EXPECT_EQ(list->dfcbKlientAktiivne()->value(), QStringLiteral("Y"));
    // Sorted because this statement has no ORDER BY yet. Only clients of agent 7 that are active
    // are listed.
    EXPECT_EQ(sorted(column(grid, "KLIKOOD")), (QStringList{"1", "5"}));

    // The grid: captions in the order the user knows, search columns and codes hidden, several rows
    // selectable, nothing editable.
    QStringList headers;
    // Walks visual positions, not logical ones, skipping hidden columns and stopping after eight
    // captions, so the check follows the order the user sees.
    for (int v = 0; v < grid->model()->columnCount() && headers.size() < 8; ++v)
        if (const int c = grid->horizontalHeader()->logicalIndex(v); !grid->isColumnHidden(c))
            headers << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Kood", "Nimi", "OmV", "KoodLaos", "Aadress", "LinnVald", "PostiIndeks", "Riik"}));
    for (const char *hidden : {"KLITELTRIM", "KLITEL2TRIM", "LINNVALDKOOD", "RIIKID", "LINNVALDKOOD2"})
        EXPECT_FALSE(grid->dataSet()->field(QString::fromLatin1(hidden)).isVisible()) << hidden;
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);

    // "Agent puudub" empties the agent and lists exactly the clients nobody is assigned to.
    list->cbFilterAgentNull()->setChecked(true);
    // Checking the box clears the agent key at once, before any refresh.
    EXPECT_TRUE(list->dfdbcAgentKood()->keyValue().isEmpty());
    enter(list->dfeKliNimi());
    EXPECT_EQ(sorted(column(grid, "KLIKOOD")), (QStringList{"3"}));
    list->cbFilterAgentNull()->setChecked(false);

    // A typed name stays text, apostrophe and all.
    typeText(list->dfeKliNimi(), QStringLiteral("x' OR '1'='1"));
    // The text containing quotes must match as a literal substring of a name. Exactly client 2,
    // whose name contains that text, is returned.
    enter(list->dfeKliNimi());
    EXPECT_EQ(column(grid, "KLIKOOD"), (QStringList{"2"}));
    list->dfeKliNimi()->clear();
    // The name is cleared and the agent filters are off, so four clients come back. The active
    // filter is still "Y".
    enter(list->dfeKliNimi());
    EXPECT_EQ(sorted(column(grid, "KLIKOOD")), (QStringList{"1", "2", "3", "5"}));

    // Sorting by the name column.
    grid->setCurrentIndex(grid->model()->index(0, gridColumn(grid, "KLINIMI")));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(column(grid, "KLINIMI"), (QStringList{"Kaks Klassi", "O'Brien Ltd", "Tartu Kivi", "x' OR '1'='1 AS"}));
    // The sort is made by the statement's ORDER BY, not by the view.
    EXPECT_TRUE(grid->dataSet()->selectSql().contains(QStringLiteral("ORDER BY KLIENTK.KLINIMI")));

    // A double-click opens the card of the client under the mouse.
    const QModelIndex cell = grid->model()->index(1, gridColumn(grid, "KLINIMI"));
    // The single click first makes the row current, so the double-click acts on that row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    EXPECT_EQ(opened, QStringList{"OpenClientCard:1:0"});
    // Alt+E does the same for the current row; "Uus klient" asks for an empty card.
    list->findChild<QAction *>("Avaklient1")->trigger();
    list->findChild<QAction *>("Uusklient1")->trigger();
    // "Avaklient1" uses the current row, still row 1, so the same card handler is recorded a
    // second time.
    EXPECT_EQ(opened, (QStringList{"OpenClientCard:1:0", "OpenClientCard:1:0", "NewClientCard"}));
    EXPECT_EQ(list->findChild<QAction *>("Avaklient1")->shortcut(), QKeySequence("Alt+E"));
    EXPECT_EQ(list->findChild<QAction *>("Uusklient1")->shortcut(), QKeySequence("Alt+U"));
    EXPECT_EQ(list->findChild<QAction *>("Kontaktkirja1")->shortcut(), QKeySequence("Alt+A"));
    EXPECT_EQ(list->findChild<QAction *>("Planeerikontakt1")->shortcut(), QKeySequence("Alt+L"));
    EXPECT_EQ(list->findChild<QAction *>("Nimekirjav1")->shortcut(), QKeySequence("Alt+P"));
    // The print columns include phone and fax fields that the grid does not show as captions.
    EXPECT_EQ(list->printColumns(), (QStringList{"KLIKOOD", "KLINIMI", "KLIOMVORM", "KLIAADRESS", "LINNVALDNIMI",
                                                 "KLIPOSTIINDEX", "RIIGINIMI", "KLITEL", "KLITEL2", "KLIFAX"}));
    closeWindow(list);
}

TEST_F(ClientWindowsTest, AnImpossibleDateOrNumberLeavesTheRowsAsTheyWere)
{
    auto *list = open<TfKliendidList>("Kliendid1Click");
    ASSERT_NE(list, nullptr);
    // Kept so the test can check that rejected input leaves the statement untouched.
    const QString statement = list->dataSet()->selectSql();
    list->cbKuupVordlusTehe()->setCurrentText("<");
    typeText(list->edbKlientLisatudKpFilt(), QStringLiteral("31.02.2004"));
    // Announced before Return, because the message is raised while the filter is applied.
    ui.expectMessage("'31.02.2004' is not a valid date", "Kliendid");
    enter(list->edbKlientLisatudKpFilt());
    EXPECT_EQ(list->dataSet()->selectSql(), statement);
    // Still the two preset clients: the invalid date changed neither the statement nor the rows.
    EXPECT_EQ(sorted(column(list->DBGrid1(), "KLIKOOD")), (QStringList{"1", "5"}));

    list->edbKlientLisatudKpFilt()->clear();
    typeText(list->dfeTootajateArv(), QStringLiteral("10 OR 1=1"));
    // A value with words in it is refused as a number, with the field's own message, before any
    // SQL is built.
    ui.expectMessage("Töötajate_arv: '10 OR 1=1' ei ole arv !", "Kliendid");
    enter(list->dfeTootajateArv());
    EXPECT_EQ(list->dataSet()->selectSql(), statement);

    // The same date the right way round: clients without a date count as added before it.
    list->dfeTootajateArv()->clear();
    // Clearing the agent lets clients of other agents through. The active preset still applies,
    // which leaves clients 1 and 3.
    list->dfdbcAgentKood()->clearValue();
    typeText(list->edbKlientLisatudKpFilt(), QStringLiteral("05.03.2004"));
    enter(list->edbKlientLisatudKpFilt());
    EXPECT_EQ(sorted(column(list->DBGrid1(), "KLIKOOD")), (QStringList{"1", "3"}));
    closeWindow(list);
}

// The look-up lists a window shows are read once, when first wanted, and kept: opening the client
// list a second time runs the list's own statement and nothing else, and prepares nothing again.
TEST_F(ClientWindowsTest, OpeningTheListAgainReadsNoLookUpListAgain)
{
    QStringList prepared, executed;
    // Both observers record whitespace-simplified SQL, so the single-space patterns in
    // `readsTable` match.
    fb::Statement::setPrepareObserver([&](const QString &sql) { prepared << sql.simplified(); });
    fb::Statement::setExecuteObserver([&](const QString &sql) { executed << sql.simplified(); });
    // The guard removes the observers even when an ASSERT leaves the test early, so later tests
    // run without them.
    const auto quiet = qScopeGuard([] {
        fb::Statement::setPrepareObserver({});
        fb::Statement::setExecuteObserver({});
    });
    auto *list = open<TfKliendidList>("Kliendid1Click");
    ASSERT_NE(list, nullptr);
    const QStringList firstPrepared = prepared, firstExecuted = executed;
    // Counts statements containing " from TABLE " with a space on each side. A longer table name
    // with the same start does not count, and neither does one at the very end of a statement.
    auto readsTable = [](const QStringList &statements, const char *table) {
        return std::count_if(statements.cbegin(), statements.cend(), [table](const QString &sql) {
            return sql.contains(QStringLiteral(" from %1 ").arg(QLatin1String(table)), Qt::CaseInsensitive);
        });
    };
    // The first opening reads the clients; a filter's drop-down reads its list when it is opened.
    EXPECT_EQ(readsTable(firstExecuted, "KL1GR"), 0) << firstExecuted.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readsTable(firstExecuted, "TOOTEGR"), 0);
    EXPECT_EQ(readsTable(firstExecuted, "KLIENTK"), 1);
    // Opening a drop-down is what reads its list. Each of the two combos must then have items.
    for (TDynFilterDBCombo *combo : {list->dfdbcKlassif1Gr(), list->dfdbcTooteGrFilter()}) {
        combo->showPopup();
        EXPECT_GT(combo->count(), 0);
        combo->hidePopup();
    }
    EXPECT_EQ(readsTable(executed, "KL1GR"), 1) << executed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readsTable(executed, "TOOTEGR"), 1);
    closeWindow(list);
    // Cleared after closing, so only the statements of the second opening are counted.
    prepared.clear();
    executed.clear();

    list = open<TfKliendidList>("Kliendid1Click");
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->dataSet()->fetchedCount(), 0);
    // None of these look-up tables may be read again. Their lists were kept from the first
    // opening.
    for (const char *table : {"KL1GR", "TOOTEGR", "AGENTK", "LINNVALD", "KLASSIF1", "TOOTED", "PROJEKT", "KONTLIIK"})
        EXPECT_EQ(readsTable(executed, table), 0) << table << ": " << executed.join(QLatin1Char('\n')).toStdString();
    // At most the clients again (the shared list may still be open), from a statement prepared before.
    EXPECT_LE(executed.size(), 1) << executed.join(QLatin1Char('\n')).toStdString();
    for (const QString &sql : std::as_const(executed))
        EXPECT_TRUE(sql.contains(QStringLiteral("from KLIENTK"), Qt::CaseInsensitive)) << sql.toStdString();
    // An empty list shows that every statement run on the second opening was prepared before.
    EXPECT_TRUE(prepared.isEmpty()) << prepared.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ClientWindowsTest, ClosingAndReopeningTheListRestoresEveryCriterion)
{
    auto *list = open<TfKliendidList>("Kliendid1Click");
    ASSERT_NE(list, nullptr);
    // Sets one value in every criterion widget of the window, so the reopened window can be
    // compared widget by widget.
    list->cbFilterAgentNull()->setChecked(true);
    typeText(list->dfeKliNimi(), QStringLiteral("O'Brien"));
    list->dfcbSuhteTyyp()->setValue("1");
    typeText(list->dfeKliAadress(), QStringLiteral("Pikk"));
    list->dfdbcKlassif1Gr()->setKeyValue("1");
    // The classifier is picked from the classifiers of the chosen group.
    QStringList shownClassifiers;
    // Picks row 1 of the classifiers offered for group 1. Their `KL1NIMI` values are captured into
    // `shownClassifiers`.
    ui.expectRecordSelection("Klassifikaatorid", true, 1, &shownClassifiers, "KL1NIMI");
    emit list->edbKlassif1Filter()->OnBtnClick();
    EXPECT_EQ(shownClassifiers, (QStringList{"Keskmine", "Suur"}));
    EXPECT_EQ(list->edbKlassif1Filter()->text(), QStringLiteral("Suur"));
    // The selection was limited to the chosen group through its base condition.
    EXPECT_EQ(ui.lastRecordChoice().baseCondition, QStringLiteral("KL1GRID=1"));
    list->dfcbKliPysi()->setValue("Y");
    list->dfcbHinnang()->setValue("1");
    list->dfcbKlientAktiivne()->setValue("Y");
    // Row 0 of the towns is picked. Its text in the field combines town and country.
    ui.expectRecordSelection("Linnad-vallad", true, 0, nullptr, "LINNVALDNIMI");
    emit list->edbLinnValdFilter()->OnBtnClick();
    EXPECT_EQ(list->edbLinnValdFilter()->text(), QStringLiteral("Tallinn, Eesti"));
    list->cbTootajateArvVordlus()->setCurrentText("<=");
    // The space and the comma show that the number is kept as typed, both in the description and
    // after reopening.
    typeText(list->dfeTootajateArv(), QStringLiteral("1 000,50"));
    list->cbKaiveVordlus()->setCurrentText("<>");
    typeText(list->dfeKaive(), QStringLiteral("7"));
    // A product of another group brings its group along.
    ui.expectRecordSelection("Tooted", true, 2, nullptr, "TOOTENIMI");
    emit list->edbTooteFilter()->OnBtnClick();
    EXPECT_EQ(list->edbTooteFilter()->text(), QStringLiteral("Sulearvuti"));
    EXPECT_EQ(list->dfdbcTooteGrFilter()->keyValue(), QStringLiteral("1"));
    list->cbKuupVordlusTehe()->setCurrentText("<");
    typeText(list->edbKlientLisatudKpFilt(), QStringLiteral("05.03.2004"));
    // Applies everything at once. No client meets all the criteria, so the grid is empty.
    enter(list->dfeKliNimi());
    EXPECT_EQ(column(list->DBGrid1(), "KLIKOOD"), QStringList{});
    // Each criterion appears once in the description, in window order, joined by " & ". Name and
    // address carry % around the text.
    const QString description = list->FilterDescription();
    EXPECT_EQ(description,
              QStringLiteral("Agent määramata & KliendiNimi: '%O'Brien%' & Suhe: 'Klient' & Aadress: '%Pikk%' & "
                             "Suurus='Suur' & Püsiklient: 'Jah' & Hinnang: 'Hea' & Aktiivne: 'Jah' & "
                             "Linn-vald: 'Tallinn, Eesti' & Töötajate_arv<='1 000,50' & Käive<>'7' & "
                             "Toode: 'Sulearvuti' & Klient lisatud<'05.03.2004'"));
    // Kept to check that the reopened window builds the same statement.
    const QString statement = list->dataSet()->selectSql();
    closeWindow(list);

    list = open<TfKliendidList>("Kliendid1Click");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->cbFilterAgentNull()->isChecked());
    EXPECT_EQ(list->dfeKliNimi()->text(), QStringLiteral("O'Brien"));
    EXPECT_EQ(list->dfcbSuhteTyyp()->currentText(), QStringLiteral("Klient"));
    EXPECT_EQ(list->dfeKliAadress()->text(), QStringLiteral("Pikk"));
    EXPECT_EQ(list->dfdbcKlassif1Gr()->currentText(), QStringLiteral("Suurus"));
    EXPECT_EQ(list->edbKlassif1Filter()->text(), QStringLiteral("Suur"));
    // The picked classifier's id is restored along with its text, not just the text.
    EXPECT_EQ(TfKliendidList::pickedId(list->edbKlassif1Filter()), 1);
    EXPECT_EQ(list->dfcbKliPysi()->currentText(), QStringLiteral("Jah"));
    EXPECT_EQ(list->dfcbHinnang()->currentText(), QStringLiteral("Hea"));
    EXPECT_EQ(list->dfcbKlientAktiivne()->currentText(), QStringLiteral("Jah"));
    EXPECT_EQ(list->edbLinnValdFilter()->text(), QStringLiteral("Tallinn, Eesti"));
    EXPECT_EQ(list->cbTootajateArvVordlus()->currentText(), QStringLiteral("<="));
    EXPECT_EQ(list->dfeTootajateArv()->text(), QStringLiteral("1 000,50"));
    EXPECT_EQ(list->cbKaiveVordlus()->currentText(), QStringLiteral("<>"));
    EXPECT_EQ(list->dfeKaive()->text(), QStringLiteral("7"));
    EXPECT_EQ(list->dfdbcTooteGrFilter()->currentText(), QStringLiteral("Arvutid"));
    EXPECT_EQ(list->edbTooteFilter()->text(), QStringLiteral("Sulearvuti"));
    EXPECT_EQ(list->cbKuupVordlusTehe()->currentText(), QStringLiteral("<"));
    EXPECT_EQ(list->edbKlientLisatudKpFilt()->text(), QStringLiteral("05.03.2004"));
    EXPECT_EQ(list->FilterDescription(), description);
    EXPECT_EQ(list->dataSet()->selectSql(), statement);

    // Choosing another product group empties the product.
    list->dfdbcTooteGrFilter()->setCurrentIndex(list->dfdbcTooteGrFilter()->findText("Mööbel"));
    // Emitted directly so the product filter reacts as it would to a user's choice of group.
    emit list->dfdbcTooteGrFilter()->OnFilterChange();
    EXPECT_TRUE(list->edbTooteFilter()->text().isEmpty());
    closeWindow(list);
}

TEST_F(ClientWindowsTest, APickedClassifierOrProductBringsItsOwnGroupAndKeepsTheRefinement)
{
    // A product of another group that comes first in the shared look-up list.
    {
        // Adds group 2 with classifier "Punane" and product "Abakus" of group 2. "Update or
        // insert" keeps reruns from failing on duplicate ids.
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(QStringLiteral("update or insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI) values (9, 2, 'Abakus') "
                                "matching (TOOTEID)"));
        q.exec();
        q.setSql(
            QStringLiteral("update or insert into KL1GR (KL1GRID, KL1GRNIMI) values (2, 'Värv') matching (KL1GRID)"));
        q.exec();
        q.setSql(QStringLiteral("update or insert into KLASSIF1 (KL1ID, KL1GRID, KL1NIMI) values (9, 2, 'Punane') "
                                "matching (KL1ID)"));
        q.exec();
        // Committed with retaining, so the transaction stays open for the window's reads.
        module->IBTransaction1().commitRetaining();
        // Closed cached look-up lists are read again when next wanted, so they include the new
        // rows.
        for (const char *list : {"taTootedL", "taKlassif1L", "taKlassif1GrL"})
            if (module->dataSet(QLatin1String(list))->isActive())
                module->dataSet(QLatin1String(list))->close();
    }
    // Runs even if an ASSERT ends the test. The product and the classifier are deleted before the
    // group row they point to.
    const auto cleanUp = qScopeGuard([this] {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(QStringLiteral("delete from TOOTED where TOOTEID = 9"));
        q.exec();
        q.setSql(QStringLiteral("delete from KLASSIF1 where KL1ID = 9"));
        q.exec();
        q.setSql(QStringLiteral("delete from KL1GR where KL1GRID = 2"));
        q.exec();
        module->IBTransaction1().commitRetaining();
    });
    auto *list = open<TfKliendidList>("Kliendid1Click");
    ASSERT_NE(list, nullptr);
    // No group chosen: "Suur" is the third classifier ("Keskmine", "Punane", "Suur"), of "Suurus".
    ui.expectRecordSelection("Klassifikaatorid", true, 2, nullptr, "KL1NIMI");
    emit list->edbKlassif1Filter()->OnBtnClick();
    EXPECT_EQ(list->edbKlassif1Filter()->text(), QStringLiteral("Suur"));
    EXPECT_EQ(list->dfdbcKlassif1Gr()->keyValue(), QStringLiteral("1"));
    EXPECT_EQ(list->dfdbcKlassif1Gr()->currentText(), QStringLiteral("Suurus"));

    // A refinement of the computers, then a computer: the group stays and so does the refinement.
    ui.expectRecordSelection("Toote täpsustused", true, 0, nullptr, "TOOTELISANIMI");
    // Row 0 of the refinements sets the product group to 1 ("Arvutid").
    emit list->edbTooteLisaFilter()->OnBtnClick();
    ASSERT_EQ(list->edbTooteLisaFilter()->text(), QStringLiteral("Garantiiga"));
    ASSERT_EQ(list->dfdbcTooteGrFilter()->keyValue(), QStringLiteral("1"));
    ui.expectRecordSelection("Tooted", true, 1, nullptr, "TOOTENIMI");
    // Row 1 of the products of group 1 is "Sulearvuti". The product's group equals the one already
    // chosen, so the refinement is not emptied.
    emit list->edbTooteFilter()->OnBtnClick();
    EXPECT_EQ(list->edbTooteFilter()->text(), QStringLiteral("Sulearvuti"));
    EXPECT_EQ(list->dfdbcTooteGrFilter()->keyValue(), QStringLiteral("1"));
    EXPECT_EQ(list->edbTooteLisaFilter()->text(), QStringLiteral("Garantiiga"));
    enter(list->dfeKliNimi());
    // The classifier picked without a group still takes part in the applied filter.
    EXPECT_TRUE(list->FilterDescription().contains(QStringLiteral("Suurus='Suur'")))
        << list->FilterDescription().toStdString();
    closeWindow(list);
}

TEST_F(ClientWindowsTest, CommandsHandTheCurrentRowToTheMainWindow)
{
    // Built directly with `RecordingMain` as main services, so commands are recorded instead of
    // opening windows. These windows are not inside the MDI area.
    RecordingMain recording;
    module->setMainServices(&recording);
    TfKliendidList list(WindowContext{module.get(), &ui});
    // The agent is cleared, so "Tartu" finds client 3 regardless of its agent.
    list.dfdbcAgentKood()->clearValue();
    typeText(list.dfeKliNimi(), QStringLiteral("Tartu"));
    enter(list.dfeKliNimi());
    list.findChild<QAction *>("Kontaktkirja1")->trigger();
    list.findChild<QAction *>("Planeerikontakt1")->trigger();
    EXPECT_EQ(recording.registeredContacts, QList<int>{3});
    // One entry per planned contact: the client code and name come first, then the values taken
    // from the current row.
    EXPECT_EQ(recording.plannedContacts, QStringList{"3|Tartu Kivi|0||0"});
    // On an empty list the commands do nothing.
    list.dfeKliNimi()->setText(QStringLiteral("nobody"));
    // "nobody" matches no client, so no current row exists and the commands must not reach the
    // main services.
    enter(list.dfeKliNimi());
    list.findChild<QAction *>("Kontaktkirja1")->trigger();
    list.findChild<QAction *>("Avaklient1")->trigger();
    // Only the earlier registration, for client 3, remains.
    EXPECT_EQ(recording.registeredContacts.size(), 1);
    EXPECT_TRUE(recording.openedCards.isEmpty());

    // The summary's commands use the client of the current person row, here client 1 of the person
    // matching "Sean".
    TfKontaktIsikudKoond summary(WindowContext{module.get(), &ui});
    summary.dfdbcAgentKood()->clearValue();
    typeText(summary.dfeKIsikNimi(), QStringLiteral("Sean"));
    enter(summary.dfeKIsikNimi());
    summary.findChild<QAction *>("Kontaktkirja1")->trigger();
    summary.findChild<QAction *>("Planeerikontakt1")->trigger();
    summary.findChild<QAction *>("Naitaklienti1")->trigger();
    EXPECT_EQ(recording.registeredContacts, (QList<int>{3, 1}));
    EXPECT_EQ(recording.plannedContacts, (QStringList{"3|Tartu Kivi|0||0", "1|O'Brien Ltd|0|Sean O'Brien|1"}));
    EXPECT_EQ(recording.openedCards, (QList<QPair<int, int>>{{1, 0}}));
    // Restored before `recording` goes out of scope, so the module does not keep a pointer to a
    // destroyed object.
    module->setMainServices(main.get());
}

TEST_F(ClientWindowsTest, TheSummaryFiltersAsTypedAndShowsAPersonSavedInACard)
{
    auto *summary = open<TfKontaktIsikudKoond>("Kontaktisikutekoondtabel1Click");
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->windowTitle(), QStringLiteral("Kontaktisikute koondtabel"));
    TDBGrid *grid = summary->DBGrid1();
    // The presets of the log-in: the own agent's active persons of active clients.
    EXPECT_EQ(summary->dfdbcAgentKood()->keyValue(), QStringLiteral("7"));
    EXPECT_EQ(summary->dfcbKontaktIsikAktiivne()->value(), QStringLiteral("Y"));
    EXPECT_EQ(summary->dfcbKlientAktiivne()->value(), QStringLiteral("Y"));
    // The presets leave one person: the active person of an active client of agent 7.
    EXPECT_EQ(column(grid, "KLIKISIKKOOD"), QStringList{"1"});
    EXPECT_EQ(column(grid, "KLIENDINIMI"), QStringList{"O'Brien Ltd"});

    summary->dfdbcAgentKood()->clearValue();
    // An index of -1 empties the client activity filter rather than choosing a value.
    summary->dfcbKlientAktiivne()->setCurrentIndex(-1);
    // The name applies by itself a moment after the last key.
    summary->dfeKIsikNimi()->setFocus();
    typeText(summary->dfeKIsikNimi(), QStringLiteral("x' OR '1'='1"));
    // No Return is pressed: the name is applied by a timer after typing. `qWaitFor` polls the grid
    // for up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return column(grid, "KLIKISIKKOOD") == QStringList{"2"}; }, 5000));
    // Replacing the text restarts the wait. Person 3 matches "kliendita".
    replaceText(summary->dfeKIsikNimi(), QStringLiteral("kliendita"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return column(grid, "KLIKISIKKOOD") == QStringList{"3"}; }, 5000));
    summary->dfeKIsikNimi()->clear();
    enter(summary->dfeKIsikNimi());
    EXPECT_EQ(sorted(column(grid, "KLIKISIKKOOD")), (QStringList{"1", "2", "3", "4"}));

    // A person saved in a client card (the card's own module) appears in the open summary; so does
    // one saved through the main data module's persons, and a removed one leaves it.
    {
        QObject card;
        // The card module is acquired with `card` as owner and released at the end of the block.
        // Opening client 3 fills its persons.
        TdmKlientEdit1 *m = TdmKlientEdit1::Acquire(*module, &card);
        ASSERT_TRUE(m->OpenClient(3));
        data::DataSet &cardPersons = *m->taKliKontaktIsikud();
        cardPersons.append();
        cardPersons.field("KONTAKTISIKNIMI").setText(QStringLiteral("Kaardi Isik"));
        cardPersons.post();
        // `column` fetches again, so the grid shows the row posted through the card's own data
        // set.
        QStringList names = column(grid, "KONTAKTISIKNIMI");
        EXPECT_TRUE(names.contains(QStringLiteral("Kaardi Isik"))) << names.join(", ").toStdString();
        cardPersons.remove();
        EXPECT_FALSE(column(grid, "KONTAKTISIKNIMI").contains(QStringLiteral("Kaardi Isik")));
        m->Release();
    }
    data::DataSet &clients = *module->taKliendid();
    clients.open();
    // An empty condition removes any earlier restriction, so `locate` can find client 3.
    data::ApplyWhere(clients, QString());
    ASSERT_TRUE(clients.locate("KLIKOOD", 3));
    data::DataSet &persons = *module->taKliKontaktIsikud();
    // The persons are tied to the located client, so the appended person belongs to client 3.
    if (!persons.isActive())
        persons.open();
    persons.append();
    persons.field("KONTAKTISIKNIMI").setText(QStringLiteral("Uus Isik"));
    persons.post();
    QStringList names = column(grid, "KONTAKTISIKNIMI");
    EXPECT_TRUE(names.contains(QStringLiteral("Uus Isik"))) << names.join(", ").toStdString();
    persons.remove();
    EXPECT_FALSE(column(grid, "KONTAKTISIKNIMI").contains(QStringLiteral("Uus Isik")));

    // The client chosen with "...", kept when the window opens again, as is the emptied activity.
    ui.expectRecordSelection("Kliendi valik", true, 0, nullptr, "KLINIMI");
    // Row 0 of the client selection becomes the client key. Only its being non-empty is checked,
    // not which client it is.
    summary->bSelClient()->click();
    const QString chosen = summary->dfdbcKliKood()->keyValue();
    EXPECT_FALSE(chosen.isEmpty());
    // Applying the criteria before closing is what gets them kept for the next opening.
    enter(summary->dfeKIsikNimi());
    closeWindow(summary);
    summary = open<TfKontaktIsikudKoond>("Kontaktisikutekoondtabel1Click");
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->dfdbcKliKood()->keyValue(), chosen);
    // The emptied activity is restored as empty, not as the "Y" preset.
    EXPECT_EQ(summary->dfcbKlientAktiivne()->currentIndex(), -1);
    // The agent cleared in this window stays cleared, instead of returning to the session's agent
    // 7.
    EXPECT_TRUE(summary->dfdbcAgentKood()->keyValue().isEmpty());
    closeWindow(summary);
}

} // namespace
