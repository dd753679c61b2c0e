/*
 * Shows a BandedReport in a modal preview dialog: a tool bar of page, zoom, print, save and close
 * commands sits above a QPrintPreviewWidget, which asks the report to paint itself on a
 * high-resolution printer the dialog owns. Every page move goes through goToPage, which clamps to
 * the page range and refreshes the buttons. Every zoom change goes through setZoom, which keeps
 * the current page. Keys and mouse events reach handleKey and the zoom commands both through
 * keyPressEvent and through an event filter on the preview's inner graphics view and its viewport.
 * The first show defers the zoom and page set-up to the event loop, once the pages exist.
 */
#include "TfqrCustomPreview.h"

#include <algorithm>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "data/Translate.h"
#include "data/UserInterface.h"
#include "reports/BandedReport.h"
#include "ui/QtUserInterface.h"

namespace {

// Pixels moved by one arrow key or one wheel notch.
constexpr int ScrollStep = 50;
// One wheel notch as QWheelEvent::angleDelta reports it, in eighths of a degree.
constexpr int WheelNotch = 120;

} // namespace

TfqrCustomPreview::TfqrCustomPreview(const BandedReport &report, data::UserInterface *ui, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_ui(ui)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("fqrCustomPreview"));
    setWindowTitle(report.title());
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // Without a caller's interface, the dialog makes its own and owns it through m_ownUi.
    if (!m_ui) {
        m_ownUi = std::make_unique<QtUserInterface>(this);
        m_ui = m_ownUi.get();
    }
    // The report sets up the printer before the preview widget is built on it, so the pages follow
    // that set-up.
    report.preparePrinter(*m_printer);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("ToolBar1"));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_bar);

    m_first = addCommand(QStringLiteral("FirstPage"), QStringLiteral("|<"), Translate(QStringLiteral("Esimene leht")));
    m_prior = addCommand(QStringLiteral("PrevPage"), QStringLiteral("<<"), Translate(QStringLiteral("Eelmine leht")));
    m_next = addCommand(QStringLiteral("NextPage"), QStringLiteral(">>"), Translate(QStringLiteral("Järgmine leht")));
    m_last = addCommand(QStringLiteral("LastPage"), QStringLiteral(">|"), Translate(QStringLiteral("Viimane leht")));
    m_pageIndicator = new QLabel(m_bar);
    m_pageIndicator->setObjectName(QStringLiteral("PageIndicator"));
    m_pageIndicator->setMinimumWidth(60);
    m_pageIndicator->setAlignment(Qt::AlignCenter);
    m_bar->addWidget(m_pageIndicator);
    m_bar->addSeparator();
    m_zoomIn = addCommand(QStringLiteral("ZoomIn"), Translate(QStringLiteral("Suurenda")),
                          Translate(QStringLiteral("Suurendab lehte")));
    m_zoomOut = addCommand(QStringLiteral("ZoomOut"), Translate(QStringLiteral("Vähenda")),
                           Translate(QStringLiteral("Vähendab lehte")));
    m_bar->addSeparator();
    QAction *print = addCommand(QStringLiteral("Print"), Translate(QStringLiteral("Prindi")),
                                Translate(QStringLiteral("Prindib aruande")));
    QAction *save = addCommand(QStringLiteral("SaveReport"), Translate(QStringLiteral("Salvesta")),
                               Translate(QStringLiteral("Salvestab aruande PDF-failina")));
    m_bar->addSeparator();
    QAction *close = addCommand(QStringLiteral("ClosePreview"), Translate(QStringLiteral("Sulge")),
                                Translate(QStringLiteral("Sulgeb eelvaate")));
    connect(m_first, &QAction::triggered, this, &TfqrCustomPreview::FirstPage);
    connect(m_prior, &QAction::triggered, this, &TfqrCustomPreview::PriorPage);
    connect(m_next, &QAction::triggered, this, &TfqrCustomPreview::NextPage);
    connect(m_last, &QAction::triggered, this, &TfqrCustomPreview::LastPage);
    connect(m_zoomIn, &QAction::triggered, this, &TfqrCustomPreview::ZoomIn);
    connect(m_zoomOut, &QAction::triggered, this, &TfqrCustomPreview::ZoomOut);
    connect(print, &QAction::triggered, this, &TfqrCustomPreview::Print);
    connect(save, &QAction::triggered, this, &TfqrCustomPreview::Save);
    connect(close, &QAction::triggered, this, &QDialog::reject);

    // The preview draws on m_printer, which must outlive it; the destructor sees to that.
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("QRPreview"));
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_preview->fitInView();
    layout->addWidget(m_preview, 1);
    // Called each time the preview regenerates its pages; the report prints onto the preview's
    // printer.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *p) { m_report.print(*p); });
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &TfqrCustomPreview::updateButtons);
    // Looked up among the preview widget's children; when none is found, the key filter, mouse
    // zoom and all scrolling are skipped.
    m_view = m_preview->findChild<QGraphicsView *>();
    if (m_view) {
        // Key presses go to the view itself and mouse events to its viewport, so both are
        // filtered.
        m_view->installEventFilter(this);
        m_view->viewport()->installEventFilter(this);
        // Scrolling through the pages moves the current page.
        connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &TfqrCustomPreview::updateButtons);
    }

    // Maximised where a window manager honours it; the screen's size where none does.
    if (QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    updateButtons();
}

