#pragma once

class QLayout;

#include <memory>

#include "reports/TfKoondAru01.h"
#include "surveys/TdmVastused.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TDynFilterDBCombo;

// "Küsitluste vastuste koond": the clients whose answers meet up to three conditions, or the answers
// of one question counted per answer; the counts drawn as bars (a yes/no question as a pie).
class TfKysVastusKoond : public TfKoondAru01
{
    Q_OBJECT

public:
    explicit TfKysVastusKoond(const WindowContext &context, QWidget *parent = nullptr);
    ~TfKysVastusKoond() override;

    TDynFilterDBCombo *dfdbcKysitlus() const { return m_survey; }
    TDynFilterDBCombo *dfcbKysimus(int row) const { return m_questions[row]; }
    QComboBox *cbVastusVordlusTehe(int row) const { return m_ops[row]; }
    QComboBox *dfcbKysVastus(int row) const { return m_answers[row]; }
    QPushButton *bSelKysimus(int row) const { return m_pick[row]; }
    QRadioButton *rbKliendid() const { return m_clients; }
    QRadioButton *rbVastusteArv() const { return m_counts; }
    QLabel *lblKokku() const { return m_total; }
    QAction *showClientAction() const { return m_showClient; }
    surveys::TdmVastused *module() const { return m_module.get(); }

    surveys::TdmVastused::SummaryRequest request() const;
    void ShowClient();

protected:
    void Compute() override;
    void DrawChart() override;
    // The answers name clients: a copy leaves the program only at level 3.
    int exportLevel() const override { return 3; }

private:
    // A survey's done and open interviews of each agent, below the answers' chart.
    void drawProgress(QLayout *layout);
    void questionChanged(int row);
    void modeChanged();

    std::unique_ptr<surveys::TdmVastused> m_module;
    TDynFilterDBCombo *m_survey;
    TDynFilterDBCombo *m_questions[3];
    QComboBox *m_ops[3];
    QComboBox *m_answers[3];
    QPushButton *m_pick[3];
    QRadioButton *m_clients;
    QRadioButton *m_counts;
    QLabel *m_total;
    QAction *m_showClient;
    surveys::TdmVastused::SummaryStatement m_last;
};
