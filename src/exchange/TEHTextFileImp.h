#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include "CodePage.h"

// Reads a table from a plain text file one record at a time, never holding more than one line.
//
// Delimited files split each line at the field separator; a field that starts with the quote
// character runs to its closing quote, so a separator inside it is text, and a doubled quote inside
// it stands for one quote. A quote that is never closed takes the rest of the line. Fixed-width
// files (separator 0) cut each line at byte positions: the fields are cut first and decoded
// afterwards, so positions stay in bytes whatever the code page; a column past the end of a short
// line is empty.
//
// Lines end with the chosen terminator. With none, the line is lineLength() bytes long, or the
// whole file when that is 0. A last line without its terminator is a record too. A line of zero
// bytes is not a record (a trailing blank line adds nothing). A line over MaxLineBytes is not a
// record: it is added to errors() with its line number, and reading goes on with the next line,
// or stops when stopOnLongLine() is set.
//
// Line numbers are 1-based physical line numbers of the file. A file whose lines end otherwise than
// the format says (an LF-only file read as CR LF) does not open: its lines would run together.
//
// Usage: set the format, open(), then first() and next() until they return false; columnNames()
// is known after open(). A UTF-8 byte order mark makes the file UTF-8 whatever codePage() says.
class TEHTextFileImp
{
public:
    static constexpr int MaxLineBytes = 32000;
    // How many lines are looked at for the columns and their widths.
    static constexpr int ScannedLines = 100;

    enum class LineEnd { None, CR, LF, LFCR, CRLF, Custom };
    enum class DateOrder { DMY, MDY, YMD, YDM };

    // Everything that says how a file is read. It stays with the reader from one import to the
    // next, and the format dialog works on a copy of it.
    struct Format
    {
        char separator = '\t'; // 0: fixed width
        char quote = '"';      // 0: none
        LineEnd lineEnd = LineEnd::CRLF;
        QByteArray customLineEnd;
        int lineLength = 100; // bytes per record of a file without line ends
        QList<int> columnStarts;
        bool hasHeaderRow = true;
        int startRow = 1;
        CodePage::Id codePage = CodePage::Ansi;
        bool stopOnLongLine = false;
        // Hints for reading values, kept with the format; the imports hand every field over as text.
        QChar decimalSeparator = QLatin1Char(',');
        QChar thousandsSeparator = QLatin1Char(' ');
        QChar dateSeparator = QLatin1Char('.');
        QChar timeSeparator = QLatin1Char(':');
        int centuryLimit = 33;
        DateOrder dateOrder = DateOrder::DMY;
        QString trueText = QStringLiteral("+");
        QString falseText;
        bool checkFalseText = false;

        bool operator==(const Format &) const = default;
    };

    struct Record
    {
        qint64 lineNumber = 0;
        QStringList fields;
        // Set for a line that could not be read (too long) when lines are reported: no fields.
        QString error;
    };

    struct LineError
    {
        qint64 lineNumber = 0;
        QString message;
    };

    TEHTextFileImp() = default;
    TEHTextFileImp(const TEHTextFileImp &) = delete;
    TEHTextFileImp &operator=(const TEHTextFileImp &) = delete;

    // The component's name, which its errors name ("TEHTextFileImp EHTextFileImp1 ...").
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    const QString &fileName() const { return m_fileName; }
    // Refused while a file is open.
    void setFileName(const QString &name);

    const Format &format() const { return m_format; }
    // Takes over every format setting; an open reader works out its columns again.
    void setFormat(const Format &format);
    void copyFormat(const TEHTextFileImp &other) { setFormat(other.format()); }

    // 0 for a fixed-width file. Setting a separator removes the fixed-width boundaries.
    char fieldSeparator() const { return m_format.separator; }
    void setFieldSeparator(char separator);
    // 0 for none.
    char quoteChar() const { return m_format.quote; }
    void setQuoteChar(char quote) { m_format.quote = quote; }

    LineEnd lineEnd() const { return m_format.lineEnd; }
    void setLineEnd(LineEnd lineEnd) { m_format.lineEnd = lineEnd; }
    // The terminator bytes of LineEnd::Custom.
    const QByteArray &customLineEnd() const { return m_format.customLineEnd; }
    void setCustomLineEnd(const QByteArray &bytes) { m_format.customLineEnd = bytes; }
    // Bytes per record of a file without terminator; 0 reads the file as one line.
    int lineLength() const { return m_format.lineLength; }
    // Refused below 0.
    void setLineLength(int bytes);

