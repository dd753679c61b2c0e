// The text file's format dialog, offscreen: it edits a copy of the reader's format, cuts fixed-width
// files with markers placed by the mouse, and shows at once what each change does to the file.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "WindowDriver.h"
#include "exchange/TEHTextFileImp.h"
#include "exchange/TEHTextImpSetupDlg.h"

namespace {

// Runs TEHTextImpSetupDlg on a TEHTextFileImp set up by the fixture and works its widgets, found
// by object name, as a user would. A delimited file with a header or a fixed-width file without
// one is written into a temporary directory, and its format is set on the reader before the dialog
// is built. Mouse presses, moves and releases are sent straight to the preview's viewport, so
// markers can be placed, dragged and removed without a real pointer. Tests check both the dialog's
// work reader, which follows every edit, and the fixture's reader, which takes the edited format
// only on OK.
class FormatDialogTest : public ::testing::Test
{
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A semicolon file with LF line ends and a header.
    void useDelimited()
    {
        // LF is set because the reader's default line end is CRLF and would refuse this file.
        reader.setFileName(write(QStringLiteral("delimited.txt"), "Kood;Nimi\n1;Alfa\n2;Beeta\n"));
        TEHTextFileImp::Format format;
        format.separator = ';';
        format.lineEnd = TEHTextFileImp::LineEnd::LF;
        reader.setFormat(format);
    }

    // Records of ten characters, without a header.
    void useFixed(const QList<int> &starts = {})
    {
        // Each record is ten characters, AAA BBB CCCC, so starts 3 and 6 fall where the letters
        // change.
        reader.setFileName(write(QStringLiteral("fixed.txt"), "AAABBBCCCC\naaabbbcccc\n"));
        TEHTextFileImp::Format format;
        format.separator = 0;
        format.lineEnd = TEHTextFileImp::LineEnd::LF;
        format.hasHeaderRow = false;
        format.columnStarts = starts;
        reader.setFormat(format);
    }

    static QStringList names(const QListWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    // Builds the event with the local point and its global position; sendEvent delivers it at
    // once, so the dialog's state can be checked on the next line. buttons is the state after the
    // event, which is why a release passes no buttons.
    static void mouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at)
    {
        QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }

    static void rightClick(QWidget *w, QPoint at)
    {
        mouse(w, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, at);
        mouse(w, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, at);
    }

