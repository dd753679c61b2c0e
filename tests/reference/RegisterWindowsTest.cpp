// The register windows of agents, contact types, work-plan settings, projects, legal forms,
// countries and places, and the own company dialog, on the demo database offscreen.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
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
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "data/TdmUserSettings1.h"
#include "reference/TdlgOmaFirmaAndmed.h"
#include "reference/TfAgMinutMaxMyyk.h"
#include "reference/TfAgendid.h"
#include "reference/TfKontaktiLiigid.h"
#include "reference/TfLinnadVallad.h"
#include "reference/TfOmandiVormid.h"
#include "reference/TfProjektid.h"
#include "reference/TfRiigid.h"
#include "ui/DataSetModel.h"
#include "ui/EditButton.h"
#include "ui/TDBCheckBox.h"
#include "ui/TDBEdit.h"
#include "ui/TDBEditBtn.h"
#include "ui/TDBGrid.h"
#include "ui/TEditBtn.h"
#include "ui/THDBNavigator.h"
#include "ui/TdlgCalendar.h"

using Answer = data::UserInterface::Answer;

namespace {

// Message shown when a register change needs a higher session level.
const char *const LevelTooLow = "Kasutajanivoo liiga madal !";
// Confirmation asked before a delete. It comes before the level check, so a refused delete still
// asks first.
const char *const DeleteQuestion = "Kustutame kirje ?";

// Grid header titles, in the column order of the grid's data model.
QStringList headers(TDBGrid *grid)
{
    QStringList h;
    for (int c = 0; c < grid->dataModel()->columnCount(); ++c)
        h << grid->dataModel()->headerData(c, Qt::Horizontal).toString();
    return h;
}

// fetchAll first, so every row is counted. The values come back as text, in row order.
QStringList column(data::DataSet &ds, const char *field)
{
    ds.fetchAll();
    QStringList values;
    for (int r = 0; r < ds.fetchedCount(); ++r)
        values << ds.valueAt(r, ds.field(QString::fromLatin1(field)).index()).toString();
    return values;
}

// Fixture of the register window tests. Each test gets a fresh session at level 5 with no agent, a
// module on the demo database, settings in a temporary directory, and a main window that is shown
// and builds its windows through WindowCatalog.
class RegisterWindowsTest : public ::testing::Test
{
protected:
    // The filter registry is cleared so no filter of an earlier test stays. The module connects
    // before the main window is built on it, and setMainServices links the module back to that
    // window.
    void SetUp() override
    {
        data::ClearFilterRegistry();
        session.Level = 5;
        session.AgentCode = 0;
        module = std::make_unique<data::TData1>(&ui, nullptr, &session);
        module->Database1Params() = TempDatabase::demo().params();
        module->Connect();
        // All settings files go into the temporary directory, so no test sees another test's
        // settings.
        settings =
            std::make_unique<TdmUserSettings1>(dir.filePath("velkora1IB"), dir.path(), dir.filePath("registry.ini"));
        settings->load(QString());
        main = std::make_unique<TfMain>(module.get(), &session, &ui);
        module->setMainServices(main.get());
        main->setUserSettings(settings.get());
        main->windowFactory = [this](const QString &c) {
            return WindowCatalog::create(c, WindowContext{module.get(), &ui});
        };
        main->resize(1100, 800);
        main->show();
    }
    // Questions on closing are turned off and pending edits are dropped in every child form. The
    // main window is freed before its module, and every scripted answer must have been used.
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
    // One-value query in the module's transaction. A NULL result reads as 0.
    qint64 count(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        return q.scalar().toLongLong();
    }
    // Returns the first value unconverted, for texts and ids the test compares as they are.
    QVariant one(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        return q.scalar();
    }
    // commitRetaining makes the change lasting before a window reads it, while the module's
    // transaction stays open.
    void exec(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        q.exec();
        module->IBTransaction1().commitRetaining();
    }
    // Triggers the command, lets the sub-window become active, and returns its widget as T, or
    // nullptr when there is no such window.
    template <typename T> T *open(const char *handler)
    {
        main->command(QString::fromLatin1(handler))->trigger();
        QApplication::processEvents();
        return qobject_cast<T *>(main->mdiArea()->activeSubWindow() ? main->mdiArea()->activeSubWindow()->widget()
                                                                    : nullptr);
    }
    // Triggers the window's own action by object name, the same action its button runs.
    static void run(QWidget *w, const char *command)
    {
        w->findChild<QAction *>(QString::fromLatin1(command))->trigger();
    }
    // updateRecord writes the text into the field at once, without a key press or a change of
    // focus, so any refusal shows up during this call.
    static void type(TDBEdit *edit, const QString &text)
    {
        replaceText(edit, text);
        edit->updateRecord();
    }

