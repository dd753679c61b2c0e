// The survey design module: the level rules, adding questions and clients, the order of options,
// the answer choices of each type, refused deletes of what answers refer to, the answer procedure
// and a change of an assignment seen by another workstation at once.

#include "SurveyDesignFixture.h"
#include "OtherWorkstation.h"
#include "data/ClientListState.h"
#include "data/DataError.h"
#include "data/DataSet.h"

using data::DataSet;
using offers::AddChoice;
using offers::AddClientsRequest;

namespace {

AddClientsRequest given(int client)
{
    // A request that adds one named client to the current survey.
    AddClientsRequest r;
    r.choice = AddChoice::Given;
    r.clientCode = client;
    return r;
}

QStringList column(DataSet &d, const char *field)
{
    QStringList out;
    // The walk goes from first to end and leaves the data set at its end, so callers locate again
    // before using the current row.
    for (d.first(); !d.eof(); d.next())
        out << d.field(QString::fromLatin1(field)).asString();
    return out;
}

} // namespace

TEST_F(SurveyDesignFixture, BelowLevelThreeASurveyIsStartedButNotChangedDeletedOrFilled)
{
    // Level 2 is below the level 3 needed for any change.
    session.Level = 2;
    survey(10, {1}, {1});
    surveys->OpenSurveys();
    DataSet &k = *surveys->taKysitlused();

    // Starting a new survey is still allowed at this level.
    k.append();
    k.field(QStringLiteral("KYSITLUSNIMI")).setText(QStringLiteral("Uus küsitlus"));
    k.post();
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSITLUS where KYSITLUSNIMI = 'Uus küsitlus'")), 1);
    const int started = surveys->SurveyId();
    // The new survey's id comes from the sequence restarted at 100.
    EXPECT_GE(started, 100);

    // One message is queued for each refused call, and every refusal throws Abort.
    ui.expectMessage(refused(), caption());
    EXPECT_THROW(surveys->AddQuestionToSurvey(2), data::Abort);
    ui.expectMessage(refused(), caption());
    EXPECT_THROW(surveys->AddClientsToSurvey(given(2), {}), data::Abort);

    // The checks below run on the seeded survey 10, not on the survey just started.
    ASSERT_TRUE(surveys->LocateSurvey(10));
    ui.expectMessage(refused(), caption());
    EXPECT_THROW(k.edit(), data::Abort);
    ui.expectMessage(refused(), caption());
    EXPECT_THROW(k.remove(), data::Abort);
    ui.expectMessage(refused(), caption());
    EXPECT_THROW(surveys->taKysitlusKysimus()->remove(), data::Abort);
    ui.expectMessage(refused(), caption());
    EXPECT_THROW(surveys->taKysitlusKlient()->edit(), data::Abort);
    ui.expectMessage(refused(), caption());
    EXPECT_THROW(surveys->taKysitlusKlient()->remove(), data::Abort);

    // Survey 10 kept its name, its one question and its one client, and the new survey got no
    // question.
    EXPECT_EQ(one(QStringLiteral("select KYSITLUSNIMI from KYSITLUS where KYSITLUSID = 10")).toString(),
              QStringLiteral("Küsitlus 10"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSIKYSI")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSITLKL")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSIKYSI where KYSITLUSID = %1").arg(started)), 0);
}

TEST_F(SurveyDesignFixture, BelowLevelThreeQuestionsAndOptionsAreNotChanged)
{
    session.Level = 2;
    surveys->OpenQuestions();
    DataSet &q = *surveys->taKysimused();
    ui.expectMessage(refused(), caption());
    // The append is refused before any field can be set.
    EXPECT_THROW(q.append(), data::Abort);
    ASSERT_TRUE(surveys->LocateQuestion(6));
    ui.expectMessage(refused(), caption());
    EXPECT_THROW(q.edit(), data::Abort);
    ui.expectMessage(refused(), caption());
    EXPECT_THROW(surveys->taKysVastusVar()->append(), data::Abort);
    // Question 6 still has its three options.
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSVVAR where KYSIMUSID = 6")), 3);
}

TEST_F(SurveyDesignFixture, AQuestionAddedTwiceIsInTheSurveyOnceAndTheQuestionsGoByTheirIds)
{
    survey(10, {5}, {});
    ASSERT_TRUE(surveys->LocateSurvey(10));
    EXPECT_TRUE(surveys->AddQuestionToSurvey(6));
    EXPECT_TRUE(surveys->AddQuestionToSurvey(2));
    // Adding a question already in the survey still returns true.
    EXPECT_TRUE(surveys->AddQuestionToSurvey(6));
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSIKYSI where KYSITLUSID = 10 and KYSIMUSID = 6")), 1);
    // The questions are listed by id (2, 5, 6), not in the order added, each with its text.
    EXPECT_EQ(column(*surveys->taKysitlusKysimus(), "KYSIMUSID"),
              (QStringList{QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("6")}));
    EXPECT_EQ(column(*surveys->taKysitlusKysimus(), "KYSIMUSNIMI"),
              (QStringList{QStringLiteral("Kas ostate?"), QStringLiteral("Millal?"), QStringLiteral("Värv?")}));
}

TEST_F(SurveyDesignFixture, ClientsAreAddedToASurveyOnceWithoutADateAndNotDone)
{
    survey(10, {1}, {});
    ASSERT_TRUE(surveys->LocateSurvey(10));
    // The message gives the number added, and the return value is the same count.
    ui.expectMessage(QStringLiteral("Küsitlused: lisatud 1 klient(i)"), QStringLiteral("Küsitlused"));
    EXPECT_EQ(surveys->AddClientsToSurvey(given(3), {}), 1);
    ui.expectMessage(QStringLiteral("Küsitlused: lisatud 0 klient(i)"), QStringLiteral("Küsitlused"));
    // Client 3 is already in the survey, so nothing is added.
    EXPECT_EQ(surveys->AddClientsToSurvey(given(3), {}), 0);
    // A new assignment has no planned date, no agent, and is not done.
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSITLKL where KYSITLUSID = 10 and KLIKOOD = 3 and "
                                   "KPLANKUUP is null and AGENTKOOD is null and KYSITLUSTEHTUD = 'N'")),
              1);
    EXPECT_EQ(column(*surveys->taKysitlusKlient(), "KLINIMI"), QStringList{QStringLiteral("Klient 3")});
}

