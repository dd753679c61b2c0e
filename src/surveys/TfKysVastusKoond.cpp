/*
 * Builds the survey answer summary window: a survey, three question rows (question, picker,
 * operator, answer) and a choice between listing clients and counting answers. Compute turns the
 * widgets into a SummaryRequest through request(), has TdmVastused build the statement, opens it
 * in a new result and keeps it in m_last. DrawChart and ShowClient read m_last to decide what to
 * draw and whether a client can be opened. questionChanged refills a row's answer box from the
 * question's choices, and modeChanged sets what can be edited in each mode. Without data no module
 * is made; the widgets are still built.
 */
#include "TfKysVastusKoond.h"

#include <algorithm>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QStackedBarSeries>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QValueAxis>

#include "data/DataSet.h"
#include "data/Field.h"
#include "data/MainServices.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "surveys/AnswerBox.h"
#include "surveys/AnswerValue.h"
#include "ui/CountAxis.h"
#include "ui/TDBGrid.h"
#include "ui/TDynFilterDBCombo.h"

using surveys::TdmVastused;

namespace {

// Decodes the literal as UTF-8 before translating, so the Estonian letters in the captions reach
// Translate intact.
QString tr8(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

} // namespace

// Lays out the parameter grid: the survey on row 0, questions on rows 1 to 3 (columns: question,
// picker, caption, operator, answer), the mode group on row 0 columns 3 to 5 and the total on row
// 4.
TfKysVastusKoond::TfKysVastusKoond(const WindowContext &context, QWidget *parent)
    : TfKoondAru01(context, parent)
    , m_survey(new TDynFilterDBCombo())
{
    setObjectName(QStringLiteral("fKysVastusKoond"));
    setWindowTitle(tr8("Küsitluste vastuste koond"));
    QWidget *panel = paramPanel();
    QGridLayout *grid = paramLayout();
    m_survey->setParent(panel);
    m_survey->setObjectName(QStringLiteral("dfdbcKysitlus"));
    m_survey->setMinimumContentsLength(24);
    auto *surveyLabel = new QLabel(tr8("Küsitlus:"), panel);
    surveyLabel->setBuddy(m_survey);
    grid->addWidget(surveyLabel, 0, 0);
    grid->addWidget(m_survey, 0, 1);
    runOnEnter(m_survey);
    // Only the first caption has an accelerator, because rows 2 and 3 are disabled in the default
    // count mode.
    const char *const questionCaptions[3] = {"&Küsimus 1:", "Küsimus 2:", "Küsimus 3:"};
    for (int row = 0; row < 3; ++row) {
        const QString n = QString::number(row + 1);
        m_questions[row] = new TDynFilterDBCombo(panel);
        m_questions[row]->setObjectName(QStringLiteral("dfcbKysimus") + n);
        m_questions[row]->setMinimumContentsLength(30);
        m_pick[row] = new QPushButton(QStringLiteral("..."), panel);
        m_pick[row]->setObjectName(QStringLiteral("bSelKysimus") + n);
        m_pick[row]->setMaximumWidth(30);
        m_ops[row] = new QComboBox(panel);
        m_ops[row]->setObjectName(QStringLiteral("cbVastusVordlusTehe") + n);
        // Typed into as well as chosen from; only a listed operator is ever run.
        m_ops[row]->setEditable(true);
        // The listed operators are offered; BuildSummary refuses any other text typed into the
        // box.
        m_ops[row]->addItems({QStringLiteral("<="), QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<"),
                              QStringLiteral(">"), QStringLiteral("<>")});
        m_ops[row]->setCurrentText(QStringLiteral("="));
        m_ops[row]->setMaximumWidth(70);
        m_answers[row] = new QComboBox(panel);
        m_answers[row]->setObjectName(QStringLiteral("dfcbKysVastus") + n);
        m_answers[row]->setMinimumContentsLength(16);
        // Starts the answer box with no choices list, as if no question were chosen.
        AnswerBox::fill(m_answers[row], m_ops[row], nullptr);
        auto *label = new QLabel(tr8(questionCaptions[row]), panel);
        label->setBuddy(m_questions[row]);
        grid->addWidget(label, row + 1, 0);
        grid->addWidget(m_questions[row], row + 1, 1);
        grid->addWidget(m_pick[row], row + 1, 2);
        grid->addWidget(new QLabel(tr8("Vastus %1:").arg(row + 1), panel), row + 1, 3);
        grid->addWidget(m_ops[row], row + 1, 4);
        grid->addWidget(m_answers[row], row + 1, 5);
        runOnEnter(m_questions[row]);
        // A filtered edit and a picked index both refill the answer box, so the answers always
        // follow the question shown.
        connect(m_questions[row], &TDynFilterDBCombo::OnFilterChange, this, [this, row] { questionChanged(row); });
        connect(m_questions[row], qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this, row] { questionChanged(row); });
        // The picker gets the chosen survey as a number (0 when none is chosen) and the row's
        // current question; on cancel the row keeps its question.
        connect(m_pick[row], &QPushButton::clicked, this, [this, row] {
            runCommand([this, row] {
                QString question;
                QString survey;
                if (!m_module->PickQuestion(m_survey->keyValue().toInt(), m_questions[row]->keyValue(), question,
                                            survey))
                    return;
                m_questions[row]->setKeyValue(question);
                // Called after setting the key so the answer box and the enabled states follow the
                // picked question.
                questionChanged(row);
            });
        });
    }
    auto *show = new QGroupBox(tr8("Näita"), panel);
    show->setObjectName(QStringLiteral("rgNaita"));
    auto *showLayout = new QHBoxLayout(show);
    m_clients = new QRadioButton(tr8("Kliendid"), show);
    m_clients->setObjectName(QStringLiteral("rbKliendid"));
    m_counts = new QRadioButton(tr8("Vastuste arv"), show);
    m_counts->setObjectName(QStringLiteral("rbVastusteArv"));
    // Count mode is the default; the modeChanged call at the end of the constructor then disables
    // rows 2 and 3.
    m_counts->setChecked(true);
    showLayout->addWidget(m_clients);
    showLayout->addWidget(m_counts);
    grid->addWidget(show, 0, 3, 1, 3);
    m_total = new QLabel(panel);
    m_total->setObjectName(QStringLiteral("lblKokku"));
    grid->addWidget(m_total, 4, 1, 1, 5);
    grid->setColumnStretch(6, 1);
    // Only the clients button is connected: the two radio buttons are exclusive, so checking
    // either one toggles m_clients.
    connect(m_clients, &QRadioButton::toggled, this, [this] { modeChanged(); });
    m_showClient = addOwnCommand("Naitaklienti1", "Näita klienti", "", "bShowClient", [this] { ShowClient(); });
    // A double click goes through ShowClient, which opens a client only for a clients-mode result.
    connect(DBGrid1(), &QAbstractItemView::doubleClicked, this, [this] { runCommand([this] { ShowClient(); }); });
    modeChanged();