    // Holds the settings files, and is removed together with the fixture.
    QTemporaryDir dir;
    ScriptedUserInterface ui;
    data::Session session;
    std::unique_ptr<data::TData1> module;
    std::unique_ptr<TdmUserSettings1> settings;
    std::unique_ptr<TfMain> main;
};

TEST_F(RegisterWindowsTest, EachWindowShowsItsColumnsUnderItsCaption)
{
    // One window to check: the command that opens it, its caption, its grid headers, and whether
    // its copy button shows.
    struct Expected
    {
        const char *handler;
        const char *caption;
        QStringList columns;
        bool copy;
    };
    const Expected windows[] = {
        {"Agendid1Click",
         "Agendid",
         {"Kood", "EesNimi", "PerekonnaNimi", "Telefon", "Fax", "Email", "AgentAktiivne", "Aadress", "IsikuKood",
          "LinnVald", "Osakond", "MeieLiin1", "MeieLiin2"},
         true},
        {"Kontaktiliigid1Click",
         "Kontaktiliigid",
         {"Kood", "Nimetus", "MassKontakt", "KontaktiLiikAktiivne", "PlaanilineKestvus"},
         true},
        {"Maxmkjaminutid1Click", "Max müük ja minutid", {"Alates_kuupäevast", "Minutid", "Max_müük"}, true},
        {"Projektid1Click",
         "Projektid",
         {"ProjID", "ProjNimi", "ProjKomment", "ProjURL", "Aktiivne", "VälisLiin1", "VälisLiin2", "MeieLiin1",
          "MeieLiin2"},
         true},
        {"Omandivormid1Click", "Omandivormid", {"OmandiVorm", "Kirjeldus"}, false},
        {"Riigid1Click", "Riigid", {"RiikID", "RiigiNimi"}, false},
        {"Linnadvallad1Click", "Linnad-vallad", {"LinnValdKood", "LinnValdNimi", "RiikID", "Riik"}, true},
    };
    // Each window is opened by its command and read through the shared form base TfLk2Vorm01. All
    // of them stay open, one per command. The copy button is hidden exactly when copy is false,
    // and the demo database has rows in every register.
    for (const Expected &e : windows) {
        auto *w = open<TfLk2Vorm01>(e.handler);
        ASSERT_NE(w, nullptr) << e.handler;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(e.caption));
        EXPECT_EQ(headers(w->DBGrid2()), e.columns) << e.caption;
        EXPECT_EQ(w->bKoopia()->isHidden(), !e.copy) << e.caption;
        EXPECT_FALSE(w->dataSet()->isEmpty()) << e.caption;
    }
    // openWindow gives the agents window. Its tabs 2 and 3 hold the history grids, and the & marks
    // each tab's mnemonic letter.
    auto *agents = qobject_cast<TfAgendid *>(main->openWindow("TfAgendid"));
    ASSERT_NE(agents, nullptr);
    EXPECT_EQ(agents->APageControl1()->tabText(2), QStringLiteral("&Põhipalk"));
    EXPECT_EQ(agents->APageControl1()->tabText(3), QStringLiteral("Müügikä&ive"));
    EXPECT_EQ(headers(agents->grPohiPalk()), (QStringList{"AlatesKuupäevast", "Põhipalk"}));
    EXPECT_EQ(headers(agents->grMyygiKaive()), (QStringList{"Perioodialgus", "Perioodilõpp", "Müügikäive"}));
}