// m_preview is a child widget that the QDialog base would delete only after the m_printer member
// is gone; deleting it here keeps the printer alive for as long as the preview exists.
TfqrCustomPreview::~TfqrCustomPreview()
{
    // The preview paints on the printer to its end.
    delete m_preview;
}

void TfqrCustomPreview::Preview(const BandedReport &report, data::UserInterface *ui, QWidget *parent)
{
    // exec blocks until the dialog closes, so the report only has to live through this call.
    TfqrCustomPreview preview(report, ui, parent);
    preview.exec();
}

QAction *TfqrCustomPreview::addCommand(const QString &objectName, const QString &text, const QString &hint)
{
    QAction *action = m_bar->addAction(text);
    action->setObjectName(objectName);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

int TfqrCustomPreview::currentPage() const
{
    // Pages count from 1; before the pages are made, pageCount is 0.
    return m_preview->currentPage();
}

int TfqrCustomPreview::pageCount() const
{
    return m_preview->pageCount();
}

void TfqrCustomPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show sets up zoom and page; showing the window again keeps what the user
    // chose.
    if (m_opened)
        return;
    m_opened = true;
    // The pages are made as the preview is first shown; only then is there a page 1 to stand on.
    QTimer::singleShot(0, this, [this] {
        setZoom(Zoom::Opened);
        goToPage(1);
        if (m_view)
            m_view->setFocus();
    });
}

void TfqrCustomPreview::goToPage(int page)
{
    // With no pages there is nothing to go to and the buttons are left as they are.
    if (pageCount() <= 0)
        return;
    // With 5 pages, NextPage on page 5 asks for 6 and stays on 5; PriorPage on page 1 asks for 0
    // and stays on 1.
    m_preview->setCurrentPage(std::clamp(page, 1, pageCount()));
    updateButtons();
}

void TfqrCustomPreview::FirstPage()
{
    goToPage(1);
}

void TfqrCustomPreview::PriorPage()
{
    goToPage(currentPage() - 1);
}

void TfqrCustomPreview::NextPage()
{
    goToPage(currentPage() + 1);
}

void TfqrCustomPreview::LastPage()
{
    goToPage(pageCount());
}

void TfqrCustomPreview::ZoomIn()
{
    // The zoom-in steps run whole page → page width → 100 %. Opened shows the whole page, yet it
    // steps straight to 100 % as page width does.
    switch (m_zoom) {
    case Zoom::Opened:
    case Zoom::PageWidth:
        setZoom(Zoom::Full);
        break;
    case Zoom::WholePage:
        setZoom(Zoom::PageWidth);
        break;
    case Zoom::Full:
        break;
    }
}

void TfqrCustomPreview::ZoomOut()
{
    // Opened and page width both step out to the whole page; 100 % steps back to page width.
    switch (m_zoom) {
    case Zoom::Opened:
    case Zoom::PageWidth:
        setZoom(Zoom::WholePage);
        break;
    case Zoom::Full:
        setZoom(Zoom::PageWidth);
        break;
    case Zoom::WholePage:
        break;
    }
}

void TfqrCustomPreview::setZoom(Zoom zoom)
{
    // The page is read before the zoom changes, since fitting and zooming can move the view to
    // another page.
    const int page = currentPage();
    m_zoom = zoom;
    switch (zoom) {
    case Zoom::Opened:
    case Zoom::WholePage:
        m_preview->fitInView();
        break;
    case Zoom::PageWidth:
        m_preview->fitToWidth();
        break;
    case Zoom::Full:
        // Full is the 100 % step: a custom zoom at factor 1.0.
        m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_preview->setZoomFactor(1.0);
        break;
    }
    // The page stays the one read, from its top.
    goToPage(page);
}

void TfqrCustomPreview::scrollBy(int dx, int dy)
{
    if (!m_view)
        return;
    // The scroll bars keep their values within range, so moving past an edge stops at that edge.
    m_view->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->value() + dx);
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value() + dy);
}

