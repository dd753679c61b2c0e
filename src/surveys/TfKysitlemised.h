#pragma once

#include <memory>

#include "ui/TfLk2FilterVorm1.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TDBGrid;
class TDynFilterComboBox;
class TDynFilterDBCombo;
class TEditBtn;

namespace data {
class DataSet;
}
namespace surveys {
class TdmKysitlemine;
}

// "Küsitlemised": the agent's open interviews and, for the one taken, the survey's questions asked
// one after another with the client on the line. Everything goes by keyboard: Enter saves an answer
// and goes on to the next question, Page Down and Page Up (or Alt+Shift+> and Alt+Shift+<) move
// between questions, Esc takes back what was typed, Ctrl+Del deletes the answer, F9 ends the
// interview.
class TfKysitlemised : public TfLk2FilterVorm1
{
    Q_OBJECT

public:
    explicit TfKysitlemised(const WindowContext &context, QWidget *parent = nullptr);
    ~TfKysitlemised() override;

    surveys::TdmKysitlemine *module() const { return m_module.get(); }
    QString ApplyFilter() override;

    // The commands.
    bool SaveAnswer();
    void CancelAnswer();
    void DeleteAnswer();
    void NextQuestion();
    void PriorQuestion();
    void FinishInterview();
    void ShowClient();
    void Dial();

    QComboBox *cbKysVastus() const { return m_choice; }
    QLineEdit *edKysVastus() const { return m_text; }
    QLineEdit *edKysVastusSelgitus() const { return m_explanation; }
    QLabel *lblKysimus() const { return m_question; }
    QLabel *lblKlient() const { return m_client; }
    TDBGrid *KysimusedGrid() const { return m_questions; }
    TDynFilterDBCombo *dfdbcKysitlus() const { return m_survey; }
    TDynFilterDBCombo *dfdbcKliKood() const { return m_clientFilter; }
    TDynFilterDBCombo *dfdbcAgentKood() const { return m_agent; }
    TDynFilterComboBox *dfcbKysitlusTehtud() const { return m_done; }
    QComboBox *cbKuupVordlusTehe() const { return m_dateOp; }
    TEditBtn *dfeJKontaktKuup() const { return m_date; }
    // The answer typed or chosen and not yet saved.
    bool answerChanged() const { return m_changed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRecord();
    void loadQuestion();
    void showAssignment();
    QString typedAnswer() const;
    // An answer typed and not saved: saved, dropped or kept on asking. False: stay where we are.
    bool settleAnswer();
    void moveQuestion(int step);
    void restoreFilter();

    std::unique_ptr<surveys::TdmKysitlemine> m_module;
    std::unique_ptr<data::DataSet> m_surveys;
    TDynFilterDBCombo *m_survey = nullptr;
    TDynFilterDBCombo *m_clientFilter = nullptr;
    QComboBox *m_dateOp = nullptr;
    TEditBtn *m_date = nullptr;
    TDynFilterDBCombo *m_agent = nullptr;
    TDynFilterComboBox *m_done = nullptr;
    QLabel *m_surveyInfo = nullptr;
    QLabel *m_client = nullptr;
    QLabel *m_question = nullptr;
    QStackedWidget *m_answer = nullptr;
    QComboBox *m_choice = nullptr;
    QLineEdit *m_text = nullptr;
    QLineEdit *m_explanation = nullptr;
    TDBGrid *m_questions = nullptr;
    QPushButton *m_dial = nullptr;
    bool m_changed = false;
    bool m_loading = false;
};
