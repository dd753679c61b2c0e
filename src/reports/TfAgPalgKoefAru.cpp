/*
 * The window asks for a period, an agent and whether only performed contacts count. Compute checks
 * the period, puts the session's own agent in place below level 3, and opens a new result with the
 * SQL, fields and parameters that PayCoefficients gives. DrawChart reads that result back through
 * qKoondAru and draws one bar of PALGAKOEF per row, named by AGKOGUNIMI, with a line at 1.0.
 * Compute has to run first: while the result is inactive, DrawChart only empties the chart page.
 */
#include "TfAgPalgKoefAru.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineSeries>
#include <QValueAxis>

#include "contacts/DateFilterEdit.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "data/Session.h"
#include "data/SqlHelpers.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "reports/ContactSummary.h"
#include "reports/PayCoefficients.h"
#include "ui/TDBGrid.h"
#include "ui/TDynFilterDBCombo.h"
#include "ui/TEditBtn.h"

namespace {

// The texts are UTF-8 literals. They are decoded before Translate sees them, so letters such as
// "õ" and "ä" arrive whole.
QString tr8(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

} // namespace

TfAgPalgKoefAru::TfAgPalgKoefAru(const WindowContext &context, QWidget *parent)
    : TfKoondAru01(context, parent)
    , m_agent(new TDynFilterDBCombo())
{
    setObjectName(QStringLiteral("fAgPalgKoefAru"));
    setWindowTitle(tr8("Agentide palgakoefitsiendid"));
    data::TData1 *module = context.data;
    QWidget *panel = paramPanel();
    QGridLayout *grid = paramLayout();
    m_from = DateFilterEdit::create(QStringLiteral("edPerAlgus"), panel, module);
    m_to = DateFilterEdit::create(QStringLiteral("edPerLopp"), panel, module);
    // Both filters start with the period that PreviousMonth works out from today's date.
    const auto [from, to] = reports::ContactSummary::PreviousMonth(QDate::currentDate());
    DateFilterEdit::setDate(m_from, from);
    DateFilterEdit::setDate(m_to, to);
    auto *period = new QHBoxLayout();
    period->addWidget(m_from);
    period->addWidget(new QLabel(QStringLiteral(" - "), panel));
    period->addWidget(m_to);
    auto *periodLabel = new QLabel(tr8("Peri&ood:"), panel);
    periodLabel->setBuddy(m_from);
    grid->addWidget(periodLabel, 0, 0);
    grid->addLayout(period, 0, 1);
    m_agent->setObjectName(QStringLiteral("dblAgentKood"));
    m_agent->setParent(panel);
    m_agent->setMinimumContentsLength(20);
    // With no data module or no "taAgendidOmaL" set, the combo has no list. The list is opened
    // here when it is closed, so the combo has rows to show.
    if (module)
        if (data::DataSet *agents = module->dataSet(QStringLiteral("taAgendidOmaL"))) {
            if (!agents->isActive())
                agents->open();
            m_agent->setList(agents, QStringLiteral("AGENTKOOD"), QStringLiteral("AGENTNIMI"));
        }
    auto *agentLabel = new QLabel(tr8("Agent:"), panel);
    agentLabel->setBuddy(m_agent);
    grid->addWidget(agentLabel, 1, 0);
    grid->addWidget(m_agent, 1, 1);
    m_performed = new QCheckBox(tr8("Ainult toimunud kontaktid"), panel);
    m_performed->setObjectName(QStringLiteral("cbAinultToimunudKontaktid"));
    grid->addWidget(m_performed, 2, 1);
    grid->setColumnStretch(2, 1);
    runOnEnter(m_from);
    runOnEnter(m_to);
    runOnEnter(m_agent);
    // The session's agent is preselected only when its code is above 0. The combo can be changed
    // at level 3 or above, or by a user with no agent code. Compute applies the same rule again,
    // whatever the combo holds.
    if (module) {
        const data::Session &s = module->session();
        if (s.AgentCode > 0)
            m_agent->setKeyValue(QString::number(s.AgentCode));
        m_agent->setEnabled(s.Level >= 3 || s.AgentCode <= 0);
    }
}

void TfAgPalgKoefAru::Compute()
{
    const QDate from = data::ParseUserDate(m_from->text());
    const QDate to = data::ParseUserDate(m_to->text());
    // An empty date would count as the first day there ever was and give every agent pay 0.
    if (!from.isValid() || !to.isValid())
        throw data::DataError(tr8("Periood on määramata: anna algus- ja lõppkuupäev !"));
    if (from > to)
        throw data::DataError(tr8("Perioodi algus on hilisem kui lõpp !"));
    // A key that is not a number gives 0. Then no agent name goes into the subtitle.
    int agent = m_agent->keyValue().toInt();
    QString agentName = agent > 0 ? m_agent->currentText() : QString();
    if (const data::TData1 *module = context().data) {
        const data::Session &s = module->session();
        // Below level 3, a user who has an agent code always gets that agent. This holds even if
        // the combo was given some other key.
        if (s.Level < 3 && s.AgentCode > 0) {
            agent = s.AgentCode;
            agentName = s.AgentName;
        }
    }
    setSubtitle(reports::PayCoefficients::Subtitle(from, to, agentName, m_performed->isChecked()));
    // The new result gets its SQL, field definitions and parameters before open(). It is opened
    // only once all three are set.
    data::DataSet &result = NewResult();
    result.setSelectSql(reports::PayCoefficients::Sql());
    reports::PayCoefficients::DefineFields(result);
    reports::PayCoefficients::SetParameters(result, from, to, agent, m_performed->isChecked());
    result.open();
    // The grid's data source is assigned to itself, so the grid binds again to the reopened
    // result.
    DBGrid1()->setDataSource(DBGrid1()->dataSource());
}

void TfAgPalgKoefAru::DrawChart()
{
    QLayout *layout = chartPage()->layout();
    // Each drawing first takes out and deletes the views of earlier runs. Without this, a second
    // run would stack a second chart under the first.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    data::DataSet &r = *qKoondAru();
    if (!r.isActive())
        return;
    // Every row is fetched first, so that fetchedCount covers the whole result and not only the
    // rows read so far.
    r.fetchAll();
    const data::Field &name = r.field(QStringLiteral("AGKOGUNIMI"));
    const data::Field &coefficient = r.field(QStringLiteral("PALGAKOEF"));
    auto *bars = new QBarSet(tr8("PalgaKoef"));
    QStringList agents;
    for (int row = 0; row < r.fetchedCount(); ++row) {
        agents << r.textAt(row, name.index());
        *bars << r.valueAt(row, coefficient.index()).toDouble();
    }
    auto *chart = new QChart();
    chart->setTitle(reportTitle() + QStringLiteral("\n") + reportSubtitle());
    auto *series = new QBarSeries();
    series->append(bars);
    chart->addSeries(series);
    // The full coefficient: an agent at the line did all the plan asked.
    auto *full = new QLineSeries();
    full->setName(QStringLiteral("1,0"));
    // The line runs from x=0 to x=1 on the hidden axis "across", whose range is 0 to 1. So it
    // spans the full width whatever the number of agents.
    full->append(0, 1.0);
    full->append(1, 1.0);
    chart->addSeries(full);
    auto *x = new QBarCategoryAxis();
    x->append(agents);
    auto *y = new QValueAxis();
    // The range 0 to 1.2 with 7 ticks puts a mark every 0.2: 0, 0.2, 0.4 and so on up to 1.2.
    y->setRange(0, 1.2);
    y->setTickCount(7);
    y->setLabelFormat(QStringLiteral("%.1f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    // The line runs across the whole width on an axis of its own.
    auto *across = new QValueAxis();
    across->setRange(0, 1);
    across->setVisible(false);
    chart->addAxis(across, Qt::AlignTop);
    full->attachAxis(across);
    // The line is also attached to y, so it sits at the same height as a bar of value 1.0.
    full->attachAxis(y);
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto *view = new QChartView(chart);
    view->setObjectName(QStringLiteral("ChartView1"));
    view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(view);
}
