// Recording a contact: the choice of plan, the prefill from it, the save rules, the plan removed only
// once the contact is in the database, and who may change or delete which contact.

#include "OtherWorkstation.h"
#include "ContactsFixture.h"

#include <QTime>

#include "clients/TdmKlientEdit1.h"
#include "contacts/ContactTimes.h"
#include "contacts/TdmKontaktEdit.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"

using contacts::ContactRequest;
using contacts::TdmKontaktEdit;
using Answer = data::UserInterface::Answer;

namespace {

// Builds a contact request whose agent name is "Agent Nr <code>", which the confirmation questions
// below quote. planId 0 leaves the plan to be chosen in Prepare: with plans present a row choice
// is asked, while a given planId is used without asking.
ContactRequest requestFor(int client, const QString &clientName, int agent, int planId = 0)
{
    ContactRequest r;
    r.clientCode = client;
    r.clientName = clientName;
    r.agentCode = agent;
    r.agentName = QStringLiteral("Agent Nr %1").arg(agent);
    r.planId = planId;
    return r;
}

// Titles the scripted ui checks: PlanChoice for the plan row choice, Toimunud for save-time
// messages.
const QString PlanChoice = QStringLiteral("Valige registreeritav planeering");
const QString Toimunud = QStringLiteral("Toimunud kontaktid");

} // namespace

// Adds to ContactsFixture's module, session and scripted ui a way to open contact windows and to
// read a client's remaining plans.
class ContactRecordTest : public ContactsFixture
{
protected:
    // Each call gives a separate window module on the shared data module; destroying it at the end
    // of a scope ends that window's work.
    std::unique_ptr<TdmKontaktEdit> edit()
    {
        return std::make_unique<TdmKontaktEdit>(*module);
    }
    // Plans are read on the module's own transaction and ordered by id, so comparisons with fixed
    // lists are exact.
    QStringList planIds(int client)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(QStringLiteral("select JKONTAKTID from KLIJKONT where KLIKOOD = %1 order by JKONTAKTID").arg(client));
        q.exec();
        QStringList ids;
        while (q.next())
            ids << q.value(0).toString();
        return ids;
    }
    // Shorthand for the contact row data set of a window module.
    data::DataSet &c(TdmKontaktEdit &m) { return *m.taKontakt(); }
};

