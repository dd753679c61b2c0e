/*
 * Builds the shared frame of the summary reports: a parameter panel above two tabs, a read-only
 * grid over the result dataset and a chart page, with commands to compute, print, save and copy.
 * Run clears the print grouping and calls the derived report's Compute to fill the result, then
 * sizes the grid and calls DrawChart. The print, save and copy commands follow the result's open
 * state through its stateChanged signal. NewResult swaps in a fresh dataset and data source,
 * detaching the grid first, and Enter in controls registered by runOnEnter runs the report.
 */
#include "TfKoondAru01.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QPointer>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/DataSet.h"
#include "data/DataSetCaptions.h"
#include "data/DataSource.h"
#include "data/DatabaseErrorText.h"
#include "data/Session.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "data/UserInterface.h"
#include "exchange/THDataTxtExport.h"
#include "exchange/THDataXlsxExport.h"
#include "ui/PrintTable.h"
#include "ui/TDBGrid.h"
#include "ui/TfQuickSearch.h"

TfKoondAru01::TfKoondAru01(const WindowContext &context, QWidget *parent)
    : TfChildBtnBarForm01(context, parent)
    , m_params(new QWidget(this))
    , m_paramLayout(new QGridLayout(m_params))
    , m_pages(new QTabWidget(this))
    , m_grid(new TDBGrid())
    , m_chartPage(new QWidget())
{
    // Without a data context the result stays null, the data source is built over null, and Run,
    // Print and Export all return at once.
    if (context.data) {
        m_result = std::make_unique<data::DataSet>(context.data->IBTransaction1(), QStringLiteral("qKoondAru"));
        // Captions are keyed by the base form's name, not by the derived report's.
        data::DataSetCaptions::Follow(*m_result, QStringLiteral("TfKoondAru01"));
    }
    m_source = std::make_unique<data::DataSource>(m_result.get());
    mainLayout()->addWidget(m_params);
    mainLayout()->addWidget(m_pages, 1);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setDataSource(m_source.get());
    m_grid->onError = [this](const std::exception &e) { reportError(e); };
    m_pages->addTab(m_grid, Translate(QStringLiteral("Tabel")));
    m_chartPage->setObjectName(QStringLiteral("tsGraafik"));
    new QVBoxLayout(m_chartPage);
    m_pages->addTab(m_chartPage, Translate(QStringLiteral("Graafik")));

    m_run = addOwnCommand("Arvutaaruanne1", "Arvuta aruanne", "Alt+T", "bArvuta", [this] { Run(); });
    m_print = addOwnCommand("Valjatrukk1", "Väljatrükk", "Alt+P", "bPrint", [this] { Print(); });
    m_save = addOwnCommand("Salvestafaili1", "Salvesta faili", "Alt+E", "bSalvesta", [this] { Export(false); });
    m_copy = addOwnCommand("Kopeerilõikelauale1", "Kopeeri lõikelauale", "", "bKopeeri", [this] { Export(true); });
    // This command has no handler of its own; ChartPage reads its checked state when a print is
    // made.
    m_chartInPrint = addOwnCommand("Graafikvaljatrukki1", "Graafik väljatrüki viimaseks leheks", "", "", [] {});
    m_chartInPrint->setCheckable(true);
    m_chartInPrint->setChecked(true);
    m_print->setToolTip(Translate(QStringLiteral("Tulemuse väljatrükk")));
    m_save->setToolTip(Translate(QStringLiteral("Tulemuse salvestamine tekstifaili")));
    m_copy->setToolTip(Translate(QStringLiteral("Kopeeri tulemus lõikelauale")));

    connect(m_grid, &TDBGrid::quickSearchRequested, this,
            [this](const QString &typed) { runCommand([this, &typed] { TfQuickSearch::open(m_grid, typed); }); });
    connect(m_grid, &TDBGrid::popupRequested, this, [this](const QPoint &at) { windowMenu()->popup(at); });
    // NewResult makes this connection again for each replacement dataset.
    if (m_result)
        connect(m_result.get(), &data::DataSet::stateChanged, this, [this] { updateCommands(); });
    updateCommands();
    resize(900, 600);
}

TfKoondAru01::~TfKoondAru01()
{
    // The grid is a child widget, deleted only by the base destructor, after the members m_source
    // and m_result are destroyed; detaching it first keeps it from holding a destroyed source.
    m_grid->setDataSource(nullptr);
    if (m_result)
        m_result->close();
}

data::DataSet &TfKoondAru01::NewResult()
{
    m_grid->setDataSource(nullptr);
    std::unique_ptr<data::DataSet> fresh =
        std::make_unique<data::DataSet>(context().data->IBTransaction1(), QStringLiteral("qKoondAru"));
    data::DataSetCaptions::Follow(*fresh, QStringLiteral("TfKoondAru01"));
    auto source = std::make_unique<data::DataSource>(fresh.get());
    // Assigning here destroys the old source, which pointed at the old result, before that result
    // is closed and replaced.
    m_source = std::move(source);
    if (m_result)
        m_result->close();
    m_result = std::move(fresh);
    // The old result's connection went away with the old object when m_result was reassigned.
    connect(m_result.get(), &data::DataSet::stateChanged, this, [this] { updateCommands(); });
    m_grid->setDataSource(m_source.get());
    return *m_result;
}

