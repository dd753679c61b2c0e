// The plan's data module on a real database: who gets the plan, what saving adds, who may change it,
// and what a contact hands over to a new plan.

#include <QDate>
#include <QTime>

#include "OtherWorkstation.h"
#include "PlanFixture.h"
#include "contacts/TdmJKontaktEdit.h"
#include "data/DataError.h"
#include "data/DataSet.h"

using data::DataSet;

namespace {

// Text the module shows when an agent may not edit or remove a plan. Each expectMessage pairs it
// with the Kliendid caption, so the scripted interface checks both the message and its title.
const QString OwnPlansOnly = QStringLiteral("Agendil lubatud muuta vaid oma kontaktiplaneeringuid !");
const QString Kliendid = QStringLiteral("Kliendid");

// The tests run against the fixture's database and module. The helpers build plans through
// TdmJKontaktEdit, so each test goes through the same data set the editor uses.
class PlanDataTest : public PlanFixture
{
protected:
    // A new plan of the client (by default the own client 1), standing in insert state.
    DataSet &openNew(TdmJKontaktEdit &plan, int client = 1, const QString &clientName = QStringLiteral("Oma Klient"))
    {
        // Passing 0 and an empty name leaves the contact person unset, so these plans carry only
        // the client. Tests that need a person call OpenNew directly.
        plan.OpenNew(client, clientName, 0, QString());
        // Returns the plan's own data set so callers can fill its fields and post it. The
        // reference is only usable while plan lives.
        return *plan.taKliJargmKontakt();
    }
    // What a plan cannot be saved without besides its agent: the date and the contact type.
    static void setDateAndType(DataSet &p, const QString &date, int type)
    {
        // The date goes through setText, so it is parsed from the same dd.mm.yyyy text a user
        // would type.
        p.field(QStringLiteral("JKONTAKTKUUP")).setText(date);
        p.field(QStringLiteral("JKONTAKTLIIK")).setValue(type);
    }
    // Reads the seen flag from the table rather than from a data set, so it shows what was stored,
    // not a row held in memory. The tests expect N after someone else saves the plan and Y once
    // its agent saves it.
    QString seen(int planId)
    {
        return one(QStringLiteral("select AGENTTUTVUNUD from KLIJKONT where JKONTAKTID = %1").arg(planId)).toString();
    }
    // Opens the plan and saves a new topic.
    void changeTopic(int planId, const QString &topic)
    {
        // A new editor on the shared module, so the change is made as whoever the last actAs set.
        // The seen and permission checks depend on that.
        TdmJKontaktEdit plan(*module);
        // An ASSERT inside a void helper returns only from the helper. The calling test goes on,
        // with the failure recorded.
        ASSERT_TRUE(plan.OpenPlan(planId));
        DataSet &p = *plan.taKliJargmKontakt();
        // The right to change the plan is checked at edit. The post then stores the topic, and
        // when the saver is the plan's agent it also sets the seen flag.
        p.edit();
        p.field(QStringLiteral("JKONTAKTTEEMA")).setText(topic);
        p.post();
    }
};

TEST_F(PlanDataTest, NewPlanOfOwnClientIsTheSessionAgentsInTheActiveProject)
{
    // The active project is set before OpenNew, so the new row takes its id and name from the
    // session.
    session.ActiveProjectId = 1;
    session.ActiveProjectName = QStringLiteral("Kevad");
    TdmJKontaktEdit plan(*module);
    // Client 1 is the session agent's own. So agent and planner both become agent 7, and contact
    // person code 1 is carried with its name.
    plan.OpenNew(1, QStringLiteral("Oma Klient"), 1, QStringLiteral("Mari Maasikas"));
    const DataSet &p = *plan.taKliJargmKontakt();
    EXPECT_EQ(p.state(), DataSet::State::Insert);
    EXPECT_EQ(p.field(QStringLiteral("KLIKOOD")).asInt(), 1);
    EXPECT_EQ(p.field(QStringLiteral("KLIKISIKKOOD")).asInt(), 1);
    EXPECT_EQ(p.field(QStringLiteral("KONTAKTISIKNIMI")).asString(), QStringLiteral("Mari Maasikas"));
    EXPECT_EQ(p.field(QStringLiteral("AGENTKOOD")).asInt(), 7);
    EXPECT_EQ(p.field(QStringLiteral("AGENTNIMI")).asString(), QStringLiteral("Agent Nr 7"));
    EXPECT_EQ(p.field(QStringLiteral("REGAGENTKOOD")).asInt(), 7);
    EXPECT_EQ(p.field(QStringLiteral("PROJID")).asInt(), 1);
    EXPECT_EQ(p.field(QStringLiteral("PROJNIMI")).asString(), QStringLiteral("Kevad"));
    // A new plan's agreement starts as undecided.
    EXPECT_EQ(p.field(QStringLiteral("JKONTAKTKOKKULEPE")).asString(), QStringLiteral("?"));
    EXPECT_EQ(plan.Caption(), QStringLiteral("Uus planeering - Oma Klient"));
}

TEST_F(PlanDataTest, ManagerPlansForAnAgentWhoMarksItSeenBySaving)
{
    // Agent 1 at level 3. Because client 1 is not this agent's, the plan's agent starts empty.
    actAs(1, 3);
    TdmJKontaktEdit plan(*module);
    DataSet &p = openNew(plan);
    // Client 1 is not the manager's: the agent is left to be chosen, the planner is the manager.
    EXPECT_TRUE(p.field(QStringLiteral("AGENTKOOD")).isNull());
    EXPECT_EQ(p.field(QStringLiteral("REGAGENTKOOD")).asInt(), 1);
    // The typed name differs in case from the stored Agent Nr 7, yet the code resolves to 7. The
    // name lookup therefore ignores case.
    p.field(QStringLiteral("AGENTNIMI")).setText(QStringLiteral("agent nr 7"));
    EXPECT_EQ(p.field(QStringLiteral("AGENTKOOD")).asInt(), 7);
    setDateAndType(p, QStringLiteral("10.12.2026"), 1);
    p.post();
    const int id = plan.PlanId();
    ASSERT_GT(id, 0);
    // The planner saved the plan for another agent, so it is still unseen.
    EXPECT_EQ(seen(id), QStringLiteral("N"));
    EXPECT_EQ(plan.Caption(), QStringLiteral("Planeeritud kontakt - Oma Klient"));
    // The names come back with the row.
    EXPECT_EQ(p.field(QStringLiteral("REGAGENTNIMI")).asString(), QStringLiteral("Agent Nr 1"));

    // Agent 7 is the plan's agent, so opening and saving it flips the flag to Y.
    actAs(7, 2);
    changeTopic(id, QStringLiteral("Nähtud"));
    EXPECT_EQ(seen(id), QStringLiteral("Y"));
}

TEST_F(PlanDataTest, PlannerMayChangeThePlanUntilItsAgentHasSavedIt)
{
    // Agent 3 at level 2 on client 1 is filled in as the plan's agent by default. The plan is then
    // handed to agent 7 by name.
    actAs(3, 2);
    TdmJKontaktEdit plan(*module);
    DataSet &p = openNew(plan);
    EXPECT_EQ(p.field(QStringLiteral("AGENTKOOD")).asInt(), 3);
    p.field(QStringLiteral("AGENTNIMI")).setText(QStringLiteral("Agent Nr 7"));
    setDateAndType(p, QStringLiteral("11.12.2026"), 1);
    p.post();
    const int id = plan.PlanId();
    EXPECT_EQ(seen(id), QStringLiteral("N"));

    // The planner's own later saves leave the flag at N, so the planner may keep changing the
    // plan.
    changeTopic(id, QStringLiteral("Planeerija muutis"));
    EXPECT_EQ(seen(id), QStringLiteral("N"));

    actAs(7, 2);
    // Once the agent has saved, the flag is Y and the plan is closed to the planner.
    changeTopic(id, QStringLiteral("Agent nägi"));
    EXPECT_EQ(seen(id), QStringLiteral("Y"));

    actAs(3, 2);
    TdmJKontaktEdit again(*module);
    ASSERT_TRUE(again.OpenPlan(id));
    // A message must be queued before each refused call, so the scripted interface can check that
    // it is shown.
    ui.expectMessage(OwnPlansOnly, Kliendid);
    // The edit throws Abort after the message and the data set stays in Browse, so nothing is left
    // half-edited.
    EXPECT_THROW(again.taKliJargmKontakt()->edit(), data::Abort);
    EXPECT_EQ(again.taKliJargmKontakt()->state(), DataSet::State::Browse);
    ui.expectMessage(OwnPlansOnly, Kliendid);
    EXPECT_THROW(again.taKliJargmKontakt()->remove(), data::Abort);
    // The refused remove leaves the row in the table.
    EXPECT_EQ(count(QStringLiteral("select count(*) from KLIJKONT where JKONTAKTID = %1").arg(id)), 1);
}

TEST_F(PlanDataTest, PlanOfAnotherAgentsClientNeedsOneOfTheClientsAgents)
{
    TdmJKontaktEdit plan(*module);
    // Client 2 is not the session agent's. No agent is filled in, and the session agent 7 is only
    // the planner.
    DataSet &p = openNew(plan, 2, QStringLiteral("Võõras Klient"));
    EXPECT_TRUE(p.field(QStringLiteral("AGENTKOOD")).isNull());
    EXPECT_EQ(p.field(QStringLiteral("REGAGENTKOOD")).asInt(), 7);
    setDateAndType(p, QStringLiteral("12.12.2026"), 1);
    // With no agent the post fails with DataError. The row stays in Insert, so it can be completed
    // and posted again.
    EXPECT_THROW(p.post(), data::DataError);
    EXPECT_EQ(p.state(), DataSet::State::Insert);

    // An agent who is not the client's is not offered: the list holds the client's agents only.
    QStringList offered;
    // Scripts the pick list: the selection is declined (false, 0), and the AGENTKOOD values shown
    // are gathered into offered.
    ui.expectRecordSelection(QStringLiteral("Agendid"), false, 0, &offered, QStringLiteral("AGENTKOOD"));
    // Agent 5 is not one of client 2's agents, so the name does not resolve and the pick list
    // opens. Declining it aborts and leaves the code null.
    EXPECT_THROW(p.field(QStringLiteral("AGENTNIMI")).setText(QStringLiteral("Agent Nr 5")), data::Abort);
    // Agent 3 is the only agent offered for client 2.
    EXPECT_EQ(offered, QStringList{QStringLiteral("3")});
    EXPECT_TRUE(p.field(QStringLiteral("AGENTKOOD")).isNull());

    // Agent 3 is one of the client's agents, so the name resolves directly without a list.
    p.field(QStringLiteral("AGENTNIMI")).setText(QStringLiteral("Agent Nr 3"));
    EXPECT_EQ(p.field(QStringLiteral("AGENTKOOD")).asInt(), 3);
    p.post();
    EXPECT_EQ(one(QStringLiteral("select AGENTKOOD from KLIJKONT where JKONTAKTID = %1").arg(plan.PlanId())).toInt(),
              3);
    EXPECT_EQ(seen(plan.PlanId()), QStringLiteral("N"));
}

TEST_F(PlanDataTest, BelowLevelThreeAPlanIsForTheOwnAgentOrOneOfTheClientsAgentsHoweverItIsFilled)
{
    for (const int level : {1, 2}) {
        // Each pass opens a separate workstation at that level with agent 7. Its own module and
        // scripted interface are used, not the fixture's.
        OtherWorkstation other(planDatabase().params(), level, 7, QStringLiteral("Agent Nr 7"));
        ScriptedUserInterface &otherUi = other.ui;
        TdmJKontaktEdit plan(*other.module);
        plan.OpenNew(1, QStringLiteral("Oma Klient"), 0, QString());
        DataSet &p = *plan.taKliJargmKontakt();
        setDateAndType(p, QStringLiteral("14.12.2026"), 1);
        // Agent 5 has nothing to do with the client: set past the pick list, the save refuses it.
        p.field(QStringLiteral("AGENTKOOD")).setValue(5);
        otherUi.expectMessage(QStringLiteral("Agendil lubatud planeerida vaid enda või kliendi agentide kontakte !"), Kliendid);
        EXPECT_THROW(p.post(), data::Abort) << level;
        // allSeen confirms the queued message was actually shown.
        EXPECT_TRUE(otherUi.allSeen());
        EXPECT_EQ(p.state(), DataSet::State::Insert);
        // No row with agent 5 reached the table.
        EXPECT_EQ(one(QStringLiteral("select count(*) from KLIJKONT where AGENTKOOD = 5")).toInt(), 0);
        // Agent 3 is one of the client's agents: planning for a colleague stays possible.
        p.field(QStringLiteral("AGENTKOOD")).setValue(3);
        p.post();
        const int id = plan.PlanId();
        EXPECT_EQ(one(QStringLiteral("select AGENTKOOD from KLIJKONT where JKONTAKTID = %1").arg(id)).toInt(), 3);
        // Handing the saved plan on to an agent not of the client is refused the same way.
        p.edit();
        p.field(QStringLiteral("AGENTKOOD")).setValue(5);
        otherUi.expectMessage(QStringLiteral("Agendil lubatud planeerida vaid enda või kliendi agentide kontakte !"), Kliendid);
        EXPECT_THROW(p.post(), data::Abort);
        // cancel drops the refused change, so the data set leaves edit state before the next pass.
        p.cancel();
        EXPECT_EQ(one(QStringLiteral("select AGENTKOOD from KLIJKONT where JKONTAKTID = %1").arg(id)).toInt(), 3);
        // The saved plan is deleted, so the next level starts from the same table.
        exec(QStringLiteral("delete from KLIJKONT where JKONTAKTID = %1").arg(id));
    }
}

TEST_F(PlanDataTest, EndFollowsFromTheTypesPlannedMinutes)
{
    TdmJKontaktEdit plan(*module);
    DataSet &p = openNew(plan);
    p.field(QStringLiteral("JKONTAKTKUUP")).setText(QStringLiteral("14.12.2026"));
    p.field(QStringLiteral("JKONTAKTKELL")).setText(QStringLiteral("14:00"));
    // The type name resolves to code 1, and that type's planned minutes give the end. 14:00 plus
    // 15 minutes is 14:15, on the same day.
    p.field(QStringLiteral("JKONTAKTLIIKNIMI")).setText(QStringLiteral("telefon"));
    EXPECT_EQ(p.field(QStringLiteral("JKONTAKTLIIK")).asInt(), 1);
    p.post();
    // The end is filled in on post, not when the type is entered.
    EXPECT_EQ(p.field(QStringLiteral("JKONTAKTKELLKUNI")).value().toTime(), QTime(14, 15));
    EXPECT_EQ(p.field(QStringLiteral("JKONTAKTKUUPKUNI")).asDate(), QDate(2026, 12, 14));
}

TEST_F(PlanDataTest, EndPastMidnightFallsOnTheNextDay)
{
    TdmJKontaktEdit plan(*module);
    DataSet &p = openNew(plan);
    p.field(QStringLiteral("JKONTAKTKUUP")).setText(QStringLiteral("31.12.2026"));
    // Type 2 adds 30 minutes. 23:45 plus 30 is 00:15, so the end date moves one day past the date,
    // into the next year.
    p.field(QStringLiteral("JKONTAKTKELL")).setText(QStringLiteral("23:45"));
    p.field(QStringLiteral("JKONTAKTLIIK")).setValue(2);
    p.post();
    const int id = plan.PlanId();
    EXPECT_EQ(one(QStringLiteral("select JKONTAKTKELLKUNI from KLIJKONT where JKONTAKTID = %1").arg(id)).toTime(),
              QTime(0, 15));
    EXPECT_EQ(one(QStringLiteral("select JKONTAKTKUUPKUNI from KLIJKONT where JKONTAKTID = %1").arg(id)).toDate(),
              QDate(2027, 1, 1));
}

TEST_F(PlanDataTest, PlannedMinutesAreReadWhenSavingAndAGivenEndStays)
{
    TdmJKontaktEdit plan(*module);
    DataSet &p = openNew(plan);
    p.field(QStringLiteral("JKONTAKTKUUP")).setText(QStringLiteral("15.12.2026"));
    // The end date given here is earlier than the date.
    p.field(QStringLiteral("JKONTAKTKUUPKUNI")).setText(QStringLiteral("13.12.2026"));
    p.field(QStringLiteral("JKONTAKTKELL")).setText(QStringLiteral("09:00"));
    p.field(QStringLiteral("JKONTAKTLIIK")).setValue(3);
    // Another workstation changes the type meanwhile.
    exec(QStringLiteral("update KONTLIIK set PLAANMINUTEID = 50 where KONTAKTLIIKKOOD = 3"));
    p.post();
    // Puts type 3 back to 45 minutes, so later tests see the shared table as before.
    exec(QStringLiteral("update KONTLIIK set PLAANMINUTEID = 45 where KONTAKTLIIKKOOD = 3"));
    EXPECT_EQ(p.field(QStringLiteral("JKONTAKTKELLKUNI")).value().toTime(), QTime(9, 50));
    // An end date before the date becomes the date.
    EXPECT_EQ(p.field(QStringLiteral("JKONTAKTKUUPKUNI")).asDate(), QDate(2026, 12, 15));

    // When the end is given by hand, the post keeps it rather than computing it from the type.
    p.edit();
    p.field(QStringLiteral("JKONTAKTKELLKUNI")).setText(QStringLiteral("11:30"));
    p.field(QStringLiteral("JKONTAKTKUUPKUNI")).setText(QStringLiteral("16.12.2026"));
    p.post();
    EXPECT_EQ(p.field(QStringLiteral("JKONTAKTKELLKUNI")).value().toTime(), QTime(11, 30));
    EXPECT_EQ(p.field(QStringLiteral("JKONTAKTKUUPKUNI")).asDate(), QDate(2026, 12, 16));
}

TEST_F(PlanDataTest, ContactHandsTopicCommentAndProductsToTheNewPlan)
{
    // The contacts data set must be open and positioned on the source contact, because
    // CopyFromSource reads its current row.
    DataSet &contacts = *module->taKontaktid();
    contacts.open();
    ASSERT_TRUE(contacts.locate(QStringLiteral("KONTAKTID"), 1));
    TdmJKontaktEdit plan(*module);
    plan.OpenNew(1, QStringLiteral("Oma Klient"), 0, QString());
    // CopyFromSource runs after OpenNew, on a plan already in insert state.
    plan.CopyFromSource(contacts);
    DataSet &p = *plan.taKliJargmKontakt();
    EXPECT_EQ(p.field(QStringLiteral("JKONTAKTTEEMA")).asString(), QStringLiteral("Hinnapakkumine"));
    EXPECT_EQ(p.field(QStringLiteral("JKONTAKTKOMMENT")).asString(), QStringLiteral("Soovib kolme sülearvutit"));
    EXPECT_EQ(p.field(QStringLiteral("TOOTEGRID")).asInt(), 1);
    EXPECT_EQ(p.field(QStringLiteral("TOOTEGRNIMI")).asString(), QStringLiteral("Arvutid"));
    EXPECT_EQ(p.field(QStringLiteral("TOOTEID")).asInt(), 1);
    EXPECT_EQ(p.field(QStringLiteral("TOOTENIMI")).asString(), QStringLiteral("Sülearvuti"));
    setDateAndType(p, QStringLiteral("17.12.2026"), 1);
    p.post();
    // The product copied from the contact reaches the table.
    EXPECT_EQ(one(QStringLiteral("select TOOTEID from KLIJKONT where JKONTAKTID = %1").arg(plan.PlanId())).toInt(), 1);

    ASSERT_TRUE(contacts.locate(QStringLiteral("KONTAKTID"), 2));
    TdmJKontaktEdit second(*module);
    DataSet &q = openNew(second);
    second.CopyFromSource(contacts);
    // Contact 2 has only a product group. The comment stays null and no product is taken.
    EXPECT_EQ(q.field(QStringLiteral("JKONTAKTTEEMA")).asString(), QStringLiteral("Ainult grupp"));
    EXPECT_TRUE(q.field(QStringLiteral("JKONTAKTKOMMENT")).isNull());
    EXPECT_EQ(q.field(QStringLiteral("TOOTEGRID")).asInt(), 1);
    EXPECT_TRUE(q.field(QStringLiteral("TOOTEID")).isNull());
    EXPECT_TRUE(q.field(QStringLiteral("TOOTENIMI")).isNull());
}

TEST_F(PlanDataTest, AnotherProductGroupClearsTheProduct)
{
    TdmJKontaktEdit plan(*module);
    DataSet &p = openNew(plan);
    // A product entered as the text 1 resolves to product 1 and fills in its group 1 as well.
    p.field(QStringLiteral("TOOTENIMI")).setText(QStringLiteral("1"));
    EXPECT_EQ(p.field(QStringLiteral("TOOTEGRID")).asInt(), 1);
    EXPECT_EQ(p.field(QStringLiteral("TOOTEID")).asInt(), 1);
    // Setting the same group again keeps the product.
    p.field(QStringLiteral("TOOTEGRID")).setValue(1);
    EXPECT_EQ(p.field(QStringLiteral("TOOTEID")).asInt(), 1);
    // Only a change to another group, here 2, clears the product and its name.
    p.field(QStringLiteral("TOOTEGRNIMI")).setText(QStringLiteral("Toolid"));
    EXPECT_EQ(p.field(QStringLiteral("TOOTEGRID")).asInt(), 2);
    EXPECT_TRUE(p.field(QStringLiteral("TOOTEID")).isNull());
    EXPECT_TRUE(p.field(QStringLiteral("TOOTENIMI")).isNull());
}

TEST_F(PlanDataTest, AgreementTakesOnlyItsThreeSigns)
{
    TdmJKontaktEdit plan(*module);
    plan.OpenNew(1, QStringLiteral("Oma Klient"), 0, QString());
    data::Field &agreement = plan.taKliJargmKontakt()->field(QStringLiteral("JKONTAKTKOKKULEPE"));
    // Only +, - and ? are kept. An unknown text such as x leaves the previous value, a display
    // text such as Jah (+) maps to its sign, and an empty text resets to ?.
    agreement.setText(QStringLiteral("+"));
    EXPECT_EQ(agreement.asString(), QStringLiteral("+"));
    agreement.setText(QStringLiteral("x"));
    EXPECT_EQ(agreement.asString(), QStringLiteral("+"));
    agreement.setText(QStringLiteral("Jah (+)"));
    EXPECT_EQ(agreement.asString(), QStringLiteral("+"));
    agreement.setText(QStringLiteral("-"));
    EXPECT_EQ(agreement.asString(), QStringLiteral("-"));
    agreement.setText(QString());
    EXPECT_EQ(agreement.asString(), QStringLiteral("?"));
    // The display texts and the stored values are parallel lists in the same order.
    EXPECT_EQ(TdmJKontaktEdit::AgreementTexts(),
              (QStringList{QStringLiteral("Jah (+)"), QStringLiteral("Ei  (-)"), QStringLiteral("Määramata (?)")}));
    EXPECT_EQ(TdmJKontaktEdit::AgreementValues(),
              (QStringList{QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("?")}));
}

TEST_F(PlanDataTest, OtherAgentsSeenPlanIsChangedAndDeletedFromLevelThreeOnly)
{
    // The plan is seeded as already seen and with agent 3, so for agent 7 it is another agent's
    // seen plan.
    const int id = seedPlan(1, 3, 3, "Y");
    for (int level : {1, 2}) {
        actAs(7, level);
        TdmJKontaktEdit plan(*module);
        ASSERT_TRUE(plan.OpenPlan(id));
        ui.expectMessage(OwnPlansOnly, Kliendid);
        // At levels 1 and 2 both edit and remove are refused, each with its own message.
        EXPECT_THROW(plan.taKliJargmKontakt()->edit(), data::Abort) << "level " << level;
        ui.expectMessage(OwnPlansOnly, Kliendid);
        EXPECT_THROW(plan.taKliJargmKontakt()->remove(), data::Abort) << "level " << level;
    }
    actAs(7, 3);
    TdmJKontaktEdit plan(*module);
    ASSERT_TRUE(plan.OpenPlan(id));
    DataSet &p = *plan.taKliJargmKontakt();
    // At level 3 the edit goes through. cancel returns to Browse before the remove.
    p.edit();
    p.cancel();
    // The remove first asks for confirmation, with the plan's caption as title. Answering No
    // aborts and keeps the row.
    ui.expectQuestion(QStringLiteral("Tühistame kontakti planeeringu ?"), plan.Caption(),
                      data::UserInterface::Answer::No);
    EXPECT_THROW(p.remove(), data::Abort);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KLIJKONT where JKONTAKTID = %1").arg(id)), 1);
    ui.expectQuestion(QStringLiteral("Tühistame kontakti planeeringu ?"), plan.Caption(),
                      data::UserInterface::Answer::Yes);
    p.remove();
    EXPECT_EQ(count(QStringLiteral("select count(*) from KLIJKONT where JKONTAKTID = %1").arg(id)), 0);
}

TEST_F(PlanDataTest, OwnPlanIsChangedAndDeletedAtLevelOne)
{
    // The plan is agent 7's own and unseen, so even level 1 may edit and remove it.
    const int id = seedPlan(1, 7, 3, "N");
    actAs(7, 1);
    TdmJKontaktEdit plan(*module);
    ASSERT_TRUE(plan.OpenPlan(id));
    DataSet &p = *plan.taKliJargmKontakt();
    p.edit();
    p.cancel();
    ui.expectQuestion(QStringLiteral("Tühistame kontakti planeeringu ?"), plan.Caption(),
                      data::UserInterface::Answer::Yes);
    p.remove();
    EXPECT_EQ(count(QStringLiteral("select count(*) from KLIJKONT where JKONTAKTID = %1").arg(id)), 0);
}

TEST_F(PlanDataTest, SavedPlanRefreshesItsRowOfTheListInPlace)
{
    const int first = seedPlan(1, 7, 7, "Y", QStringLiteral("Esimene"));
    const int id = seedPlan(1, 7, 7, "Y", QStringLiteral("Vana teema"));
    // The list data set is looked up by name on the same module the editor in changeTopic uses.
    DataSet &list = *module->dataSet(QStringLiteral("taTanasedKliKontaktid"));
    list.open();
    ASSERT_TRUE(list.locate(QStringLiteral("JKONTAKTID"), id));
    const int row = list.currentRow();
    changeTopic(id, QStringLiteral("Uus teema"));
    // Saving updates the list row the cursor is on in place. The cursor stays on the same row, and
    // that row shows the new topic.
    EXPECT_EQ(list.currentRow(), row);
    EXPECT_EQ(list.field(QStringLiteral("JKONTAKTID")).asInt(), id);
    EXPECT_EQ(list.field(QStringLiteral("JKONTAKTTEEMA")).asString(), QStringLiteral("Uus teema"));

    // Standing on another plan, the list is read again and shows the change as well.
    ASSERT_TRUE(list.locate(QStringLiteral("JKONTAKTID"), first));
    // With the cursor on another plan, the list keeps its position after the save. Locating the
    // changed plan then shows the newer topic.
    changeTopic(id, QStringLiteral("Veel uuem"));
    EXPECT_EQ(list.field(QStringLiteral("JKONTAKTID")).asInt(), first);
    ASSERT_TRUE(list.locate(QStringLiteral("JKONTAKTID"), id));
    EXPECT_EQ(list.field(QStringLiteral("JKONTAKTTEEMA")).asString(), QStringLiteral("Veel uuem"));
}

TEST_F(PlanDataTest, ContactIsRegisteredWithThePlansValues)
{
    TdmJKontaktEdit plan(*module);
    plan.OpenNew(1, QStringLiteral("Oma Klient"), 1, QStringLiteral("Mari Maasikas"));
    // Nothing to register against while the plan is not saved.
    EXPECT_FALSE(plan.RegisterContact());
    EXPECT_TRUE(mainWindow.registrations.isEmpty());
    DataSet &p = *plan.taKliJargmKontakt();
    setDateAndType(p, QStringLiteral("18.12.2026"), 1);
    p.post();
    // After the post, the registration carries the client, agent, person and the new plan id.
    EXPECT_TRUE(plan.RegisterContact());
    ASSERT_EQ(mainWindow.registrations.size(), 1);
    const auto &r = mainWindow.registrations.front();
    EXPECT_EQ(r.clientCode, 1);
    EXPECT_EQ(r.agentCode, 7);
    EXPECT_EQ(r.agentName, QStringLiteral("Agent Nr 7"));
    EXPECT_EQ(r.personName, QStringLiteral("Mari Maasikas"));
    EXPECT_EQ(r.clientName, QStringLiteral("Oma Klient"));
    EXPECT_EQ(r.planId, plan.PlanId());
    EXPECT_EQ(r.personCode, 1);
    // With registrationTaken false the main window does not take the request, and RegisterContact
    // reports false.
    mainWindow.registrationTaken = false;
    EXPECT_FALSE(plan.RegisterContact());
}

TEST_F(PlanDataTest, PlannerAndProjectNamesFollowTheSessionsRights)
{
    TdmJKontaktEdit plan(*module);
    DataSet &p = openNew(plan);
    // With the session as the fixture leaves it, neither planner nor project can be changed.
    // Setting their names aborts, and the planner stays the session agent 7.
    EXPECT_FALSE(plan.PlannerEditable());
    EXPECT_FALSE(plan.ProjectEditable());
    EXPECT_THROW(p.field(QStringLiteral("REGAGENTNIMI")).setText(QStringLiteral("Agent Nr 3")), data::Abort);
    EXPECT_EQ(p.field(QStringLiteral("REGAGENTKOOD")).asInt(), 7);
    EXPECT_THROW(p.field(QStringLiteral("PROJNIMI")).setText(QStringLiteral("Kevad")), data::Abort);
    // Picking a name for the planner field is refused as well.
    EXPECT_FALSE(plan.PickName(QStringLiteral("REGAGENTNIMI")));

    // Level 3 together with ProjectChoiceAllowed lifts both limits. The project name kevad still
    // resolves to project 1 despite the case.
    session.Level = 3;
    session.ProjectChoiceAllowed = true;
    EXPECT_TRUE(plan.PlannerEditable());
    p.field(QStringLiteral("REGAGENTNIMI")).setText(QStringLiteral("Agent Nr 3"));
    EXPECT_EQ(p.field(QStringLiteral("REGAGENTKOOD")).asInt(), 3);
    p.field(QStringLiteral("PROJNIMI")).setText(QStringLiteral("kevad"));
    EXPECT_EQ(p.field(QStringLiteral("PROJID")).asInt(), 1);
}

TEST_F(PlanDataTest, MissingPlanDoesNotOpen)
{
    TdmJKontaktEdit plan(*module);
    // No plan with this id exists, so OpenPlan returns false and the data set stays closed.
    EXPECT_FALSE(plan.OpenPlan(99999));
    EXPECT_FALSE(plan.taKliJargmKontakt()->isActive());
}

} // namespace