TEST_F(RegisterWindowsTest, LevelTwoIsRefusedOnEveryGuardedRegisterAndNothingChanges)
{
    struct Guarded
    {
        const char *handler;
        const char *table;
    };
    // Registers whose changes need more than level 2, with their tables, so rows can be counted
    // before and after.
    const Guarded registers[] = {{"Agendid1Click", "AGENTK"},
                                 {"Kontaktiliigid1Click", "KONTLIIK"},
                                 {"Maxmkjaminutid1Click", "MINMAXM"},
                                 {"Projektid1Click", "PROJEKT"},
                                 {"Omandivormid1Click", "OMVORM"}};
    // Level 2 is set once, before any of these windows opens.
    session.Level = 2;
    for (const Guarded &g : registers) {
        const QString table = QString::fromLatin1(g.table);
        const qint64 rows = count("select count(*) from " + table);
        auto *w = open<TfLk2Vorm01>(g.handler);
        ASSERT_NE(w, nullptr) << g.handler;
        // Each expected message is set just before the command that should show it.
        ui.expectMessage(LevelTooLow, main->windowTitle());
        run(w, "Uuskirje1");
        ui.expectMessage(LevelTooLow, main->windowTitle());
        run(w, "Muudakirjet1");
        // The delete asks its question first and is refused only after the answer Yes.
        ui.expectQuestion(DeleteQuestion, main->windowTitle(), Answer::Yes);
        ui.expectMessage(LevelTooLow, main->windowTitle());
        run(w, "Kustutakirje1");
        // All three messages must be seen for this register before the next one starts, so a
        // missing message is pinned to its handler.
        EXPECT_TRUE(ui.allSeen()) << g.handler;
        // The refused commands leave the data set browsing and the table's row count unchanged.
        EXPECT_EQ(w->dataSet()->state(), data::DataSet::State::Browse) << g.handler;
        EXPECT_EQ(count("select count(*) from " + table), rows) << g.handler;
    }

    // The agent's history rows are guarded the same way, in the grid and by its navigator.
    auto *agents = qobject_cast<TfAgendid *>(main->openWindow("TfAgendid"));
    // The history navigators refuse an insert with the same message. The salaries table keeps its
    // rows, and the grid's data set is not editing.
    ASSERT_NE(agents, nullptr);
    const qint64 salaries = count("select count(*) from AGPPALK");
    ui.expectMessage(LevelTooLow, main->windowTitle());
    agents->navPohiPalk()->click(THDBNavigator::Insert);
    ui.expectMessage(LevelTooLow, main->windowTitle());
    agents->navMyygiKaive()->click(THDBNavigator::Insert);
    EXPECT_EQ(count("select count(*) from AGPPALK"), salaries);
    EXPECT_FALSE(agents->grPohiPalk()->dataSet()->isEditing());
}

TEST_F(RegisterWindowsTest, ProtectedAgentColumnsNeedTheirLevelWhileOthersMayChange)
{
    auto *agents = open<TfAgendid>("Agendid1Click");
    ASSERT_NE(agents, nullptr);
    data::DataSet &ds = *agents->dataSet();
    // Code and phone of the current row before the edit: the code finds the saved row, and the
    // phone shows the change is real.
    const int code = static_cast<int>(ds.field("AGENTKOOD").asInt());
    const QString phone = ds.field("AGTEL").asString();
    run(agents, "Muudakirjet1");
    ASSERT_EQ(ds.state(), data::DataSet::State::Edit);

    // Below the columns' tag the row may still be edited, but not in these columns.
    session.Level = 2;
    // The level drops while the row is already in edit. The edit stays open, but each of these
    // fields refuses typing with a message naming its grid caption.
    for (const auto &[field, caption] :
         {std::pair<const char *, const char *>{"AGTEL", "Telefon"}, {"AGEESNIMI", "EesNimi"}, {"AGEMAIL", "Email"}}) {
        const QVariant before = ds.field(field).value();
        ui.expectMessage(QStringLiteral("Veergu '%1' keelatud muuta !").arg(caption), main->windowTitle());
        type(agents->edit(field), QStringLiteral("x1"));
        // Refused typing leaves the field's previous value.
        EXPECT_EQ(ds.field(field).value(), before) << field;
    }
    // The address refuses nothing at level 2.
    type(agents->edit("AGAADRESS"), QStringLiteral("Pikk 1"));
    EXPECT_EQ(ds.field("AGAADRESS").asString(), QStringLiteral("Pikk 1"));

    // At level 3 the phone may change.
    session.Level = 3;
    type(agents->edit("AGTEL"), QStringLiteral("5550001"));
    run(agents, "Salvesta1");
    // Both changes are saved in the same row: "5550001/Pikk 1".
    EXPECT_EQ(
        one(QStringLiteral("select AGTEL || '/' || AGAADRESS from AGENTK where AGENTKOOD = %1").arg(code)).toString(),
        QStringLiteral("5550001/Pikk 1"));
    // The demo phone was different, so the saved value is a real change.
    EXPECT_NE(phone, QStringLiteral("5550001"));
}