    // Ascending byte positions at which fixed-width columns start (after the first at 0).
    const QList<int> &columnStarts() const { return m_format.columnStarts; }
    void setColumnStarts(const QList<int> &starts);

    bool hasHeaderRow() const { return m_format.hasHeaderRow; }
    void setHasHeaderRow(bool on) { m_format.hasHeaderRow = on; }
    // 1-based line of the header or of the first record; earlier lines are skipped.
    int startRow() const { return m_format.startRow; }
    // Refused below 1.
    void setStartRow(int row);
    // Refused outside 0..99.
    void setCenturyLimit(int limit);

    CodePage::Id codePage() const { return m_format.codePage; }
    void setCodePage(CodePage::Id id) { m_format.codePage = id; }

    bool stopOnLongLine() const { return m_format.stopOnLongLine; }
    void setStopOnLongLine(bool on) { m_format.stopOnLongLine = on; }
    // A long line comes back from next() as a record with its error instead of being passed over
    // (the import asks about it like about any other failed line).
    void setReportLongLines(bool on) { m_reportLongLines = on; }

    // Opens the file and learns the column names: the header's fields, or "Column0", "Column1"...
    // as many as the most fields among the first 100 lines. On failure errorString() says why.
    bool open();
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    const QString &errorString() const { return m_errorString; }
    // The code page the open file is read in (UTF-8 when it starts with a byte order mark).
    CodePage::Id fileCodePage() const { return m_fileCodePage; }

    const QStringList &columnNames() const { return m_columnNames; }
    // The record's text of the column of that name (the first of that name); an unknown name is an
    // error, and so is asking a closed reader.
    QString fieldByName(const Record &record, const QString &columnName) const;
    int columnCount() const { return static_cast<int>(m_columnNames.size()); }
    // Width in characters: the widest field among the first lines, or the fixed-width column's
    // bytes; 0 for a column that does not exist.
    int columnWidth(int column) const;
    int totalWidth() const;

    // The first record after the skipped lines and the header; clears errors().
    bool first(Record &record);
    bool next(Record &record);
    // Set when a long line stopped the reading.
    bool stopped() const { return m_stopped; }
    const QList<LineError> &errors() const { return m_errors; }

    // Up to count records from the first one, for a preview; leaves the reader rewound.
    QList<Record> preview(int count);
    // Up to count physical lines from the top of the file, nothing skipped, each cut into its
    // fields; leaves the reader rewound.
    QList<QStringList> previewLines(int count);
    // Where the bytes read so far stand in the file, for a progress display.
    qint64 position() const { return m_file.pos() - (m_buffer.size() - m_pos); }
    qint64 size() const { return m_file.size(); }

    static QString lineEndName(LineEnd lineEnd);

private:
    enum class LineResult { Ended, EndOfFile, TooLong };

    void rewind();
    // Reads one physical line into m_line without its terminator.
    LineResult readLine();
    QByteArray terminator() const;
    QList<QByteArray> split(const QByteArray &line) const;
    QStringList decode(const QList<QByteArray> &fields);
    // Reads the next block of the file behind what is left of the buffer; false at the end.
    bool refill();
    // Moves `count` bytes of the buffer into the line, or passes over them once it is too long.
    void take(qsizetype count, bool &tooLong);
    bool checkLineEnds();
    void learnColumns();

    [[noreturn]] void fail(const char *message) const;

    QString m_name = QStringLiteral("TEHTextFileImp1");
    QString m_fileName;
    Format m_format;
    bool m_reportLongLines = false;

    QFile m_file;
    CodePage::Id m_fileCodePage = CodePage::Ansi;
    qint64 m_dataStart = 0;
    qint64 m_lineNumber = 0;
    QByteArray m_line;
    // The file is read in blocks; m_pos is where the next line starts in the block.
    static constexpr qsizetype BlockBytes = 64 * 1024;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    QByteArray m_terminator;
    QStringDecoder m_decoder;
    CodePage::Id m_decoderFor = CodePage::Ansi;
    bool m_stopped = false;
    QString m_errorString;
    QStringList m_columnNames;
    QList<int> m_widths;
    // The fixed-width boundaries that lie inside the record.
    QList<int> m_cuts;
    QList<LineError> m_errors;
};