void TfKoondAru01::updateCommands()
{
    const bool open = m_result && m_result->isActive();
    m_print->setEnabled(open);
    m_save->setEnabled(open);
    m_copy->setEnabled(open);
}

void TfKoondAru01::Run()
{
    if (!m_run->isEnabled() || !m_result)
        return;
    // The title is taken at run time; Print uses it and falls back to the current window title
    // when it is empty.
    m_title = windowTitle();
    data::WaitCursor wait(ui());
    m_result->close();
    // Compute sets the grouping afresh; a report that sets none prints ungrouped and without a
    // grand total.
    printGroups.clear();
    printSums.clear();
    printGrandTotal = false;
    try {
        Compute();
    } catch (...) {
        // A failed computation leaves the result closed and print, save and copy disabled before
        // the error goes on to the caller.
        m_result->close();
        updateCommands();
        throw;
    }
    updateCommands();
    m_grid->sizeColumns();
    DrawChart();
}

void TfKoondAru01::Print()
{
    if (!m_result || !m_result->isActive())
        return;
    // The grid is detached while PrintTable walks the result and attached again on both the normal
    // and the exception path.
    m_grid->setDataSource(nullptr);
    try {
        PrintTable(m_result.get(), m_title.isEmpty() ? windowTitle() : m_title, {}, true,
                   QApplication::applicationDisplayName(), true, printGroups, printSums, printGrandTotal, m_subtitle,
                   window(), ChartPage());
    } catch (...) {
        m_grid->setDataSource(m_source.get());
        throw;
    }
    m_grid->setDataSource(m_source.get());
}

std::function<void(QPainter &, const QRect &)> TfKoondAru01::ChartPage() const
{
    // QPointer lets the returned function notice if the chart view was deleted before the page is
    // printed.
    QPointer<QChartView> view = m_chartPage->findChild<QChartView *>();
    // An empty function stands for "no chart page".
    if (!view || !m_chartInPrint->isChecked())
        return {};
    return [view](QPainter &painter, const QRect &area) {
        if (!view)
            return;
        // The chart drawn afresh at the page's size, not as the screen happened to show it.
        QChart *chart = view->chart();
        // For example, a chart shown at 800×500 is laid out at the page area's size, rendered from
        // its scene, then put back to 800×500 so the screen is unchanged.
        const QSizeF shown = chart->size();
        chart->resize(area.size());
        QGraphicsScene *scene = chart->scene();
        scene->render(&painter, QRectF(area), chart->geometry());
        chart->resize(shown);
    };
}

void TfKoondAru01::Export(bool toClipboard)
{
    if (!m_result || !m_result->isActive())
        return;
    // With the default exportLevel of 2, a user at level 1 gets the message and nothing is
    // exported; a missing data context refuses too.
    if (!context().data || context().data->session().Level < exportLevel()) {
        if (ui())
            ui()->showMessage(Translate(QStringLiteral("Antud toimingu jaoks kasutajanivoo liiga madal !")),
                              Translate(QStringLiteral("Eksport")));
        return;
    }
    QString fileName;
    if (!toClipboard) {
        // The suggested name; askSaveFileName may replace it and returns false when cancelled.
        fileName = QStringLiteral("export1.txt");
        if (!ui() || !ui()->askSaveFileName(Translate(QStringLiteral("Salvesta")), THDataXlsxExport::SaveFileTypes(),
                                            QStringLiteral("txt"), fileName))
            return;
    }
    // A spreadsheet when its type was chosen: the figures stay numbers there.
    if (THDataXlsxExport::IsSpreadsheetFile(fileName)) {
        THDataXlsxExport book;
        book.setSource(m_result.get());
        book.setDestFileName(fileName);
        book.setSheetName(windowTitle());
        data::WaitCursor wait(ui());
        book.Execute();
        return;
    }
    // Text export writes to the file or, when asked, to the clipboard, using the program's export
    // settings.
    THDataTxtExport exporter;
    exporter.useProgramSettings();
    exporter.setUserInterface(ui());
    exporter.setToClipBoard(toClipboard);
    exporter.setDestFileName(fileName);
    exporter.setSource(m_result.get());
    data::WaitCursor wait(ui());
    exporter.Execute();
}

void TfKoondAru01::runOnEnter(QWidget *control)
{
    // Only registers the control; eventFilter does the work.
    control->installEventFilter(this);
}

bool TfKoondAru01::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad modifier is not checked, so the keypad Enter key counts as plain.
        const bool plain = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        auto *combo = qobject_cast<QComboBox *>(watched);
        // With a combo box's list open, Enter picks the item instead of running the report.
        const bool listOpen = combo && combo->view() && combo->view()->isVisible();
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && plain && !listOpen) {
            // Returning true swallows the key so the control does not act on it as well.
            runCommand([this] { Run(); });
            return true;
        }
    }
    return TfChildBtnBarForm01::eventFilter(watched, event);
}
