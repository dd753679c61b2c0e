// The text file reader of the import: files written here are read back record by record.

#include <functional>

#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "data/DataError.h"
#include "exchange/TEHTextFileImp.h"

namespace {

// Checks TEHTextFileImp by writing byte strings to files in a temporary directory and reading them
// back with first() and next(), one record at a time. Each test sets the format on the reader
// before open(): separator, quoting, line end, start row, header row, column starts for
// fixed-width files, code page and long-line handling. The fixture gives each written file a fresh
// name, so a test may write several files and reopen the reader on them after close().
// Expectations cover field splitting, record line numbers, column names and widths, errors
// collected while reading, and the messages of refused calls.
class TEHTextFileImpTest : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes)
    {
        // The counter is incremented before use, so names run f1.txt, f2.txt and so on, and a
        // second write in the same test never lands on the file of the first.
        const QString path = m_dir.filePath(QStringLiteral("f%1.txt").arg(++m_count));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Drives the reader as a caller would: first() fills the record and returns false when there
    // is none, then next() is called until it returns false. One Record object is filled on each
    // step and appended to the list.
    QList<TEHTextFileImp::Record> readAll(TEHTextFileImp &reader)
    {
        QList<TEHTextFileImp::Record> records;
        TEHTextFileImp::Record record;
        for (bool more = reader.first(record); more; more = reader.next(record))
            records << record;
        return records;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(TEHTextFileImpTest, HeaderNamesTheColumnsAndRecordsFollow)
{
    TEHTextFileImp reader;
    reader.setFileName(write("Kood;Nimi\r\n1;Mets\r\n2;Kask\r\n"));
    reader.setFieldSeparator(';');
    ASSERT_TRUE(reader.open()) << reader.errorString().toStdString();
    EXPECT_EQ(reader.columnNames(), (QStringList{"Kood", "Nimi"}));
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].lineNumber, 2);
    EXPECT_EQ(records[0].fields, (QStringList{"1", "Mets"}));
    EXPECT_EQ(records[1].lineNumber, 3);
    EXPECT_EQ(records[1].fields, (QStringList{"2", "Kask"}));
}

TEST_F(TEHTextFileImpTest, StartRowSkipsLinesBeforeTheHeader)
{
    TEHTextFileImp reader;
    reader.setFileName(write("x\r\ny\r\nA,B\r\n1,2\r\n"));
    reader.setFieldSeparator(',');
    // Start row 3 makes the third line the header and skips the two before it, and the record
    // after it keeps its file line number 4.
    reader.setStartRow(3);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(reader.columnNames(), (QStringList{"A", "B"}));
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].lineNumber, 4);
    EXPECT_EQ(records[0].fields, (QStringList{"1", "2"}));
}

TEST_F(TEHTextFileImpTest, WithoutHeaderColumnsAreNumberedFromZero)
{
    TEHTextFileImp reader;
    // No separator is set, yet the tab-separated lines split, so tab is the default. The column
    // count comes from the widest row: three columns, and the two-field first row gets an empty
    // third field.
    reader.setFileName(write("a\tb\r\nc\td\te\r\n"));
    reader.setHasHeaderRow(false);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(reader.columnNames(), (QStringList{"Column0", "Column1", "Column2"}));
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].fields, (QStringList{"a", "b", ""}));
}

TEST_F(TEHTextFileImpTest, QuotedSeparatorAndDoubledQuoteStayInTheField)
{
    TEHTextFileImp reader;
    // Quotes keep the comma inside "Mets, Jaan", and a doubled quote inside a quoted field reads
    // as one quote character.
    reader.setFileName(write("A,B,C\r\n\"Mets, Jaan\",\"ta \"\"tere\"\"\",x\r\n"));
    reader.setFieldSeparator(',');
    ASSERT_TRUE(reader.open());
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].fields, (QStringList{"Mets, Jaan", "ta \"tere\"", "x"}));
}

TEST_F(TEHTextFileImpTest, LoneQuoteTakesTheRestOfTheLine)
{
    TEHTextFileImp reader;
    // The opening quote is never closed, so the field runs to the end of the line and the comma in
    // it is not a separator.
    reader.setFileName(write("\"ab,cd\r\n"));
    reader.setFieldSeparator(',');
    reader.setHasHeaderRow(false);
    ASSERT_TRUE(reader.open());
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].fields, (QStringList{"ab,cd"}));
}

