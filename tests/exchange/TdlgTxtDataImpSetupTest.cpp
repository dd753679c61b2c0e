// The import wizard, offscreen: the source file and its preview, the columns' mapping, the existence
// check, and what Finish and Cancel leave in the settings. The file dialog is answered by the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "WindowDriver.h"
#include "exchange/QtImportWizard.h"
#include "exchange/TEHTextFileImp.h"
#include "exchange/TEHTextImpSetupDlg.h"
#include "exchange/TdlgTxtDataImpSetup.h"

namespace {

// Each test builds a wizard on the fixture's reader and settings. The wizard is created inside the
// test body, so it is destroyed before they are.
class ImportWizardDialogTest : public ::testing::Test
{
protected:
    // The reader splits fields at semicolons and lines at LF. The caption becomes the wizard's
    // title, and each target becomes one row of the mapping grid.
    void SetUp() override
    {
        TEHTextFileImp::Format format;
        format.separator = ';';
        format.lineEnd = TEHTextFileImp::LineEnd::LF;
        reader.setFormat(format);
        settings.caption = QStringLiteral("Klientide import");
        settings.targets = {QStringLiteral("Kood"), QStringLiteral("Nimi"), QStringLiteral("Linn")};
    }

    // The text is encoded with CodePage::encode as Ansi. A failed open is reported, but the path
    // is still returned.
    QString write(const QString &name, const QString &text)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(CodePage::encode(CodePage::Ansi, text));
        return path;
    }

    // A header and thirty clients.
    QString clients(const QString &name = QStringLiteral("kliendid.txt"))
    {
        // A header line plus thirty clients; the preview shows only the first twenty of them.
        QString text = QStringLiteral("Kood;Nimi;Linn\n");
        for (int i = 1; i <= 30; ++i)
            text += QStringLiteral("K%1;Klient number %1;Põltsamaa\n").arg(i);
        return write(name, text);
    }

