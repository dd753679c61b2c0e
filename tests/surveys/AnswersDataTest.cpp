// The answers list and the answer summary on a real database: every count and client set below
// is worked out by hand from the answers that AnswersDatabase writes.

#include <QMap>

#include "AnswersFixture.h"
#include "data/DataError.h"
#include "surveys/TdmVastused.h"

using surveys::TdmVastused;

namespace {

class AnswersDataTest : public AnswersFixture
{
protected:
    void SetUp() override
    {
        AnswersFixture::SetUp();
        connect();
        answers = std::make_unique<TdmVastused>(*module);
    }
    void TearDown() override
    {
        answers.reset();
        AnswersFixture::TearDown();
    }
    static TdmVastused::Condition cond(int question, const QString &op = QStringLiteral("="),
                                       const QString &value = QString())
    {
        TdmVastused::Condition c;
        c.questionId = question;
        c.questionText = QStringLiteral("K%1").arg(question);
        c.op = op;
        c.value = value;
        return c;
    }
    // The clients of the clients mode, and the total it reports.
    QList<int> clients(TdmVastused::SummaryRequest r, qint64 *total = nullptr)
    {
        r.clients = true;
        data::DataSet result(module->IBTransaction1(), QStringLiteral("qKoondAru"));
        const qint64 n = TdmVastused::OpenSummary(result, answers->BuildSummary(r));
        if (total)
            *total = n;
        return column(result, "KLIKOOD");
    }
    // The counts of the number of answers mode by the answer as shown, and their total.
    QMap<QString, qint64> counts(TdmVastused::SummaryRequest r, qint64 *total = nullptr)
    {
        r.clients = false;
        data::DataSet result(module->IBTransaction1(), QStringLiteral("qKoondAru"));
        const qint64 n = TdmVastused::OpenSummary(result, answers->BuildSummary(r));
        if (total)
            *total = n;
        QMap<QString, qint64> byAnswer;
        const int shown = result.field(QStringLiteral("TEXTVASTUS")).index();
        const int count = result.field(QStringLiteral("VASTUSTEARV")).index();
        for (int row = 0; row < result.fetchedCount(); ++row)
            byAnswer[result.textAt(row, shown)] += result.valueAt(row, count).toLongLong();
        return byAnswer;
    }
    QList<int> listClients(const TdmVastused::ListFilter &f)
    {
        answers->ApplyListFilter(f);
        return column(*answers->taKysKliVastus(), "KLIKOOD");
    }