TEST_F(SurveyDesignFixture, OptionsAreListedByTheirTextNotInTheOrderEntered)
{
    ASSERT_TRUE(surveys->LocateQuestion(6));
    DataSet &o = *surveys->taKysVastusVar();
    // The options come sorted by text although they were seeded in another order.
    EXPECT_EQ(column(o, "KVASTUSVARIANT"),
              (QStringList{QStringLiteral("Punane"), QStringLiteral("Sinine"), QStringLiteral("Valge")}));
    o.append();
    o.field(QStringLiteral("KVASTUSVARIANT")).setText(QStringLiteral("Kollane"));
    o.post();
    // The new option's id comes from the sequence restarted at 1000.
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSVVAR where KYSIMUSID = 6 and KVASTUSVARID >= 1000")), 1);
    // The new text sorts first.
    EXPECT_EQ(column(o, "KVASTUSVARIANT"), (QStringList{QStringLiteral("Kollane"), QStringLiteral("Punane"),
                                                        QStringLiteral("Sinine"), QStringLiteral("Valge")}));
}

TEST_F(SurveyDesignFixture, AnswerChoicesOfEachType)
{
    surveys::TdmKysitlused::Choices c;
    // Yes/no gives the fixed values 1 and 0, in the same order as their texts.
    ASSERT_TRUE(surveys->AnswerChoices(2, c));
    EXPECT_EQ(c.type, 1);
    EXPECT_TRUE(c.fromList);
    EXPECT_EQ(c.column, QStringLiteral("JahEiVastus"));
    EXPECT_EQ(c.values, (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
    EXPECT_EQ(c.texts, (QStringList{QStringLiteral("Jah"), QStringLiteral("Ei")}));

    ASSERT_TRUE(surveys->AnswerChoices(6, c));
    EXPECT_EQ(c.type, 5);
    EXPECT_TRUE(c.fromList);
    EXPECT_EQ(c.column, QStringLiteral("KVastusVarID"));
    // For one option the values are option ids in the order of the texts, so 62 goes with the
    // first text.
    EXPECT_EQ(c.values, (QStringList{QStringLiteral("62"), QStringLiteral("61"), QStringLiteral("63")}));
    EXPECT_EQ(c.texts, (QStringList{QStringLiteral("Punane"), QStringLiteral("Sinine"), QStringLiteral("Valge")}));

    // A number question is typed rather than picked, so it has no values.
    ASSERT_TRUE(surveys->AnswerChoices(4, c));
    EXPECT_EQ(c.type, 3);
    EXPECT_FALSE(c.fromList);
    EXPECT_EQ(c.column, QStringLiteral("FloatVastus"));
    EXPECT_TRUE(c.values.isEmpty());
    // An unknown question id returns false.
    EXPECT_FALSE(surveys->AnswerChoices(999, c));
}

TEST_F(SurveyDesignFixture, WhatAnswersReferToIsNotDeletedAndNothingChanges)
{
    survey(10, {6, 7}, {1, 2});
    // One answer, with option 61 from client 1, makes the question, the option, the survey's
    // question, the assignment and the survey all referred to.
    answer(10, 6, 1, 61, 5);
    ASSERT_TRUE(surveys->LocateQuestion(6));
    // Each refusal has its own message and throws Abort.
    ui.expectMessage(QStringLiteral("Küsimusel on vastuseid, seda ei saa kustutada !"), caption());
    EXPECT_THROW(surveys->taKysimused()->remove(), data::Abort);
    ASSERT_TRUE(surveys->taKysVastusVar()->locate(QStringLiteral("KVASTUSVARID"), 61));
    ui.expectMessage(QStringLiteral("Vastusevariandil on vastuseid, seda ei saa kustutada !"), caption());
    EXPECT_THROW(surveys->taKysVastusVar()->remove(), data::Abort);

    ASSERT_TRUE(surveys->LocateSurvey(10));
    ASSERT_TRUE(surveys->taKysitlusKysimus()->locate(QStringLiteral("KYSIMUSID"), 6));
    ui.expectMessage(QStringLiteral("Küsitluse küsimusel on vastuseid, seda ei saa kustutada !"), caption());
    EXPECT_THROW(surveys->taKysitlusKysimus()->remove(), data::Abort);
    ASSERT_TRUE(surveys->taKysitlusKlient()->locate(QStringLiteral("KLIKOOD"), 1));
    ui.expectMessage(QStringLiteral("Kliendil on selles küsitluses vastuseid, rida ei saa kustutada !"), caption());
    EXPECT_THROW(surveys->taKysitlusKlient()->remove(), data::Abort);
    ui.expectMessage(QStringLiteral("Küsitlusel on vastuseid, seda ei saa kustutada !"), caption());
    EXPECT_THROW(surveys->taKysitlused()->remove(), data::Abort);

    // Nothing was deleted.
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSIMUS where KYSIMUSID = 6")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSVVAR where KYSIMUSID = 6")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSIKYSI where KYSITLUSID = 10")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSITLKL where KYSITLUSID = 10")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KVASTUS")), 1);

    // Without answers the same rows go.
    ASSERT_TRUE(surveys->taKysitlusKlient()->locate(QStringLiteral("KLIKOOD"), 2));
    // Client 2 and question 7 have no answers.
    surveys->taKysitlusKlient()->remove();
    ASSERT_TRUE(surveys->taKysitlusKysimus()->locate(QStringLiteral("KYSIMUSID"), 7));
    surveys->taKysitlusKysimus()->remove();
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSITLKL where KYSITLUSID = 10")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSIKYSI where KYSITLUSID = 10")), 1);
}

