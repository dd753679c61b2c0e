// Interviewing on the database: each answer type read from what is typed and stored at once, the
// refusals that keep the old answer, the done flag with its interviewer, and the own-client rule.

#include "SurveysFixture.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "surveys/SurveyChanges.h"
#include "surveys/TdmKysitlemine.h"
#include "surveys/TdmVastused.h"

using surveys::TdmKysitlemine;

// Each test runs with the interview opened on the fixture's data module and the client list placed
// on client 1, so the question list holds client 1's questions. The interview is held by pointer
// so that a test can drop it before the module.
class InterviewDataTest : public SurveysFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, and the interview is then built on *module and opened before
        // the list is moved.
        SurveysFixture::SetUp();
        interview = std::make_unique<TdmKysitlemine>(*module);
        interview->Open();
        // A fatal assertion here stops the test before its body runs, because every test below
        // assumes that client 1 is current.
        ASSERT_TRUE(interview->taKlientKysimine()->locate(QStringLiteral("KLIKOOD"), 1));
    }
    void TearDown() override
    {
        // The interview was built on *module, so it goes before the fixture's own teardown.
        interview.reset();
        SurveysFixture::TearDown();
    }
    // A failed ASSERT in this helper returns only from the helper, so the test goes on and its
    // later checks fail instead.
    void onQuestion(int id) { ASSERT_TRUE(interview->taKysKlientKysimus()->locate(QStringLiteral("KYSIMUSID"), id)); }
    QString stored(const char *column, int question)
    {
        // Reads the stored answer of survey 1 and client 1 as text. The column name goes into the
        // SQL as written, so only a plain column name may be passed.
        return one(QStringLiteral("select %1 from KVASTUS where KYSITLUSID = 1 and KLIKOOD = 1 and KYSIMUSID = %2")
                       .arg(QLatin1String(column))
                       .arg(question))
            .toString();
    }
    std::unique_ptr<TdmKysitlemine> interview;
};

TEST_F(InterviewDataTest, EveryTypeIsReadFromWhatIsTypedAndStoredAtOnce)
{
    // The survey has seven questions, ids 10 to 16.
    EXPECT_EQ(interview->taKysKlientKysimus()->recordCount(), 7);
    onQuestion(10);
    // The second argument is stored as VASTUSSELGITUS, and the apostrophe in the answer must come
    // back unchanged.
    interview->SaveAnswer(QStringLiteral("O'Brien soovib kataloogi"), QStringLiteral("helistada tagasi"));
    onQuestion(11);
    EXPECT_EQ(interview->AnswerChoices().texts, (QStringList{"Jah", "Ei"}));
    interview->SaveAnswer(QStringLiteral("1"), QString());
    onQuestion(12);
    // The space between thousands is allowed, so "1 200" is stored as 1200.
    interview->SaveAnswer(QStringLiteral("1 200"), QString());
    onQuestion(13);
    // The comma is read as the decimal sign, so "1,5" is stored as 1.5.
    interview->SaveAnswer(QStringLiteral("1,5"), QString());
    onQuestion(14);
    // The first number is read as the day and the second as the month.
    interview->SaveAnswer(QStringLiteral("1/2/2024"), QString());
    onQuestion(15);
    EXPECT_EQ(interview->AnswerChoices().texts, (QStringList{"Halb", "Hea", "Keskmine"}));
    // "151" is an option id, not a text.
    interview->SaveAnswer(QStringLiteral("151"), QString());
    EXPECT_EQ(stored("TEXTVASTUS", 10), QStringLiteral("O'Brien soovib kataloogi"));
    EXPECT_EQ(stored("VASTUSSELGITUS", 10), QStringLiteral("helistada tagasi"));
    EXPECT_EQ(stored("JAHEIVASTUS", 11), QStringLiteral("1"));
    EXPECT_EQ(stored("INTEGERVASTUS", 12), QStringLiteral("1200"));
    // Multiplying by 10000 and casting lets the stored 1.5 be compared as the whole number 15000,
    // with no floating-point equality.
    EXPECT_EQ(one(QStringLiteral("select CAST(FLOATVASTUS * 10000 AS BIGINT) from KVASTUS where KYSIMUSID = 13"))
                  .toLongLong(),
              15000);
    EXPECT_EQ(one(QStringLiteral("select KUUPVASTUS from KVASTUS where KYSIMUSID = 14")).toDate(), QDate(2024, 2, 1));
    EXPECT_EQ(stored("KVASTUSVARID", 15), QStringLiteral("151"));
    // Shown as the person reads it, and committed: another workstation sees it.
    onQuestion(15);
    // The stored option id 151 is shown as its text.
    EXPECT_EQ(interview->taKysKlientKysimus()->field(QStringLiteral("VASTUS")).asString(), QStringLiteral("Hea"));
    onQuestion(11);
    EXPECT_EQ(interview->taKysKlientKysimus()->field(QStringLiteral("VASTUS")).asString(), QStringLiteral("Jah"));
    // There are six rows, because questions 10 to 15 were answered and 16 was not.
    EXPECT_EQ(seenElsewhere(QStringLiteral("select count(*) from KVASTUS where KLIKOOD = 1")).toInt(), 6);
}