    std::unique_ptr<TdmVastused> answers;
};

TEST_F(AnswersDataTest, CountsPerAnswerWithAndWithoutSurvey)
{
    TdmVastused::SummaryRequest r;
    r.rows[0] = cond(5);
    qint64 total = 0;
    using Counts = QMap<QString, qint64>;
    EXPECT_EQ(counts(r, &total), (Counts{{"Alfa", 3}, {"Beeta", 3}, {"Gamma", 1}}));
    EXPECT_EQ(total, 7);
    r.surveyId = 2;
    EXPECT_EQ(counts(r, &total), (Counts{{"Alfa", 1}, {"Beeta", 2}}));
    EXPECT_EQ(total, 3);

    // Yes and no by their words; in the count mode the value and the other rows are not used.
    r.surveyId = 0;
    r.rows[0] = cond(1, QStringLiteral("="), QStringLiteral("1"));
    r.rows[1] = cond(5);
    EXPECT_EQ(counts(r, &total), (Counts{{"Jah", 5}, {"Ei", 2}}));
    EXPECT_EQ(total, 7);
    EXPECT_EQ(TdmVastused::TotalText(false, total), QStringLiteral("Vastuste koguarv: 7"));
}

TEST_F(AnswersDataTest, AnswerWhoseOptionIsGoneStillCounts)
{
    TdmVastused::SummaryRequest r;
    r.surveyId = 1;
    r.rows[0] = cond(6);
    qint64 total = 0;
    const QMap<QString, qint64> c = counts(r, &total);
    EXPECT_EQ(c.value(QStringLiteral("Aknad")), 2);
    EXPECT_EQ(c.value(QStringLiteral("Uksed")), 3);
    EXPECT_EQ(c.value(QStringLiteral("Katused")), 1);
    EXPECT_EQ(c.value(QStringLiteral("(määramata)")), 1);
    // Every one of the seven stored answers, the one of the deleted option too.
    EXPECT_EQ(total, 7);
}

TEST_F(AnswersDataTest, ClientsOfOneTwoAndThreeConditions)
{
    TdmVastused::SummaryRequest r;
    qint64 total = 0;
    r.rows[0] = cond(1, QStringLiteral("="), QStringLiteral("1"));
    EXPECT_EQ(clients(r, &total), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(total, 4);
    EXPECT_EQ(TdmVastused::TotalText(true, total), QStringLiteral("Klientide arv: 4"));
    r.surveyId = 1;
    EXPECT_EQ(clients(r), (QList<int>{1, 3, 4}));
    r.surveyId = 2;
    EXPECT_EQ(clients(r), (QList<int>{2, 3}));

    // Yes to question 1 and any answer to question 2.
    r.rows[1] = cond(2);
    r.surveyId = 0;
    EXPECT_EQ(clients(r), (QList<int>{1, 2, 3}));
    r.surveyId = 1;
    EXPECT_EQ(clients(r), (QList<int>{1, 3}));

    // Three: yes, "Alfa", and a turnover of at least one and a half typed with a comma.
    r.rows[1] = cond(5, QStringLiteral("="), QStringLiteral("51"));
    r.rows[2] = cond(3, QStringLiteral(">="), QStringLiteral("1,5"));
    r.surveyId = 0;
    EXPECT_EQ(clients(r, &total), (QList<int>{1}));
    EXPECT_EQ(total, 1);
    r.rows[2] = cond(3, QStringLiteral(">"), QStringLiteral("1.5"));
    EXPECT_EQ(clients(r), (QList<int>{}));
    // "No" and "Beeta" and any staff count: both of two surveys, only client 2 within "Kevad".
    r.rows[0] = cond(1, QStringLiteral("="), QStringLiteral("0"));
    r.rows[1] = cond(5, QStringLiteral("="), QStringLiteral("52"));
    r.rows[2] = cond(2);
    EXPECT_EQ(clients(r), (QList<int>{1, 2}));
    r.surveyId = 1;
    EXPECT_EQ(clients(r), (QList<int>{2}));
    r.surveyId = 2;
    EXPECT_EQ(clients(r), (QList<int>{}));
}

TEST_F(AnswersDataTest, ClientWithSeveralOptionsAppearsOnce)
{
    TdmVastused::SummaryRequest r;
    r.rows[0] = cond(6);
    qint64 total = 0;
    EXPECT_EQ(clients(r, &total), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(total, 4);
    r.rows[0] = cond(6, QStringLiteral("<>"), QStringLiteral("63"));
    // Client 3 chose three options, two of them not "Katused"; client 4's only option is gone.
    EXPECT_EQ(clients(r), (QList<int>{1, 2, 3, 4}));
    r.rows[0] = cond(6, QStringLiteral("="), QStringLiteral("62"));
    r.rows[1] = cond(6, QStringLiteral("="), QStringLiteral("61"));
    EXPECT_EQ(clients(r, &total), (QList<int>{1, 3}));
    EXPECT_EQ(total, 2);
}

TEST_F(AnswersDataTest, OnlyTheThirdRowActsAsTheFirstCondition)
{
    TdmVastused::SummaryRequest r;
    r.rows[2] = cond(5, QStringLiteral("="), QStringLiteral("51"));
    EXPECT_EQ(clients(r), (QList<int>{1, 3}));
    qint64 total = 0;
    counts(r, &total);
    EXPECT_EQ(total, 7);
    // No question at all: nothing to run.
    EXPECT_TRUE(answers->BuildSummary(TdmVastused::SummaryRequest{}).sql.isEmpty());
}

TEST_F(AnswersDataTest, TypedValuesAreReadByTheQuestionsType)
{
    TdmVastused::SummaryRequest r;
    r.rows[0] = cond(4, QStringLiteral("="), QStringLiteral("1/2/2024"));
    EXPECT_EQ(clients(r), (QList<int>{1}));
    r.rows[0] = cond(4, QStringLiteral("<"), QStringLiteral("1-2-2024"));
    EXPECT_EQ(clients(r), (QList<int>{2}));
    r.rows[0] = cond(3, QStringLiteral("="), QStringLiteral("1 000,25"));
    EXPECT_EQ(clients(r), (QList<int>{2}));
    r.rows[0] = cond(7, QStringLiteral("="), QStringLiteral("Hea klient"));
    EXPECT_EQ(clients(r), (QList<int>{2}));
    // Whole numbers only, real dates only.
    r.clients = true;
    r.rows[0] = cond(2, QStringLiteral("="), QStringLiteral("1,5"));
    EXPECT_THROW(answers->BuildSummary(r), data::DataError);
    r.rows[0] = cond(4, QStringLiteral("="), QStringLiteral("31.02.2024"));
    EXPECT_THROW(answers->BuildSummary(r), data::DataError);
}

TEST_F(AnswersDataTest, InjectedOperatorIsRefused)
{
    TdmVastused::SummaryRequest r;
    r.clients = true;
    r.rows[0] = cond(2, QStringLiteral("= 1 OR 1=1 --"), QStringLiteral("15"));
    EXPECT_THROW(answers->BuildSummary(r), data::DataError);
    // A text value with apostrophes and SQL in it is only ever a value.
    r.rows[0] = cond(7, QStringLiteral("="), QStringLiteral("x' OR 1=1 --"));
    EXPECT_EQ(clients(r), (QList<int>{}));

    TdmVastused::ListFilter f;
    f.questionId = QStringLiteral("2");
    f.answer = QStringLiteral("15");
    EXPECT_EQ(listClients(f), (QList<int>{1, 3}));
    f.answerOperator = QStringLiteral("= 1 OR 1=1 --");
    EXPECT_THROW(answers->ApplyListFilter(f), data::DataError);
    // The list stays as it was.
    EXPECT_EQ(column(*answers->taKysKliVastus(), "KLIKOOD"), (QList<int>{1, 3}));
    f.answerOperator = QStringLiteral("=");
    f.dateOperator = QStringLiteral("<= 0 OR 1=1");
    f.date = QStringLiteral("01.01.2030");
    EXPECT_THROW(answers->ApplyListFilter(f), data::DataError);
}

TEST_F(AnswersDataTest, AnswersListFilters)
{
    TdmVastused::ListFilter f;
    EXPECT_EQ(listClients(f).size(), 30);
    f.questionId = QStringLiteral("7");
    f.answerOperator = QStringLiteral("sisaldab");
    f.answer = QStringLiteral("O'Brien");
    EXPECT_EQ(listClients(f), (QList<int>{1}));
    EXPECT_EQ(answers->taKysKliVastus()->field(QStringLiteral("VASTUS")).asString(),
              QStringLiteral("Rääkisin O'Brieniga"));
    f.answerOperator = QStringLiteral("algab");
    f.answer = QStringLiteral("Hea");
    EXPECT_EQ(listClients(f), (QList<int>{2}));

    // Numbers and dates as people type them.
    f.questionId = QStringLiteral("3");
    f.answerOperator = QStringLiteral("=");
    f.answer = QStringLiteral("1,5");
    EXPECT_EQ(listClients(f), (QList<int>{1}));
    f.questionId = QStringLiteral("4");
    f.answer = QStringLiteral("2/1/2024");
    EXPECT_EQ(listClients(f), (QList<int>{2}));
    EXPECT_EQ(answers->taKysKliVastus()->field(QStringLiteral("VASTUS")).asString(), QStringLiteral("02.01.2024"));
    f.questionId = QStringLiteral("2");
    f.answer = QStringLiteral("1,5");
    EXPECT_THROW(answers->ApplyListFilter(f), data::DataError);

    // Options shown by their text, yes/no by its word.
    f = TdmVastused::ListFilter{};
    f.surveyId = QStringLiteral("2");
    f.questionId = QStringLiteral("5");
    EXPECT_EQ(listClients(f), (QList<int>{1, 2, 3}));
    data::DataSet &a = *answers->taKysKliVastus();
    QStringList shown;
    for (a.first(); !a.eof(); a.next())
        shown << a.field(QStringLiteral("VASTUS")).asString();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Alfa", "Beeta", "Beeta"}));
    f.questionId = QStringLiteral("1");
    f.answer = QStringLiteral("0");
    EXPECT_EQ(listClients(f), (QList<int>{1}));
    EXPECT_EQ(a.field(QStringLiteral("VASTUS")).asString(), QStringLiteral("Ei"));

    // Client, agent (the client's agent) and the answer date; undated answers count as early.
    f = TdmVastused::ListFilter{};
    f.clientCode = QStringLiteral("4");
    EXPECT_EQ(listClients(f), (QList<int>{4, 4, 4}));
    f = TdmVastused::ListFilter{};
    f.agentCode = QStringLiteral("3");
    EXPECT_EQ(listClients(f).size(), 6 + 3 + 2);
    f = TdmVastused::ListFilter{};
    f.dateOperator = QStringLiteral("<");
    f.date = QStringLiteral("11.04.2024");
    EXPECT_EQ(listClients(f), (QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3}));
    f.dateOperator = QStringLiteral(">=");
    f.date = QStringLiteral("1.10.2024");
    EXPECT_EQ(listClients(f), (QList<int>{1, 1, 2, 2, 3, 3}));
    f.dateOperator = QStringLiteral("==");
    f.date = QStringLiteral("20-4-2024");
    EXPECT_EQ(listClients(f), (QList<int>{4, 4, 4}));
}

TEST_F(AnswersDataTest, DescriptionOfTheListFilter)
{
    TdmVastused::ListFilter f;
    f.surveyId = QStringLiteral("1");
    f.surveyName = QStringLiteral("Kevad");
    f.questionId = QStringLiteral("5");
    f.questionText = QStringLiteral("Peamine tarnija");
    f.answer = QStringLiteral("51");
    f.answerShown = QStringLiteral("Alfa");
    f.date = QStringLiteral("01.05.2024");
    f.agentCode = QStringLiteral("7");
    f.agentName = QStringLiteral("Jaan Juurikas");
    EXPECT_EQ(TdmVastused::ListDescription(f),
              QStringLiteral("Küsitlus: 'Kevad' & Küsimus: 'Peamine tarnija' & Vastus = 'Alfa' & Kuupäev<='01.05.2024' "
                             "& Agent: 'Jaan Juurikas'"));
}

} // namespace

// The own agent's condition, preset at log-in, narrows the answers list to the agent's clients.
class AnswersPresetTest : public AnswersFixture
{
};

TEST_F(AnswersPresetTest, OwnAgentPresetFiltersTheAnswersList)
{
    session.DefaultAgentFilter = true;
    connect();
    TdmVastused answers(*module);
    data::DataSet &list = *answers.taKysKliVastus();
    list.open();
    // Clients 1 and 2 are Jaan's: client 1 has 8 + 2 answers, client 2 has 7 + 2.
    EXPECT_EQ(column(list, "KLIKOOD").size(), 19);
    EXPECT_EQ(answers.RegisteredListFilter().agentCode, QStringLiteral("7"));
    for (int k : column(list, "KLIKOOD"))
        EXPECT_TRUE(k == 1 || k == 2) << k;
    // Without the preset every answer is there.
    answers.ApplyListFilter(TdmVastused::ListFilter{});
    EXPECT_EQ(column(list, "KLIKOOD").size(), 30);
}