TEST_F(TEHTextFileImpTest, LastLineWithoutLineEndIsRead)
{
    TEHTextFileImp reader;
    reader.setFileName(write("A\r\n1\r\n2"));
    ASSERT_TRUE(reader.open());
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].lineNumber, 3);
    EXPECT_EQ(records[1].fields, (QStringList{"2"}));
}

TEST_F(TEHTextFileImpTest, TrailingBlankLineIsNoRecord)
{
    TEHTextFileImp reader;
    // The empty line after the last line end yields no record, so only "1" is read.
    reader.setFileName(write("A\r\n1\r\n\r\n"));
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(readAll(reader).size(), 1);
}

TEST_F(TEHTextFileImpTest, BrokenTerminatorBytesStayInTheLine)
{
    TEHTextFileImp reader;
    // With the default CRLF line end only the final \r\n of "abc\r\r\n" ends the line; the lone \r
    // before it stays in the field.
    reader.setFileName(write("abc\r\r\ndef\r\n"));
    reader.setHasHeaderRow(false);
    ASSERT_TRUE(reader.open());
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].fields, (QStringList{"abc\r"}));
    EXPECT_EQ(records[1].fields, (QStringList{"def"}));
}

TEST_F(TEHTextFileImpTest, LineEndsLfAndCr)
{
    TEHTextFileImp reader;
    reader.setHasHeaderRow(false);
    reader.setFileName(write("a\nb\n"));
    reader.setLineEnd(TEHTextFileImp::LineEnd::LF);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(readAll(reader).size(), 2);
    // close() is needed before setFileName, which is refused on an open file.
    reader.close();
    reader.setFileName(write("a\rb\rc"));
    reader.setLineEnd(TEHTextFileImp::LineEnd::CR);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(readAll(reader).size(), 3);
}

TEST_F(TEHTextFileImpTest, LongLineIsReportedAndReadingGoesOn)
{
    TEHTextFileImp reader;
    reader.setFileName(write("A\r\n1\r\n" + QByteArray(TEHTextFileImp::MaxLineBytes + 1, 'x') + "\r\n" +
                             QByteArray(TEHTextFileImp::MaxLineBytes, 'y') + "\r\n3\r\n"));
    ASSERT_TRUE(reader.open());
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[1].lineNumber, 4);
    EXPECT_EQ(records[1].fields[0].size(), TEHTextFileImp::MaxLineBytes);
    EXPECT_EQ(records[2].lineNumber, 5);
    ASSERT_EQ(reader.errors().size(), 1);
    EXPECT_EQ(reader.errors()[0].lineNumber, 3);
    EXPECT_TRUE(reader.errors()[0].message.contains(QStringLiteral("Rida 3")));
    EXPECT_FALSE(reader.stopped());
}

TEST_F(TEHTextFileImpTest, LongLineStopsWhenAsked)
{
    TEHTextFileImp reader;
    reader.setFileName(write("A\r\n1\r\n" + QByteArray(TEHTextFileImp::MaxLineBytes + 1, 'x') + "\r\n3\r\n"));
    reader.setStopOnLongLine(true);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(readAll(reader).size(), 1);
    EXPECT_TRUE(reader.stopped());
    ASSERT_EQ(reader.errors().size(), 1);
    EXPECT_EQ(reader.errors()[0].lineNumber, 3);
}

TEST_F(TEHTextFileImpTest, FixedWidthCutsInBytesThenDecodes)
{
    TEHTextFileImp reader;
    // "Põlva" is six bytes in UTF-8: the second column still starts at byte 6.
    reader.setFileName(write("\xEF\xBB\xBFP\xC3\xB5lva12\r\nAbc\r\n"));
    // A zero separator selects fixed-width cutting by the column starts; start 6 opens a second
    // column.
    reader.setFieldSeparator(0);
    reader.setColumnStarts({6});
    reader.setHasHeaderRow(false);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(reader.columnNames(), (QStringList{"Column0", "Column1"}));
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].fields, (QStringList{QStringLiteral("Põlva"), "12"}));
    // The three-byte second line ends before byte 6, so its second field is empty.
    EXPECT_EQ(records[1].fields, (QStringList{"Abc", ""}));
}