    // Widgets are found by object name. On a miss the name is reported and nullptr is still
    // returned to the caller.
    template <typename T> static T *child(QWidget *parent, const char *name)
    {
        T *w = parent->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    static QStringList items(const QListWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    // Returns column 0 of the mapping grid. A row without an item gives an empty string, so
    // unmapped rows compare as "".
    static QStringList sources(QTableWidget *grid)
    {
        QStringList texts;
        for (int row = 0; row < grid->rowCount(); ++row)
            texts << (grid->item(row, 0) ? grid->item(row, 0)->text() : QString());
        return texts;
    }

    // Picks the source column in the list and presses Link. The choice goes to the grid's current
    // row, and the current row then moves down one.
    static void link(TdlgTxtDataImpSetup &wizard, int source)
    {
        child<QListWidget>(&wizard, "lbMappingSource")->setCurrentRow(source);
        child<QPushButton>(&wizard, "btnLink")->click();
    }

    QTemporaryDir dir;
    TEHTextFileImp reader;
    ImportWizardSettings settings;
};

TEST_F(ImportWizardDialogTest, ChosenFileFillsThePreviewAndTheSourceColumns)
{
    const QString path = clients();
    TdlgTxtDataImpSetup wizard(reader, settings);
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Klientide import"));
    // Starts as "-" so the check below shows the chooser was called with an empty current name.
    QString offered = QStringLiteral("-");
    // The test answers in place of the file dialog and always returns the clients file.
    wizard.setFileChooser([&](QWidget *, const QString &current) {
        offered = current;
        return path;
    });
    child<QPushButton>(&wizard, "btnBrowse")->click();

    EXPECT_EQ(offered, QString());
    EXPECT_EQ(child<QLineEdit>(&wizard, "edFileName")->text(), path);
    // The chosen name goes into the shared reader, which is opened at once.
    EXPECT_EQ(reader.fileName(), path);
    EXPECT_TRUE(reader.isOpen());
    auto *preview = child<QTableWidget>(&wizard, "grPreview");
    ASSERT_EQ(preview->columnCount(), 3);
    // The header line becomes the column captions rather than a row, so K1 is row 0. Of the thirty
    // clients, twenty are shown.
    EXPECT_EQ(preview->rowCount(), 20);
    EXPECT_EQ(preview->horizontalHeaderItem(0)->text(), QStringLiteral("Kood"));
    EXPECT_EQ(preview->horizontalHeaderItem(2)->text(), QStringLiteral("Linn"));
    EXPECT_EQ(preview->item(0, 0)->text(), QStringLiteral("K1"));
    EXPECT_EQ(preview->item(19, 1)->text(), QStringLiteral("Klient number 20"));
    EXPECT_EQ(preview->item(19, 2)->text(), QStringLiteral("Põltsamaa"));
    const QFontMetrics cells(preview->font());
    // Column widths fit both the cell text and the header caption.
    EXPECT_GE(preview->columnWidth(1), cells.horizontalAdvance(QStringLiteral("Klient number 30")));
    EXPECT_GE(preview->columnWidth(0), preview->horizontalHeader()->fontMetrics().horizontalAdvance("Kood"));
    // Each source item is its 1-based column number, a dash and its caption.
    const QStringList expected{"1 - Kood", "2 - Nimi", "3 - Linn"};
    EXPECT_EQ(items(child<QListWidget>(&wizard, "lbSourceColumns")), expected);
    EXPECT_EQ(items(child<QListWidget>(&wizard, "lbMappingSource")), expected);
    // isVisibleTo checks visibility relative to the wizard, so this works without the wizard being
    // shown.
    EXPECT_FALSE(child<QLabel>(&wizard, "lblError")->isVisibleTo(&wizard));
}

TEST_F(ImportWizardDialogTest, TypedFileNameOpensTheFile)
{
    const QString path = clients();
    TdlgTxtDataImpSetup wizard(reader, settings);
    wizard.show();
    // The wizard is shown so the typing reaches the line edit. Typing a name opens the file just
    // as the chooser does.
    replaceText(child<QLineEdit>(&wizard, "edFileName"), path);
    EXPECT_EQ(reader.fileName(), path);
    EXPECT_EQ(child<QTableWidget>(&wizard, "grPreview")->rowCount(), 20);
}

TEST_F(ImportWizardDialogTest, FileThatDoesNotOpenLeavesThePreviewEmptyAndSaysWhy)
{
    TdlgTxtDataImpSetup wizard(reader, settings);
    wizard.setFileName(clients());
    // The preview is filled first, so the empty state afterwards comes from the failed open.
    ASSERT_EQ(child<QTableWidget>(&wizard, "grPreview")->rowCount(), 20);

    const QString missing = dir.filePath(QStringLiteral("puudub.txt"));
    wizard.setFileName(missing);
    auto *preview = child<QTableWidget>(&wizard, "grPreview");
    EXPECT_EQ(preview->rowCount(), 0);
    EXPECT_EQ(preview->columnCount(), 0);
    EXPECT_EQ(child<QListWidget>(&wizard, "lbSourceColumns")->count(), 0);
    EXPECT_EQ(child<QListWidget>(&wizard, "lbMappingSource")->count(), 0);
    EXPECT_FALSE(reader.isOpen());
    auto *error = child<QLabel>(&wizard, "lblError");
    EXPECT_TRUE(error->isVisibleTo(&wizard));
    // The label shows the reader's own error text, including the missing file's path.
    EXPECT_EQ(error->text(), reader.errorString());
    EXPECT_TRUE(error->text().contains(QStringLiteral("ei saa avada"))) << error->text().toStdString();
    EXPECT_TRUE(error->text().contains(missing));
}

TEST_F(ImportWizardDialogTest, ColumnsOfOneNameMapByTheirNumber)
{
    reader.setFileName(
        write(QStringLiteral("telefonid.txt"), QStringLiteral("Kood;Telefon;Telefon;\nK1;111;222;x\nK2;333;444;y\n")));
    settings.targets = {QStringLiteral("Kood"), QStringLiteral("Telefon tööl"), QStringLiteral("Telefon kodus"),
                        QStringLiteral("Märkus")};
    TdlgTxtDataImpSetup wizard(reader, settings);
    child<QPushButton>(&wizard, "btnNext")->click();
    ASSERT_EQ(wizard.currentPage(), TdlgTxtDataImpSetup::MappingPage);
    auto *grid = child<QTableWidget>(&wizard, "grMapping");
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("LähteVeerg"));
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("SihtVeerg"));
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("Telefon tööl"));
    // No target has a source until one is linked.
    EXPECT_EQ(sources(grid), (QStringList{"", "", "", ""}));
    EXPECT_EQ(grid->currentRow(), 0);

    // The current row moves down after each link, so sources 0, 2, 1 and 3 fill rows 0 to 3 in
    // turn.
    link(wizard, 0);
    link(wizard, 2);
    link(wizard, 1);
    link(wizard, 3);
    // The two Telefon columns differ only by their number; the empty caption shows as "4 - ".
    EXPECT_EQ(sources(grid), (QStringList{"1 - Kood", "3 - Telefon", "2 - Telefon", "4 - "}));
    // mapping() holds one 0-based source index for each target row.
    EXPECT_EQ(wizard.mapping(), (QList<int>{0, 2, 1, 3}));

    child<QPushButton>(&wizard, "btnFinish")->click();
    EXPECT_EQ(settings.mapping, (QList<int>{0, 2, 1, 3}));
}