TEST_F(ContactRecordTest, TheChosenOfThreePlansFillsTheContactAndOnlyItGoesOnSave)
{
    const QDate today = QDate::currentDate();
    // Client 3 gets three plans of agent 7, dated two days ago, today and yesterday. Sorted by
    // date this gives Esimene, Kolmas, Teine, so row 2 of the choice is plan 12.
    plan(11, 3, 7, today.addDays(-2), QStringLiteral("Esimene"), QStringLiteral("09:00"));
    plan(12, 3, 7, today, QStringLiteral("Teine"), QStringLiteral("11:30"), 2);
    plan(13, 3, 7, today.addDays(-1), QStringLiteral("Kolmas"));
    // Plan 12 alone gets a person, project, product group and product, so the prefill of each can
    // be checked after Append.
    run(QStringLiteral("update KLIJKONT set KLIKISIKKOOD = 2, PROJID = 1, TOOTEGRID = 1, TOOTEID = 1 where JKONTAKTID = 12"));
    // Another agent's plan of the same client is not offered.
    plan(14, 3, 3, today, QStringLiteral("Võõras"));

    // The client's card is open on its plans and past contacts.
    QObject cardWindow;
    // The card is acquired with cardWindow as its owner and both pages are shown so their data
    // sets are open; its four plans include agent 3's plan. The card is released at the end.
    TdmKlientEdit1 *card = TdmKlientEdit1::Acquire(*module, &cardWindow);
    ASSERT_TRUE(card->OpenClient(3));
    card->PageShown(TdmKlientEdit1::Plans);
    card->PageShown(TdmKlientEdit1::Contacts);
    EXPECT_EQ(card->taKliJargmKontaktid()->recordCount(), 4);
    EXPECT_EQ(card->taKontaktidKliendil()->recordCount(), 0);

    auto m = edit();
    m->OpenNew(requestFor(3, QStringLiteral("Kolme Plaaniga"), 7));
    QStringList shown;
    // The choice is answered Yes with row 2, and the JKONTAKTTEEMA of each offered row is
    // collected; agent 3's plan 14 is not among the three offered rows.
    ui.expectRowChoice(PlanChoice, QStringLiteral("Klient - 'Kolme Plaaniga'"), Answer::Yes, 2, &shown,
                       QStringLiteral("JKONTAKTTEEMA"));
    ASSERT_TRUE(m->Prepare());
    // In planned order: the second of the client's plans by date is the one of today.
    EXPECT_EQ(shown, (QStringList{"Esimene", "Kolmas", "Teine"}));
    EXPECT_EQ(m->ChosenPlan(), 12);
    // The choice shows what tells the plans apart, first and under their labels; no codes.
    {
        // The first four visible fields must be date, time, type name and subject, and no visible
        // field name may end in ID or KOOD or be JKONTAKTLIIK.
        const data::DataSet &plans = *m->taKliJargmKontaktidL();
        QStringList visible;
        for (int i = 0; i < plans.fieldCount(); ++i)
            if (plans.fieldAt(i).isVisible())
                visible << plans.fieldAt(i).fieldName();
        EXPECT_EQ(visible.mid(0, 4),
                  (QStringList{"JKONTAKTKUUP", "JKONTAKTKELL", "JKONTAKTLIIKNIMI", "JKONTAKTTEEMA"}));
        for (const QString &name : visible)
            EXPECT_FALSE(name.endsWith(QLatin1String("ID")) || name.endsWith(QLatin1String("KOOD")) ||
                         name == QLatin1String("JKONTAKTLIIK"))
                << name.toStdString();
    }
    // Append fills the new contact from plan 12: today, 11:30, type 2, the subject, the comment,
    // the person and the product fields, with both the contact's agent and the registering agent
    // set to 7.
    m->Append();
    data::DataSet &row = c(*m);
    EXPECT_EQ(row.field("KONTAKTKUUP").asDate(), today);
    EXPECT_EQ(row.field("KONTAKTKELL").value().toTime(), QTime(11, 30));
    EXPECT_EQ(row.field("KONTAKTLIIK").asInt(), 2);
    EXPECT_EQ(row.field("KONTAKTTEEMA").asString(), "Teine");
    EXPECT_EQ(row.field("KONTAKTKOMMENT").asString(), "Kommentaar Teine");
    EXPECT_EQ(row.field("KLIKISIKKOOD").asInt(), 2);
    EXPECT_EQ(row.field("KONTAKTISIKNIMI").asString(), "Peeter Plaan");
    EXPECT_EQ(row.field("PROJID").asInt(), 1);
    EXPECT_EQ(row.field("TOOTEGRID").asInt(), 1);
    EXPECT_EQ(row.field("TOOTEID").asInt(), 1);
    EXPECT_EQ(row.field("AGENTKOOD").asInt(), 7);
    EXPECT_EQ(row.field("REGAGENTKOOD").asInt(), 7);
    // The caption changes on save from "Kontakti reg - " to "Toimunud kontakt - ", followed by the
    // client name.
    EXPECT_EQ(m->Caption(), "Kontakti reg - Kolme Plaaniga");
    row.post();

    // Only plan 12 is gone. For type 2, units are 15, so the end time 11:45 is 11:30 plus 15
    // minutes.
    EXPECT_EQ(planIds(3), (QStringList{"11", "13", "14"}));
    EXPECT_EQ(count("select count(*) from KONTAKT where KLIKOOD = 3 and KONTAKTTEEMA = 'Teine' and KONTAKTYHIKUID = 15 "
                    "and KONTAKTKELLKUNI = '11:45' and TOOTEID = 1"),
              1);
    EXPECT_GT(m->ContactId(), 0);
    EXPECT_EQ(m->Caption(), "Toimunud kontakt - Kolme Plaaniga");
    // The plans are forgotten once the contact is saved.
    EXPECT_FALSE(m->taKliJargmKontaktidL()->isActive());
    // The card shows the plan gone and stands on the new contact.
    EXPECT_FALSE(card->taKliJargmKontaktid()->locate(QStringLiteral("JKONTAKTID"), 12));
    // The card's plan list drops from four to three, and its contact data set's current row is the
    // saved contact's id.
    EXPECT_EQ(card->taKliJargmKontaktid()->recordCount(), 3);
    EXPECT_EQ(card->taKontaktidKliendil()->field(QStringLiteral("KONTAKTID")).asInt(), m->ContactId());
    card->Release();
}

// A contact that is not saved must leave its plan in place: this is checked after a cancel, after
// a rule refusal and after a database error.
TEST_F(ContactRecordTest, APlanStaysWhenTheContactIsCancelledOrRefused)
{
    const QDate today = QDate::currentDate();
    plan(21, 3, 7, today, QStringLiteral("Jääb"));

    {
        // Cancelled.
        auto m = edit();
        m->OpenNew(requestFor(3, QStringLiteral("Kolme Plaaniga"), 7, 21));
        ASSERT_TRUE(m->Prepare());
        m->Append();
        c(*m).cancel();
    }
    EXPECT_EQ(planIds(3), QStringList{"21"});

    {
        // Refused by a rule: a level-1 user keeps the future date.
        session.Level = 1;
        auto m = edit();
        m->OpenNew(requestFor(3, QStringLiteral("Kolme Plaaniga"), 7, 21));
        ASSERT_TRUE(m->Prepare());
        m->Append();
        c(*m).field("KONTAKTKUUP").setValue(today.addDays(1));
        ui.expectQuestion(QStringLiteral("Hoiatus: Kontakti kuupäev ei saa olla suurem tänasest !\nKas paneme tänase kuupäeva ?"),
                          Toimunud, Answer::No);
        EXPECT_THROW(c(*m).post(), data::Abort);
        EXPECT_EQ(c(*m).state(), data::DataSet::State::Insert);
        c(*m).cancel();
        session.Level = 2;
    }
    EXPECT_EQ(planIds(3), QStringList{"21"});

    {
        // Refused by the database: a contact type that does not exist.
        auto m = edit();
        m->OpenNew(requestFor(3, QStringLiteral("Kolme Plaaniga"), 7, 21));
        ASSERT_TRUE(m->Prepare());
        m->Append();
        // Type 99 is refused by the database with an FbError; the row stays in Insert, and the
        // KONTAKT table ends with no rows at all.
        c(*m).field("KONTAKTLIIK").setValue(99);
        EXPECT_THROW(c(*m).post(), fb::FbError);
        EXPECT_EQ(c(*m).state(), data::DataSet::State::Insert);
        c(*m).cancel();
    }
    EXPECT_EQ(planIds(3), QStringList{"21"});
    EXPECT_EQ(count("select count(*) from KONTAKT"), 0);
}