TEST_F(TEHTextFileImpTest, FixedLengthRecordsWithoutLineEnd)
{
    TEHTextFileImp reader;
    // With no line end, lineLength 4 cuts the eight bytes into two records, and column start 2
    // splits each into two fields of two bytes.
    reader.setFileName(write("ab12cd34"));
    reader.setFieldSeparator(0);
    reader.setColumnStarts({2});
    reader.setLineEnd(TEHTextFileImp::LineEnd::None);
    reader.setLineLength(4);
    reader.setHasHeaderRow(false);
    ASSERT_TRUE(reader.open());
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].fields, (QStringList{"cd", "34"}));
}

TEST_F(TEHTextFileImpTest, OemFileReadWithOemAndWithAnsi)
{
    // Encodes the text in code page 850, so the file holds bytes that decode differently under the
    // OEM and ANSI code pages.
    QStringEncoder oem("IBM850");
    const QByteArray bytes = oem.encode(QStringLiteral("Põltsamaa\r\n"));
    TEHTextFileImp reader;
    reader.setHasHeaderRow(false);
    reader.setFileName(write(bytes));
    reader.setCodePage(CodePage::Oem850);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(readAll(reader).value(0).fields, (QStringList{QStringLiteral("Põltsamaa")}));
    // The same bytes decoded as ANSI give a different second letter, which shows the code page set
    // before open() is the one used.
    reader.setCodePage(CodePage::Ansi);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(readAll(reader).value(0).fields, (QStringList{QStringLiteral("Pältsamaa")}));
}

TEST_F(TEHTextFileImpTest, Utf8ByteOrderMarkOverridesTheCodePage)
{
    TEHTextFileImp reader;
    // No code page is set; the UTF-8 byte order mark makes the reader decode the rest as UTF-8,
    // and the mark itself does not reach the first column name.
    reader.setFileName(write("\xEF\xBB\xBFNimi\r\n\xC5\xA0vejk\r\n"));
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(reader.columnNames(), (QStringList{"Nimi"}));
    EXPECT_EQ(readAll(reader).value(0).fields, (QStringList{QStringLiteral("Švejk")}));
}

TEST_F(TEHTextFileImpTest, PreviewGivesTheFirstRecordsAndRewinds)
{
    QByteArray bytes = "A\r\n";
    for (int i = 1; i <= 30; ++i)
        bytes += QByteArray::number(i) + "\r\n";
    TEHTextFileImp reader;
    reader.setFileName(write(bytes));
    ASSERT_TRUE(reader.open());
    // preview(20) reads the first 20 of the 30 records; readAll afterwards still gets all 30, so
    // preview leaves the reader back at the first record.
    const auto preview = reader.preview(20);
    ASSERT_EQ(preview.size(), 20);
    EXPECT_EQ(preview.last().fields, (QStringList{"20"}));
    EXPECT_EQ(readAll(reader).size(), 30);
}

TEST_F(TEHTextFileImpTest, MissingFileGivesAnError)
{
    TEHTextFileImp reader;
    // This file is never written, so open() fails and errorString() says why.
    reader.setFileName(m_dir.filePath(QStringLiteral("puudub.txt")));
    EXPECT_FALSE(reader.open());
    EXPECT_FALSE(reader.errorString().isEmpty());
}

TEST_F(TEHTextFileImpTest, LineEndsOtherThanTheFormatsStopTheOpenWithAClearMessage)
{
    TEHTextFileImp reader;
    // The default line end is CRLF, so this LF-only file fails open() with a message naming both
    // [LF] and [CR][LF]. After switching to LF the header A and two records are read.
    reader.setFileName(write("A\n1\n2\n"));
    EXPECT_FALSE(reader.open());
    EXPECT_TRUE(reader.errorString().contains(QStringLiteral("[LF]"))) << reader.errorString().toStdString();
    EXPECT_TRUE(reader.errorString().contains(QStringLiteral("[CR][LF]")));
    EXPECT_FALSE(reader.isOpen());
    reader.setLineEnd(TEHTextFileImp::LineEnd::LF);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(readAll(reader).size(), 2);
    // One line and no line end at all is a file of one record.
    reader.close();
    reader.setFileName(write("A"));
    reader.setLineEnd(TEHTextFileImp::LineEnd::CRLF);
    reader.setHasHeaderRow(false);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(readAll(reader).size(), 1);
}

