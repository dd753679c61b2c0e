#pragma once

#include <memory>

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace data {
class DataSet;
class TData1;
} // namespace data

namespace surveys {

// What a question is answered with: its type, its KVASTUS column and, for the types answered from
// a list, the stored values and the texts shown for them.
struct AnswerChoiceList
{
    int type = -1;
    bool fromList = false;
    QString column;
    QStringList values;
    QStringList texts;
};

// The answers as they are read: the answers list with its filter, the look-ups of its pickers and
// the answer summary's statement. Typed values never reach a statement as text: they are read by
// the question's type and bound as parameters.
class TdmVastused : public QObject
{
    Q_OBJECT

public:
    explicit TdmVastused(data::TData1 &data, QObject *parent = nullptr);
    ~TdmVastused() override;

    data::TData1 &data() const { return m_data; }
    data::DataSet *taKysKliVastus() const { return m_answers.get(); }
    data::DataSet *taKysitlusedL() const { return m_surveys.get(); }
    data::DataSet *taKysimusedL() const { return m_questions.get(); }

    // False when the question does not exist.
    bool AnswerChoices(int questionId, AnswerChoiceList &choices) const;

    // The answers list's panel as values: codes and the names shown beside them.
    struct ListFilter
    {
        QString agentCode, agentName;
        QString surveyId, surveyName;
        QString clientCode, clientName;
        QString dateOperator = QStringLiteral("<=");
        QString date;
        QString questionId, questionText;
        QString answerOperator = QStringLiteral("=");
        QString answer;      // the typed text, or the value behind the chosen item
        QString answerShown; // as the answer box shows it
    };
    // Narrows the answers list; a refused operator or an answer that does not read as the question's
    // type throws data::DataError and leaves the list as it was. Returns the conditions joined.
    QString ApplyListFilter(const ListFilter &filter);
    // The panel as the session's conditions left it.
    ListFilter RegisteredListFilter() const;
    // The filter in words: the subtitle of the printed list.
    static QString ListDescription(const ListFilter &filter);

    // The summary: up to three question and answer conditions, in the clients mode or counting the
    // answers of the first question.
    struct Condition
    {
        int questionId = 0;
        QString questionText;
        QString op = QStringLiteral("=");
        QString value; // typed text or the value behind the chosen item; empty: any answer
        QString shown;
    };
    struct SummaryRequest
    {
        bool clients = false;
        int surveyId = 0;
        QString surveyName;
        Condition rows[3];
    };
    struct SummaryStatement
    {
        QString sql; // empty: no question chosen, nothing to run
        QVector<QPair<QString, QVariant>> params;
        QString title;
        QString subtitle;
        int type = -1; // the first condition's answer type
        bool clients = false;
    };
    // Throws data::DataError for a refused operator or an unreadable value.
    SummaryStatement BuildSummary(const SummaryRequest &request) const;
    // Opens the statement in the result and adds up its total: the answers counted, or the clients.
    static qint64 OpenSummary(data::DataSet &result, const SummaryStatement &statement);
    // "Vastuste koguarv: 12" or "Klientide arv: 3".
    static QString TotalText(bool clients, qint64 total);
    // The statement with its parameters written in as the program writes them (for comparisons).
    static QString WithValues(const SummaryStatement &statement);

    // "Küsimuse valik" over the questions of the surveys: with a survey given, its questions until
    // "&Näita kõiki" is ticked. On OK `questionId` holds the chosen question and `surveyId` its survey.
    bool PickQuestion(int forSurvey, const QString &currentQuestion, QString &questionId, QString &surveyId);

    // How far a survey has got: the done and the open interviews of each client's responsible agent.
    struct AgentProgress
    {
        QString agent;
        qint64 done = 0;
        qint64 open = 0;
    };
    QList<AgentProgress> SurveyProgress(int surveyId) const;

private:
    void setUpAnswers();
    void loadOptions() const;
    QVariant readValue(int type, const QString &typed) const;

    data::TData1 &m_data;
    std::unique_ptr<data::DataSet> m_answers;
    std::unique_ptr<data::DataSet> m_surveys;
    std::unique_ptr<data::DataSet> m_questions;
    std::unique_ptr<data::DataSet> m_surveyQuestions;
    // Option texts by option id, read once and again after a miss.
    mutable QHash<int, QString> m_options;
    mutable bool m_optionsRead = false;
};

} // namespace surveys