TEST_F(RegisterWindowsTest, PlacePickerSetsThePlaceAndItsCountryAndDeleteClearsBoth)
{
    // New country 9101 and place "Aaaküla" in it. The name sorts before the demo places, so it
    // comes first in a list ordered by name.
    exec("update or insert into RIIK (RIIKID, RIIGINIMI) values (9101, 'Valimaa') matching (RIIKID)");
    exec("update or insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (9101, 'Aaaküla', 9101) "
         "matching (LINNVALDKOOD)");
    auto *agents = open<TfAgendid>("Agendid1Click");
    ASSERT_NE(agents, nullptr);
    data::DataSet &ds = *agents->dataSet();
    const int code = static_cast<int>(ds.field("AGENTKOOD").asInt());

    // The list is by name: the new place comes first.
    QStringList shown;
    // The scripted selection picks row 0 and copies the LINNVALDNIMI values it listed into shown.
    ui.expectRecordSelection("Linna-valla valik", true, 0, &shown, "LINNVALDNIMI");
    agents->edLinnVald()->editButton().click();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), QStringLiteral("Aaaküla"));
    // The choice is keyed by LINNVALDKOOD. Picking the place also sets the agent's country to the
    // place's RIIKID.
    EXPECT_EQ(ui.lastRecordChoice().keyField, QStringLiteral("LINNVALDKOOD"));
    EXPECT_EQ(ds.field("LINNVALDKOOD").asInt(), 9101);
    EXPECT_EQ(ds.field("RIIKID").asInt(), 9101);
    EXPECT_EQ(agents->edLinnVald()->text(), QStringLiteral("Aaaküla"));
    run(agents, "Salvesta1");
    EXPECT_EQ(count(QStringLiteral("select count(*) from AGENTK where AGENTKOOD = %1 and LINNVALDKOOD = 9101 "
                                   "and RIIKID = 9101")
                        .arg(code)),
              1);

    // Delete in the place empties the place and its code.
    agents->edLinnVald()->setFocus();
    // The Delete key in the place edit clears both the code and the shown name, and saving then
    // writes NULL.
    QTest::keyClick(agents->edLinnVald(), Qt::Key_Delete);
    EXPECT_TRUE(ds.field("LINNVALDKOOD").isNull());
    EXPECT_TRUE(agents->edLinnVald()->text().isEmpty());
    run(agents, "Salvesta1");
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from AGENTK where AGENTKOOD = %1 and LINNVALDKOOD is null").arg(code)),
        1);
}

TEST_F(RegisterWindowsTest, HistoryDatesComeFromTheCalendarInTheGrid)
{
    auto *agents = open<TfAgendid>("Agendid1Click");
    ASSERT_NE(agents, nullptr);
    const int code = static_cast<int>(agents->dataSet()->field("AGENTKOOD").asInt());
    data::DataSet &salary = *agents->grPohiPalk()->dataSet();
    // Tab 2 holds the salary history, and its navigator inserts a new row.
    agents->APageControl1()->setCurrentIndex(2);
    agents->navPohiPalk()->click(THDBNavigator::Insert);
    ASSERT_EQ(salary.state(), data::DataSet::State::Insert);
    TDBGrid *grid = agents->grPohiPalk();

    // On the amount column the button does nothing.
    grid->setCurrentIndex(grid->dataModel()->index(salary.currentRow(), grid->dataModel()->columnOfField("POHIPALK")));
    // The current cell is on the amount column, where the call changes nothing and no calendar
    // handler is set up.
    agents->HistoryDateBtnClick(grid);

    // Editing the date cell puts a TEditBtn into it, and its button opens the calendar.
    const QModelIndex dateCell =
        grid->dataModel()->index(salary.currentRow(), grid->dataModel()->columnOfField("PALGUSKUUP"));
    grid->setCurrentIndex(dateCell);
    grid->edit(dateCell);
    // QPointer, because the editor can be destroyed when the cell's edit ends while the calendar
    // is in use. The pointer then reads null.
    QPointer<TEditBtn> editor = qobject_cast<TEditBtn *>(grid->indexWidget(dateCell));
    ASSERT_FALSE(editor.isNull());
    // whenModal answers the next TdlgCalendar: it picks 1 March 2031 and accepts.
    whenModal<TdlgCalendar>([](TdlgCalendar *dlg) {
        dlg->findChild<QCalendarWidget *>()->setSelectedDate(QDate(2031, 3, 1));
        dlg->accept();
    });
    emit editor->OnBtnClick();
    EXPECT_EQ(salary.field("PALGUSKUUP").asDate(), QDate(2031, 3, 1));
    // Closing the cell's edit, if the calendar left it open, keeps the chosen date.
    if (editor)
        QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(salary.field("PALGUSKUUP").asDate(), QDate(2031, 3, 1));
    // setText parses "1234.5", and text(true) gives it with two decimals.
    salary.field("POHIPALK").setText(QStringLiteral("1234.5"));
    EXPECT_EQ(salary.field("POHIPALK").text(true), QStringLiteral("1234.50"));
    agents->navPohiPalk()->click(THDBNavigator::Post);
    // '1.3.2031' is day.month.year, the date form Firebird reads for a dotted literal.
    EXPECT_EQ(count(QStringLiteral("select count(*) from AGPPALK where AGENTKOOD = %1 and PALGUSKUUP = '1.3.2031' "
                                   "and POHIPALK = 1234.5")
                        .arg(code)),
              1);
}

