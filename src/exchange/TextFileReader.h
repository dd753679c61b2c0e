#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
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
// Line numbers are 1-based physical line numbers of the file.
//
// Usage: set the format, open(), then first() and next() until they return false; columnNames()
// is known after open(). A UTF-8 byte order mark makes the file UTF-8 whatever codePage() says.
class TextFileReader
{
public:
    static constexpr int MaxLineBytes = 32000;

    enum class LineEnd { None, CR, LF, LFCR, CRLF, Custom };

    struct Record
    {
        qint64 lineNumber = 0;
        QStringList fields;
    };

    struct LineError
    {
        qint64 lineNumber = 0;
        QString message;
    };

    TextFileReader() = default;
    TextFileReader(const TextFileReader &) = delete;
    TextFileReader &operator=(const TextFileReader &) = delete;

    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }

    // 0 for a fixed-width file. Setting a separator removes the fixed-width boundaries.
    char fieldSeparator() const { return m_separator; }
    void setFieldSeparator(char separator);
    // 0 for none.
    char quoteChar() const { return m_quote; }
    void setQuoteChar(char quote) { m_quote = quote; }

    LineEnd lineEnd() const { return m_lineEnd; }
    void setLineEnd(LineEnd lineEnd) { m_lineEnd = lineEnd; }
    // The terminator bytes of LineEnd::Custom.
    const QByteArray &customLineEnd() const { return m_customLineEnd; }
    void setCustomLineEnd(const QByteArray &bytes) { m_customLineEnd = bytes; }
    // Bytes per record of a file without terminator; 0 reads the file as one line.
    int lineLength() const { return m_lineLength; }
    void setLineLength(int bytes) { m_lineLength = qMax(0, bytes); }

    // Ascending byte positions at which fixed-width columns start (after the first at 0).
    const QList<int> &columnStarts() const { return m_columnStarts; }
    void setColumnStarts(const QList<int> &starts);

    bool hasHeaderRow() const { return m_hasHeaderRow; }
    void setHasHeaderRow(bool on) { m_hasHeaderRow = on; }
    // 1-based line of the header or of the first record; earlier lines are skipped.
    int startRow() const { return m_startRow; }
    void setStartRow(int row) { m_startRow = qMax(1, row); }

    CodePage::Id codePage() const { return m_codePage; }
    void setCodePage(CodePage::Id id) { m_codePage = id; }

    bool stopOnLongLine() const { return m_stopOnLongLine; }
    void setStopOnLongLine(bool on) { m_stopOnLongLine = on; }

    // Opens the file and learns the column names: the header's fields, or "Column0", "Column1"...
    // as many as the most fields among the first 100 lines. On failure errorString() says why.
    bool open();
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    const QString &errorString() const { return m_errorString; }

    const QStringList &columnNames() const { return m_columnNames; }

    // The first record after the skipped lines and the header; clears errors().
    bool first(Record &record);
    bool next(Record &record);
    // Set when a long line stopped the reading.
    bool stopped() const { return m_stopped; }
    const QList<LineError> &errors() const { return m_errors; }

    // Up to count records from the first one, for a preview; leaves the reader rewound.
    QList<Record> preview(int count);

private:
    enum class LineResult { Ended, EndOfFile, TooLong };

    void rewind();
    // Reads one physical line into m_line without its terminator.
    LineResult readLine();
    QByteArray terminator() const;
    QList<QByteArray> split(const QByteArray &line) const;
    QStringList decode(const QList<QByteArray> &fields) const;

    QString m_fileName;
    char m_separator = '\t';
    char m_quote = '"';
    LineEnd m_lineEnd = LineEnd::CRLF;
    QByteArray m_customLineEnd;
    int m_lineLength = 0;
    QList<int> m_columnStarts;
    bool m_hasHeaderRow = true;
    int m_startRow = 1;
    CodePage::Id m_codePage = CodePage::Ansi;
    bool m_stopOnLongLine = false;

    QFile m_file;
    CodePage::Id m_fileCodePage = CodePage::Ansi;
    qint64 m_dataStart = 0;
    qint64 m_lineNumber = 0;
    QByteArray m_line;
    bool m_stopped = false;
    QString m_errorString;
    QStringList m_columnNames;
    QList<LineError> m_errors;
};