TEST_F(ImportWizardDialogTest, LinkMovesOnAndUnlinkClearsTheCurrentRow)
{
    reader.setFileName(clients());
    TdlgTxtDataImpSetup wizard(reader, settings);
    auto *grid = child<QTableWidget>(&wizard, "grMapping");
    auto *list = child<QListWidget>(&wizard, "lbMappingSource");

    grid->setCurrentCell(1, 0);
    list->setCurrentRow(2);
    // A double-click links like the Link button: row 1 gets Linn and the current row moves to 2.
    emit list->itemDoubleClicked(list->item(2));
    EXPECT_EQ(grid->currentRow(), 2);
    link(wizard, 1);
    // On the last row the current row stays.
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(sources(grid), (QStringList{"", "3 - Linn", "2 - Nimi"}));

    grid->setCurrentCell(1, 1);
    child<QPushButton>(&wizard, "btnUnlink")->click();
    EXPECT_EQ(sources(grid), (QStringList{"", "", "2 - Nimi"}));
    // Unlinking sets the row to -1, the mark for a target that has no source.
    EXPECT_EQ(wizard.mapping(), (QList<int>{-1, -1, 1}));
}

TEST_F(ImportWizardDialogTest, GivenMappingIsShown)
{
    reader.setFileName(clients());
    // Source 2 is the third column, Linn; -1 leaves row 1 empty.
    settings.mapping = {2, -1, 0};
    TdlgTxtDataImpSetup wizard(reader, settings);
    EXPECT_EQ(sources(child<QTableWidget>(&wizard, "grMapping")), (QStringList{"3 - Linn", "", "1 - Kood"}));
}

TEST_F(ImportWizardDialogTest, FinishWritesTheChoicesIntoTheSettings)
{
    reader.setFileName(clients());
    settings.warnIfExists = true;
    settings.check = ImportWizardSettings::Check::Name;
    TdlgTxtDataImpSetup wizard(reader, settings);
    // Source 1 goes to row 0 and source 0 to row 1; row 2 is left without a source, so the mapping
    // becomes {1, 0, -1}.
    link(wizard, 1);
    link(wizard, 0);
    child<QPushButton>(&wizard, "btnNext")->click();
    child<QPushButton>(&wizard, "btnNext")->click();
    ASSERT_EQ(wizard.currentPage(), TdlgTxtDataImpSetup::CheckPage);
    // The check page is the last one, so Next is disabled while Previous stays enabled.
    EXPECT_FALSE(child<QPushButton>(&wizard, "btnNext")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(&wizard, "btnPrevious")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(&wizard, "rbName")->isChecked());
    // With warnIfExists set, the overwrite box starts disabled.
    EXPECT_FALSE(child<QCheckBox>(&wizard, "chOverwriteExisting")->isEnabled());
    child<QCheckBox>(&wizard, "chWarnIfExists")->click();
    child<QRadioButton>(&wizard, "rbCode")->click();
    // Nothing is written before Finish.
    EXPECT_TRUE(settings.mapping.isEmpty());
    EXPECT_TRUE(settings.warnIfExists);

    child<QPushButton>(&wizard, "btnFinish")->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(settings.mapping, (QList<int>{1, 0, -1}));
    EXPECT_FALSE(settings.warnIfExists);
    EXPECT_FALSE(settings.overwriteExisting);
    EXPECT_EQ(settings.check, ImportWizardSettings::Check::Code);
    // Finish leaves the reader open on the chosen file.
    EXPECT_TRUE(reader.isOpen());
}