    // Without a database m_module stays null; questionChanged and Compute check it and do nothing.
    if (!context.data)
        return;
    m_module = std::make_unique<TdmVastused>(*context.data);
    // The lists are opened before the combos are given them, so the combos have rows from the
    // start.
    m_module->taKysitlusedL()->open();
    m_module->taKysimusedL()->open();
    m_survey->setList(m_module->taKysitlusedL(), QStringLiteral("KYSITLUSID"), QStringLiteral("KYSITLUSNIMI"));
    for (TDynFilterDBCombo *q : m_questions)
        q->setList(m_module->taKysimusedL(), QStringLiteral("KYSIMUSID"), QStringLiteral("KYSIMUS"));
    resize(1000, 600);
}

TfKysVastusKoond::~TfKysVastusKoond() = default;

// A key that is empty or not a number gives id 0; that, or a question that is not found, fills the
// box with no choices list.
void TfKysVastusKoond::questionChanged(int row)
{
    if (!m_module)
        return;
    const int id = m_questions[row]->keyValue().toInt();
    surveys::AnswerChoiceList choices;
    const bool found = id > 0 && m_module->AnswerChoices(id, choices);
    AnswerBox::fill(m_answers[row], m_ops[row], found ? &choices : nullptr);
    // Enabling the operator and answer depends on whether the row now has a question.
    modeChanged();
}

