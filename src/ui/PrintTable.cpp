/*
 * Shows a data set as a table report in a print preview. The arguments are copied into TableReport
 * options, and the report is built under a wait cursor. A QPrintPreviewDialog then paints its
 * pages through the report, and a Save action added to its toolbar writes the report as a PDF. The
 * report and the printer are held by shared pointers copied into the dialog's lambdas, so both
 * live as long as a non-modal preview.
 */
#include "PrintTable.h"

#include <memory>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QPrinter>
#include <QToolBar>

#include "TableReport.h"
#include "data/Translate.h"

bool PrintTable(data::DataSet *dataSet, const QString &title, const QStringList &columns, bool modalPreview,
                const QString &footerText, bool countPages, const QStringList &groups, const QStringList &sums,
                bool grandTotal, const QString &subtitle, QWidget *parent,
                const std::function<void(QPainter &, const QRect &)> &extraPage)
{
    TableReport::Options o;
    // An empty title keeps the default title from the options.
    if (!title.isEmpty())
        o.title = title;
    o.columns = columns;
    o.footerText = footerText;
    o.countPages = countPages;
    o.groups = groups;
    o.sums = sums;
    o.grandTotal = grandTotal;
    o.subtitle = subtitle;
    o.extraPage = extraPage;
    // Shared because the paint and save lambdas keep copies after this function returns.
    auto report = std::make_shared<TableReport>(*dataSet, o);
    // When nothing can be printed, the function returns before any cursor change or dialog.
    if (!report->isPrintable())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack, so the catch restores the cursor before rethrowing; a failed build
    // does not leave the wait cursor up.
    try {
        report->build();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();

    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // Prepared before the preview is created, so the preview lays out pages with these settings.
    report->preparePrinter(*printer);
    auto *preview = new QPrintPreviewDialog(printer.get(), parent);
    preview->setWindowTitle(o.title);
    // Maximised where a window manager honours it; the screen's size where none does.
    if (QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        preview->setGeometry(screen->availableGeometry());
    preview->setWindowState(Qt::WindowMaximized);
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview,
                     [report](QPrinter *p) { report->print(*p); });
    // Saving the report writes the pages as a PDF file.
    if (auto *bar = preview->findChild<QToolBar *>()) {
        QAction *save = bar->addAction(Translate(QStringLiteral("Salvesta")));
        save->setObjectName(QStringLiteral("saveReport"));
        save->setToolTip(Translate(QStringLiteral("Save")));
        QObject::connect(save, &QAction::triggered, preview, [report, preview] {
            const QString name = QFileDialog::getSaveFileName(preview, Translate(QStringLiteral("Salvesta")), QString(),
                                                              QStringLiteral("PDF (*.pdf)"));
            // A cancelled dialog gives an empty name and nothing is written. "report" becomes
            // "report.pdf", while "a.PDF" stays as typed.
            if (!name.isEmpty())
                report->writePdf(
                    name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".pdf"));
        });
    }
    // The printer lives as long as the preview that paints on it.
    QObject::connect(preview, &QObject::destroyed, [printer] {});
    if (modalPreview) {
        // exec blocks until the preview closes, and deleting it then frees the printer.
        preview->exec();
        delete preview;
    } else {
        // The dialog deletes itself on close, which drops its copies of the report and the
        // printer.
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->show();
    }
    // True even if the user closes the preview without printing.
    return true;
}