TEST_F(ContactRecordTest, APlanHeldByAnotherConnectionStaysAndTheContactIsSavedOnce)
{
    const QDate today = QDate::currentDate();
    plan(31, 3, 7, today, QStringLiteral("Lukus"));
    auto m = edit();
    m->OpenNew(requestFor(3, QStringLiteral("Kolme Plaaniga"), 7, 31));
    ASSERT_TRUE(m->Prepare());
    m->Append();

    // Another workstation is changing the plan and has not committed.
    fb::Attachment other = contactsDatabase().connect();
    fb::Transaction otherTr(other);
    otherTr.start();
    other.executeImmediate(otherTr, QStringLiteral("update KLIJKONT set JKONTAKTTEEMA = 'Muudan' where JKONTAKTID = 31"));
    // try and catch are used instead of EXPECT_THROW so the message text can be checked;
    // ADD_FAILURE fires if post did not throw.
    try {
        c(*m).post();
        ADD_FAILURE() << "the plan held elsewhere was not reported";
    } catch (const data::DataError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Kontakt on salvestatud, kuid planeeringut ei saanud tühistada:\n")))
            << e.message().toStdString();
    }
    // The contact is in the database once and the window is no longer inserting.
    EXPECT_EQ(count("select count(*) from KONTAKT where KLIKOOD = 3"), 1);
    // Despite the error, the row is in Browse, which is why the second post does not insert a
    // duplicate.
    EXPECT_EQ(c(*m).state(), data::DataSet::State::Browse);
    c(*m).post(); // saving again adds nothing
    EXPECT_EQ(count("select count(*) from KONTAKT where KLIKOOD = 3"), 1);
    // The other connection's change is rolled back; plan 31 is still there because its removal had
    // failed.
    otherTr.rollback();
    EXPECT_EQ(planIds(3), QStringList{"31"});
}

TEST_F(ContactRecordTest, NoRecordsWithoutAPlanCancelRecordsNothing)
{
    const QDate today = QDate::currentDate();
    plan(41, 3, 7, today, QStringLiteral("Üks"));
    plan(42, 3, 7, today, QStringLiteral("Teine"));
    {
        auto m = edit();
        m->OpenNew(requestFor(3, QStringLiteral("Kolme Plaaniga"), 7));
        // Answer No records without a plan: the plan data set is closed, the subject is not
        // prefilled, the type must be set by hand, and both plans remain.
        ui.expectRowChoice(PlanChoice, QStringLiteral("Klient - 'Kolme Plaaniga'"), Answer::No);
        ASSERT_TRUE(m->Prepare());
        EXPECT_FALSE(m->taKliJargmKontaktidL()->isActive());
        m->Append();
        EXPECT_TRUE(c(*m).field("KONTAKTTEEMA").isNull());
        c(*m).field("KONTAKTLIIK").setValue(1);
        c(*m).post();
    }
    EXPECT_EQ(planIds(3), (QStringList{"41", "42"}));
    EXPECT_EQ(count("select count(*) from KONTAKT where KLIKOOD = 3"), 1);
    {
        auto m = edit();
        m->OpenNew(requestFor(3, QStringLiteral("Kolme Plaaniga"), 7));
        // Cancel makes Prepare return false, and nothing further is saved.
        ui.expectRowChoice(PlanChoice, QStringLiteral("Klient - 'Kolme Plaaniga'"), Answer::Cancel);
        EXPECT_FALSE(m->Prepare());
    }
    EXPECT_EQ(count("select count(*) from KONTAKT where KLIKOOD = 3"), 1);
    // A client without plans of the agent, or no agent at all, asks nothing.
    {
        auto m = edit();
        // Agent 3 has no plans for client 3, and agent 0 is no agent, so Prepare returns true with
        // no choice scripted.
        m->OpenNew(requestFor(3, QStringLiteral("Kolme Plaaniga"), 3));
        EXPECT_TRUE(m->Prepare());
        m->OpenNew(requestFor(3, QStringLiteral("Kolme Plaaniga"), 0));
        EXPECT_TRUE(m->Prepare());
    }
}

