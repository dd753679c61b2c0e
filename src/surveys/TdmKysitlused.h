#pragma once

#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>

#include "offers/AddClients.h"

namespace data {
class DataSet;
class DataSource;
class TData1;
struct ClientListState;
} // namespace data

namespace surveys {

// The survey design: the questions with their answer options, the surveys with their questions
// and the clients to be interviewed, the look-up lists the other survey windows pick from, and the
// rules of all of them. Questions and surveys change at level 3 and above only; below it a survey
// may be started but not changed or filled. Every change is committed at once, and nothing that
// answers refer to is deleted.
class TdmKysitlused : public QObject
{
    Q_OBJECT

public:
    explicit TdmKysitlused(data::TData1 &data, QObject *parent = nullptr);
    ~TdmKysitlused() override;

    data::TData1 &data() const { return m_data; }

    data::DataSet *taKysimused() const { return m_questions.get(); }
    data::DataSet *taKysVastusVar() const { return m_options.get(); }
    data::DataSet *taKysitlused() const { return m_surveys.get(); }
    data::DataSet *taKysitlusKysimus() const { return m_surveyQuestions.get(); }
    data::DataSet *taKysitlusKlient() const { return m_surveyClients.get(); }
    data::DataSet *taKysimusedL() const { return m_questionsL.get(); }
    data::DataSet *taKysVastusVarL() const { return m_optionsL.get(); }
    data::DataSet *taKysVastusVarLL() const { return m_allOptionsL.get(); }
    data::DataSet *taKysitlusedL() const { return m_surveysL.get(); }
    data::DataSource *dsKysimused() const { return m_questionsSource.get(); }
    data::DataSource *dsKysVastusVar() const { return m_optionsSource.get(); }
    data::DataSource *dsKysitlused() const { return m_surveysSource.get(); }
    data::DataSource *dsKysitlusKysimus() const { return m_surveyQuestionsSource.get(); }
    data::DataSource *dsKysitlusKlient() const { return m_surveyClientsSource.get(); }
    data::DataSource *dsKysimusedL() const { return m_questionsLSource.get(); }

    // "Küsimused", translated: the title of the rules' messages.
    static QString Caption();
    // "Küsitlused", translated: the title of adding clients.
    static QString SurveysCaption();

    // Opens the questions with their options; the surveys with their questions, clients and the
    // questions look-up.
    void OpenQuestions();
    void OpenSurveys();
    void CloseQuestions();
    void CloseSurveys();
    int SurveyId() const;
    bool LocateSurvey(int surveyId);
    bool LocateQuestion(int questionId);

    // Refuses (a box, then data::Abort) below level 3.
    void CheckLevel() const;

    // Adds the chosen clients to the current survey (a survey being edited is saved first); the
    // number added, or -1 when nothing ran. Choice Given with a code adds that one client.
    int AddClientsToSurvey(const offers::AddClientsRequest &request, const data::ClientListState &clientList);
    // Adds the question to the current survey unless it is there already. True in either case;
    // false without a survey. A refusal is said and thrown as data::Abort.
    bool AddQuestionToSurvey(int questionId);

    // What an answer to a question may be: its type, whether it is chosen from a list (types 1, 5
    // and 6), the KVASTUS column that holds it, and for a list the values stored with the texts
    // shown ("1"/"0" as "Jah"/"Ei"; option ids and texts in the options' order).
    struct Choices
    {
        int type = -1;
        bool fromList = false;
        QString column;
        QStringList values;
        QStringList texts;
    };
    // False when the question does not exist.
    bool AnswerChoices(int questionId, Choices &choices) const;
    static QString TypeText(int type);
    static QString AnswerColumn(int type);

signals:
    // A survey's questions changed: the interview's question list is read again. Each change is
    // also told to every module of the run through SurveyChanges.
    void surveyQuestionsChanged();
    // A survey's client list changed (rows added, deleted or their date or flag changed).
    void surveyClientsChanged();

private:
    void setUpQuestions();
    void setUpOptions();
    void setUpSurveys();
    void setUpSurveyQuestions();
    void setUpSurveyClients();
    void setUpLookups();
    void detailRule(data::DataSet &detail);
    void commit(data::DataSet &changed);
    void reread(data::DataSet *list, const QString &key);
    void refuseWhenAnswered(const QString &condition, const QVariantList &values, const char *message) const;

    data::TData1 &m_data;
    std::unique_ptr<data::DataSet> m_questions;
    std::unique_ptr<data::DataSet> m_options;
    std::unique_ptr<data::DataSet> m_surveys;
    std::unique_ptr<data::DataSet> m_surveyQuestions;
    std::unique_ptr<data::DataSet> m_surveyClients;
    std::unique_ptr<data::DataSet> m_questionsL;
    std::unique_ptr<data::DataSet> m_optionsL;
    std::unique_ptr<data::DataSet> m_allOptionsL;
    std::unique_ptr<data::DataSet> m_surveysL;
    std::unique_ptr<data::DataSource> m_questionsSource;
    std::unique_ptr<data::DataSource> m_optionsSource;
    std::unique_ptr<data::DataSource> m_surveysSource;
    std::unique_ptr<data::DataSource> m_surveyQuestionsSource;
    std::unique_ptr<data::DataSource> m_surveyClientsSource;
    std::unique_ptr<data::DataSource> m_questionsLSource;
};

} // namespace surveys