    template <typename T> static T *child(QWidget *parent, const char *name)
    {
        // A widget missing under that object name fails the test with the name in the message.
        T *w = parent->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QTemporaryDir dir;
    TEHTextFileImp reader;
};

TEST_F(FormatDialogTest, CancelLeavesTheReadersFormatAsItWas)
{
    useDelimited();
    ASSERT_TRUE(reader.open());
    const TEHTextFileImp::Format before = reader.format();
    TEHTextImpSetupDlg dialog(reader);
    // Index 2 of the separator list is a comma.
    child<QComboBox>(&dialog, "cbFieldSeparator")->setCurrentIndex(2); // ","
    child<QCheckBox>(&dialog, "chHasHeaderRow")->click();

    // Edits reach the work reader only; the fixture's reader keeps its format and header names
    // until OK.
    EXPECT_EQ(dialog.workReader().fieldSeparator(), ',');
    EXPECT_EQ(reader.format(), before);
    EXPECT_EQ(reader.columnNames(), (QStringList{"Kood", "Nimi"}));

    child<QPushButton>(&dialog, "btnCancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(reader.format(), before);
    EXPECT_TRUE(reader.isOpen());
}

TEST_F(FormatDialogTest, OkGivesTheReaderTheEditedFormatAndLeavesItOpen)
{
    useDelimited();
    ASSERT_TRUE(reader.open());
    TEHTextImpSetupDlg dialog(reader);
    child<QCheckBox>(&dialog, "chHasHeaderRow")->click();
    child<QComboBox>(&dialog, "cbDateFormat")->setCurrentIndex(2);
    // Unchecking the header shows numbered column names at once.
    EXPECT_EQ(names(child<QListWidget>(&dialog, "lbColumnNames")), (QStringList{"Column0", "Column1"}));

    child<QPushButton>(&dialog, "btnOk")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(reader.hasHeaderRow());
    EXPECT_EQ(reader.format().dateOrder, TEHTextFileImp::DateOrder::YMD);
    ASSERT_TRUE(reader.isOpen());
    EXPECT_EQ(reader.columnNames(), (QStringList{"Column0", "Column1"}));
    // Without a header row all three lines are records, so the preview gives 3.
    EXPECT_EQ(reader.preview(10).size(), 3);
}

TEST_F(FormatDialogTest, ChoosingASeparatorRemovesTheBoundaries)
{
    useFixed({3, 6});
    TEHTextImpSetupDlg dialog(reader);
    // The dialog starts from the reader's column starts: two boundaries make three columns.
    ASSERT_EQ(dialog.boundaries(), (QList<int>{3, 6}));
    ASSERT_EQ(dialog.workReader().columnCount(), 3);

    auto *separator = child<QComboBox>(&dialog, "cbFieldSeparator");
    separator->setCurrentIndex(3); // ";"
    EXPECT_EQ(dialog.workReader().fieldSeparator(), ';');
    EXPECT_TRUE(dialog.boundaries().isEmpty());
    EXPECT_TRUE(dialog.workReader().columnStarts().isEmpty());
    // With a separator chosen no boundary can be added, and -1 reports the refusal.
    EXPECT_EQ(dialog.addBoundary(4), -1);

    // Back to fixed width: the old boundaries do not come back.
    separator->setCurrentIndex(0);
    EXPECT_EQ(dialog.workReader().fieldSeparator(), 0);
    EXPECT_TRUE(dialog.boundaries().isEmpty());
    EXPECT_EQ(dialog.workReader().columnCount(), 1);
}

TEST_F(FormatDialogTest, TypedSeparatorsTakeTheirFirstCharacter)
{
    reader.setFileName(write(QStringLiteral("pipes.txt"), "a|'b|c'\n1|'2|3'\n"));
    TEHTextFileImp::Format format;
    format.lineEnd = TEHTextFileImp::LineEnd::LF;
    reader.setFormat(format);
    TEHTextImpSetupDlg dialog(reader);

    replaceText(child<QComboBox>(&dialog, "cbFieldSeparator")->lineEdit(), QStringLiteral("|x"));
    replaceText(child<QComboBox>(&dialog, "cbStringSeparator")->lineEdit(), QStringLiteral("'"));
    EXPECT_EQ(dialog.workReader().fieldSeparator(), '|');
    EXPECT_EQ(dialog.workReader().quoteChar(), '\'');
    // Typing "|x" keeps only '|'; with ' as the quote, the pipe inside 'b|c' stays in the second
    // name.
    EXPECT_EQ(names(child<QListWidget>(&dialog, "lbColumnNames")), (QStringList{"a", "b|c"}));
}

TEST_F(FormatDialogTest, TypedLineEndIsACustomLineEnd)
{
    useDelimited();
    reader.setFileName(write(QStringLiteral("custom.txt"), "Kood;Nimi#1;Alfa#2;Beeta#3;Gamma"));
    TEHTextImpSetupDlg dialog(reader);
    auto *lineEnd = child<QComboBox>(&dialog, "cbLineEnd");
    // The line end list shows the reader's LF as [LF].
    EXPECT_EQ(lineEnd->currentText(), QStringLiteral("[LF]"));

    replaceText(lineEnd->lineEdit(), QStringLiteral("#"));
    EXPECT_EQ(dialog.workReader().lineEnd(), TEHTextFileImp::LineEnd::Custom);
    EXPECT_EQ(dialog.workReader().customLineEnd(), QByteArray("#"));
    EXPECT_EQ(names(child<QListWidget>(&dialog, "lbColumnNames")), (QStringList{"Kood", "Nimi"}));
    // The custom # splits four lines: a header and three records. workReader() is const, so
    // const_cast is needed to call preview.
    EXPECT_EQ(const_cast<TEHTextFileImp &>(dialog.workReader()).preview(10).size(), 3);

    // Nothing typed: no line end at all, the file is one record.
    lineEnd->lineEdit()->clear();
    EXPECT_EQ(dialog.workReader().lineEnd(), TEHTextFileImp::LineEnd::None);

    child<QPushButton>(&dialog, "btnOk")->click();
    EXPECT_EQ(reader.lineEnd(), TEHTextFileImp::LineEnd::None);
}

TEST_F(FormatDialogTest, LineEndThatDoesNotFitTheFileShowsWhyThePreviewIsEmpty)
{
    useDelimited();
    TEHTextImpSetupDlg dialog(reader);
    dialog.show();
    auto *error = child<QLabel>(&dialog, "lblError");
    EXPECT_FALSE(error->isVisible());

    // Index 4 is CRLF; the file has LF only, so the error label explains the empty preview and no
    // column names are listed.
    child<QComboBox>(&dialog, "cbLineEnd")->setCurrentIndex(4); // [CR][LF]
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->text().contains(QStringLiteral("Muuda failiformaadis reavahetust")))
        << error->text().toStdString();
    EXPECT_EQ(child<QListWidget>(&dialog, "lbColumnNames")->count(), 0);

    child<QComboBox>(&dialog, "cbLineEnd")->setCurrentIndex(2); // [LF]
    EXPECT_FALSE(error->isVisible());
    EXPECT_EQ(child<QListWidget>(&dialog, "lbColumnNames")->count(), 2);
}

TEST_F(FormatDialogTest, MarkersArePlacedDraggedAndRemovedWithTheMouse)
{
    useFixed();
    TEHTextImpSetupDlg dialog(reader);
    dialog.show();
    QWidget *strip = dialog.preview()->viewport();

    // markerPoint maps a character position to a point in the viewport; a right click there adds a
    // boundary at 4, cutting the ten characters into 4 and 6.
    rightClick(strip, dialog.markerPoint(4));
    EXPECT_EQ(dialog.boundaries(), (QList<int>{4}));
    EXPECT_EQ(dialog.workReader().columnWidth(0), 4);
    EXPECT_EQ(dialog.workReader().columnWidth(1), 6);

    // Let go a little short of the seventh character: the marker lands on it.
    const int charWidth = dialog.markerPoint(1).x() - dialog.markerPoint(0).x();
    // With charWidth above 2, charWidth / 3 is at least 1, so the release point lies truly short
    // of position 7 and the marker has to snap to it.
    ASSERT_GT(charWidth, 2);
    mouse(strip, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, dialog.markerPoint(4));
    mouse(strip, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, dialog.markerPoint(5));
    const QPoint nearSeven = dialog.markerPoint(7) - QPoint(charWidth / 3, 0);
    mouse(strip, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, nearSeven);
    mouse(strip, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, nearSeven);
    EXPECT_EQ(dialog.boundaries(), (QList<int>{7}));
    EXPECT_EQ(dialog.workReader().columnWidth(0), 7);
    EXPECT_EQ(names(child<QListWidget>(&dialog, "lbColumnNames")), (QStringList{"Column0", "Column1"}));

    // Moving the mouse afterwards without the button drags nothing.
    mouse(strip, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, dialog.markerPoint(2));
    EXPECT_EQ(dialog.boundaries(), (QList<int>{7}));

    // A right click on an existing marker removes it, leaving one column.
    rightClick(strip, dialog.markerPoint(7));
    EXPECT_TRUE(dialog.boundaries().isEmpty());
    EXPECT_EQ(dialog.workReader().columnCount(), 1);
}

TEST_F(FormatDialogTest, BoundariesStayInsideTheRecord)
{
    useFixed();
    TEHTextImpSetupDlg dialog(reader);
    dialog.show();
    ASSERT_EQ(dialog.workReader().totalWidth(), 10);

    // In a ten-character record, positions are clamped to 1..9: 0 becomes 1 and 25 becomes 9, and
    // addBoundary returns where the marker landed. The last column, from 9 to 10, is 1 wide.
    EXPECT_EQ(dialog.addBoundary(0), 1);
    EXPECT_EQ(dialog.addBoundary(25), 9);
    EXPECT_EQ(dialog.boundaries(), (QList<int>{1, 9}));
    EXPECT_EQ(dialog.workReader().columnWidth(2), 1);

    // Dragged past the end, or over its neighbour, a marker stops short of it.
    EXPECT_EQ(dialog.moveBoundary(9, 40), 9);
    // Dragging 9 down to 0 stops at 2, one past the neighbour at 1.
    EXPECT_EQ(dialog.moveBoundary(9, 0), 2);
    EXPECT_EQ(dialog.boundaries(), (QList<int>{1, 2}));

    // A right click in the strip beyond the last character puts the marker before it.
    EXPECT_TRUE(dialog.removeBoundary(1));
    rightClick(dialog.preview()->viewport(), dialog.markerPoint(14));
    EXPECT_EQ(dialog.boundaries(), (QList<int>{2, 9}));

    child<QPushButton>(&dialog, "btnOk")->click();
    // OK copies the boundaries to the reader as its column starts.
    EXPECT_EQ(reader.columnStarts(), (QList<int>{2, 9}));
}

TEST_F(FormatDialogTest, CaptionNamesTheFile)
{
    {
        // The reader has no file name yet, so the caption ends in TXT.
        TEHTextImpSetupDlg dialog(reader);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import From TXT"));
    }
    useDelimited();
    TEHTextImpSetupDlg dialog(reader);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import From \"%1\"").arg(reader.fileName()));
}

