// The text file reader of the import: files written here are read back record by record.

#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "exchange/TextFileReader.h"

namespace {

class TextFileReaderTest : public ::testing::Test
{
protected:
    // Writes the bytes to a new file in the fixture's temporary directory and returns its path.
    // The counter gives each call its own name (f1.txt, f2.txt, ...), so a test that writes twice,
    // as LineEndsLfAndCr does, gets two separate files. A failed open is only reported as a test
    // failure, and the path is still returned.
    QString write(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("f%1.txt").arg(++m_count));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Drains the reader with first() and then next() until either returns false. The same Record
    // is refilled on each call and appended by value, so the list holds one copy per record.
    QList<TextFileReader::Record> readAll(TextFileReader &reader)
    {
        QList<TextFileReader::Record> records;
        TextFileReader::Record record;
        for (bool more = reader.first(record); more; more = reader.next(record))
            records << record;
        return records;
    }

    // Lives as long as the fixture, so every file written in a test stays on disk until that test
    // ends.
    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(TextFileReaderTest, HeaderNamesTheColumnsAndRecordsFollow)
{
    TextFileReader reader;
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

TEST_F(TextFileReaderTest, StartRowSkipsLinesBeforeTheHeader)
{
    TextFileReader reader;
    reader.setFileName(write("x\r\ny\r\nA,B\r\n1,2\r\n"));
    reader.setFieldSeparator(',');
    reader.setStartRow(3);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(reader.columnNames(), (QStringList{"A", "B"}));
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].lineNumber, 4);
    EXPECT_EQ(records[0].fields, (QStringList{"1", "2"}));
}

TEST_F(TextFileReaderTest, WithoutHeaderColumnsAreNumberedFromZero)
{
    TextFileReader reader;
    // No separator is set, and the tab splits the fields. The second line has three fields, yet
    // open() already reports three column names. The shorter first record is padded with an empty
    // third field.
    reader.setFileName(write("a\tb\r\nc\td\te\r\n"));
    reader.setHasHeaderRow(false);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(reader.columnNames(), (QStringList{"Column0", "Column1", "Column2"}));
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].fields, (QStringList{"a", "b", ""}));
}

TEST_F(TextFileReaderTest, QuotedSeparatorAndDoubledQuoteStayInTheField)
{
    TextFileReader reader;
    // On disk the second field reads "ta ""tere""": it is quoted, and each doubled quote inside
    // comes back as a single one.
    reader.setFileName(write("A,B,C\r\n\"Mets, Jaan\",\"ta \"\"tere\"\"\",x\r\n"));
    reader.setFieldSeparator(',');
    ASSERT_TRUE(reader.open());
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].fields, (QStringList{"Mets, Jaan", "ta \"tere\"", "x"}));
}

TEST_F(TextFileReaderTest, LoneQuoteTakesTheRestOfTheLine)
{
    TextFileReader reader;
    // The opening quote is never closed, so the comma inside it does not split the field, and the
    // field runs to the end of the line without the quote.
    reader.setFileName(write("\"ab,cd\r\n"));
    reader.setFieldSeparator(',');
    reader.setHasHeaderRow(false);
    ASSERT_TRUE(reader.open());
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].fields, (QStringList{"ab,cd"}));
}

TEST_F(TextFileReaderTest, LastLineWithoutLineEndIsRead)
{
    TextFileReader reader;
    reader.setFileName(write("A\r\n1\r\n2"));
    ASSERT_TRUE(reader.open());
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].lineNumber, 3);
    EXPECT_EQ(records[1].fields, (QStringList{"2"}));
}

TEST_F(TextFileReaderTest, TrailingBlankLineIsNoRecord)
{
    TextFileReader reader;
    // The empty line after "1" gives no record, so only one comes back.
    reader.setFileName(write("A\r\n1\r\n\r\n"));
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(readAll(reader).size(), 1);
}

TEST_F(TextFileReaderTest, BrokenTerminatorBytesStayInTheLine)
{
    TextFileReader reader;
    // With the default line end, the first line ends only at the CR LF pair. The lone CR before
    // that pair stays in the field, and the line is not split there.
    reader.setFileName(write("abc\r\r\ndef\r\n"));
    reader.setHasHeaderRow(false);
    ASSERT_TRUE(reader.open());
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].fields, (QStringList{"abc\r"}));
    EXPECT_EQ(records[1].fields, (QStringList{"def"}));
}

TEST_F(TextFileReaderTest, LineEndsLfAndCr)
{
    TextFileReader reader;
    reader.setHasHeaderRow(false);
    reader.setFileName(write("a\nb\n"));
    // The same reader is reused. Setting a new file and line end and calling open() again starts
    // reading over. With CR line ends, "a\rb\rc" gives three records, the last one without an end.
    reader.setLineEnd(TextFileReader::LineEnd::LF);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(readAll(reader).size(), 2);
    reader.setFileName(write("a\rb\rc"));
    reader.setLineEnd(TextFileReader::LineEnd::CR);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(readAll(reader).size(), 3);
}