TEST_F(ContactRecordTest, APlanDeletedMeanwhileLeavesAContactWithoutPlan)
{
    const QDate today = QDate::currentDate();
    // Plan 51 is deleted before the window opens, so ChosenPlan is 0 and the date falls back to
    // today; the type has to be set because nothing is prefilled.
    plan(51, 3, 7, today.addDays(-3), QStringLiteral("Kadunud"));
    run(QStringLiteral("delete from KLIJKONT where JKONTAKTID = 51"));
    auto m = edit();
    m->OpenNew(requestFor(3, QStringLiteral("Kolme Plaaniga"), 7, 51));
    ASSERT_TRUE(m->Prepare());
    EXPECT_EQ(m->ChosenPlan(), 0);
    m->Append();
    EXPECT_EQ(c(*m).field("KONTAKTKUUP").asDate(), today);
    c(*m).field("KONTAKTLIIK").setValue(1);
    c(*m).post();
    EXPECT_EQ(count("select count(*) from KONTAKT where KLIKOOD = 3"), 1);

    // Gone between the choice and the save: the contact is saved all the same.
    plan(52, 3, 7, today, QStringLiteral("Läheb"));
    auto second = edit();
    second->OpenNew(requestFor(3, QStringLiteral("Kolme Plaaniga"), 7, 52));
    ASSERT_TRUE(second->Prepare());
    second->Append();
    // Plan 52 is deleted after Append; the save still stores the subject prefilled from it.
    run(QStringLiteral("delete from KLIJKONT where JKONTAKTID = 52"));
    c(*second).post();
    EXPECT_EQ(count("select count(*) from KONTAKT where KLIKOOD = 3 and KONTAKTTEEMA = 'Läheb'"), 1);
}

TEST_F(ContactRecordTest, AnEarlierDateOrAnotherAgentAsksBeforeThePlanGoes)
{
    const QDate today = QDate::currentDate();
    plan(61, 3, 7, today.addDays(7), QStringLiteral("Järgmine nädal"), QStringLiteral("14:00"));
    // The question quotes the plan's own date and time, 14:00, the type name and an empty person
    // line, not the contact's date, which is today.
    const QString question =
        QStringLiteral("Kinnita:\nAgent 'Agent Nr 7':\nKliendiga 'Kolme Plaaniga' planeeritud kontakt %1 14:00 'Kõne'\n"
                       "Kontaktisik: \nTeema: Järgmine nädal\nKommentaarid: Kommentaar Järgmine nädal\n\n"
                       "Kas tühistame planeeringu ?")
            .arg(today.addDays(7).toString(QStringLiteral("dd.MM.yyyy")));
    {
        auto m = edit();
        m->OpenNew(requestFor(3, QStringLiteral("Kolme Plaaniga"), 7, 61));
        ASSERT_TRUE(m->Prepare());
        m->Append();
        // A plan of next week registered today is dated today.
        EXPECT_EQ(c(*m).field("KONTAKTKUUP").asDate(), today);
        // No keeps plan 61 while the contact is saved; the second window, answering Yes, removes
        // it.
        ui.expectQuestion(question, QStringLiteral("Toimunud kontakt - Kolme Plaaniga"), Answer::No);
        c(*m).post();
    }
    EXPECT_EQ(planIds(3), QStringList{"61"});
    {
        auto m = edit();
        m->OpenNew(requestFor(3, QStringLiteral("Kolme Plaaniga"), 7, 61));
        ASSERT_TRUE(m->Prepare());
        m->Append();
        ui.expectQuestion(question, QStringLiteral("Toimunud kontakt - Kolme Plaaniga"), Answer::Yes);
        c(*m).post();
    }
    EXPECT_TRUE(planIds(3).isEmpty());

    // The planned day by the plan's own agent: no question.
    plan(62, 3, 7, today, QStringLiteral("Täna"));
    auto m = edit();
    m->OpenNew(requestFor(3, QStringLiteral("Kolme Plaaniga"), 7, 62));
    ASSERT_TRUE(m->Prepare());
    m->Append();
    c(*m).post();
    EXPECT_TRUE(planIds(3).isEmpty());
}