TEST_F(SurveyDesignFixture, TheServerKeepsWhatAnswersReferToWhateverTheClient)
{
    survey(10, {6}, {1});
    answer(10, 6, 1, 61, 5);
    // The same deletes are sent straight to the server, without going through the module.
    const char *deletes[] = {"delete from KYSIMUS where KYSIMUSID = 6", "delete from KYSVVAR where KVASTUSVARID = 61",
                             "delete from KYSIKYSI where KYSITLUSID = 10 and KYSIMUSID = 6",
                             "delete from KYSITLKL where KYSITLUSID = 10 and KLIKOOD = 1",
                             "delete from KYSITLUS where KYSITLUSID = 10"};
    const char *exceptions[] = {"E_KYSIMUSEL_VASTUSED", "E_VARIANDIL_VASTUSED", "E_KYSITLUSE_KYSIMUSEL_VASTUSED",
                                "E_KYSITLUSE_KLIENDIL_VASTUSED", "E_KYSITLUSEL_VASTUSED"};
    // Each delete must fail with an error that names the exception at the same index.
    for (int i = 0; i < 5; ++i) {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(QString::fromLatin1(deletes[i]));
        try {
            q.exec();
            // This is reached only if exec did not throw.
            ADD_FAILURE() << deletes[i] << " went through";
        } catch (const std::exception &e) {
            // The error text is decoded both as local 8-bit and as UTF-8, and a match in either
            // passes.
            EXPECT_TRUE(QString::fromLocal8Bit(e.what()).contains(QLatin1String(exceptions[i])) ||
                        QString::fromUtf8(e.what()).contains(QLatin1String(exceptions[i])))
                << e.what();
        }
        // Whatever the failed statement left is undone, so each delete starts from the same data.
        module->IBTransaction1().rollbackRetaining();
    }
    // The options and the assignment are intact.
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSVVAR where KYSIMUSID = 6")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSITLKL where KYSITLUSID = 10")), 1);
}