TEST_F(TEHTextFileImpTest, ColumnWidthsFromTheFirstLinesAndBoundariesInsideTheRecord)
{
    TEHTextFileImp reader;
    // Widths are the longest value per column: column 0 is "Kood" at 4, column 1 is the nine-byte
    // third value while the quoted "Mets" counts as 4 without its quotes, and column 2 exists only
    // in the last line and is 1 wide. The total is 4 + 9 + 1 = 14, and a column past the count has
    // width 0.
    reader.setFileName(write("Kood;Nimi\r\n1;\"Mets\"\r\n22;P\xF5ltsamaa;x\r\n"));
    reader.setFieldSeparator(';');
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(reader.columnCount(), 3);
    EXPECT_EQ(reader.columnNames(), (QStringList{"Kood", "Nimi", "Column2"}));
    EXPECT_EQ(reader.columnWidth(0), 4);
    EXPECT_EQ(reader.columnWidth(1), 9);
    EXPECT_EQ(reader.columnWidth(2), 1);
    EXPECT_EQ(reader.columnWidth(3), 0);
    EXPECT_EQ(reader.totalWidth(), 14);

    QByteArray fixed;
    // Three records of 30 characters each: ten of one letter, then ten of k and ten of u.
    for (int i = 0; i < 3; ++i)
        fixed += QByteArray(10, 'a' + i) + QByteArray(10, 'k') + QByteArray(10, 'u') + "\r\n";
    reader.close();
    reader.setFileName(write(fixed));
    reader.setFieldSeparator(0);
    reader.setHasHeaderRow(false);
    // The starts are given unsorted and 45 lies past the 30-character record; the test expects
    // three columns of 10, that is, cuts at 10 and 20 only.
    reader.setColumnStarts({20, 10, 45});
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(reader.columnCount(), 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(reader.columnWidth(c), 10);
    EXPECT_EQ(readAll(reader).value(2).fields, (QStringList{"cccccccccc", "kkkkkkkkkk", "uuuuuuuuuu"}));
    // A separator chosen afterwards takes the boundaries away.
    TEHTextFileImp::Format format = reader.format();
    format.separator = ',';
    // The format is taken as a copy and set back whole; the file stays open and, with no comma in
    // the data, reads as one column.
    reader.setFormat(format);
    EXPECT_TRUE(reader.columnStarts().isEmpty());
    EXPECT_TRUE(reader.isOpen());
    EXPECT_EQ(reader.columnCount(), 1);
}

TEST_F(TEHTextFileImpTest, ReportedLongLineComesBackAsAFailedRecordInItsPlace)
{
    TEHTextFileImp reader;
    reader.setFileName(write("A\r\n1\r\n" + QByteArray(TEHTextFileImp::MaxLineBytes + 1, 'x') + "\r\n3"));
    reader.setReportLongLines(true);
    ASSERT_TRUE(reader.open());
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 3);
    EXPECT_TRUE(records[0].error.isEmpty());
    EXPECT_EQ(records[1].lineNumber, 3);
    EXPECT_TRUE(records[1].error.contains(QStringLiteral("Rida 3"))) << records[1].error.toStdString();
    EXPECT_EQ(records[1].fields, QStringList{QString()});
    EXPECT_TRUE(records[2].error.isEmpty());
    EXPECT_EQ(records[2].fields, QStringList{"3"});
}

TEST_F(TEHTextFileImpTest, PreviewLinesStartAtTheTopOfTheFile)
{
    TEHTextFileImp reader;
    reader.setFileName(write("pealkiri\r\n\r\nA;B\r\n1;2\r\n"));
    reader.setFieldSeparator(';');
    reader.setStartRow(3);
    ASSERT_TRUE(reader.open());
    const auto lines = reader.previewLines(100);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringList{"pealkiri"});
    EXPECT_EQ(lines[2], (QStringList{"A", "B"}));
    TEHTextFileImp::Record r;
    ASSERT_TRUE(reader.first(r));
    EXPECT_EQ(r.fields, (QStringList{"1", "2"}));
}