TEST_F(ContactRecordTest, APlanMovedWhileTheContactWindowWasOpenIsAskedAboutAsItIsNow)
{
    const QDate today = QDate::currentDate();
    const QString later = today.addDays(5).toString(QStringLiteral("dd.MM.yyyy"));
    // Moved to a later day by someone else after the window read it.
    plan(65, 3, 7, today, QStringLiteral("Nihkub"));
    {
        auto m = edit();
        m->OpenNew(requestFor(3, QStringLiteral("Kolme Plaaniga"), 7, 65));
        ASSERT_TRUE(m->Prepare());
        m->Append();
        // The plan is moved five days later after Append. The question shows the date read at
        // save, and since this plan has no time, the date is followed directly by the type.
        run(QStringLiteral("update KLIJKONT set JKONTAKTKUUP = '%1' where JKONTAKTID = 65").arg(later));
        ui.expectQuestion(QStringLiteral("Kinnita:\nAgent 'Agent Nr 7':\nKliendiga 'Kolme Plaaniga' planeeritud kontakt %1 'Kõne'\n"
                                         "Kontaktisik: \nTeema: Nihkub\nKommentaarid: Kommentaar Nihkub\n\n"
                                         "Kas tühistame planeeringu ?")
                              .arg(later),
                          QStringLiteral("Toimunud kontakt - Kolme Plaaniga"), Answer::No);
        c(*m).post();
    }
    EXPECT_EQ(planIds(3), QStringList{"65"});

    // Handed to another agent: the question names the agent it has now.
    run(QStringLiteral("update KLIJKONT set JKONTAKTKUUP = '%1' where JKONTAKTID = 65").arg(today.toString("dd.MM.yyyy")));
    {
        auto m = edit();
        m->OpenNew(requestFor(3, QStringLiteral("Kolme Plaaniga"), 7, 65));
        ASSERT_TRUE(m->Prepare());
        m->Append();
        // The agent and subject change after Append; the question names "Agent Nr 5" and the new
        // subject, while the comment stays the plan's original one.
        run(QStringLiteral("update KLIJKONT set AGENTKOOD = 5, JKONTAKTTEEMA = 'Teisele' where JKONTAKTID = 65"));
        ui.expectQuestion(QStringLiteral("Kinnita:\nAgent 'Agent Nr 5':\nKliendiga 'Kolme Plaaniga' planeeritud kontakt %1 'Kõne'\n"
                                         "Kontaktisik: \nTeema: Teisele\nKommentaarid: Kommentaar Nihkub\n\n"
                                         "Kas tühistame planeeringu ?")
                              .arg(today.toString(QStringLiteral("dd.MM.yyyy"))),
                          QStringLiteral("Toimunud kontakt - Kolme Plaaniga"), Answer::No);
        c(*m).post();
    }
    EXPECT_EQ(planIds(3), QStringList{"65"});

    // Brought back to this agent and today: it goes without a question.
    run(QStringLiteral("update KLIJKONT set AGENTKOOD = 7 where JKONTAKTID = 65"));
    {
        auto m = edit();
        m->OpenNew(requestFor(3, QStringLiteral("Kolme Plaaniga"), 7, 65));
        ASSERT_TRUE(m->Prepare());
        m->Append();
        c(*m).post();
    }
    EXPECT_TRUE(planIds(3).isEmpty());
}

TEST_F(ContactRecordTest, BelowLevelThreeAContactIsRecordedOnlyInTheOwnAgentsName)
{
    const QString ownName = QStringLiteral("Agendil lubatud kontakte registreerida vaid enda nimel !");
    for (const int level : {1, 2, 3}) {
        // Each level gets its own connection, module and scripted ui for agent 7, so expectations
        // are checked per level on otherUi.
        OtherWorkstation other(contactsDatabase().params(), level, 7, QStringLiteral("Agent Nr 7"));
        ScriptedUserInterface &otherUi = other.ui;
        TdmKontaktEdit m(*other.module);
        m.OpenNew(requestFor(1, QStringLiteral("Oma Klient"), 7));
        ASSERT_TRUE(m.Prepare());
        m.Append();
        data::DataSet &row = *m.taKontakt();
        row.field("KONTAKTLIIK").setValue(1);
        // Not yet confirmed: a confirmed contact is closed to level 1 for another reason.
        row.field("KONTAKTTOIMUS").setValue(QStringLiteral("N"));
        // The agent set past the pick list, as another client program could.
        row.field("AGENTKOOD").setValue(3);
        // At levels 1 and 2, saving with agent 3 shows the message, throws Abort and stores
        // nothing; the agent is then put back to 7 so the save below succeeds. At level 3 the
        // contact is saved with agent 3.
        if (level <= 2) {
            otherUi.expectMessage(ownName, Toimunud);
            EXPECT_THROW(row.post(), data::Abort) << level;
            EXPECT_TRUE(otherUi.allSeen());
            EXPECT_EQ(count("select count(*) from KONTAKT where AGENTKOOD = 3"), 0) << level;
            row.field("AGENTKOOD").setValue(7);
        }
        row.post();
        const int id = static_cast<int>(row.field("KONTAKTID").asInt());
        // Changing the agent of a saved contact is the same refusal.
        row.edit();
        // Level 3 moves the agent back to 7, so the check below expects 7 at every level; the
        // delete keeps contacts from building up across iterations.
        row.field("AGENTKOOD").setValue(level <= 2 ? 3 : 7);
        if (level <= 2) {
            otherUi.expectMessage(ownName, Toimunud);
            EXPECT_THROW(row.post(), data::Abort);
            row.cancel();
        } else {
            row.post();
        }
        EXPECT_EQ(count(QStringLiteral("select AGENTKOOD from KONTAKT where KONTAKTID = %1").arg(id)), 7) << level;
        run(QStringLiteral("delete from KONTAKT where KONTAKTID = %1").arg(id));
    }
}

