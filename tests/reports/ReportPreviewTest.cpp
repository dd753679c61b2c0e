// The preview window offscreen: opened maximised on page 1 with the whole page in view, the page
// buttons and keys, the three zoom steps by button and mouse, saving as PDF whatever the name ends
// in, printing through the printer set-up dialog; and the client card's and the planned contacts
// list's print commands opening it on their reports. With VELKORA1_SCREENSHOTS naming a folder, a
// picture of the preview on each report is saved there.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "PrintReportsFixture.h"
#include "WindowDriver.h"
#include "clients/TfKlientEdit.h"
#include "contacts/TfPlaneeritudKontaktid.h"
#include "reports/TfqrCustomPreview.h"
#include "reports/TfqrFirmaKaart.h"
#include "reports/TfqrPlaneeritudKontaktid.h"
#include "ui/TDynFilterDBCombo.h"

namespace {

// Helpers that find the preview's commands and page indicator by object name and drive its page
// view. Each input helper handles pending events afterwards, so the expectation that follows sees
// the updated state.
class ReportPreview : public PrintReportsFixture
{
protected:
    // A missing action is recorded as a failure that names it, and the null pointer is still
    // returned to the caller.
    static QAction *command(TfqrCustomPreview &preview, const char *name)
    {
        QAction *a = preview.findChild<QAction *>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    static QString indicator(TfqrCustomPreview &preview)
    {
        auto *label = preview.findChild<QLabel *>(QStringLiteral("PageIndicator"));
        return label ? label->text() : QStringLiteral("<none>");
    }
    // The page buttons as enabled: first, prior, next, last.
    static QList<bool> pageButtons(TfqrCustomPreview &preview)
    {
        QList<bool> out;
        // On page 2 of 3, all four are true. On page 1 of 1, all four are false.
        for (const char *name : {"FirstPage", "PrevPage", "NextPage", "LastPage"})
            out << command(preview, name)->isEnabled();
        return out;
    }
    static QList<bool> zoomButtons(TfqrCustomPreview &preview)
    {
        // Returns {ZoomIn enabled, ZoomOut enabled}. At Full the first is false, and at WholePage
        // the second is false.
        return {command(preview, "ZoomIn")->isEnabled(), command(preview, "ZoomOut")->isEnabled()};
    }
    // Shown as the program shows it, with its pages made and page 1 in view.
    static void open(TfqrCustomPreview &preview)
    {
        preview.show();
        // The pages may be laid out after show() returns, so this polls for up to 10 seconds,
        // handling events, until there are pages and page 1 is current.
        QTRY_VERIFY_WITH_TIMEOUT(preview.pageCount() > 0 && preview.currentPage() == 1, 10000);
        // Lets the events queued by the first page's arrival run before the test reads any state.
        QApplication::processEvents();
    }
    static void key(TfqrCustomPreview &preview, Qt::Key k)
    {
        // The keys go to the page view, so the expectations check that view's handling of them.
        QTest::keyClick(preview.pageView(), k);
        QApplication::processEvents();
    }
    static void click(TfqrCustomPreview &preview, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *viewport = preview.pageView()->viewport();
        // The click lands in the middle of the viewport, which is on the page at every zoom step.
        QTest::mouseClick(viewport, button, modifiers, viewport->rect().center());
        QApplication::processEvents();
    }
    static void screenshot(QWidget &window, const QString &name)
    {
        const QString folder = qEnvironmentVariable("VELKORA1_SCREENSHOTS");
        // Without the variable no picture is taken, so ordinary runs write nothing.
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        // Lets pending paints finish before the window is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(window.grab().save(QDir(folder).filePath(name)));
    }
    static QByteArray head(const QString &file, int n)
    {
        QFile f(file);
        // A file that cannot be opened gives an empty array, so a "%PDF-" comparison fails rather
        // than erroring.
        return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
    }
};

TEST_F(ReportPreview, OnePageOpensMaximisedOnTheWholePageAndZoomsInThreeSteps)
{
    // Agent 7's plans fit on one page. The second argument is the heading line that the list test
    // later finds in the printed text.
    TfqrPlaneeritudKontaktid report(plans(QStringLiteral("KLIJKONT.AGENTKOOD = 7")),
                                    QStringLiteral("Agent: 'Jaan Juurikas'"));
    report.build();
    TfqrCustomPreview preview(report, &ui);
    open(preview);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Planeeritud kontaktid"));
    EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(preview.pageCount(), 1);
    EXPECT_EQ(indicator(preview), QStringLiteral("1/1"));
    EXPECT_EQ(pageButtons(preview), (QList<bool>{false, false, false, false}));
    // Opened and WholePage both fit the page in view. They differ in that both zoom buttons are
    // enabled only in Opened.
    EXPECT_EQ(preview.zoom(), TfqrCustomPreview::Zoom::Opened);
    EXPECT_EQ(preview.previewWidget()->zoomMode(), QPrintPreviewWidget::FitInView);
    EXPECT_EQ(zoomButtons(preview), (QList<bool>{true, true}));
    screenshot(preview, QStringLiteral("planeeritud-kontaktid.png"));

    // From the page as opened, zooming in goes straight to 100 %.
    command(preview, "ZoomIn")->trigger();
    // Zooming in from Opened skips PageWidth and lands on a factor of about 1.0, where ZoomIn is
    // disabled.
    EXPECT_EQ(preview.zoom(), TfqrCustomPreview::Zoom::Full);
    EXPECT_NEAR(preview.previewWidget()->zoomFactor(), 1.0, 0.01);
    EXPECT_EQ(zoomButtons(preview), (QList<bool>{false, true}));
    // Zooming out walks down one step at a time: Full, then PageWidth (fit to width), then
    // WholePage (fit in view), where ZoomOut is disabled.
    command(preview, "ZoomOut")->trigger();
    EXPECT_EQ(preview.zoom(), TfqrCustomPreview::Zoom::PageWidth);
    EXPECT_EQ(preview.previewWidget()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    EXPECT_EQ(zoomButtons(preview), (QList<bool>{true, true}));
    command(preview, "ZoomOut")->trigger();
    EXPECT_EQ(preview.zoom(), TfqrCustomPreview::Zoom::WholePage);
    EXPECT_EQ(preview.previewWidget()->zoomMode(), QPrintPreviewWidget::FitInView);
    EXPECT_EQ(zoomButtons(preview), (QList<bool>{true, false}));
    // From WholePage, zooming in goes up only one step, to PageWidth, unlike the jump from Opened.
    command(preview, "ZoomIn")->trigger();
    EXPECT_EQ(preview.zoom(), TfqrCustomPreview::Zoom::PageWidth);

    // The mouse: a plain left click zooms in, a right click out, a left click with Ctrl not at all.
    click(preview, Qt::LeftButton);
    EXPECT_EQ(preview.zoom(), TfqrCustomPreview::Zoom::Full);
    click(preview, Qt::RightButton);
    EXPECT_EQ(preview.zoom(), TfqrCustomPreview::Zoom::PageWidth);
    click(preview, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(preview.zoom(), TfqrCustomPreview::Zoom::PageWidth);
    // From PageWidth, the first right click reaches WholePage and the second stays there, since
    // that is the lowest step.
    click(preview, Qt::RightButton);
    click(preview, Qt::RightButton);
    EXPECT_EQ(preview.zoom(), TfqrCustomPreview::Zoom::WholePage);

    // Esc closes.
    key(preview, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
    // Esc rejects the dialog rather than accepting it.
    EXPECT_EQ(preview.result(), QDialog::Rejected);
}

TEST_F(ReportPreview, ZoomingOutFromTheOpenedPageStaysOnTheWholePage)
{
    TfqrPlaneeritudKontaktid report(plans(QStringLiteral("KLIJKONT.AGENTKOOD = 7")), QString());
    report.build();
    TfqrCustomPreview preview(report, &ui);
    open(preview);
    command(preview, "ZoomOut")->trigger();
    // Zooming out from Opened keeps the fit-in-view mode but moves to WholePage, so ZoomOut
    // becomes disabled.
    EXPECT_EQ(preview.zoom(), TfqrCustomPreview::Zoom::WholePage);
    EXPECT_EQ(preview.previewWidget()->zoomMode(), QPrintPreviewWidget::FitInView);
    EXPECT_EQ(zoomButtons(preview), (QList<bool>{true, false}));
    // The close command hides the window just as Esc does.
    command(preview, "ClosePreview")->trigger();
    EXPECT_FALSE(preview.isVisible());
}

TEST_F(ReportPreview, PagesTurnByButtonsAndKeysAndTheArrowsAndWheelScroll)
{
    TfqrPlaneeritudKontaktid report(plans(QStringLiteral("KLIJKONT.AGENTKOOD = 3")), QString());
    report.build();
    // Every page step below assumes three pages, so the test stops here if there are not.
    ASSERT_EQ(report.pageCount(), 3);
    TfqrCustomPreview preview(report, &ui);
    open(preview);
    EXPECT_EQ(indicator(preview), QStringLiteral("1/3"));
    // On page 1 of 3, only the next and last buttons are enabled.
    EXPECT_EQ(pageButtons(preview), (QList<bool>{false, false, true, true}));
    key(preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(indicator(preview), QStringLiteral("2/3"));
    EXPECT_EQ(pageButtons(preview), (QList<bool>{true, true, true, true}));
    key(preview, Qt::Key_End);
    EXPECT_EQ(preview.currentPage(), 3);
    EXPECT_EQ(indicator(preview), QStringLiteral("3/3"));
    EXPECT_EQ(pageButtons(preview), (QList<bool>{true, true, false, false}));
    // PageDown on the last page and PageUp on the first leave the page unchanged.
    key(preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.currentPage(), 3);
    key(preview, Qt::Key_PageUp);
    EXPECT_EQ(preview.currentPage(), 2);
    key(preview, Qt::Key_Home);
    EXPECT_EQ(preview.currentPage(), 1);
    key(preview, Qt::Key_PageUp);
    EXPECT_EQ(preview.currentPage(), 1);
    command(preview, "LastPage")->trigger();
    EXPECT_EQ(preview.currentPage(), 3);
    command(preview, "PrevPage")->trigger();
    EXPECT_EQ(preview.currentPage(), 2);
    command(preview, "FirstPage")->trigger();
    EXPECT_EQ(preview.currentPage(), 1);
    command(preview, "NextPage")->trigger();
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(indicator(preview), QStringLiteral("2/3"));

    // At 100 % the page is larger than the window: the arrows and the wheel move it by 50 pixels.
    command(preview, "ZoomIn")->trigger();
    // The scroll checks need the page to be larger than the window, which holds only at Full.
    ASSERT_EQ(preview.zoom(), TfqrCustomPreview::Zoom::Full);
    // Changing zoom keeps the current page.
    EXPECT_EQ(preview.currentPage(), 2);
    QScrollBar *vertical = preview.pageView()->verticalScrollBar();
    const int top = vertical->value();
    key(preview, Qt::Key_Down);
    EXPECT_EQ(vertical->value(), top + 50);
    key(preview, Qt::Key_Up);
    EXPECT_EQ(vertical->value(), top);
    QWidget *viewport = preview.pageView()->viewport();
    const QPointF at = viewport->rect().center();
    // An angle delta of -240 is two downward wheel notches of 120 each. The expected 100 pixels is
    // therefore 2 × 50, the same step as one arrow key per notch.
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_EQ(vertical->value(), top + 100);
    screenshot(preview, QStringLiteral("planeeritud-kontaktid-100.png"));
    // Closes the preview before it leaves scope, as the other tests do.
    preview.reject();
}

TEST_F(ReportPreview, SaveWritesPdfWhateverTheNameEndsInAndRemembersTheFolder)
{
    // The page count and text checks below read the PDF through poppler-utils, so without it the
    // test is skipped.
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    TfqrPlaneeritudKontaktid report(plans(QStringLiteral("KLIJKONT.AGENTKOOD = 3")), QString());
    report.build();
    TfqrCustomPreview preview(report, &ui);
    open(preview);

    const QString txt = dir.filePath(QStringLiteral("plaanid.txt"));
    QString proposed;
    // The scripted save dialog answers with a .txt name and records the name the preview proposed.
    // The first proposal is the report title plus .pdf, with no folder.
    ui.expectSaveFileName(QStringLiteral("Salvesta"), true, txt, &proposed);
    command(preview, "SaveReport")->trigger();
    EXPECT_EQ(proposed, QStringLiteral("Planeeritud kontaktid.pdf"));
    EXPECT_EQ(head(txt, 5), QByteArray("%PDF-"));
    EXPECT_EQ(pdfPages(txt), 3);
    // Page 2 carries its footer in the form ReportTexts::PageNumber composes.
    EXPECT_TRUE(pdfText(txt, 2).contains(QStringLiteral("Leht 2/3")));

    // The next save starts in the folder of the last; a cancelled one writes nothing.
    ui.expectSaveFileName(QStringLiteral("Salvesta"), false, QString(), &proposed);
    command(preview, "SaveReport")->trigger();
    // After a save into dir, the next proposal carries that folder. Cancelling leaves the proposed
    // file uncreated.
    EXPECT_EQ(proposed, QDir(dir.path()).filePath(QStringLiteral("Planeeritud kontaktid.pdf")));
    EXPECT_FALSE(QFile::exists(proposed));
    // An upper-case, non-PDF extension still gets PDF content.
    const QString upper = dir.filePath(QStringLiteral("PLAANID.EMF"));
    ui.expectSaveFileName(QStringLiteral("Salvesta"), true, upper);
    command(preview, "SaveReport")->trigger();
    EXPECT_EQ(head(upper, 5), QByteArray("%PDF-"));
    EXPECT_EQ(pdfPages(upper), 3);

    // A folder that is not there: said, nothing written.
    const QString nowhere = dir.filePath(QStringLiteral("puudub/plaanid.pdf"));
    ui.expectSaveFileName(QStringLiteral("Salvesta"), true, nowhere);
    // The expected message shows the path with native separators, under the report title.
    ui.expectMessage(QStringLiteral("Faili '%1' ei saanud kirjutada !").arg(QDir::toNativeSeparators(nowhere)),
                     QStringLiteral("Planeeritud kontaktid"));
    command(preview, "SaveReport")->trigger();
    EXPECT_FALSE(QFile::exists(nowhere));
    preview.reject();
}

TEST_F(ReportPreview, PrintGoesThroughThePrinterDialog)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    TfqrPlaneeritudKontaktid report(plans(QStringLiteral("KLIJKONT.AGENTKOOD = 7")), QString());
    report.build();
    TfqrCustomPreview preview(report, &ui);
    open(preview);

    // Cancelled: nothing printed.
    const QString cancelled = dir.filePath(QStringLiteral("katkestatud.pdf"));
    bool asked = false;
    // The handler proves the dialog was shown. It points output at a PDF file before rejecting, so
    // any printing despite the cancel would leave a file behind.
    whenModal<QPrintDialog>([&](QPrintDialog *d) {
        asked = true;
        d->printer()->setOutputFormat(QPrinter::PdfFormat);
        d->printer()->setOutputFileName(cancelled);
        d->reject();
    });
    command(preview, "Print")->trigger();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(QFile::exists(cancelled));

    // Accepted for a file: the whole report is on it.
    const QString printed = dir.filePath(QStringLiteral("prinditud.pdf"));
    whenModal<QPrintDialog>([&](QPrintDialog *d) {
        // Without printers the dialog prints to a file, named in its own edit.
        auto *file = d->findChild<QLineEdit *>(QStringLiteral("filename"));
        ASSERT_NE(file, nullptr);
        file->setText(printed);
        d->accept();
    });
    command(preview, "Print")->trigger();
    ASSERT_TRUE(QFile::exists(printed));
    // Agent 7's report is one page. Its text holds the planned time as ReportTexts::PlannedTime
    // composes it.
    EXPECT_EQ(pdfPages(printed), 1);
    EXPECT_TRUE(pdfText(printed, 1).contains(QStringLiteral("12.05.2004 10:00-11:30")));
    preview.reject();
}

TEST_F(ReportPreview, ClientCardCommandPreviewsTheCardItShows)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    // Opens the card for client 1, whose name and past contacts are checked in the saved text.
    TfKlientEdit card(WindowContext{module.get(), &ui}, 1, 0);
    card.resize(1100, 700);
    card.show();
    const QString pdf = dir.filePath(QStringLiteral("kaardilt.pdf"));
    QString title, pages;
    // The command opens the preview modally, so trigger() blocks. This handler runs inside that
    // dialog: it records the title and page position, saves a PDF, and rejects so that trigger()
    // returns.
    whenModal<TfqrCustomPreview>([&](TfqrCustomPreview *preview) {
        QTRY_VERIFY_WITH_TIMEOUT(preview->pageCount() > 0 && preview->currentPage() == 1, 10000);
        title = preview->windowTitle();
        pages = QString::number(preview->currentPage()) + QLatin1Char('/') + QString::number(preview->pageCount());
        screenshot(*preview, QStringLiteral("kliendi-kaart.png"));
        ui.expectSaveFileName(QStringLiteral("Salvesta"), true, pdf);
        preview->findChild<QAction *>(QStringLiteral("SaveReport"))->trigger();
        preview->reject();
    });
    card.findChild<QAction *>(QStringLiteral("Kliendikaardivljatrkk1"))->trigger();
    EXPECT_EQ(title, QStringLiteral("Kliendi kaart"));
    EXPECT_EQ(pages, QStringLiteral("1/1"));
    const QString text = lines(pdfText(pdf, 1)).join(QLatin1Char('\n'));
    // On failure, the whole extracted text is printed to show what the card held.
    EXPECT_TRUE(text.contains(QStringLiteral("Nimi: Õunapuu ja Šokolaad OÜ"))) << text.toStdString();
    // The past contacts print although their page was never shown.
    EXPECT_TRUE(text.contains(QStringLiteral("Rääkisime hinnast")));
    EXPECT_TRUE(text.contains(QStringLiteral("Leht 1/1")));
}

TEST_F(ReportPreview, AnotherAgentsClientIsRefusedWithoutAPreview)
{
    TfKlientEdit card(WindowContext{module.get(), &ui}, 4, 0);
    card.show();
    // Should a preview open all the same, it is noted and closed, so that the test cannot hang in it.
    bool previewed = false;
    // Every 20 ms the guard rejects any modal dialog that is up. It is stopped right after the
    // command returns.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&previewed] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            previewed = true;
            d->reject();
        }
    });
    guard.start(20);
    // The title expected for the refusal message ends with a space.
    ui.expectMessage(QStringLiteral("Agendile lubatud vaid omad kliendid !"),
                     QStringLiteral("Klient - Võõras Klient "));
    card.findChild<QAction *>(QStringLiteral("Kliendikaardivljatrkk1"))->trigger();
    guard.stop();
    EXPECT_FALSE(previewed);
}

TEST_F(ReportPreview, PlannedContactsCommandPreviewsTheListInDateOrderUnderItsFilter)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    TfPlaneeritudKontaktid list(WindowContext{module.get(), &ui});
    list.resize(1000, 600);
    list.show();
    // Narrows the list to agent 7, then re-sorts the grid by id in descending order. This lets the
    // last expectation show that the printout sorts by date on its own.
    list.dfdbcAgentKood()->setKeyValue(QStringLiteral("7"));
    list.ApplyFilter();
    data::ApplyOrder(*list.dataSet(), QStringLiteral("KLIJKONT.JKONTAKTID desc"));
    const QString pdf = dir.filePath(QStringLiteral("nimekirjast.pdf"));
    QString title;
    whenModal<TfqrCustomPreview>([&](TfqrCustomPreview *preview) {
        QTRY_VERIFY_WITH_TIMEOUT(preview->pageCount() > 0 && preview->currentPage() == 1, 10000);
        title = preview->windowTitle();
        ui.expectSaveFileName(QStringLiteral("Salvesta"), true, pdf);
        preview->findChild<QAction *>(QStringLiteral("SaveReport"))->trigger();
        preview->reject();
    });
    // The list's print command opens the preview on the planned contacts report.
    list.findChild<QAction *>(QStringLiteral("Valjatrukk1"))->trigger();
    EXPECT_EQ(title, QStringLiteral("Planeeritud kontaktid"));
    const QString text = lines(pdfText(pdf, 1)).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("Agent: 'Jaan Juurikas'"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("12.05.2004 10:00-11:30")));
    // Only plans the list shows under its filter are expected in the printout.
    EXPECT_FALSE(text.contains(QStringLiteral("01.03.2030")));
    // Printed by date, whatever order the grid had.
    EXPECT_LT(text.indexOf(QStringLiteral("11.05.2004")), text.indexOf(QStringLiteral("12.05.2004")));
}

} // namespace