TEST_F(TEHTextFileImpTest, AHundredThousandLinesAreReadEveryOne)
{
    QByteArray bytes = "Kood\tNimi\tLinn\r\n";
    // Reserving the buffer keeps it from growing step by step while the lines are appended.
    bytes.reserve(4 * 1024 * 1024);
    for (int i = 1; i <= 100000; ++i)
        bytes += QByteArray::number(i) + "\t\"Klient " + QByteArray::number(i) + "\"\tTartu\r\n";
    bytes.chop(2); // the last line without its end
    TEHTextFileImp reader;
    reader.setFileName(write(bytes));
    ASSERT_TRUE(reader.open());
    TEHTextFileImp::Record record;
    qint64 count = 0;
    qint64 sum = 0;
    for (bool more = reader.first(record); more; more = reader.next(record)) {
        ++count;
        sum += record.fields[0].toLongLong();
        if (count == 100000) {
            EXPECT_EQ(record.lineNumber, 100001);
            EXPECT_EQ(record.fields, (QStringList{"100000", "Klient 100000", "Tartu"}));
        }
    }
    EXPECT_EQ(count, 100000);
    // The first fields run from 1 to 100000, so their sum is 100000 * 100001 / 2 = 5000050000,
    // which fails if any record is lost or read twice.
    EXPECT_EQ(sum, 100000LL * 100001 / 2);
    EXPECT_TRUE(reader.errors().isEmpty());
}

TEST_F(TEHTextFileImpTest, FieldByNameAndTheReadersRefusalsNameTheReader)
{
    TEHTextFileImp reader;
    reader.setName(QStringLiteral("EHTextFileImp1"));
    TEHTextFileImp::Record record;
    // Runs the call and returns the message of the DataError it throws, or an empty string when
    // nothing is thrown.
    auto message = [](const std::function<void()> &action) {
        try {
            action();
        } catch (const data::DataError &e) {
            return e.message();
        }
        return QString();
    };
    // Each refusal message starts with the class name and then the name given by setName.
    EXPECT_EQ(message([&] { reader.setLineLength(-1); }),
              QStringLiteral("TEHTextFileImp EHTextFileImp1 Line length cannot be less than 0!"));
    EXPECT_EQ(message([&] { reader.setStartRow(0); }),
              QStringLiteral("TEHTextFileImp EHTextFileImp1 'StartFromRow' cannot be less than 1!"));
    EXPECT_EQ(message([&] { reader.setCenturyLimit(100); }),
              QStringLiteral("TEHTextFileImp EHTextFileImp1 Century separator out of allowed range!"));
    EXPECT_EQ(message([&] { reader.fieldByName(record, QStringLiteral("Nimi")); }),
              QStringLiteral("TEHTextFileImp EHTextFileImp1 Can't perform this action on closed file!"));
    // With no file name set, open() returns false with an error text instead of throwing.
    EXPECT_FALSE(reader.open()); // no file named
    EXPECT_FALSE(reader.errorString().isEmpty());

    // Nimi appears twice in the header; fieldByName returns the first match, Mets.
    reader.setFileName(write("Kood\tNimi\tNimi\r\n7\tMets\tKask\r\n"));
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(message([&] { reader.setFileName(QStringLiteral("muu.txt")); }),
              QStringLiteral("TEHTextFileImp EHTextFileImp1 Can't perform this operation on open file!"));
    ASSERT_TRUE(reader.first(record));
    EXPECT_EQ(reader.fieldByName(record, QStringLiteral("Nimi")), QStringLiteral("Mets"));
    EXPECT_EQ(message([&] { reader.fieldByName(record, QStringLiteral("Linn")); }),
              QStringLiteral("TEHTextFileImp EHTextFileImp1 Invalid field name 'Linn'"));
    // The refused setters left the defaults in place: line length 100 and start row 1.
    EXPECT_EQ(reader.lineLength(), 100);
    EXPECT_EQ(reader.startRow(), 1);
}

} // namespace
