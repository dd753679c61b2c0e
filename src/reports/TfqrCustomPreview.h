#pragma once

#include <memory>

#include <QDialog>
#include <QString>

class BandedReport;
class QAction;
class QGraphicsView;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;
class QtUserInterface;

namespace data {
class UserInterface;
}

// The program's own print preview: the report's pages with the page buttons, the page indicator
// "n/m", three steps of zoom (whole page, page width, 100 %), printing through the printer set-up
// dialog and saving as a PDF file. Opens maximised on page 1 with the whole page in view.
//
// Keys: Esc closes, Page Up and Page Down turn the page, Home and End go to the first and the last
// page, the arrows move the page by 50 pixels. Mouse: a plain left click zooms in, a right click
// zooms out, the wheel moves the page by 50 pixels a notch.
class TfqrCustomPreview : public QDialog
{
    Q_OBJECT

public:
    // Whole page when opened is a step of its own: zooming in from it goes straight to 100 %.
    enum class Zoom { Opened, WholePage, PageWidth, Full };

    // The report must be built and outlive the window; `ui` asks for the file name when saving (the
    // program's dialogs without one).
    TfqrCustomPreview(const BandedReport &report, data::UserInterface *ui, QWidget *parent = nullptr);
    ~TfqrCustomPreview() override;

    // Shows a built report in a modal preview.
    static void Preview(const BandedReport &report, data::UserInterface *ui, QWidget *parent);

    // The page shown (from 1) and the number of pages.
    int currentPage() const;
    int pageCount() const;
    Zoom zoom() const { return m_zoom; }
    QPrintPreviewWidget *previewWidget() const { return m_preview; }
    QGraphicsView *pageView() const { return m_view; }

    // The commands of the tool bar.
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    void ZoomIn();
    void ZoomOut();
    // The printer set-up dialog, then the whole report on the printer chosen, unless cancelled.
    void Print();
    // A file name asked for, and the whole report written there as PDF.
    void Save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QAction *addCommand(const QString &objectName, const QString &text, const QString &hint);
    void goToPage(int page);
    void setZoom(Zoom zoom);
    void scrollBy(int dx, int dy);
    bool handleKey(int key);
    void updateButtons();

    const BandedReport &m_report;
    data::UserInterface *m_ui;
    std::unique_ptr<QtUserInterface> m_ownUi;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
    QGraphicsView *m_view = nullptr;
    QLabel *m_pageIndicator = nullptr;
    QAction *m_first = nullptr;
    QAction *m_prior = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
    QAction *m_zoomIn = nullptr;
    QAction *m_zoomOut = nullptr;
    QToolBar *m_bar = nullptr;
    Zoom m_zoom = Zoom::Opened;
    bool m_opened = false;
    QString m_lastFolder;
};
