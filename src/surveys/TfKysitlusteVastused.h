/*
 * Declares the filter overrides that TfDataListForm1 calls, panelValues, and getters named after
 * the controls' object names. The constructor creates the combos and buttons with the filter panel
 * as parent. The module is held by unique_ptr and stays null when the window was made without
 * data. m_answerType holds the chosen question's answer type, and -1 when there is none.
 */
#pragma once

#include <memory>

#include "surveys/TdmVastused.h"
#include "ui/TfDataListForm1.h"

class QComboBox;
class QToolButton;
class TDynFilterDBCombo;
class TEditBtn;

// "Küsitluste vastused": the stored answers one per row, narrowed by survey, question and answer,
// client, answer date and agent; printed and exported as a list.
class TfKysitlusteVastused : public TfDataListForm1
{
    Q_OBJECT

public:
    explicit TfKysitlusteVastused(const WindowContext &context, QWidget *parent = nullptr);
    ~TfKysitlusteVastused() override;

    QString ApplyFilter() override;
    void ApplyWithoutFilter() override;
    QString FilterDescription() override;
    surveys::TdmVastused::ListFilter panelValues() const;
    // Null when the window was built without data.
    surveys::TdmVastused *module() const { return m_module.get(); }

    void ShowClient();

    TDynFilterDBCombo *dfdbcKysitlus() const { return m_survey; }
    TDynFilterDBCombo *dfdbcKliKood() const { return m_client; }
    QComboBox *cbKuupVordlusTehe() const { return m_dateOp; }
    TEditBtn *dfeJKontaktKuup() const { return m_date; }
    TDynFilterDBCombo *dfdbcAgentKood() const { return m_agent; }
    TDynFilterDBCombo *dfcbKysimus1() const { return m_question; }
    QComboBox *cbVastusVordlusTehe1() const { return m_answerOp; }
    QComboBox *dfcbKysVastus1() const { return m_answer; }

private:
    void questionChanged();
    void restorePanel();

    std::unique_ptr<surveys::TdmVastused> m_module;
    TDynFilterDBCombo *m_survey;
    TDynFilterDBCombo *m_client;
    QToolButton *m_selectClient;
    QComboBox *m_dateOp;
    TEditBtn *m_date;
    TDynFilterDBCombo *m_agent;
    TDynFilterDBCombo *m_question;
    QToolButton *m_selectQuestion;
    QComboBox *m_answerOp;
    QComboBox *m_answer;
    int m_answerType = -1;
};