TEST_F(ContactRecordTest, ThePersonOfAContactIsOneOfItsClientsPersons)
{
    auto m = edit();
    m->OpenNew(requestFor(1, QStringLiteral("Oma Klient"), 7));
    ASSERT_TRUE(m->Prepare());
    m->Append();
    c(*m).field("KONTAKTLIIK").setValue(1);
    // The look-up offers the client's own persons only, not another client's "Peeter Plaan".
    QStringList offered;
    // The look-up is cancelled (false), so setting the name throws Abort; the offered KLIKISIKKOOD
    // values show only person 1, and the person stays empty.
    ui.expectRecordSelection(QStringLiteral("Kontaktisikud"), false, 0, &offered, QStringLiteral("KLIKISIKKOOD"));
    EXPECT_THROW(c(*m).field("KONTAKTISIKNIMI").setText(QStringLiteral("Peeter")), data::Abort);
    EXPECT_EQ(offered, QStringList{QStringLiteral("1")});
    EXPECT_TRUE(c(*m).field("KLIKISIKKOOD").isNull());
    // Set past the look-up, the save refuses it.
    c(*m).field("KLIKISIKKOOD").setValue(2);
    ui.expectMessage(QStringLiteral("Kontaktisik ei ole selle kliendi kontaktisik !"), Toimunud);
    EXPECT_THROW(c(*m).post(), data::Abort);
    EXPECT_EQ(count("select count(*) from KONTAKT"), 0);
    // The name typed in lower case resolves to person 1 without any scripted selection.
    c(*m).field("KONTAKTISIKNIMI").setText(QStringLiteral("mari maasikas"));
    EXPECT_EQ(c(*m).field("KLIKISIKKOOD").asInt(), 1);
    c(*m).post();
    EXPECT_EQ(count("select count(*) from KONTAKT where KLIKISIKKOOD = 1"), 1);
}

TEST_F(ContactRecordTest, EndTimesFollowTheTypeAndPassMidnightIntoTheNextDay)
{
    const QDate today = QDate::currentDate();
    auto m = edit();
    m->OpenNew(requestFor(1, QStringLiteral("Oma Klient"), 7));
    ASSERT_TRUE(m->Prepare());
    m->Append();
    data::DataSet &row = c(*m);
    // Yesterday at 23:45, typed with a dot, and type 1 give 30 units; 23:45 plus 30 minutes is
    // 00:15, so the end date moves to today.
    row.field("KONTAKTKUUP").setValue(today.addDays(-1));
    row.field("KONTAKTKELL").setText(QStringLiteral("23.45"));
    row.field("KONTAKTLIIK").setValue(1);
    row.post();
    EXPECT_EQ(row.field("KONTAKTKELLKUNI").value().toTime(), QTime(0, 15));
    EXPECT_EQ(row.field("KONTAKTKUUPKUNI").asDate(), today);
    EXPECT_EQ(row.field("KONTAKTYHIKUID").asInt(), 30);

    // 10:00 with 30 planned minutes ends 10:30 the same day.
    auto second = edit();
    second->OpenNew(requestFor(1, QStringLiteral("Oma Klient"), 7));
    ASSERT_TRUE(second->Prepare());
    second->Append();
    // No date is set, so the contact is today's; 10:00 plus type 1's 30 units ends at 10:30.
    c(*second).field("KONTAKTKELL").setText(QStringLiteral("10:00"));
    c(*second).field("KONTAKTLIIK").setValue(1);
    c(*second).post();
    EXPECT_EQ(c(*second).field("KONTAKTKELLKUNI").value().toTime(), QTime(10, 30));
    EXPECT_EQ(c(*second).field("KONTAKTKUUPKUNI").asDate(), today);
    EXPECT_EQ(c(*second).field("KONTAKTYHIKUID").asInt(), 30);

    // 24*60+90 is 1530 minutes. In 2024, 28.02 23:00 plus 24 hours is 29.02 23:00, and 90 minutes
    // more is 01.03 00:30.
    EXPECT_EQ(contacts::ContactTimes::EndOf(QDate(2024, 2, 28), QTime(23, 0), 24 * 60 + 90).date, QDate(2024, 3, 1));
    EXPECT_EQ(contacts::ContactTimes::EndOf(QDate(2024, 2, 28), QTime(23, 0), 24 * 60 + 90).time, QTime(0, 30));

    // A contact without start and end time saves as it is.
    contact(71, 1, 7, today.addDays(-5));
    // Contact 71 has both times emptied; editing only its comment saves without filling an end
    // time.
    run(QStringLiteral("update KONTAKT set KONTAKTKELL = null, KONTAKTKELLKUNI = null where KONTAKTID = 71"));
    auto third = edit();
    ASSERT_TRUE(third->OpenExisting(71));
    c(*third).edit();
    c(*third).field("KONTAKTKOMMENT").setValue(QStringLiteral("ilma kellata"));
    c(*third).post();
    EXPECT_EQ(one("select KONTAKTKOMMENT from KONTAKT where KONTAKTID = 71").toString(), "ilma kellata");
    EXPECT_TRUE(one("select KONTAKTKELLKUNI from KONTAKT where KONTAKTID = 71").isNull());
}