// Row 1's question and picker are always enabled; rows 2 and 3 only in clients mode, since count
// mode counts the answers of the first question. Operator and answer are enabled only in clients
// mode on a row with a question. "Näita klienti" also needs an open result of a clients-mode
// statement.
void TfKysVastusKoond::modeChanged()
{
    const bool clients = m_clients->isChecked();
    for (int row = 0; row < 3; ++row) {
        const bool question = !m_questions[row]->keyValue().isEmpty();
        if (row > 0) {
            m_questions[row]->setEnabled(clients);
            m_pick[row]->setEnabled(clients);
        }
        m_answers[row]->setEnabled(clients && question);
        m_ops[row]->setEnabled(clients && question);
    }
    m_showClient->setEnabled(clients && qKoondAru() && qKoondAru()->isActive() && m_last.clients);
}

// Reads the widgets as they stand; ids that do not parse become 0. The operator is trimmed because
// its box is editable, so " = " is read as "=".
TdmVastused::SummaryRequest TfKysVastusKoond::request() const
{
    TdmVastused::SummaryRequest r;
    r.clients = m_clients->isChecked();
    QString id;
    m_survey->chosen(id, r.surveyName);
    r.surveyId = id.toInt();
    for (int row = 0; row < 3; ++row) {
        TdmVastused::Condition &c = r.rows[row];
        QString q;
        m_questions[row]->chosen(q, c.questionText);
        c.questionId = q.toInt();
        c.op = m_ops[row]->currentText().trimmed();
        c.value = AnswerBox::value(m_answers[row]);
        c.shown = m_answers[row]->currentText();
    }
    return r;
}

// The total, m_last and the action are cleared first, so if BuildSummary throws the window keeps
// no statement from the previous run.
void TfKysVastusKoond::Compute()
{
    m_total->clear();
    m_last = TdmVastused::SummaryStatement{};
    m_showClient->setEnabled(false);
    if (!m_module)
        return;
    TdmVastused::SummaryStatement st = m_module->BuildSummary(request());
    // The subtitle is set even when no question is chosen and nothing is run.
    setSubtitle(st.subtitle);
    if (st.sql.isEmpty())
        return;
    data::DataSet &result = NewResult();
    const qint64 total = TdmVastused::OpenSummary(result, st);
    // Only the count mode has a column to add up and a grand total; a client list has none.
    if (!st.clients)
        printSums = QStringList{QStringLiteral("VASTUSTEARV")};
    printGrandTotal = !st.clients;
    m_total->setText(TdmVastused::TotalText(st.clients, total));
    m_last = st;
    DBGrid1()->setDataSource(DBGrid1()->dataSource());
    m_showClient->setEnabled(st.clients);
}

// Acts only on a clients-mode result with a current row; a client code of 0 or one that is not a
// number opens nothing.
void TfKysVastusKoond::ShowClient()
{
    data::DataSet *r = qKoondAru();
    if (!m_last.clients || !r || !r->isActive() || r->isEmpty() || !context().data)
        return;
    const int client = r->field(QStringLiteral("KLIKOOD")).value().toInt();
    if (data::MainServices *main = context().data->mainServices(); main && client > 0)
        main->OpenClientCard(client, 0);
}