TEST_F(InterviewDataTest, ARefusedAnswerKeepsTheOldOne)
{
    onQuestion(12);
    interview->SaveAnswer(QStringLiteral("7"), QString());
    // A decimal is refused for a whole-number question.
    EXPECT_THROW(interview->SaveAnswer(QStringLiteral("1,5"), QString()), data::DataError);
    EXPECT_THROW(interview->SaveAnswer(QStringLiteral("99999999999"), QString()), data::DataError);
    // A number too large is refused as well, and the 7 stored first stays.
    EXPECT_EQ(stored("INTEGERVASTUS", 12), QStringLiteral("7"));
    onQuestion(13);
    // A point is taken as the decimal sign too, so 2.25 is kept.
    interview->SaveAnswer(QStringLiteral("2.25"), QString());
    EXPECT_THROW(interview->SaveAnswer(QStringLiteral("1000000"), QString()), data::DataError);
    // After the refused 1000000, the stored value times 100 still reads 225.
    EXPECT_EQ(
        one(QStringLiteral("select CAST(FLOATVASTUS * 100 AS BIGINT) from KVASTUS where KYSIMUSID = 13")).toLongLong(),
        225);
    onQuestion(14);
    // There is no thirty-first day in the second month, so the date is refused.
    EXPECT_THROW(interview->SaveAnswer(QStringLiteral("31.02.2024"), QString()), data::DataError);
    // The message is queued before the call that shows it. Blank input ends in Abort with a
    // message, not in a DataError.
    ui.expectMessage(QStringLiteral("Vastus väärtustamata !"), QStringLiteral("Küsitlemised"));
    EXPECT_THROW(interview->SaveAnswer(QStringLiteral("  "), QString()), data::Abort);
    // Neither try stored anything for question 14.
    EXPECT_EQ(one(QStringLiteral("select count(*) from KVASTUS where KYSIMUSID = 14")).toInt(), 0);
}

TEST_F(InterviewDataTest, SeveralOptionsGiveARowEachAndKustutaRemovesOne)
{
    onQuestion(16);
    // On the several-options question each save adds a row instead of replacing one, and the
    // question is located again before the second save.
    interview->SaveAnswer(QStringLiteral("161"), QString());
    onQuestion(16);
    interview->SaveAnswer(QStringLiteral("162"), QString());
    EXPECT_EQ(one(QStringLiteral("select count(*) from KVASTUS where KYSIMUSID = 16")).toInt(), 2);
    // The current row is the last saved option, 162, and DeleteAnswer removes that row.
    ASSERT_EQ(interview->taKysKlientKysimus()->field(QStringLiteral("KVASTUSVARID")).asInt(), 162);
    interview->DeleteAnswer();
    // Only option 161 is left.
    EXPECT_EQ(one(QStringLiteral("select KVASTUSVARID from KVASTUS where KYSIMUSID = 16")).toInt(), 161);
}

TEST_F(InterviewDataTest, AnswersSurviveADroppedProgramAndTheAssignmentStaysOpen)
{
    onQuestion(10);
    interview->SaveAnswer(QStringLiteral("esimene"), QString());
    onQuestion(11);
    // "jah" is accepted for the yes/no question as typed.
    interview->SaveAnswer(QStringLiteral("jah"), QString());
    // The program goes without a word: nothing more is committed.
    interview.reset();
    // The interview goes before the module it was built on.
    module.reset();
    // Both answers were committed when saved, so a separate connection sees them.
    EXPECT_EQ(seenElsewhere(QStringLiteral("select count(*) from KVASTUS where KLIKOOD = 1")).toInt(), 2);
    // SetDone was never called, so the assignment stays 'N'.
    EXPECT_EQ(seenElsewhere(QStringLiteral("select KYSITLUSTEHTUD from KYSITLKL where KLIKOOD = 1")).toString(),
              QStringLiteral("N"));
}

TEST_F(InterviewDataTest, DoneIsCommittedAtOnceWithTheInterviewer)
{
    interview->SetDone(true);
    // SetDone commits the flag with the session's agent code: 'Y' joined with agent 1 reads "Y1"
    // from another connection.
    EXPECT_EQ(
        seenElsewhere(QStringLiteral("select KYSITLUSTEHTUD || AGENTKOOD from KYSITLKL where KLIKOOD = 1")).toString(),
        QStringLiteral("Y1"));
}

