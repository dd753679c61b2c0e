/*
 * Contacts are summed over a period, filtered by agent, contact type, client and project, and
 * grouped by up to four columns. parameters() reads the panel into ContactSummary::Parameters.
 * Compute passes them to ContactSummary::Build, takes the SQL, subtitle and print grouping from
 * the statement, and opens the SQL in a new result. It also keeps the first two distinct grouping
 * columns in m_chartLevels for DrawChart. DrawChart reads the result back and draws one of two
 * charts. If the first level is the date, it draws a line of contacts per day. Otherwise it draws
 * bars of the first level, stacked by the second.
 */
#include "TfKontaktidKoond1.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineSeries>
#include <QMap>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QValueAxis>

#include "contacts/DateFilterEdit.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "data/Session.h"
#include "data/SqlHelpers.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "ui/CountAxis.h"
#include "ui/TDBGrid.h"
#include "ui/TDynFilterDBCombo.h"
#include "ui/TEditBtn.h"

using reports::ContactSummary;

namespace {

// The texts are UTF-8 literals, decoded before they are translated.
QString tr8(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

// A key that is not a number gives 0, which parameters() takes as no filter. The name is then left
// empty.
int keyOf(const TDynFilterDBCombo *combo)
{
    return combo->keyValue().toInt();
}

// The captions of the result's columns, as the contacts list shows them.
const std::pair<const char *, const char *> Captions[] = {{"AGENTNIMI", "Agent"},
                                                          {"KLIKOOD", "KliKood"},
                                                          {"KLINIMI", "KliendiNimi"},
                                                          {"KONTAKTLIIKNIMI", "KontaktiLiik"},
                                                          {"KONTAKTISIKNIMI", "KontaktIsik"},
                                                          {"TOOTEGRNIMI", "TooteGrupp"},
                                                          {"TOOTENIMI", "Toode"},
                                                          {"KONTAKTKUUP", "Kuupäev"},
                                                          {"KONTAKTKELL", "Kell"},
                                                          {"KONTAKTTEEMA", "Teema"},
                                                          {"KONTAKTKOMMENT", "Kommentaarid"},
                                                          {"KONTAKTYHIKUID", "PlaanÜhikuid"},
                                                          {"KONTAKTE", "Kontakte"},
                                                          {"TEGELIK_KESTUS", "RegÜhikuid"}};

// The result's field that a group column's values are read from (its first select-list column but
// for the client, shown by its name).
QString fieldOf(ContactSummary::Column c)
{
    using C = ContactSummary::Column;
    // None gives an empty name, which DrawChart treats as no field. A client is charted by
    // KLINIMI, not by its code.
    switch (c) {
    case C::Agent:
        return QStringLiteral("AGENTNIMI");
    case C::Client:
        return QStringLiteral("KLINIMI");
    case C::ContactType:
        return QStringLiteral("KONTAKTLIIKNIMI");
    case C::Person:
        return QStringLiteral("KONTAKTISIKNIMI");
    case C::ProductGroup:
        return QStringLiteral("TOOTEGRNIMI");
    case C::Product:
        return QStringLiteral("TOOTENIMI");
    case C::Date:
        return QStringLiteral("KONTAKTKUUP");
    case C::None:
        break;
    }
    return QString();
}

} // namespace

TfKontaktidKoond1::TfKontaktidKoond1(const WindowContext &context, QWidget *parent)
    : TfKoondAru01(context, parent)
    , m_agent(new TDynFilterDBCombo())
    , m_type(new TDynFilterDBCombo())
    , m_client(new TDynFilterDBCombo())
    , m_project(new TDynFilterDBCombo())
    , m_pickClient(new QPushButton(QStringLiteral("...")))
{
    setObjectName(QStringLiteral("fKontaktidKoond1"));
    setWindowTitle(tr8("Kontaktide koond"));
    data::TData1 *module = context.data;
    QWidget *panel = paramPanel();
    QGridLayout *grid = paramLayout();
    m_from = DateFilterEdit::create(QStringLiteral("edPerAlgus"), panel, module);
    m_to = DateFilterEdit::create(QStringLiteral("edPerLopp"), panel, module);
    const auto [from, to] = ContactSummary::PreviousMonth(QDate::currentDate());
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

    // The lambda captures panel, grid and module by reference. It is called only inside this
    // constructor, while they still exist. The label goes in column 0 and the combo in column 1 of
    // the given row, and Enter runs the report.
    auto lookup = [&](TDynFilterDBCombo *combo, const char *name, const char *list, const char *key, const char *shown,
                      const char *caption, int row) {
        combo->setObjectName(QString::fromLatin1(name));
        combo->setParent(panel);
        combo->setMinimumContentsLength(20);
        if (module)
            if (data::DataSet *ds = module->dataSet(QString::fromLatin1(list))) {
                if (!ds->isActive())
                    ds->open();
                combo->setList(ds, QString::fromLatin1(key), QString::fromLatin1(shown));
            }
        auto *label = new QLabel(tr8(caption), panel);
        label->setBuddy(combo);
        grid->addWidget(label, row, 0);
        grid->addWidget(combo, row, 1);
        runOnEnter(combo);
    };
    lookup(m_agent, "dblAgentKood", "taAgendidOmaL", "AGENTKOOD", "AGENTNIMI", "Agent:", 1);
    lookup(m_type, "dblKontaktLiik", "taKontaktiLiigidL", "KONTAKTLIIKKOOD", "KONTAKTLIIKNIMI", "Kontaktiliik:", 2);
    lookup(m_client, "dblKliKood", "taKliendidL", "KLIKOOD", "KLINIMI", "Klient:", 3);
    lookup(m_project, "dblProjekt", "taProjektidL", "PROJID", "PROJNIMI", "Projekt:", 4);
    // The client's "..." button sits in column 2 of the client row, row 3.
    m_pickClient->setObjectName(QStringLiteral("bSelClient"));
    m_pickClient->setMaximumWidth(30);
    grid->addWidget(m_pickClient, 3, 2);
    connect(m_pickClient, &QPushButton::clicked, this,
            [this] { runCommand([this] { m_client->chooseFromList(ui(), tr8("Kliendi valik")); }); });
    runOnEnter(m_from);
    runOnEnter(m_to);
    if (module) {
        const data::Session &s = module->session();
        if (s.AgentCode > 0)
            m_agent->setKeyValue(QString::number(s.AgentCode));
        // Below level 3 a user sums the own agent's contacts only.
        m_agent->setEnabled(s.Level >= 3 || s.AgentCode <= 0);
        // The project can be chosen only when the session allows it.
        m_project->setEnabled(s.ProjectChoiceAllowed);
    }
    m_performed = new QCheckBox(tr8("Ainult toimunud kontaktid"), panel);
    m_performed->setObjectName(QStringLiteral("cbAinultToimunudKontaktid"));
    grid->addWidget(m_performed, 5, 1);

    auto *levelsLabel = new QLabel(tr8("Grupeeritavad &veerud:"), panel);
    grid->addWidget(levelsLabel, 0, 3);
    grid->addWidget(new QLabel(tr8("Vahesummad:"), panel), 0, 5);
    const QStringList items = ContactSummary::ColumnItems();
    // These are indexes into ColumnItems. parameters() casts an index straight to
    // ContactSummary::Column, so item i stands for Column value i.
    const int defaults[4] = {1, 3, 0, 0};
    for (int level = 0; level < 4; ++level) {
        grid->addWidget(new QLabel(QString::number(level + 1), panel), level + 1, 3);
        m_levels[level] = new QComboBox(panel);
        m_levels[level]->setObjectName(QStringLiteral("cbVeerg%1").arg(level + 1));
        m_levels[level]->addItems(items);
        m_levels[level]->setCurrentIndex(defaults[level]);
        grid->addWidget(m_levels[level], level + 1, 4);
        m_subtotals[level] = new QCheckBox(QString::number(level + 1), panel);
        m_subtotals[level]->setObjectName(QStringLiteral("cbGrupeeri%1").arg(level + 1));
        grid->addWidget(m_subtotals[level], level + 1, 5);
    }
    levelsLabel->setBuddy(m_levels[0]);
    m_details = new QCheckBox(tr8("Näita detaile"), panel);
    m_details->setObjectName(QStringLiteral("cbNaitaDetaile"));
    m_grandTotal = new QCheckBox(tr8("Lõppsumma"), panel);
    m_grandTotal->setObjectName(QStringLiteral("cbLoppSumma"));
    m_grandTotal->setChecked(true);
    grid->addWidget(m_details, 5, 4);
    grid->addWidget(m_grandTotal, 5, 5);
    grid->setColumnStretch(6, 1);

    // These lists are opened here when closed. "taKliKontaktIsikudL" is among them, although no
    // combo of this window uses it.
    if (module)
        for (const char *list : {"taKliendidL", "taProjektidL", "taKliKontaktIsikudL"})
            if (data::DataSet *ds = module->dataSet(QString::fromLatin1(list)); ds && !ds->isActive())
                ds->open();
}

ContactSummary::Parameters TfKontaktidKoond1::parameters() const
{
    ContactSummary::Parameters p;
    p.from = data::ParseUserDate(m_from->text());
    p.to = data::ParseUserDate(m_to->text());
    auto filter = [](const TDynFilterDBCombo *combo) {
        ContactSummary::Filter f;
        f.code = keyOf(combo);
        if (f.code > 0)
            f.name = combo->currentText();
        return f;
    };
    p.agent = filter(m_agent);
    p.contactType = filter(m_type);
    p.client = filter(m_client);
    p.project = filter(m_project);
    const data::Session *s = context().data ? &context().data->session() : nullptr;
    // However the panel was left, below level 3 only the own agent's contacts are summed.
    if (s && s->Level < 3 && s->AgentCode > 0) {
        p.agent.code = s->AgentCode;
        p.agent.name = s->AgentName;
    }
    p.onlyPerformed = m_performed->isChecked();
    for (int level = 0; level < 4; ++level) {
        // The combo index becomes the Column value. This follows the same order rule as the
        // defaults above.
        p.levels[level] = static_cast<ContactSummary::Column>(m_levels[level]->currentIndex());
        p.subtotals[level] = m_subtotals[level]->isChecked();
    }
    p.details = m_details->isChecked();
    p.grandTotal = m_grandTotal->isChecked();
    return p;
}

void TfKontaktidKoond1::Compute()
{
    const ContactSummary::Parameters p = parameters();
    const ContactSummary::Statement s = ContactSummary::Build(p);
    setSubtitle(s.subtitle);
    // The print grouping comes from the built statement, not from the panel.
    printGroups = s.groups;
    printSums = s.sums;
    printGrandTotal = s.grandTotal;
    // The chart takes the first two distinct levels that are not None. Example: levels Agent,
    // Agent, None, Client give Agent then Client. The second Agent is skipped because it equals
    // the first.
    m_chartLevels[0] = m_chartLevels[1] = ContactSummary::Column::None;
    int found = 0;
    for (int level = 0; level < 4 && found < 2; ++level)
        if (p.levels[level] != ContactSummary::Column::None && (found == 0 || p.levels[level] != m_chartLevels[0]))
            m_chartLevels[found++] = p.levels[level];

    data::DataSet &result = NewResult();
    result.setSelectSql(s.sql);
    result.open();
    // Captions as the contacts list shows them, for the columns this run has.
    for (const auto &[field, caption] : Captions)
        if (data::Field *f = result.findField(QString::fromLatin1(field)))
            f->setDisplayLabel(tr8(caption));
    // A comment shows its first line, trimmed, both on screen and elsewhere. The display flag is
    // ignored.
    if (data::Field *comment = result.findField(QStringLiteral("KONTAKTKOMMENT")))
        comment->onGetText = [](const data::Field &f, bool) {
            return f.asString().section(QLatin1Char('\n'), 0, 0).trimmed();
        };
    DBGrid1()->setDataSource(DBGrid1()->dataSource());
}

void TfKontaktidKoond1::DrawChart()
{
    QLayout *layout = chartPage()->layout();
    // Views of earlier runs are taken out and deleted before drawing again.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    data::DataSet &r = *qKoondAru();
    if (!r.isActive())
        return;
    const QString first = fieldOf(m_chartLevels[0]);
    const QString second = fieldOf(m_chartLevels[1]);
    const data::Field *firstField = first.isEmpty() ? nullptr : r.findField(first);
    const data::Field *secondField = second.isEmpty() ? nullptr : r.findField(second);
    const data::Field *count = r.findField(QStringLiteral("KONTAKTE"));
    // Without a KONTAKTE column nothing is drawn, and the page stays empty.
    if (!count)
        return;
    // Every row is fetched first, so that fetchedCount covers the whole result.
    r.fetchAll();
    auto *chart = new QChart();
    chart->setTitle(reportTitle() + QStringLiteral("\n") + reportSubtitle());
    chart->legend()->setAlignment(Qt::AlignBottom);
    const QString none = tr8("(määramata)");
    // The line is drawn only when the date column is really in the result. Otherwise the chart
    // falls back to bars, all in one category "Kokku".
    if (m_chartLevels[0] == ContactSummary::Column::Date && firstField) {
        // Over the days: one line of the contacts of each day.
        QMap<QDate, qint64> perDay;
        for (int row = 0; row < r.fetchedCount(); ++row)
            perDay[r.valueAt(row, firstField->index()).toDate()] += r.valueAt(row, count->index()).toLongLong();
        auto *line = new QLineSeries();
        line->setName(tr8("Kontakte"));
        qint64 most = 0;
        for (auto it = perDay.cbegin(); it != perDay.cend(); ++it) {
            // Each point sits at midnight of its day, in milliseconds, as QDateTimeAxis expects.
            line->append(QDateTime(it.key(), QTime(0, 0)).toMSecsSinceEpoch(), static_cast<double>(it.value()));
            most = std::max(most, it.value());
        }
        chart->addSeries(line);
        auto *x = new QDateTimeAxis();
        x->setFormat(QStringLiteral("dd.MM"));
        auto *y = CountAxis(most);
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        line->attachAxis(x);
        line->attachAxis(y);
    } else {
        // Bars of the first level, each stacked by the second.
        QStringList categories;
        QStringList stacks;
        QMap<QPair<QString, QString>, qint64> values;
        for (int row = 0; row < r.fetchedCount(); ++row) {
            // With no first field every row falls into "Kokku". With no second field each category
            // is one stack, "Kontakte".
            QString a = firstField ? r.textAt(row, firstField->index()) : tr8("Kokku");
            QString b = secondField ? r.textAt(row, secondField->index()) : tr8("Kontakte");
            if (a.isEmpty())
                a = none;
            if (b.isEmpty())
                b = none;
            if (!categories.contains(a))
                categories << a;
            if (!stacks.contains(b))
                stacks << b;
            values[{a, b}] += r.valueAt(row, count->index()).toLongLong();
        }
        auto *series = new QStackedBarSeries();
        qint64 most = 0;
        QMap<QString, qint64> totals;
        // Each set gets one value per category, in the categories' order, with 0 where that pair
        // had no rows. This keeps every set aligned with the axis.
        for (const QString &b : std::as_const(stacks)) {
            auto *set = new QBarSet(b);
            for (const QString &a : std::as_const(categories)) {
                const qint64 v = values.value({a, b});
                *set << static_cast<double>(v);
                totals[a] += v;
            }
            series->append(set);
        }
        // The axis has to reach the tallest stack, not the largest single part. A category with 3
        // and 4 needs 7.
        for (qint64 t : std::as_const(totals))
            most = std::max(most, t);
        chart->addSeries(series);
        auto *x = new QBarCategoryAxis();
        x->append(categories);
        auto *y = CountAxis(most);
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);
        // The legend shows only when the bars are split by a second level.
        chart->legend()->setVisible(secondField != nullptr);
    }
    auto *view = new QChartView(chart);
    view->setObjectName(QStringLiteral("ChartView1"));
    view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(view);
}