TEST_F(ContactRecordTest, AFutureDateIsAskedAboutAndOnlyLevelOneMustTakeToday)
{
    const QDate today = QDate::currentDate();
    const QString question = QStringLiteral("Hoiatus: Kontakti kuupäev ei saa olla suurem tänasest !\nKas paneme tänase kuupäeva ?");
    auto m = edit();
    m->OpenNew(requestFor(1, QStringLiteral("Oma Klient"), 7));
    ASSERT_TRUE(m->Prepare());
    m->Append();
    c(*m).field("KONTAKTLIIK").setValue(1);
    c(*m).field("KONTAKTKUUP").setValue(today.addDays(1));
    // Yes replaces the future date with today at save; the second window answers No at level 2 and
    // the future date is stored.
    ui.expectQuestion(question, Toimunud, Answer::Yes);
    c(*m).post();
    EXPECT_EQ(c(*m).field("KONTAKTKUUP").asDate(), today);

    auto second = edit();
    second->OpenNew(requestFor(1, QStringLiteral("Oma Klient"), 7));
    ASSERT_TRUE(second->Prepare());
    second->Append();
    c(*second).field("KONTAKTLIIK").setValue(1);
    c(*second).field("KONTAKTKUUP").setValue(today.addDays(1));
    ui.expectQuestion(question, Toimunud, Answer::No);
    c(*second).post(); // level 2 keeps the future date
    EXPECT_EQ(one(QStringLiteral("select KONTAKTKUUP from KONTAKT where KONTAKTID = %1").arg(second->ContactId())).toDate(),
              today.addDays(1));

    // Without a client nothing is saved.
    auto third = edit();
    // Client code 0 with an empty name is refused with a message and Abort.
    third->OpenNew(requestFor(0, QString(), 7));
    ASSERT_TRUE(third->Prepare());
    third->Append();
    c(*third).field("KONTAKTLIIK").setValue(1);
    ui.expectMessage(QStringLiteral("Viga: klient väärtustamata !"), Toimunud);
    EXPECT_THROW(c(*third).post(), data::Abort);
}