TEST_F(FormatDialogTest, OemToAnsiAndTheCodePageGoTogether)
{
    // "Kõrts;Öö" in code page 850: õ = E4, Ö = 99, ö = 94.
    reader.setFileName(write(QStringLiteral("oem.txt"), "K\xE4rts;\x99\x94\n1;2\n"));
    TEHTextFileImp::Format format;
    format.separator = ';';
    format.lineEnd = TEHTextFileImp::LineEnd::LF;
    reader.setFormat(format);
    TEHTextImpSetupDlg dialog(reader);
    auto *oem = child<QCheckBox>(&dialog, "chOEMtoANSI");
    auto *codePage = child<QComboBox>(&dialog, "cbCodePage");
    EXPECT_FALSE(oem->isChecked());
    // With OEM to ANSI unchecked, the code page shows ANSI.
    EXPECT_EQ(codePage->currentText(), QStringLiteral("ANSI (Windows-1252)"));

    // Checking the box sets code page 850 in both the work reader and the list, and the header
    // names decode with it.
    oem->click();
    EXPECT_EQ(dialog.workReader().codePage(), CodePage::Oem850);
    EXPECT_EQ(codePage->currentText(), QStringLiteral("OEM 850"));
    EXPECT_EQ(names(child<QListWidget>(&dialog, "lbColumnNames")), (QStringList{"Kõrts", "Öö"}));

    // Picking another code page unchecks the box, picking OEM 850 checks it again, and unchecking
    // it returns to ANSI.
    codePage->setCurrentIndex(codePage->findText(QStringLiteral("UTF-8")));
    EXPECT_FALSE(oem->isChecked());
    EXPECT_EQ(dialog.workReader().codePage(), CodePage::Utf8);

    codePage->setCurrentIndex(codePage->findText(QStringLiteral("OEM 850")));
    EXPECT_TRUE(oem->isChecked());
    oem->click();
    EXPECT_EQ(dialog.workReader().codePage(), CodePage::Ansi);
    EXPECT_EQ(codePage->currentText(), QStringLiteral("ANSI (Windows-1252)"));
}