TEST_F(ImportWizardDialogTest, CancelChangesNothing)
{
    const QString first = clients();
    reader.setFileName(first);
    settings.mapping = {1, -1, -1};
    // The format is copied so it can be compared after Cancel.
    const TEHTextFileImp::Format format = reader.format();
    TdlgTxtDataImpSetup wizard(reader, settings);
    wizard.setFileName(write(QStringLiteral("teine.txt"), QStringLiteral("A,B\n1,2\n")));
    // The format dialog is driven without being shown: it picks the comma separator and is
    // accepted, and the editor reports a change.
    wizard.setFormatEditor([](TEHTextFileImp &r, QWidget *) {
        TEHTextImpSetupDlg dialog(r);
        dialog.findChild<QComboBox *>(QStringLiteral("cbFieldSeparator"))->setCurrentIndex(2); // ","
        dialog.accept();
        return true;
    });
    child<QPushButton>(&wizard, "btnFormat")->click();
    // The reader changes while the wizard is open, so Cancel must put its file name and format
    // back.
    ASSERT_EQ(reader.fieldSeparator(), ',');
    link(wizard, 1);
    child<QPushButton>(&wizard, "btnNext")->click();
    child<QPushButton>(&wizard, "btnNext")->click();
    child<QCheckBox>(&wizard, "chWarnIfExists")->click();
    child<QRadioButton>(&wizard, "rbCode")->click();

    child<QPushButton>(&wizard, "btnCancel")->click();
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
    // Cancel leaves the settings as they were, even though the wizard changed its mapping, box and
    // option.
    EXPECT_EQ(settings.mapping, (QList<int>{1, -1, -1}));
    EXPECT_TRUE(settings.warnIfExists);
    EXPECT_EQ(settings.check, ImportWizardSettings::Check::Name);
    EXPECT_EQ(reader.fileName(), first);
    EXPECT_EQ(reader.format(), format);
}

TEST_F(ImportWizardDialogTest, FileWithFewerColumnsDropsTheMappingsPastItsEnd)
{
    reader.setFileName(clients());
    settings.mapping = {2, 1, 0};
    TdlgTxtDataImpSetup wizard(reader, settings);
    wizard.setFileName(write(QStringLiteral("kaks.txt"), QStringLiteral("Kood;Nimi\nK1;Üks\n")));
    // The new file has only two columns, so source 2, past its end, becomes -1; sources 1 and 0
    // stay.
    EXPECT_EQ(wizard.mapping(), (QList<int>{-1, 1, 0}));
    EXPECT_EQ(sources(child<QTableWidget>(&wizard, "grMapping")), (QStringList{"", "2 - Nimi", "1 - Kood"}));

    // Back to the wider file: what was dropped stays dropped.
    wizard.setFileName(clients(QStringLiteral("jälle.txt")));
    // Reopening a three-column file does not bring back the dropped mapping.
    EXPECT_EQ(wizard.mapping(), (QList<int>{-1, 1, 0}));
    child<QPushButton>(&wizard, "btnFinish")->click();
    EXPECT_EQ(settings.mapping, (QList<int>{-1, 1, 0}));
}

TEST_F(ImportWizardDialogTest, FormatAsksForAFileFirstAndRefillsThePreview)
{
    const QString path = write(QStringLiteral("komad.csv"), QStringLiteral("Kood,Nimi\nK1,Üks\nK2,Kaks\n"));
    TdlgTxtDataImpSetup wizard(reader, settings);
    int asked = 0;
    wizard.setFileChooser([&](QWidget *, const QString &) {
        ++asked;
        return path;
    });
    bool sawOpenReader = false;
    wizard.setFormatEditor([&](TEHTextFileImp &r, QWidget *parent) {
        sawOpenReader = r.isOpen();
        TEHTextImpSetupDlg dialog(r, parent);
        dialog.findChild<QComboBox *>(QStringLiteral("cbFieldSeparator"))->setCurrentIndex(2); // ","
        dialog.accept();
        return true;
    });
    // No file is set yet, so Format first asks for one, and the editor receives a reader that is
    // already open.
    child<QPushButton>(&wizard, "btnFormat")->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(sawOpenReader);
    EXPECT_EQ(items(child<QListWidget>(&wizard, "lbSourceColumns")), (QStringList{"1 - Kood", "2 - Nimi"}));
    auto *preview = child<QTableWidget>(&wizard, "grPreview");
    // With commas as the separator the file has two data rows under the header.
    EXPECT_EQ(preview->rowCount(), 2);
    EXPECT_EQ(preview->item(1, 1)->text(), QStringLiteral("Kaks"));

    // A dialog cancelled leaves the preview as it was.
    wizard.setFormatEditor([](TEHTextFileImp &, QWidget *) { return false; });
    // With a file already chosen the chooser is not asked again. An editor that returns false
    // leaves the preview unchanged.
    child<QPushButton>(&wizard, "btnFormat")->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(preview->rowCount(), 2);
}