// The chart page is emptied first, so every draw replaces the previous charts; in clients mode or
// without a result the page stays empty.
void TfKysVastusKoond::DrawChart()
{
    QLayout *layout = chartPage()->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    data::DataSet *r = qKoondAru();
    if (!r || !r->isActive() || m_last.clients)
        return;
    const data::Field *answer = r->findField(QStringLiteral("TEXTVASTUS"));
    const data::Field *count = r->findField(QStringLiteral("VASTUSTEARV"));
    // A result without both the answer and count columns draws nothing.
    if (!answer || !count)
        return;
    // All rows are fetched so that fetchedCount and the per-row reads cover the whole result.
    r->fetchAll();
    auto *chart = new QChart();
    // The question's name comes from the first row; with rows, the title reads "title: question",
    // else just the title.
    const QString question =
        r->fetchedCount() > 0 ? r->textAt(0, r->field(QStringLiteral("KYSIMUSNIMI")).index()) : QString();
    chart->setTitle(question.isEmpty() ? m_last.title : m_last.title + QStringLiteral(": ") + question);
    chart->legend()->setAlignment(Qt::AlignBottom);
    if (m_last.type == surveys::AnswerValue::YesNo) {
        // Two parts of one whole: a pie says it at a glance.
        auto *pie = new QPieSeries();
        for (int row = 0; row < r->fetchedCount(); ++row) {
            const qint64 n = r->valueAt(row, count->index()).toLongLong();
            // Each slice is labelled with its answer and count, e.g. "Jah (12)", and sized by the
            // count.
            QPieSlice *slice = pie->append(QStringLiteral("%1 (%2)").arg(r->textAt(row, answer->index())).arg(n),
                                           static_cast<double>(n));
            slice->setLabelVisible(true);
        }
        chart->addSeries(pie);
    } else {
        QStringList categories;
        auto *set = new QBarSet(tr8("Vastuste arv"));
        // The largest count sets the range of the count axis.
        qint64 most = 0;
        for (int row = 0; row < r->fetchedCount(); ++row) {
            const qint64 n = r->valueAt(row, count->index()).toLongLong();
            categories << r->textAt(row, answer->index());
            *set << static_cast<double>(n);
            most = std::max(most, n);
        }
        auto *series = new QBarSeries();
        series->append(set);
        series->setLabelsVisible(true);
        chart->addSeries(series);
        auto *x = new QBarCategoryAxis();
        x->append(categories);
        auto *y = CountAxis(most);
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);
        // A single bar set needs no legend.
        chart->legend()->setVisible(false);
    }
    auto *view = new QChartView(chart);
    view->setObjectName(QStringLiteral("ChartView1"));
    view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(view);
    // The agents' progress is drawn under the answers' chart, in the same layout.
    drawProgress(layout);
}

// The survey is read from the combo as it stands now, not from m_last. No survey chosen (0) or no
// agents draws nothing. Each agent's bar stacks done under open, and the axis spans the highest
// sum, e.g. 5 done and 3 open give 8.
void TfKysVastusKoond::drawProgress(QLayout *layout)
{
    const int survey = request().surveyId;
    if (survey <= 0)
        return;
    const QList<surveys::TdmVastused::AgentProgress> progress = m_module->SurveyProgress(survey);
    if (progress.isEmpty())
        return;
    auto *done = new QBarSet(tr8("Tehtud"));
    auto *open = new QBarSet(tr8("Tegemata"));
    QStringList agents;
    qint64 most = 0;
    for (const surveys::TdmVastused::AgentProgress &p : progress) {
        agents << p.agent;
        *done << static_cast<double>(p.done);
        *open << static_cast<double>(p.open);
        most = std::max(most, p.done + p.open);
    }
    auto *series = new QStackedBarSeries();
    series->append(done);
    series->append(open);
    auto *chart = new QChart();
    chart->setTitle(tr8("Küsitluse edenemine agentide kaupa"));
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis();
    x->append(agents);
    auto *y = CountAxis(most);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto *view = new QChartView(chart);
    view->setObjectName(QStringLiteral("ChartView2"));
    view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(view);
}