TEST_F(RegisterWindowsTest, WorkPlanStartDateFromTheCalendarOpensOnTheTypedDate)
{
    auto *plan = open<TfAgMinutMaxMyyk>("Maxmkjaminutid1Click");
    ASSERT_NE(plan, nullptr);
    run(plan, "Uuskirje1");
    // The date is typed but not yet written to the field, and the calendar still opens on it.
    replaceText(plan->edAlatesKuupaevast(), QStringLiteral("3.4.2033"));
    QDate shownOn;
    // shownOn records the date the calendar opened on, before 5 April is selected.
    whenModal<TdlgCalendar>([&shownOn](TdlgCalendar *dlg) {
        shownOn = dlg->selectedDate();
        dlg->findChild<QCalendarWidget *>()->setSelectedDate(QDate(2033, 4, 5));
        dlg->accept();
    });
    plan->edAlatesKuupaevast()->editButton().click();
    // The calendar opened on the typed 3 April 2033. The edit then shows the chosen date as
    // dd.MM.yyyy.
    EXPECT_EQ(shownOn, QDate(2033, 4, 3));
    EXPECT_EQ(plan->edAlatesKuupaevast()->text(), QStringLiteral("05.04.2033"));
    type(plan->edMinutid(), QStringLiteral("900"));
    run(plan, "Salvesta1");
    EXPECT_EQ(count("select count(*) from MINMAXM where MALGUSKUUP = '5.4.2033' and MINUTID = 900"), 1);
}