TEST_F(ContactRecordTest, WhoMayChangeAndDeleteWhichContact)
{
    const QDate day = QDate::currentDate().addDays(-10);
    contact(81, 1, 7, day);                          // own, performed
    contact(82, 1, 3, day);                          // another agent's
    contact(83, 1, 3, day, QStringLiteral("N"), 7); // another agent's, registered by the session's agent
    contact(84, 1, 7, day, QStringLiteral("N"));     // own, not performed
    // A nonzero KONTAKTIDGRUPP is what makes contact 84 the mass offer's contact that CanDelete
    // refuses below.
    run(QStringLiteral("update KONTAKT set KONTAKTIDGRUPP = 5 where KONTAKTID = 84"));
    contact(85, 1, 7, day, QStringLiteral("N"));     // own, not performed

    const QString notOwn = QStringLiteral("Agendil lubatud muuta vaid oma kontakte !");
    const QString notOwnDelete = QStringLiteral("Agendil lubatud muuta / kustutada vaid oma kontakte!");
    const QString confirmedDelete = QStringLiteral("Kinnitatud kontakti muutmiseks / kustutamiseks vajalik kõrgem kasutajanivoo !");
    // EXPECT_TRUE is used here rather than ASSERT because Google Test's ASSERT macros need a
    // function returning void, and this lambda returns the module.
    auto open = [this](int id) {
        auto m = std::make_unique<TdmKontaktEdit>(*module);
        EXPECT_TRUE(m->OpenExisting(id));
        return m;
    };

    // SCOPED_TRACE adds the level to every failure in the iteration.
    for (int level : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(level);
        session.Level = level;
        auto other = open(82);
        // Up to level 3, editing another agent's contact is refused. The delete check gives the
        // confirmed-contact message at levels 0 and 1 and the own-contacts message at 2 and 3; at
        // level 5 both are allowed.
        if (level <= 3) {
            ui.expectMessage(notOwn, Toimunud);
            EXPECT_THROW(c(*other).edit(), data::Abort);
            ui.expectMessage(level <= 1 ? confirmedDelete : notOwnDelete, QStringLiteral("Kontaktid"));
            EXPECT_THROW(other->CheckDelete(), data::Abort);
        } else {
            c(*other).edit();
            c(*other).cancel();
            EXPECT_NO_THROW(other->CheckDelete());
        }
        // Below level 3 only the own agent's contact may be deleted; level 1 no performed one.
        EXPECT_EQ(other->CanDelete(true), level >= 3);
        EXPECT_EQ(open(81)->CanDelete(true), level >= 2);
        EXPECT_TRUE(open(85)->CanDelete(true));
        EXPECT_FALSE(open(84)->CanDelete(true)); // a mass offer's contact
        // Registered by the session's agent: it may be changed.
        auto registered = open(83);
        // Contact 83 is edited only at levels 2 and 3.
        if (level <= 3 && level > 1) {
            c(*registered).edit();
            c(*registered).cancel();
        }
    }

    // Level 1 on a performed contact: the comment may change, the date may not.
    session.Level = 1;
    auto own = open(81);
    c(*own).edit();
    c(*own).field("KONTAKTKOMMENT").setValue(QStringLiteral("uus kommentaar"));
    c(*own).field("KONTAKTTEEMA").setValue(QStringLiteral("uus teema"));
    // Each refused field shows the message and throws, so each needs its own expectMessage before
    // it; after the post, only the comment is checked as stored and the date as unchanged.
    ui.expectMessage(QStringLiteral("Agendil lubatud muuta kinnitatud kontaktil vaid kommentaari veergu !"), Toimunud);
    EXPECT_THROW(c(*own).field("KONTAKTKUUP").setValue(day.addDays(1)), data::Abort);
    ui.expectMessage(QStringLiteral("Agendil lubatud muuta kinnitatud kontaktil vaid kommentaari veergu !"), Toimunud);
    EXPECT_THROW(c(*own).field("KONTAKTKELL").setText(QStringLiteral("11:00")), data::Abort);
    ui.expectMessage(QStringLiteral("Agendil lubatud muuta kinnitatud kontaktil vaid kommentaari veergu !"), Toimunud);
    EXPECT_THROW(c(*own).field("KONTAKTTOIMUS").setValue(QStringLiteral("N")), data::Abort);
    c(*own).post();
    EXPECT_EQ(one("select KONTAKTKOMMENT from KONTAKT where KONTAKTID = 81").toString(), "uus kommentaar");
    EXPECT_EQ(one("select KONTAKTKUUP from KONTAKT where KONTAKTID = 81").toDate(), day);
    // At level 1, removing the performed contact is refused with the confirmed-contact message.
    ui.expectMessage(confirmedDelete, QStringLiteral("Kontaktid"));
    EXPECT_THROW(c(*own).remove(), data::Abort);

    // Not yet performed: it may be confirmed, and then it is fixed.
    auto pending = open(85);
    // At level 1 the pending contact takes a new date and the performed flag "Y", and is saved
    // with it.
    c(*pending).edit();
    c(*pending).field("KONTAKTKUUP").setValue(day.addDays(1));
    c(*pending).field("KONTAKTTOIMUS").setValue(QStringLiteral("Y"));
    c(*pending).post();
    EXPECT_EQ(one("select KONTAKTTOIMUS from KONTAKT where KONTAKTID = 85").toString(), "Y");

    // Level 2 deletes its own contact: the lists and the module hear of it.
    session.Level = 2;
    auto gone = open(81);
    bool closed = false;
    // closeRequested must be emitted when the contact is removed.
    QObject::connect(gone.get(), &TdmKontaktEdit::closeRequested, [&closed] { closed = true; });
    c(*gone).remove();
    EXPECT_TRUE(closed);
    EXPECT_EQ(count("select count(*) from KONTAKT where KONTAKTID = 81"), 0);
}

TEST_F(ContactRecordTest, TypeAndProductGroupChangesAndPlanningTheNextContact)
{
    const QDate day = QDate::currentDate().addDays(-2);
    // Contact 91 is pending, with product group 1, product 1 and 30 units.
    contact(91, 1, 7, day, QStringLiteral("N"));
    run(QStringLiteral("update KONTAKT set TOOTEGRID = 1, TOOTEID = 1, KONTAKTYHIKUID = 30 where KONTAKTID = 91"));
    auto m = edit();
    ASSERT_TRUE(m->OpenExisting(91));
    EXPECT_EQ(m->Caption(), "Toimunud kontakt - Oma Klient AS");
    c(*m).edit();
    // Typing the type name resolves to type 2 and resets the units from 30 to 15, the value saved
    // below.
    c(*m).field("KONTAKTLIIKNIMI").setText(QStringLiteral("Visiit"));
    EXPECT_EQ(c(*m).field("KONTAKTLIIK").asInt(), 2);
    EXPECT_EQ(c(*m).field("KONTAKTYHIKUID").asInt(), 15);
    // A new product group clears the product and its name, so the stored TOOTEID is null.
    c(*m).field("TOOTEGRID").setValue(2);
    EXPECT_TRUE(c(*m).field("TOOTEID").isNull());
    EXPECT_TRUE(c(*m).field("TOOTENIMI").isNull());
    c(*m).post();
    EXPECT_EQ(one("select KONTAKTYHIKUID from KONTAKT where KONTAKTID = 91").toInt(), 15);
    EXPECT_TRUE(one("select TOOTEID from KONTAKT where KONTAKTID = 91").isNull());

    // Planning the next contact hands main services one '|'-joined string made from the client
    // code, the client name and contact 91; showing the client records the card (1, 0).
    m->PlanNextContact();
    EXPECT_EQ(mainWindow.plannedContacts, QStringList{"1|Oma Klient|91||0"});
    m->ShowClient();
    EXPECT_EQ(mainWindow.openedCards, (QList<QPair<int, int>>{{1, 0}}));
}
