#pragma once

#include <QString>

#include "reports/BandedReport.h"

namespace data {
class DataSet;
}

// "Planeeritud kontaktid": the plans of the planned contacts list in the order the list has, each
// with its client's address and numbers, when it is due, its type, agreement, person, agent and
// comment; under the title the description of the list's filter.
class TfqrPlaneeritudKontaktid : public BandedReport
{
public:
    TfqrPlaneeritudKontaktid(data::DataSet &plans, const QString &subtitle);

protected:
    void addPageHeader(Band &header, int top) override;
    void layout() override;

private:
    data::DataSet &m_plans;
    QString m_subtitle;
};
