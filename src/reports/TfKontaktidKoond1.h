#pragma once

#include "TfKoondAru01.h"
#include "reports/ContactSummary.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class TDynFilterDBCombo;
class TEditBtn;

// "Kontaktide koond": the contacts of a period counted by up to four columns, with subtotals, or
// listed one by one; drawn as bars (a line over the days) on the chart page.
class TfKontaktidKoond1 : public TfKoondAru01
{
    Q_OBJECT

public:
    explicit TfKontaktidKoond1(const WindowContext &context, QWidget *parent = nullptr);

    TEditBtn *edPerAlgus() const { return m_from; }
    TEditBtn *edPerLopp() const { return m_to; }
    TDynFilterDBCombo *dblAgentKood() const { return m_agent; }
    TDynFilterDBCombo *dblKontaktLiik() const { return m_type; }
    TDynFilterDBCombo *dblKliKood() const { return m_client; }
    TDynFilterDBCombo *dblProjekt() const { return m_project; }
    QCheckBox *cbAinultToimunudKontaktid() const { return m_performed; }
    QComboBox *cbVeerg(int level) const { return m_levels[level]; }
    QCheckBox *cbGrupeeri(int level) const { return m_subtotals[level]; }
    QCheckBox *cbNaitaDetaile() const { return m_details; }
    QCheckBox *cbLoppSumma() const { return m_grandTotal; }

    // The parameters as the panel holds them (the period read from its edits).
    reports::ContactSummary::Parameters parameters() const;

protected:
    void Compute() override;
    void DrawChart() override;

private:
    TEditBtn *m_from;
    TEditBtn *m_to;
    TDynFilterDBCombo *m_agent;
    TDynFilterDBCombo *m_type;
    TDynFilterDBCombo *m_client;
    TDynFilterDBCombo *m_project;
    QPushButton *m_pickClient;
    QCheckBox *m_performed;
    QComboBox *m_levels[4];
    QCheckBox *m_subtotals[4];
    QCheckBox *m_details;
    QCheckBox *m_grandTotal;
    reports::ContactSummary::Column m_chartLevels[2] = {};
};