TEST_F(RegisterWindowsTest, CountryTypedByNameIsFoundInAnyCaseAndAnUnknownOneIsRefused)
{
    // Place 9201 starts in country 1, so a change of country can be seen.
    exec("update or insert into RIIK (RIIKID, RIIGINIMI) values (9201, 'Kaugemaa') matching (RIIKID)");
    exec("update or insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (9201, 'Kaugküla', 1) "
         "matching (LINNVALDKOOD)");
    auto *places = open<TfLinnadVallad>("Linnadvallad1Click");
    ASSERT_NE(places, nullptr);
    data::DataSet &ds = *places->dataSet();
    ASSERT_TRUE(ds.locate("LINNVALDKOOD", 9201));
    run(places, "Muudakirjet1");
    // The case of the typed name does not matter: "kAUGEMAA" finds "Kaugemaa", id 9201.
    type(places->edRiik(), QStringLiteral("kAUGEMAA"));
    EXPECT_EQ(ds.field("RIIKID").asInt(), 9201);
    // Shown as the register spells it: that is what is saved.
    EXPECT_EQ(places->edRiik()->text(), QStringLiteral("Kaugemaa"));
    // An unknown country is refused with a message; the country stays as it was, and shows so.
    ui.expectMessage(QStringLiteral("Riiki 'Kauge' ei ole riikide registris !"),
                     QApplication::applicationDisplayName());
    // "Kauge" is only the start of a name and is not taken as a match. The message carries the
    // application's display name, not the main window's title.
    type(places->edRiik(), QStringLiteral("Kauge"));
    EXPECT_TRUE(ui.allSeen());
    EXPECT_EQ(ds.field("RIIKID").asInt(), 9201);
    EXPECT_EQ(places->edRiik()->text(), QStringLiteral("Kaugemaa"));
    run(places, "Salvesta1");
    EXPECT_EQ(count("select count(*) from LINNVALD where LINNVALDKOOD = 9201 and RIIKID = 9201"), 1);
    EXPECT_EQ(places->edRiik()->text(), QStringLiteral("Kaugemaa"));

    // The "..." lists the countries by name.
    QStringList shown;
    // The selection lists country names, and row 0 is picked.
    ui.expectRecordSelection("Riigid", true, 0, &shown, "RIIGINIMI");
    places->edRiik()->editButton().click();
    // The listed names are those of taRiigidL, in its order.
    EXPECT_EQ(shown, column(*module->dataSet("taRiigidL"), "RIIGINIMI"));
    // Row 0 of a list ordered by name is the country with the first name, and its id goes into the
    // place.
    const QVariant first = one("select first 1 RIIKID from RIIK order by RIIGINIMI");
    EXPECT_EQ(ds.field("RIIKID").value().toInt(), first.toInt());
    run(places, "Salvesta1");
    EXPECT_EQ(count(QStringLiteral("select count(*) from LINNVALD where LINNVALDKOOD = 9201 and RIIKID = %1")
                        .arg(first.toInt())),
              1);
}

TEST_F(RegisterWindowsTest, RenamedCountryShowsInTheOpenPlacesWindowAndTheLookupCopies)
{
    // Country 9301 is renamed from another window while the places window stays open on a place in
    // it.
    exec("update or insert into RIIK (RIIKID, RIIGINIMI) values (9301, 'Vanamaa') matching (RIIKID)");
    exec("update or insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (9301, 'Vanaküla', 9301) "
         "matching (LINNVALDKOOD)");
    auto *places = open<TfLinnadVallad>("Linnadvallad1Click");
    ASSERT_NE(places, nullptr);
    ASSERT_TRUE(places->dataSet()->locate("LINNVALDKOOD", 9301));
    // The place row carries its country's name in RIIGINIMI.
    EXPECT_EQ(places->dataSet()->field("RIIGINIMI").asString(), QStringLiteral("Vanamaa"));
    data::DataSet &countryList = *module->dataSet("taRiigidL");

    auto *countries = open<TfRiigid>("Riigid1Click");
    ASSERT_NE(countries, nullptr);
    ASSERT_TRUE(countries->dataSet()->locate("RIIKID", 9301));
    run(countries, "Muudakirjet1");
    type(countries->edRiigiNimi(), QStringLiteral("Uusmaa"));
    run(countries, "Salvesta1");

    // The places window stays on row 9301 and shows the new name both in the field and in the grid
    // cell of the current row.
    EXPECT_EQ(places->dataSet()->field("LINNVALDKOOD").asInt(), 9301);
    EXPECT_EQ(places->dataSet()->field("RIIGINIMI").asString(), QStringLiteral("Uusmaa"));
    const int shownAt = places->DBGrid2()->dataModel()->columnOfField("RIIGINIMI");
    EXPECT_EQ(places->DBGrid2()->dataModel()->index(places->dataSet()->currentRow(), shownAt).data().toString(),
              QStringLiteral("Uusmaa"));
    // The look-up copy taRiigidL holds the new name and no longer the old one.
    EXPECT_TRUE(column(countryList, "RIIGINIMI").contains(QStringLiteral("Uusmaa")));
    EXPECT_FALSE(column(countryList, "RIIGINIMI").contains(QStringLiteral("Vanamaa")));
}

