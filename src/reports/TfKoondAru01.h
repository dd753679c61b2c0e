#pragma once

#include <functional>
#include <memory>

#include <QStringList>

#include "ui/TfChildBtnBarForm01.h"

class QAction;
class QGridLayout;
class QPainter;
class QRect;
class QTabWidget;
class TDBGrid;

namespace data {
class DataSet;
class DataSource;
} // namespace data

// The base of the summary reports: a parameter panel, the result in a read-only grid and as a chart,
// and the commands to compute, print, save to a file and copy to the clipboard. A report gives the
// computation, its subtitle and what the print groups and sums.
class TfKoondAru01 : public TfChildBtnBarForm01
{
    Q_OBJECT

public:
    explicit TfKoondAru01(const WindowContext &context, QWidget *parent = nullptr);
    ~TfKoondAru01() override;

    data::DataSet *qKoondAru() const { return m_result.get(); }
    TDBGrid *DBGrid1() const { return m_grid; }
    QTabWidget *pages() const { return m_pages; }
    QAction *runAction() const { return m_run; }
    QAction *printAction() const { return m_print; }
    QAction *saveAction() const { return m_save; }
    QAction *copyAction() const { return m_copy; }
    const QString &reportTitle() const { return m_title; }
    const QString &reportSubtitle() const { return m_subtitle; }

    // "Arvuta": the report's computation under the hourglass; an error is shown and leaves no result.
    void Run();
    virtual void Print();
    // To a file (text, or a spreadsheet when the name ends in .xlsx), or to the clipboard.
    virtual void Export(bool toClipboard);
    // Paints the chart of the result into a rectangle of a page; empty when there is no chart or
    // the chart is not wanted in the print.
    std::function<void(QPainter &, const QRect &)> ChartPage() const;
    QAction *chartInPrintAction() const { return m_chartInPrint; }

protected:
    // The computation: sets the result's statement and opens it; throws on failure.
    virtual void Compute() = 0;
    // Draws the chart of the result on the chart page (nothing by default).
    virtual void DrawChart() {}
    // The level export and copy need.
    virtual int exportLevel() const { return 2; }

    // A result of no fields yet, in place of the last one: a run defines the fields its statement has.
    data::DataSet &NewResult();
    QWidget *paramPanel() const { return m_params; }
    QGridLayout *paramLayout() const { return m_paramLayout; }
    QWidget *chartPage() const { return m_chartPage; }
    // Enter in these runs the report.
    void runOnEnter(QWidget *control);
    void setSubtitle(const QString &subtitle) { m_subtitle = subtitle; }

    // What the print groups and sums (field names) and whether it adds a grand total.
    QStringList printGroups;
    QStringList printSums;
    bool printGrandTotal = false;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateCommands();

    std::unique_ptr<data::DataSet> m_result;
    std::unique_ptr<data::DataSource> m_source;
    QWidget *m_params;
    QGridLayout *m_paramLayout;
    QTabWidget *m_pages;
    TDBGrid *m_grid;
    QWidget *m_chartPage;
    QAction *m_run;
    QAction *m_print;
    QAction *m_save;
    QAction *m_copy;
    QAction *m_chartInPrint;
    QString m_title;
    QString m_subtitle;
};