TEST_F(TextFileReaderTest, LongLineIsReportedAndReadingGoesOn)
{
    TextFileReader reader;
    reader.setFileName(write("A\r\n1\r\n" + QByteArray(TextFileReader::MaxLineBytes + 1, 'x') + "\r\n" +
                             QByteArray(TextFileReader::MaxLineBytes, 'y') + "\r\n3\r\n"));
    ASSERT_TRUE(reader.open());
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[1].lineNumber, 4);
    EXPECT_EQ(records[1].fields[0].size(), TextFileReader::MaxLineBytes);
    EXPECT_EQ(records[2].lineNumber, 5);
    ASSERT_EQ(reader.errors().size(), 1);
    EXPECT_EQ(reader.errors()[0].lineNumber, 3);
    // The message carries the line number in the reader's own wording.
    EXPECT_TRUE(reader.errors()[0].message.contains(QStringLiteral("Rida 3")));
    EXPECT_FALSE(reader.stopped());
}

TEST_F(TextFileReaderTest, LongLineStopsWhenAsked)
{
    TextFileReader reader;
    reader.setFileName(write("A\r\n1\r\n" + QByteArray(TextFileReader::MaxLineBytes + 1, 'x') + "\r\n3\r\n"));
    reader.setStopOnLongLine(true);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(readAll(reader).size(), 1);
    EXPECT_TRUE(reader.stopped());
    ASSERT_EQ(reader.errors().size(), 1);
    EXPECT_EQ(reader.errors()[0].lineNumber, 3);
}

TEST_F(TextFileReaderTest, FixedWidthCutsInBytesThenDecodes)
{
    TextFileReader reader;
    // "Põlva" is six bytes in UTF-8: the second column still starts at byte 6.
    reader.setFileName(write("\xEF\xBB\xBFP\xC3\xB5lva12\r\nAbc\r\n"));
    // A separator of 0 switches to fixed-width columns. The start of 6 is a byte offset counted
    // after the byte order mark. The line is cut into bytes 0..5 and 6.. before decoding, so
    // "Põlva" and "12" come out whole. "Abc" ends before byte 6 and gets an empty second field.
    reader.setFieldSeparator(0);
    reader.setColumnStarts({6});
    reader.setHasHeaderRow(false);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(reader.columnNames(), (QStringList{"Column0", "Column1"}));
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].fields, (QStringList{QStringLiteral("Põlva"), "12"}));
    EXPECT_EQ(records[1].fields, (QStringList{"Abc", ""}));
}

TEST_F(TextFileReaderTest, FixedLengthRecordsWithoutLineEnd)
{
    TextFileReader reader;
    // LineEnd::None with a length of 4 cuts the eight bytes into "ab12" and "cd34". Each is then
    // split at byte 2, giving "cd" and "34" for the second record.
    reader.setFileName(write("ab12cd34"));
    reader.setFieldSeparator(0);
    reader.setColumnStarts({2});
    reader.setLineEnd(TextFileReader::LineEnd::None);
    reader.setLineLength(4);
    reader.setHasHeaderRow(false);
    ASSERT_TRUE(reader.open());
    const auto records = readAll(reader);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].fields, (QStringList{"cd", "34"}));
}

TEST_F(TextFileReaderTest, OemFileReadWithOemAndWithAnsi)
{
    // The bytes are made with Qt's IBM850 encoder. Reading them as Oem850 gives the word back.
    // Reading the same file as Ansi after a fresh open() gives another letter in its place, so the
    // code page is applied on each open.
    QStringEncoder oem("IBM850");
    const QByteArray bytes = oem.encode(QStringLiteral("Põltsamaa\r\n"));
    TextFileReader reader;
    reader.setHasHeaderRow(false);
    reader.setFileName(write(bytes));
    reader.setCodePage(CodePage::Oem850);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(readAll(reader).value(0).fields, (QStringList{QStringLiteral("Põltsamaa")}));
    reader.setCodePage(CodePage::Ansi);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(readAll(reader).value(0).fields, (QStringList{QStringLiteral("Pältsamaa")}));
}

TEST_F(TextFileReaderTest, Utf8ByteOrderMarkOverridesTheCodePage)
{
    TextFileReader reader;
    // No code page is set. The leading byte order mark makes the file decode as UTF-8, and it does
    // not become part of the first column name.
    reader.setFileName(write("\xEF\xBB\xBFNimi\r\n\xC5\xA0vejk\r\n"));
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(reader.columnNames(), (QStringList{"Nimi"}));
    EXPECT_EQ(readAll(reader).value(0).fields, (QStringList{QStringLiteral("Švejk")}));
}

TEST_F(TextFileReaderTest, PreviewGivesTheFirstRecordsAndRewinds)
{
    QByteArray bytes = "A\r\n";
    for (int i = 1; i <= 30; ++i)
        bytes += QByteArray::number(i) + "\r\n";
    TextFileReader reader;
    reader.setFileName(write(bytes));
    ASSERT_TRUE(reader.open());
    // preview(20) returns records 1 to 20, ending with "20". The following readAll still sees all
    // 30, so the preview leaves the reader back at the first record.
    const auto preview = reader.preview(20);
    ASSERT_EQ(preview.size(), 20);
    EXPECT_EQ(preview.last().fields, (QStringList{"20"}));
    EXPECT_EQ(readAll(reader).size(), 30);
}

TEST_F(TextFileReaderTest, MissingFileGivesAnError)
{
    TextFileReader reader;
    // The file is never written, so open() fails and errorString() has text.
    reader.setFileName(m_dir.filePath(QStringLiteral("puudub.txt")));
    EXPECT_FALSE(reader.open());
    EXPECT_FALSE(reader.errorString().isEmpty());
}

} // namespace