void TfqrCustomPreview::Print()
{
    // A printer of its own, so choices made in the dialog leave the preview's printer unchanged.
    QPrinter printer(QPrinter::HighResolution);
    m_report.preparePrinter(printer);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(Translate(QStringLiteral("Printimine")));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A false result from print is reported to the user; a cancelled dialog is not.
    if (!m_report.print(printer))
        m_ui->showMessage(Translate(QStringLiteral("Printerile ei saanud trükkida !")), windowTitle());
}

void TfqrCustomPreview::Save()
{
    // The suggested name is the report title with .pdf, placed in the folder last saved to while
    // this window was open.
    QString name = m_report.title() + QStringLiteral(".pdf");
    if (!m_lastFolder.isEmpty())
        name = QDir(m_lastFolder).filePath(name);
    if (!m_ui->askSaveFileName(Translate(QStringLiteral("Salvesta")),
                               QStringLiteral("PDF (*.pdf);;") + Translate(QStringLiteral("Kõik failid")) +
                                   QStringLiteral(" (*)"),
                               QStringLiteral("pdf"), name))
        return;
    // The folder is remembered once a name is chosen, even if writing the file then fails.
    m_lastFolder = QFileInfo(name).absolutePath();
    // The old preview wrote a file only for the two extensions of its own formats and silently
    // nothing for any other name; whatever the name ends in, the report is written there as PDF.
    if (!m_report.writePdf(name))
        m_ui->showMessage(
            Translate(QStringLiteral("Faili '%1' ei saanud kirjutada !")).arg(QDir::toNativeSeparators(name)),
            windowTitle());
}

// Returns whether the key was used; for any other key, including Esc, the caller passes it on.
bool TfqrCustomPreview::handleKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
        PriorPage();
        return true;
    case Qt::Key_PageDown:
        NextPage();
        return true;
    case Qt::Key_Home:
        FirstPage();
        return true;
    case Qt::Key_End:
        LastPage();
        return true;
    case Qt::Key_Up:
        scrollBy(0, -ScrollStep);
        return true;
    case Qt::Key_Down:
        scrollBy(0, ScrollStep);
        return true;
    case Qt::Key_Left:
        scrollBy(-ScrollStep, 0);
        return true;
    case Qt::Key_Right:
        scrollBy(ScrollStep, 0);
        return true;
    default:
        return false;
    }
}

void TfqrCustomPreview::keyPressEvent(QKeyEvent *event)
{
    // Keys with any modifier and unused keys go to QDialog, which closes the dialog on Esc.
    if (event->modifiers() == Qt::NoModifier && handleKey(event->key()))
        return;
    QDialog::keyPressEvent(event);
}

bool TfqrCustomPreview::eventFilter(QObject *watched, QEvent *event)
{
    // The view, which has focus after opening, would otherwise scroll on the arrow and page keys
    // itself.
    if (m_view && watched == m_view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier && handleKey(key->key()))
            return true;
    }
    if (m_view && watched == m_view->viewport()) {
        // The second click of a double click zooms once more, as two clicks would.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // A plain left click zooms in and a right click with any modifiers zooms out; every
            // press is swallowed, including modified left clicks and other buttons.
            const bool plain = (mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
            if (mouse->button() == Qt::LeftButton && plain)
                ZoomIn();
            else if (mouse->button() == Qt::RightButton)
                ZoomOut();
            return true;
        }
        if (event->type() == QEvent::Wheel) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            // One notch up (y = 120) gives −120·50/120 = −50, 50 pixels up. Integer division
            // truncates, so y = 1 gives 0 and does not scroll.
            scrollBy(0, -wheel->angleDelta().y() * ScrollStep / WheelNotch);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfqrCustomPreview::updateButtons()
{
    const int count = pageCount();
    const int page = currentPage();
    // The indicator reads "3/7" on page 3 of 7 and "0/0" with no pages.
    m_pageIndicator->setText(QString::number(count > 0 ? page : 0) + QLatin1Char('/') + QString::number(count));
    // The first and last buttons copy the prior and next buttons, so none of the four works on a
    // single page.
    m_prior->setEnabled(count > 1 && page > 1);
    m_next->setEnabled(count > 1 && page < count);
    m_first->setEnabled(m_prior->isEnabled());
    m_last->setEnabled(m_next->isEnabled());
    // The zoom buttons are disabled at their end steps; Opened leaves both enabled.
    m_zoomIn->setEnabled(m_zoom != Zoom::Full);
    m_zoomOut->setEnabled(m_zoom != Zoom::WholePage);
}
