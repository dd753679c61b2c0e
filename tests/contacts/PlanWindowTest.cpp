// The plan window offscreen: its caption, the calendar buttons, registering a contact against the plan
// with the save question, and deleting.

#include <tuple>

#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include "PlanFixture.h"
#include "WindowDriver.h"
#include "contacts/TdmJKontaktEdit.h"
#include "contacts/TfJKontaktEdit.h"
#include "data/DataSet.h"
#include "ui/EditButton.h"
#include "ui/TDBEditBtn.h"
#include "ui/TDBValComboBox.h"
#include "ui/TMonthCalendarFix.h"
#include "ui/TdlgCalendar.h"

using data::DataSet;
using data::UserInterface;

namespace {

// The exact question text each scripted expectation below must match; the tests use it both when
// registering an unsaved new plan and when closing one.
const QString SaveQuestion = QStringLiteral("Andmeid on muudetud!\nKas salvestada ?");

// Builds plan windows on the fixture's module and scripted ui, and shows each one so that the
// visibility checks after an action mean something.
class PlanWindowTest : public PlanFixture
{
protected:
    // Every window built here gets the fixture's module and the scripted ui by pointer, so all of
    // them share one data module and the answers queued through ui.
    WindowContext context() { return WindowContext{module.get(), &ui}; }
    std::unique_ptr<TfJKontaktEdit> newPlanWindow(int client = 1, const QString &name = QStringLiteral("Oma Klient"))
    {
        // The id -1 makes a new plan for the given client, and the caption then reads "Uus
        // planeering - " followed by the name, as the first test checks.
        auto w = std::make_unique<TfJKontaktEdit>(context(), -1, client, name, 0, QString());
        w->show();
        return w;
    }
    std::unique_ptr<TfJKontaktEdit> planWindow(int id)
    {
        // Opens an existing plan by its id; for an id with no row, such as 99999 in the first
        // test, isOpened is false.
        auto w = std::make_unique<TfJKontaktEdit>(context(), id);
        w->show();
        return w;
    }
    // Fills the date and the kind before each save in these tests; the date goes in as text in
    // day.month.year form, so the field's own parsing is used.
    static void fillRequired(TfJKontaktEdit &w)
    {
        DataSet &p = *w.module()->taKliJargmKontakt();
        p.field(QStringLiteral("JKONTAKTKUUP")).setText(QStringLiteral("21.12.2026"));
        p.field(QStringLiteral("JKONTAKTLIIK")).setValue(1);
    }
    static void trigger(TfJKontaktEdit &w, const char *action)
    {
        // ASSERT_NE inside a void helper returns only from the helper, so the calling test goes on
        // to its next line after a failed lookup.
        QAction *a = w.findChild<QAction *>(QString::fromLatin1(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    qint64 plansOfClient(int client)
    {
        // Counts the client's rows straight from the database, so the register test can tell
        // whether an insert really happened.
        return count(QStringLiteral("select count(*) from KLIJKONT where KLIKOOD = %1").arg(client));
    }
};

// A new window opens with the new-plan caption and the default agreement text; after Save the set
// is back in Browse, PlanId is positive and the caption switches, and a second window on that id
// reads the client name from the stored row.
TEST_F(PlanWindowTest, CaptionFollowsTheRecord)
{
    auto w = newPlanWindow();
    EXPECT_TRUE(w->isOpened());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Uus planeering - Oma Klient"));
    EXPECT_EQ(w->agreement()->currentText(), QStringLiteral("Määramata (?)"));
    fillRequired(*w);
    w->Save();
    EXPECT_EQ(w->module()->taKliJargmKontakt()->state(), DataSet::State::Browse);
    EXPECT_GT(w->PlanId(), 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Planeeritud kontakt - Oma Klient"));

    auto existing = planWindow(w->PlanId());
    EXPECT_EQ(existing->windowTitle(), QStringLiteral("Planeeritud kontakt - Oma Klient"));
    EXPECT_EQ(existing->edit(QStringLiteral("KLINIMI"))->text(), QStringLiteral("Oma Klient"));
    EXPECT_FALSE(TfJKontaktEdit(context(), 99999).isOpened());
}

TEST_F(PlanWindowTest, CommandsAreInTheMenuAndTheBar)
{
    auto w = newPlanWindow();
    // Each tuple holds an action's object name, its tool button's name and its shortcut, unpacked
    // by the structured binding.
    for (const auto &[action, button, keys] :
         {std::tuple{"Naitaklienti1", "bShowClient", "Alt+E"}, std::tuple{"Kontaktkirja1", "bTeeKontakt", "Alt+A"}}) {
        QAction *a = w->findChild<QAction *>(QString::fromLatin1(action));
        ASSERT_NE(a, nullptr) << action;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(keys)));
        EXPECT_NE(w->findChild<QToolButton *>(QString::fromLatin1(button)), nullptr) << button;
    }
    EXPECT_EQ(w->findChild<QAction *>(QStringLiteral("Naitaklienti1"))->text(), QStringLiteral("Näita klienti"));
    trigger(*w, "Naitaklienti1");
    ASSERT_EQ(mainWindow.openedCards.size(), 1);
    // Triggering the show-client action records exactly one opened card, the pair with client code
    // 1 first.
    EXPECT_EQ(mainWindow.openedCards.front(), qMakePair(1, 0));
}

TEST_F(PlanWindowTest, CalendarButtonWritesTheChosenDateAndCancelChangesNothing)
{
    // The seeded plan has no deadline and a contact date of 10.12.2026, which is what the two
    // dialog openings below see.
    const int id = seedPlan(1, 7, 7, "Y");
    auto w = planWindow(id);
    DataSet &p = *w->module()->taKliJargmKontakt();

    QDate opened;
    // The handler is registered before the button click that opens the modal dialog, since the
    // test cannot act while that dialog runs.
    whenModal<TdlgCalendar>([&opened](TdlgCalendar *dlg) {
        opened = dlg->calendar()->selectedDate();
        dlg->reject();
    });
    // The cast relies on the edit for this field being a TDBEditBtn; cancelling leaves the set in
    // Browse and the field null.
    static_cast<TDBEditBtn *>(w->edit(QStringLiteral("JKONTTAHTAEG")))->editButton().click();
    EXPECT_EQ(opened, QDate::currentDate());
    EXPECT_EQ(p.state(), DataSet::State::Browse);
    EXPECT_TRUE(p.field(QStringLiteral("JKONTTAHTAEG")).isNull());

    whenModal<TdlgCalendar>([&opened](TdlgCalendar *dlg) {
        opened = dlg->calendar()->selectedDate();
        dlg->calendar()->setSelectedDate(QDate(2026, 12, 20));
        dlg->accept();
    });
    static_cast<TDBEditBtn *>(w->edit(QStringLiteral("JKONTAKTKUUP")))->editButton().click();
    // The dialog opens on the field's current date, while the empty deadline above opened on
    // today; accepting puts the set in Edit and updates both the field and the edit's text.
    EXPECT_EQ(opened, QDate(2026, 12, 10));
    EXPECT_EQ(p.state(), DataSet::State::Edit);
    EXPECT_EQ(p.field(QStringLiteral("JKONTAKTKUUP")).asDate(), QDate(2026, 12, 20));
    EXPECT_EQ(w->edit(QStringLiteral("JKONTAKTKUUP"))->text(), QStringLiteral("20.12.2026"));
    w->Save();
    EXPECT_EQ(one(QStringLiteral("select JKONTAKTKUUP from KLIJKONT where JKONTAKTID = %1").arg(id)).toDate(),
              QDate(2026, 12, 20));
}

// Cancel keeps the window and the Insert state with nothing registered; No closes the window with
// no save and no registration; Yes saves first, so the count rises by 1, and then registers the
// new PlanId with agent code 7.
TEST_F(PlanWindowTest, RegisteringAgainstANewPlanAsksToSaveItFirst)
{
    const qint64 before = plansOfClient(1);
    {
        auto w = newPlanWindow();
        fillRequired(*w);
        ui.expectQuestion(SaveQuestion, QStringLiteral("Uus planeering - Oma Klient"), UserInterface::Answer::Cancel);
        trigger(*w, "Kontaktkirja1");
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->module()->taKliJargmKontakt()->state(), DataSet::State::Insert);
        EXPECT_TRUE(mainWindow.registrations.isEmpty());

        ui.expectQuestion(SaveQuestion, QStringLiteral("Uus planeering - Oma Klient"), UserInterface::Answer::No);
        trigger(*w, "Kontaktkirja1");
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(mainWindow.registrations.isEmpty());
        EXPECT_EQ(plansOfClient(1), before);
    }
    auto w = newPlanWindow();
    fillRequired(*w);
    ui.expectQuestion(SaveQuestion, QStringLiteral("Uus planeering - Oma Klient"), UserInterface::Answer::Yes);
    trigger(*w, "Kontaktkirja1");
    EXPECT_EQ(plansOfClient(1), before + 1);
    ASSERT_EQ(mainWindow.registrations.size(), 1);
    EXPECT_EQ(mainWindow.registrations.front().planId, w->PlanId());
    EXPECT_EQ(mainWindow.registrations.front().agentCode, 7);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(PlanWindowTest, RefusedRegistrationKeepsTheWindow)
{
    const int id = seedPlan(1, 7, 7, "Y");
    auto w = planWindow(id);
    // With registrationTaken false the main window still records the request but the plan window
    // stays open; no save question is scripted for a stored plan.
    mainWindow.registrationTaken = false;
    trigger(*w, "Kontaktkirja1");
    ASSERT_EQ(mainWindow.registrations.size(), 1);
    EXPECT_EQ(mainWindow.registrations.front().planId, id);
    EXPECT_TRUE(w->isVisible());
    mainWindow.registrationTaken = true;
    trigger(*w, "Kontaktkirja1");
    EXPECT_EQ(mainWindow.registrations.size(), 2);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(PlanWindowTest, DeleteAsksTheModulesQuestionAndCloses)
{
    const int id = seedPlan(1, 7, 7, "Y");
    auto w = planWindow(id);
    // The question carries the saved-plan caption; No keeps both the row and the window, Yes
    // removes the row and closes the window.
    ui.expectQuestion(QStringLiteral("Tühistame kontakti planeeringu ?"),
                      QStringLiteral("Planeeritud kontakt - Oma Klient"), UserInterface::Answer::No);
    trigger(*w, "Kustuta1");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(count(QStringLiteral("select count(*) from KLIJKONT where JKONTAKTID = %1").arg(id)), 1);
    ui.expectQuestion(QStringLiteral("Tühistame kontakti planeeringu ?"),
                      QStringLiteral("Planeeritud kontakt - Oma Klient"), UserInterface::Answer::Yes);
    trigger(*w, "Kustuta1");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(count(QStringLiteral("select count(*) from KLIJKONT where JKONTAKTID = %1").arg(id)), 0);
}

TEST_F(PlanWindowTest, PlannerAndProjectAreEnabledByRights)
{
    auto w = newPlanWindow();
    EXPECT_FALSE(w->edit(QStringLiteral("REGAGENTNIMI"))->isEnabled());
    EXPECT_FALSE(w->edit(QStringLiteral("PROJNIMI"))->isEnabled());
    EXPECT_TRUE(w->edit(QStringLiteral("AGENTNIMI"))->isEnabled());
    // The second window is built after the session changes, and only it has the planner and
    // project edits enabled.
    session.Level = 3;
    session.ProjectChoiceAllowed = true;
    auto manager = newPlanWindow();
    EXPECT_TRUE(manager->edit(QStringLiteral("REGAGENTNIMI"))->isEnabled());
    EXPECT_TRUE(manager->edit(QStringLiteral("PROJNIMI"))->isEnabled());
}

TEST_F(PlanWindowTest, AgentButtonOffersTheClientsAgents)
{
    auto w = newPlanWindow(2, QStringLiteral("Võõras Klient"));
    QStringList offered;
    // The scripted selection captures the AGENTKOOD values offered for client 2, only "3", and
    // picks row 0, which writes code 3 and shows that agent's name.
    ui.expectRecordSelection(QStringLiteral("Agendid"), true, 0, &offered, QStringLiteral("AGENTKOOD"));
    static_cast<TDBEditBtn *>(w->edit(QStringLiteral("AGENTNIMI")))->editButton().click();
    EXPECT_EQ(offered, QStringList{QStringLiteral("3")});
    DataSet &p = *w->module()->taKliJargmKontakt();
    EXPECT_EQ(p.field(QStringLiteral("AGENTKOOD")).asInt(), 3);
    EXPECT_EQ(w->edit(QStringLiteral("AGENTNIMI"))->text(), QStringLiteral("Agent Nr 3"));
    // Closing with the unsaved plan: dropped.
    ui.expectQuestion(SaveQuestion, QStringLiteral("Uus planeering - Võõras Klient"), UserInterface::Answer::No);
    w->close();
}

TEST_F(PlanWindowTest, TopicLongerThanItsColumnIsStoppedAtTheEdit)
{
    auto w = newPlanWindow();
    fillRequired(*w);
    QLineEdit *topic = w->findChild<QLineEdit *>(QStringLiteral("edTeema"));
    ASSERT_NE(topic, nullptr);
    topic->setFocus();
    // Sixty key clicks leave 50 characters in the edit, and the stored column also holds exactly
    // 50.
    QTest::keyClicks(topic, QString(60, QLatin1Char('t')));
    EXPECT_EQ(topic->text().size(), 50);
    w->Save();
    ASSERT_GT(w->PlanId(), 0);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from KLIJKONT where JKONTAKTID = %1 and char_length(JKONTAKTTEEMA) = 50")
                  .arg(w->PlanId())),
        1);
}

} // namespace