TEST_F(InterviewDataTest, AnAgentInterviewsOnlyTheOwnClients)
{
    // Client 3 belongs to another agent than the session's.
    ASSERT_TRUE(interview->taKlientKysimine()->locate(QStringLiteral("KLIKOOD"), 3));
    ASSERT_TRUE(interview->taKysKlientKysimus()->locate(QStringLiteral("KYSIMUSID"), 10));
    // One message is queued for each refused call, and both refusals throw Abort.
    ui.expectMessage(QStringLiteral("Agendil lubatud küsitleda vaid oma kliente !"), QStringLiteral("Küsitlemised"));
    EXPECT_THROW(interview->SaveAnswer(QStringLiteral("vastus"), QString()), data::Abort);
    ui.expectMessage(QStringLiteral("Agendil lubatud küsitleda vaid oma kliente !"), QStringLiteral("Küsitlemised"));
    EXPECT_THROW(interview->SetDone(true), data::Abort);
    // Nothing was stored for any client.
    EXPECT_EQ(one(QStringLiteral("select count(*) from KVASTUS")).toInt(), 0);
}

TEST_F(InterviewDataTest, TheClientOnTheLine)
{
    // Name, contact person and phone are read from the current client row, which is client 1.
    const TdmKysitlemine::Client c = interview->CurrentClient();
    EXPECT_EQ(c.name, QStringLiteral("Aasa OÜ"));
    EXPECT_EQ(c.person, QStringLiteral("Mari Maasikas"));
    EXPECT_EQ(c.phone, QStringLiteral("5551111"));
}

// This test is built on SurveysFixture itself, because the agent filter must be set before the
// module connects and the interview opened only after the update.
TEST_F(SurveysFixture, TheOwnAgentPresetAtLogInShowsTheAgentsOwnOpenInterviews)
{
    session.DefaultAgentFilter = true;
    connect();
    module->SetSessionFilters();
    run(QStringLiteral("update KYSITLKL set KYSITLUSTEHTUD = 'Y' where KLIKOOD = 2"));
    TdmKysitlemine interview(*module);
    interview.Open();
    // Client 3 is another agent's, client 2's interview is done.
    EXPECT_EQ(interview.taKlientKysimine()->recordCount(), 1);
    EXPECT_EQ(interview.taKlientKysimine()->field(QStringLiteral("KLIKOOD")).asInt(), 1);
}

TEST_F(InterviewDataTest, AQuestionAddedToTheSurveyShowsInTheInterviewAtOnce)
{
    EXPECT_EQ(interview->taKysKlientKysimus()->recordCount(), 7);
    run(QStringLiteral("insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (17, 'Lisaküsimus', 0)"));
    run(QStringLiteral("insert into KYSIKYSI (KYSITLUSID, KYSIMUSID) values (1, 17)"));
    emit surveys::SurveyChanges::Instance().questionsChanged();
    // Question 17 is added to survey 1 outside the interview, and the questionsChanged signal
    // makes the open question list read again: 7 becomes 8.
    EXPECT_EQ(interview->taKysKlientKysimus()->recordCount(), 8);
    // The rows are removed again, so survey 1 is left with its seven questions.
    run(QStringLiteral("delete from KYSIKYSI where KYSIMUSID = 17"));
    run(QStringLiteral("delete from KYSIMUS where KYSIMUSID = 17"));
}

TEST_F(InterviewDataTest, TheSurveysProgressOfEachAgent)
{
    interview->SetDone(true); // client 1, Anu's
    surveys::TdmVastused answers(*module);
    QStringList progress;
    for (const surveys::TdmVastused::AgentProgress &p : answers.SurveyProgress(1))
        progress << QStringLiteral("%1 %2/%3").arg(p.agent).arg(p.done).arg(p.open);
    // The first agent has client 1 done and client 2 open, and the other agent has client 3 open.
    EXPECT_EQ(progress, (QStringList{"Anu Aas 1/1", "Berit Bee 0/1"}));
}

TEST_F(InterviewDataTest, TheQuestionPickerOffersTheChosenSurveysQuestionsFirst)
{
    surveys::TdmVastused answers(*module);
    QString question;
    QString survey;
    ui.expectRecordSelection(QStringLiteral("Küsimuse valik"), true, 0);
    // With survey 1 the picker opens in filter mode, limited to that survey's questions and with a
    // caption for showing all. The question and its survey come back through the two
    // out-arguments.
    ASSERT_TRUE(answers.PickQuestion(1, QString(), question, survey));
    EXPECT_TRUE(ui.lastRecordChoice().filterMode);
    EXPECT_EQ(ui.lastRecordChoice().extraCondition, QStringLiteral("KYSIKYSI.KysitlusID=1"));
    EXPECT_EQ(ui.lastRecordChoice().filterOffCaption, QStringLiteral("&Näita kõiki"));
    EXPECT_EQ(survey, QStringLiteral("1"));
    // Any of survey 1's questions, ids 10 to 16, passes.
    EXPECT_GE(question.toInt(), 10);
    EXPECT_LE(question.toInt(), 16);
    // Without a survey: every survey's questions, no filter.
    ui.expectRecordSelection(QStringLiteral("Küsimuse valik"), false, 0);
    // With survey 0 the picker is not in filter mode, and PickQuestion returns false.
    EXPECT_FALSE(answers.PickQuestion(0, QString(), question, survey));
    EXPECT_FALSE(ui.lastRecordChoice().filterMode);
}