TEST_F(RegisterWindowsTest, CountryInUseIsNotDeletedAndTheUserIsToldWhy)
{
    exec("update or insert into RIIK (RIIKID, RIIGINIMI) values (9401, 'Kasutusmaa') matching (RIIKID)");
    exec("update or insert into LINNVALD (LINNVALDKOOD, LINNVALDNIMI, RIIKID) values (9401, 'Kasutusküla', 9401) "
         "matching (LINNVALDKOOD)");
    auto *countries = open<TfRiigid>("Riigid1Click");
    ASSERT_NE(countries, nullptr);
    data::DataSet &ds = *countries->dataSet();
    ASSERT_TRUE(ds.locate("RIIKID", 9401));
    // Row count before the delete, to show the refused delete removes nothing from the window.
    const int rows = ds.recordCount();
    ui.expectQuestion(DeleteQuestion, main->windowTitle(), Answer::Yes);
    // The navigator stands in the main window's tool bar: its messages carry the main caption.
    ui.expectMessage("Kirjet ei saa kustutada: see on kasutusel (Linnad-vallad).", main->windowTitle());
    run(countries, "Kustutakirje1");
    // The row stays in the table, the window keeps its count, and 9401 is still current.
    EXPECT_EQ(count("select count(*) from RIIK where RIIKID = 9401"), 1);
    EXPECT_EQ(ds.recordCount(), rows);
    EXPECT_EQ(ds.field("RIIKID").asInt(), 9401);

    // Not in use, it goes.
    exec("delete from LINNVALD where LINNVALDKOOD = 9401");
    // With its place deleted straight from the table, the country is no longer in use, so after
    // Yes it goes without a message.
    ui.expectQuestion(DeleteQuestion, main->windowTitle(), Answer::Yes);
    run(countries, "Kustutakirje1");
    EXPECT_EQ(count("select count(*) from RIIK where RIIKID = 9401"), 0);
}

