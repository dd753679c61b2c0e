// The summary windows offscreen: running, the commands a result enables, the export levels, the
// own agent below level 3, the charts, and pictures to look at on request.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTabWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "ReportsFixture.h"
#include "SpreadsheetReader.h"
#include "WindowDriver.h"
#include "data/DataSet.h"
#include "reports/TfAgPalgKoefAru.h"
#include "reports/TfKontaktidKoond1.h"
#include "ui/TDBGrid.h"
#include "ui/TableReport.h"
#include "ui/TDynFilterDBCombo.h"
#include "ui/TEditBtn.h"

namespace {

void keepPicture(QWidget &w, const char *name)
{
    // A grab is saved only when VELKORA1_SCREENSHOTS names a folder; otherwise nothing is written,
    // so the tests behave the same without the variable.
    const QString folder = qEnvironmentVariable("VELKORA1_SCREENSHOTS");
    if (!folder.isEmpty())
        w.grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
}

// A template, so that both report windows with start and end edits can use it; the dates are typed
// as day.month.year text.
template <typename W> void setNovember(W &w)
{
    w.edPerAlgus()->setText(QStringLiteral("01.11.2026"));
    w.edPerLopp()->setText(QStringLiteral("30.11.2026"));
}

} // namespace

TEST_F(ReportsFixture, TheContactSummaryRunsOnEnterEnablesItsCommandsAndDrawsItsChart)
{
    TfKontaktidKoond1 w(WindowContext{module.get(), &ui});
    w.resize(1100, 700);
    w.show();
    // No result exists before the first run, so print and save start disabled.
    EXPECT_FALSE(w.printAction()->isEnabled());
    EXPECT_FALSE(w.saveAction()->isEnabled());
    setNovember(w);
    w.cbVeerg(1)->setCurrentIndex(0); // Agent only
    // Pressing Return in the end-date edit runs the report; processEvents runs before the checks
    // so any events the key press posted are handled.
    QTest::keyClick(w.edPerLopp(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(w.qKoondAru()->isActive());
    EXPECT_TRUE(w.printAction()->isEnabled());
    EXPECT_TRUE(w.copyAction()->isEnabled());
    // Grouped by agent alone, November gives one row per agent, the same two rows as in
    // SummaryTest.
    EXPECT_EQ(w.qKoondAru()->recordCount(), 2);
    // Captions, not column names.
    EXPECT_EQ(w.DBGrid1()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Agent"));
    EXPECT_EQ(w.reportSubtitle(), QStringLiteral("Kuupäev 01.11.2026...30.11.2026"));
    keepPicture(w, "contact-summary.png");
    // Tab 1 holds the chart, and its view is found by object name once the tab is shown.
    w.pages()->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_NE(w.findChild<QChartView *>(QStringLiteral("ChartView1")), nullptr);
    keepPicture(w, "contact-summary-chart.png");

    // The chart as the print's last page, in the PDF that "Salvesta" writes.
    ASSERT_TRUE(static_cast<bool>(w.ChartPage()));
    TableReport::Options o;
    o.title = w.reportTitle();
    o.extraPage = w.ChartPage();
    TableReport report(*w.qKoondAru(), o);
    report.build();
    EXPECT_EQ(report.pageCount(), 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("koond.pdf"));
    ASSERT_TRUE(report.writePdf(pdf));
    if (const QString folder = qEnvironmentVariable("VELKORA1_SCREENSHOTS"); !folder.isEmpty())
        QFile::copy(pdf, QDir(folder).filePath(QStringLiteral("contact-summary.pdf")));
    QProcess text;
    // pdftotext reads only page 2 ('-f 2') to standard output ('-'). That page must contain an
    // agent name and must not contain 'Leht'.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString chartPage = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(chartPage.contains(QStringLiteral("Berit Bee"))) << chartPage.toStdString();
    EXPECT_FALSE(chartPage.contains(QStringLiteral("Leht"))) << chartPage.toStdString();
    w.chartInPrintAction()->setChecked(false);
    // Unchecking the action clears the extra page.
    EXPECT_FALSE(static_cast<bool>(w.ChartPage()));

    // A statement the server refuses: the error is shown and no result stays open.
    w.edPerAlgus()->setText(QStringLiteral("31.02.2026x"));
    QString error;
    // The fixture's ui expects the message under this caption and stores its text in error.
    ui.expectMessageText(QStringLiteral("Kontaktide koond"), &error);
    w.runAction()->trigger();
    // The failed run leaves the query closed, and save stays disabled.
    EXPECT_FALSE(w.qKoondAru()->isActive());
    EXPECT_FALSE(w.saveAction()->isEnabled());
}

TEST_F(ReportsFixture, ExportIsRefusedAtLevelOneAndBelowLevelThreeOnlyTheOwnAgentIsSummed)
{
    // The session is set to level 1 as agent 2 before connect(), so the window is built with these
    // values.
    session.Level = 1;
    session.AgentCode = 2;
    session.AgentName = QStringLiteral("Berit Bee");
    connect();
    TfKontaktidKoond1 w(WindowContext{module.get(), &ui});
    setNovember(w);
    // Below level 3 the agent picker is disabled, and even with key 1 forced into it, every row is
    // still summed for the session's own agent.
    EXPECT_FALSE(w.dblAgentKood()->isEnabled());
    w.dblAgentKood()->setKeyValue(QStringLiteral("1"));
    w.runAction()->trigger();
    ASSERT_TRUE(w.qKoondAru()->isActive());
    w.qKoondAru()->fetchAll();
    for (int r = 0; r < w.qKoondAru()->fetchedCount(); ++r)
        EXPECT_EQ(w.qKoondAru()->textAt(r, w.qKoondAru()->field(QStringLiteral("AGENTNIMI")).index()),
                  QStringLiteral("Berit Bee"));
    // Each expectMessage arms one message: save and copy are both refused at level 1, and the
    // clipboard receives nothing.
    ui.expectMessage(QStringLiteral("Antud toimingu jaoks kasutajanivoo liiga madal !"), QStringLiteral("Eksport"));
    w.saveAction()->trigger();
    ui.expectMessage(QStringLiteral("Antud toimingu jaoks kasutajanivoo liiga madal !"), QStringLiteral("Eksport"));
    w.copyAction()->trigger();
    EXPECT_EQ(ui.clipboardWrites(), 0);

    // Level 2 copies.
    session.Level = 2;
    w.copyAction()->trigger();
    EXPECT_EQ(ui.clipboardWrites(), 1);
    // The copy is tab-separated and starts with the captions, not the field names.
    EXPECT_TRUE(ui.clipboardText().startsWith(QStringLiteral("Agent\tKontaktiLiik\t")))
        << ui.clipboardText().toStdString();
}

// "Salvesta faili" writes text, or a spreadsheet when that type is chosen: the captions first, the
// figures as numbers.
TEST_F(ReportsFixture, TheSummarySavesASpreadsheetWithItsFiguresAsNumbers)
{
    TfKontaktidKoond1 w(WindowContext{module.get(), &ui});
    setNovember(w);
    w.cbVeerg(1)->setCurrentIndex(0); // Agent only
    w.runAction()->trigger();
    ASSERT_TRUE(w.qKoondAru()->isActive());
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("koond.xlsx"));
    // The save dialog is answered with the .xlsx path, and that file is what the save writes.
    ui.expectSaveFileName(QStringLiteral("Salvesta"), true, book);
    w.saveAction()->trigger();
    // The dialog offers text, spreadsheet and all-files filters, in that order.
    EXPECT_EQ(ui.lastSaveFileTypes(), QStringLiteral("Tekstifail (*.txt);;Excel (*.xlsx);;Kõik failid (*)"));
    // The figures of SummaryTest's November by agent, as typed cells.
    EXPECT_EQ(readSpreadsheet(book),
              (QStringList{"Kontaktide koond", "str:Agent\tstr:PlaanÜhikuid\tstr:Kontakte\tstr:RegÜhikuid",
                           "str:Anu Aas\tint:120\tint:3\tint:135", "str:Berit Bee\tint:20\tint:1\tint:20"}));
}

TEST_F(ReportsFixture, ThePayCoefficientsWantBothDatesAndShowEveryAgent)
{
    TfAgPalgKoefAru w(WindowContext{module.get(), &ui});
    w.resize(1100, 600);
    w.show();
    // With the start date empty the run is refused with a message and leaves no result.
    w.edPerAlgus()->setText(QString());
    ui.expectMessage(QStringLiteral("Periood on määramata: anna algus- ja lõppkuupäev !"),
                     QStringLiteral("Agentide palgakoefitsiendid"));
    w.runAction()->trigger();
    EXPECT_FALSE(w.qKoondAru()->isActive());
    w.edPerAlgus()->setText(QStringLiteral("31.12.2026"));
    w.edPerLopp()->setText(QStringLiteral("01.12.2026"));
    // A start later than the end is refused as well.
    ui.expectMessage(QStringLiteral("Perioodi algus on hilisem kui lõpp !"),
                     QStringLiteral("Agentide palgakoefitsiendid"));
    w.runAction()->trigger();
    w.edPerAlgus()->setText(QStringLiteral("01.12.2026"));
    w.edPerLopp()->setText(QStringLiteral("31.12.2026"));
    w.runAction()->trigger();
    ASSERT_TRUE(w.qKoondAru()->isActive());
    // All six agents come back, including agents with no contacts or no salary.
    EXPECT_EQ(w.qKoondAru()->recordCount(), 6);
    QStringList headers;
    const QHeaderView *header = w.DBGrid1()->horizontalHeader();
    // Headers are read in visual order and hidden sections are skipped, so the test pins the
    // columns the user sees, not the model's column order.
    for (int visual = 0; visual < header->count(); ++visual)
        if (const int c = header->logicalIndex(visual); !header->isSectionHidden(c))
            headers << w.DBGrid1()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Agent", "PõhiPalk", "EelmPerMüük", "PlaanÜhikuid", "TehtudÜhikuid",
                                    "KontaktideArv", "PalgaKoef", "KorrigPalk"}));
    keepPicture(w, "pay-coefficients.png");
    w.pages()->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_NE(w.findChild<QChartView *>(QStringLiteral("ChartView1")), nullptr);
    keepPicture(w, "pay-coefficients-chart.png");
}
