#pragma once

#include "TfKoondAru01.h"

class QCheckBox;
class TDynFilterDBCombo;
class TEditBtn;

// "Agentide palgakoefitsiendid": each agent's planned and done contact units of a period, the pay
// coefficient and the corrected pay; drawn as one bar per agent against the line at 1.0.
class TfAgPalgKoefAru : public TfKoondAru01
{
    Q_OBJECT

public:
    explicit TfAgPalgKoefAru(const WindowContext &context, QWidget *parent = nullptr);

    TEditBtn *edPerAlgus() const { return m_from; }
    TEditBtn *edPerLopp() const { return m_to; }
    TDynFilterDBCombo *dblAgentKood() const { return m_agent; }
    QCheckBox *cbAinultToimunudKontaktid() const { return m_performed; }

protected:
    void Compute() override;
    void DrawChart() override;

private:
    TEditBtn *m_from;
    TEditBtn *m_to;
    TDynFilterDBCombo *m_agent;
    QCheckBox *m_performed;
};