TEST_F(ImportWizardDialogTest, PagesFollowOneAnother)
{
    TdlgTxtDataImpSetup wizard(reader, settings);
    auto *previous = child<QPushButton>(&wizard, "btnPrevious");
    auto *next = child<QPushButton>(&wizard, "btnNext");
    auto *title = child<QLabel>(&wizard, "lblPage");
    EXPECT_EQ(wizard.currentPage(), TdlgTxtDataImpSetup::SourcePage);
    EXPECT_EQ(title->text(), QStringLiteral("Lähtefail"));
    EXPECT_FALSE(previous->isEnabled());
    next->click();
    EXPECT_EQ(title->text(), QStringLiteral("Veergude vastavused"));
    next->click();
    EXPECT_EQ(title->text(), QStringLiteral("Kontroll"));
    previous->click();
    EXPECT_EQ(wizard.currentPage(), TdlgTxtDataImpSetup::MappingPage);
    // The page widget's title carries the & shortcut mark, which the page label at the top does
    // not show.
    EXPECT_EQ(child<QStackedWidget>(&wizard, "pcPages")->currentWidget()->windowTitle(),
              QStringLiteral("&Veergude vastavused"));
}

TEST_F(ImportWizardDialogTest, WindowPortShowsTheWizardModally)
{
    reader.setFileName(clients());
    QtImportWizard port;
    // whenModal runs the callback on the modal wizard once it is open; here it links source 2 into
    // row 0 and presses Finish.
    whenModal<TdlgTxtDataImpSetup>([](TdlgTxtDataImpSetup *wizard) {
        link(*wizard, 2);
        wizard->findChild<QPushButton *>(QStringLiteral("btnFinish"))->click();
    });
    // run returns true after Finish, and the settings then hold the wizard's mapping.
    EXPECT_TRUE(port.run(reader, settings));
    EXPECT_EQ(settings.mapping, (QList<int>{2, -1, -1}));

    whenModal<TdlgTxtDataImpSetup>([](TdlgTxtDataImpSetup *wizard) {
        link(*wizard, 0);
        wizard->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    // After Cancel, run returns false and the mapping from the first run stays.
    EXPECT_FALSE(port.run(reader, settings));
    EXPECT_EQ(settings.mapping, (QList<int>{2, -1, -1}));
}

// Pictures of the wizard's pages and of the format dialog, to look at: run with
// --gtest_also_run_disabled_tests and VELKORA1_SHOTS set to a folder.
TEST_F(ImportWizardDialogTest, DISABLED_Screenshots)
{
    const QString shots = qEnvironmentVariable("VELKORA1_SHOTS");
    // Without a folder in VELKORA1_SHOTS the test stops here.
    ASSERT_FALSE(shots.isEmpty());
    QDir().mkpath(shots);
    settings.targets = {QStringLiteral("Kood"),    QStringLiteral("Nimi"),   QStringLiteral("Linn"),
                        QStringLiteral("Telefon"), QStringLiteral("E-post"), QStringLiteral("Märkus")};
    reader.setFileName(clients());
    TdlgTxtDataImpSetup wizard(reader, settings);
    wizard.show();
    link(wizard, 0);
    link(wizard, 1);
    link(wizard, 2);
    // Each pass takes a picture of the current page and then moves to the next of the three pages.
    for (int page = 0; page < 3; ++page) {
        QApplication::processEvents();
        EXPECT_TRUE(wizard.grab().save(QStringLiteral("%1/wizard-page%2.png").arg(shots).arg(page + 1)));
        wizard.nextPage();
    }
    wizard.previousPage();
    wizard.previousPage();
    // Back on the source page, a missing file brings up the error text for the picture.
    wizard.setFileName(dir.filePath(QStringLiteral("puudub.txt")));
    QApplication::processEvents();
    EXPECT_TRUE(wizard.grab().save(shots + QStringLiteral("/wizard-page1-error.png")));
    // clients() wrote kliendid.txt, so this reopens the thirty-client file for the format dialog.
    wizard.setFileName(dir.filePath(QStringLiteral("kliendid.txt")));
    TEHTextImpSetupDlg format(reader);
    format.show();
    QApplication::processEvents();
    EXPECT_TRUE(format.grab().save(shots + QStringLiteral("/format-delimited.png")));

    TEHTextFileImp fixed;
    QString text;
    for (int i = 1; i <= 30; ++i)
        text += QStringLiteral("K%1Klient number %2   Põltsamaa\n").arg(i, 4, 10, QLatin1Char('0')).arg(i, -4);
    fixed.setFileName(write(QStringLiteral("fixed.txt"), text));
    TEHTextFileImp::Format f;
    f.separator = 0;
    f.lineEnd = TEHTextFileImp::LineEnd::LF;
    f.hasHeaderRow = false;
    f.startRow = 2;
    f.columnStarts = {5, 23};
    fixed.setFormat(f);
    TEHTextImpSetupDlg fixedDialog(fixed);
    fixedDialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(fixedDialog.grab().save(shots + QStringLiteral("/format-fixed.png")));
}

} // namespace