TEST_F(RegisterWindowsTest, LookupCopiesAreReloadedAfterEveryPost)
{
    // The look-up lists are opened first, so each check below sees a reload after the post, not a
    // first opening.
    for (const char *list : {"taAgendidL", "taKontaktiLiigidL", "taTavaKontaktiLiigid", "taMassKontaktiLiigid",
                             "taProjektidL", "taOmandiVormidL", "taRiigidL"})
        module->dataSet(QString::fromLatin1(list))->open();

    auto *agents = open<TfAgendid>("Agendid1Click");
    ASSERT_NE(agents, nullptr);
    run(agents, "Uuskirje1");
    type(agents->edit("AGEESNIMI"), QStringLiteral("Uuno"));
    type(agents->edit("AGPERENIMI"), QStringLiteral("Uustulnuk"));
    run(agents, "Salvesta1");
    // AGKOGUNIMI in taAgendidL holds the first and last name joined by a space.
    EXPECT_TRUE(column(*module->dataSet("taAgendidL"), "AGKOGUNIMI").contains(QStringLiteral("Uuno Uustulnuk")));

    auto *types = open<TfKontaktiLiigid>("Kontaktiliigid1Click");
    ASSERT_NE(types, nullptr);
    run(types, "Uuskirje1");
    type(types->edNimetus(), QStringLiteral("Messikülastus"));
    QTest::mouseClick(types->cbMassKontakt(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(6, types->cbMassKontakt()->height() / 2));
    // The click set MASSKONTAKT to 'Y', and the check box stays visible.
    EXPECT_EQ(types->dataSet()->field("MASSKONTAKT").asString(), QStringLiteral("Y"));
    EXPECT_TRUE(types->cbMassKontakt()->isVisible());
    run(types, "Salvesta1");
    EXPECT_EQ(count("select count(*) from KONTLIIK where KONTAKTLIIKNIMI = 'Messikülastus' and MASSKONTAKT = 'Y'"), 1);
    EXPECT_TRUE(
        column(*module->dataSet("taKontaktiLiigidL"), "KONTAKTLIIKNIMI").contains(QStringLiteral("Messikülastus")));
    EXPECT_TRUE(
        column(*module->dataSet("taMassKontaktiLiigid"), "KONTAKTLIIKNIMI").contains(QStringLiteral("Messikülastus")));
    // A mass contact type appears in the full list and in the mass list, but not in the ordinary
    // list.
    EXPECT_FALSE(
        column(*module->dataSet("taTavaKontaktiLiigid"), "KONTAKTLIIKNIMI").contains(QStringLiteral("Messikülastus")));

    auto *projects = open<TfProjektid>("Projektid1Click");
    ASSERT_NE(projects, nullptr);
    run(projects, "Uuskirje1");
    type(projects->edProjNimi(), QStringLiteral("Talvekampaania"));
    run(projects, "Salvesta1");
    EXPECT_TRUE(column(*module->dataSet("taProjektidL"), "PROJNIMI").contains(QStringLiteral("Talvekampaania")));
    // The test never sets PROJAKTIIVNE, yet the saved project has 'Y'.
    EXPECT_EQ(count("select count(*) from PROJEKT where PROJNIMI = 'Talvekampaania' and PROJAKTIIVNE = 'Y'"), 1);

    auto *forms = open<TfOmandiVormid>("Omandivormid1Click");
    ASSERT_NE(forms, nullptr);
    run(forms, "Uuskirje1");
    type(forms->edOmandiVorm(), QStringLiteral("SIHTAS"));
    type(forms->edKirjeldus(), QStringLiteral("Sihtasutus"));
    run(forms, "Salvesta1");
    EXPECT_TRUE(column(*module->dataSet("taOmandiVormidL"), "OMANDIVORM").contains(QStringLiteral("SIHTAS")));

    auto *countries = open<TfRiigid>("Riigid1Click");
    ASSERT_NE(countries, nullptr);
    run(countries, "Uuskirje1");
    type(countries->edRiigiNimi(), QStringLiteral("Islandi"));
    run(countries, "Salvesta1");
    EXPECT_TRUE(column(*module->dataSet("taRiigidL"), "RIIGINIMI").contains(QStringLiteral("Islandi")));
}

TEST_F(RegisterWindowsTest, OwnCompanyNeedsLevelFiveAndANameOfThreeCharacters)
{
    session.Level = 4;
    bool opened = false;
    // The runner only records whether the own company dialog class was asked for and reports
    // success. No dialog is shown.
    main->dialogRunner = [&opened](const QString &dialogClass) {
        opened = dialogClass == QLatin1String("TdlgOmaFirmaAndmed");
        return true;
    };
    // At level 4 the command shows the refusal captioned "Teade", and the runner is never called.
    ui.expectMessage("Kasutajaõigused puuduvad !\r\nPöörduge süsteemi administraatori poole.", "Teade");
    main->command("Omafirmaandmed1Click")->trigger();
    EXPECT_FALSE(opened);
    session.Level = 5;
    main->command("Omafirmaandmed1Click")->trigger();
    EXPECT_TRUE(opened);

    // coalesce turns a NULL phone into an empty string, so the before and after values compare as
    // text.
    const QString before = one("select FIRNIMI || '/' || coalesce(FIRTEL, '') from OMAFIRMA").toString();
    data::DataSet &company = *module->dataSet("taOmaFirma");
    {
        // The first dialog lives in its own scope, so it is destroyed before the table is checked.
        TdlgOmaFirmaAndmed dlg(module.get(), &ui, main.get());
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Oma firma andmed"));
        // "  AB  " has 6 characters but only 2 without its spaces, and it is refused. " ABC "
        // below has 5 characters and 3 without spaces, and it passes, so the length is counted
        // without the surrounding spaces.
        type(dlg.edit("FIRNIMI"), QStringLiteral("  AB  "));
        type(dlg.edit("FIRTEL"), QStringLiteral("6000000"));
        ui.expectMessage("Firma nime minimaalne pikkus on 3 sümbolit", "Oma firma andmed");
        dlg.bOK()->click();
        // A refused OK leaves the dialog open, the row in edit, and the text exactly as typed.
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(company.isEditing());
        EXPECT_EQ(dlg.edit("FIRNIMI")->text(), QStringLiteral("  AB  "));
        // Cancel drops what was typed.
        dlg.bCancel()->click();
        EXPECT_FALSE(company.isEditing());
    }
    // Name and phone are exactly as before the cancelled dialog.
    EXPECT_EQ(one("select FIRNIMI || '/' || coalesce(FIRTEL, '') from OMAFIRMA").toString(), before);

    TdlgOmaFirmaAndmed dlg(module.get(), &ui, main.get());
    dlg.show();
    type(dlg.edit("FIRNIMI"), QStringLiteral(" ABC "));
    type(dlg.edit("FIRTEL"), QStringLiteral("6000000"));
    dlg.bOK()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The name is compared trimmed, and the phone typed in this dialog is stored.
    EXPECT_EQ(count("select count(*) from OMAFIRMA where trim(FIRNIMI) = 'ABC' and FIRTEL = '6000000'"), 1);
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
