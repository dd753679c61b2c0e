#pragma once

#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace data {
class DataSet;
class DataSource;
class TData1;
} // namespace data

namespace surveys {

// Interviewing: the open assignments (a survey and a client), and for the current one the survey's
// questions with this client's answers. Every answer, every date and every "done" is written and
// committed at once, so that a dropped call or program loses nothing and holds no lock.
class TdmKysitlemine : public QObject
{
    Q_OBJECT

public:
    explicit TdmKysitlemine(data::TData1 &data, QObject *parent = nullptr);
    ~TdmKysitlemine() override;

    data::TData1 &data() const { return m_data; }
    data::DataSet *taKlientKysimine() const { return m_assignments.get(); }
    data::DataSet *taKysKlientKysimus() const { return m_questions.get(); }
    data::DataSource *dsKlientKysimine() const { return m_assignmentsSource.get(); }
    data::DataSource *dsKysKlientKysimus() const { return m_questionsSource.get(); }

    void Open();
    void Close();

    // The current question: its id (0 without one), type, and what it may be answered with.
    int QuestionId() const;
    int QuestionType() const;
    QString QuestionText() const;
    struct Choices
    {
        QStringList values; // stored values behind the shown texts
        QStringList texts;
    };
    // The list a choice question is answered from ("1"/"0" for yes/no, the options by their text).
    Choices AnswerChoices() const;
    // The current answer as its box shows it: the stored value for a choice, the text otherwise.
    QString CurrentAnswer() const;
    QString CurrentExplanation() const;

    // Saves the answer to the current question (the value behind a chosen item, or the typed text)
    // with its explanation. An empty answer is refused with "Vastus väärtustamata !"; text that does
    // not read as the question's type is refused with why; either way the stored answer stays.
    bool SaveAnswer(const QString &answer, const QString &explanation);
    // Deletes the answer on the current row.
    bool DeleteAnswer();
    // Marks the current assignment done (or not), the session's agent as its interviewer.
    void SetDone(bool done);

    // The client of the current assignment as the agent needs it on the call.
    struct Client
    {
        int code = 0;
        QString name;
        QString person;
        QString phone;
    };
    Client CurrentClient() const;

signals:
    void questionChanged();

private:
    void checkOwnClient() const;
    void rereadQuestions(int questionId, int optionId);

    data::TData1 &m_data;
    std::unique_ptr<data::DataSet> m_assignments;
    std::unique_ptr<data::DataSet> m_questions;
    std::unique_ptr<data::DataSource> m_assignmentsSource;
    std::unique_ptr<data::DataSource> m_questionsSource;
};

} // namespace surveys