TEST_F(FormatDialogTest, ConversionHintsTravelWithTheFormat)
{
    useDelimited();
    TEHTextImpSetupDlg dialog(reader);
    // The decimal separator starts as a comma.
    EXPECT_EQ(child<QLineEdit>(&dialog, "edDecimalSeparator")->text(), QStringLiteral(","));
    replaceText(child<QLineEdit>(&dialog, "edDecimalSeparator"), QStringLiteral("."));
    replaceText(child<QLineEdit>(&dialog, "edDateSeparator"), QStringLiteral("/"));
    child<QSpinBox>(&dialog, "seCenturyLimit")->setValue(50);
    replaceText(child<QComboBox>(&dialog, "cbTrue")->lineEdit(), QStringLiteral("JAH"));
    child<QComboBox>(&dialog, "cbFalse")->setCurrentIndex(child<QComboBox>(&dialog, "cbFalse")->findText("EI"));
    child<QCheckBox>(&dialog, "chCheckForFalse")->click();
    child<QPushButton>(&dialog, "btnOk")->click();

    // Each conversion hint typed or chosen above reaches the reader's format through OK.
    EXPECT_EQ(reader.format().decimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(reader.format().dateSeparator, QLatin1Char('/'));
    EXPECT_EQ(reader.format().centuryLimit, 50);
    EXPECT_EQ(reader.format().trueText, QStringLiteral("JAH"));
    EXPECT_EQ(reader.format().falseText, QStringLiteral("EI"));
    EXPECT_TRUE(reader.format().checkFalseText);
}

} // namespace