TEST_F(SurveyDesignFixture, AnAnswerReplacesTheEarlierOneExceptAmongSeveralChoices)
{
    survey(10, {1, 6, 7}, {1});
    answer(10, 6, 1, 61, 5);
    answer(10, 6, 1, 62, 5);
    // For a one-option question a second answer replaces the first: there is one row, now 62.
    EXPECT_EQ(count(QStringLiteral("select count(*) from KVASTUS where KYSIMUSID = 6")), 1);
    EXPECT_EQ(count(QStringLiteral("select KVASTUSVARID from KVASTUS where KYSIMUSID = 6")), 62);

    // Text answers pass option 0, and the second text replaces the first.
    answer(10, 1, 1, 0, 0, QStringLiteral("Esimene"));
    answer(10, 1, 1, 0, 0, QStringLiteral("Teine"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from KVASTUS where KYSIMUSID = 1")), 1);
    EXPECT_EQ(one(QStringLiteral("select TEXTVASTUS from KVASTUS where KYSIMUSID = 1")).toString(),
              QStringLiteral("Teine"));

    answer(10, 7, 1, 71, 6);
    answer(10, 7, 1, 72, 6);
    // For several options each option is its own row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from KVASTUS where KYSIMUSID = 7")), 2);
    // A remove of 1 deletes only option 71's row.
    answer(10, 7, 1, 71, 6, {}, 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KVASTUS where KYSIMUSID = 7")), 1);
    EXPECT_EQ(count(QStringLiteral("select KVASTUSVARID from KVASTUS where KYSIMUSID = 7")), 72);
    // The other questions' answers stay.
    EXPECT_EQ(count(QStringLiteral("select count(*) from KVASTUS")), 3);
}

TEST_F(SurveyDesignFixture, AnAssignmentsDateAndDoneFlagAreSeenByAnotherWorkstationAtOnce)
{
    survey(10, {1}, {1});
    ASSERT_TRUE(surveys->LocateSurvey(10));
    DataSet &c = *surveys->taKysitlusKlient();
    int changes = 0;
    // The lambda counts each surveyClientsChanged signal in changes, which it captures by
    // reference.
    QObject::connect(surveys.get(), &surveys::TdmKysitlused::surveyClientsChanged, [&] { ++changes; });
    c.edit();
    // The date is read day first, and "jah" is stored as 'Y'.
    c.field(QStringLiteral("KPLANKUUP")).setText(QStringLiteral("1/2/2027"));
    c.field(QStringLiteral("KYSITLUSTEHTUD")).setText(QStringLiteral("jah"));
    c.post();
    // One post gives one signal.
    EXPECT_EQ(changes, 1);

    // A second connection to the same database.
    OtherWorkstation other(surveyDesignDatabase().params(), 3, 2);
    data::SqlStatement q(other.module->IBTransaction1());
    q.setSql(QStringLiteral("select KYSITLUSTEHTUD, KPLANKUUP from KYSITLKL where KYSITLUSID = 10 and KLIKOOD = 1"));
    q.exec();
    // The post committed at once, so the other connection reads the new values.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Y"));
    EXPECT_EQ(q.value(1).toDate(), QDate(2027, 2, 1));
    // The other workstation may change it now: no lock is held.
    data::SqlStatement u(other.module->IBTransaction1());
    u.setSql(QStringLiteral("update KYSITLKL set KYSITLUSTEHTUD = 'N' where KYSITLUSID = 10 and KLIKOOD = 1"));
    // The update goes through at once because no lock is held. It is rolled back so the row stays
    // as posted.
    EXPECT_NO_THROW(u.exec());
    other.module->IBTransaction1().rollbackRetaining();
}

TEST_F(SurveyDesignFixture, SavingAQuestionSavesItsOptionAndTheLookupsFollow)
{
    surveys->OpenQuestions();
    // The question lookup is opened separately, to check that it follows the edit.
    surveys->taKysimusedL()->open();
    DataSet &q = *surveys->taKysimused();
    q.append();
    q.field(QStringLiteral("KYSIMUS")).setText(QStringLiteral("Lemmikloom?"));
    // Type 5 is a one-option question.
    q.field(QStringLiteral("KVASTUSTYYP")).setValue(5);
    q.post();
    DataSet &o = *surveys->taKysVastusVar();
    // The option is appended but not posted.
    o.append();
    o.field(QStringLiteral("KVASTUSVARIANT")).setText(QStringLiteral("Kass"));
    q.edit();
    q.field(QStringLiteral("KYSIMUS")).setText(QStringLiteral("Lemmikloom ?"));
    // Posting the question also saves the pending option, so exactly one option row exists.
    q.post();
    const int id = surveys->taKysimused()->field(QStringLiteral("KYSIMUSID")).asInt();
    EXPECT_EQ(count(QStringLiteral("select count(*) from KYSVVAR where KYSIMUSID = %1").arg(id)), 1);
    // The type shows as its text.
    EXPECT_EQ(q.field(QStringLiteral("KVASTUSTYYP")).text(), QStringLiteral("Variantidest üks"));
    // The lookup finds the new question with its edited text.
    EXPECT_TRUE(surveys->taKysimusedL()->locate(QStringLiteral("KYSIMUSID"), id));
    EXPECT_EQ(surveys->taKysimusedL()->field(QStringLiteral("KYSIMUS")).asString(), QStringLiteral("Lemmikloom ?"));
}
