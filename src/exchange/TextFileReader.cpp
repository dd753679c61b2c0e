/*
 * Reads delimited or fixed-width text files as byte lines and turns each line into a list of
 * decoded field texts. open() detects a UTF-8 byte order mark, then takes the column names from
 * the header row or counts columns over the first lines, and rewinds. readLine() cuts the byte
 * stream into lines by terminator or fixed length, split() cuts a line into fields, and decode()
 * converts them with the file's code page. first() and next() walk the data lines after open() and
 * record overlong lines in m_errors; preview() uses them and rewinds afterwards.
 */
#include "TextFileReader.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// How many lines are looked at for the number of columns of a file without header.
constexpr int ScannedLines = 100;

} // namespace

void TextFileReader::setFieldSeparator(char separator)
{
    m_separator = separator;
    // A nonzero separator switches to delimited fields, so any fixed column starts are dropped.
    if (separator != 0)
        m_columnStarts.clear();
}

void TextFileReader::setColumnStarts(const QList<int> &starts)
{
    m_columnStarts = starts;
    std::sort(m_columnStarts.begin(), m_columnStarts.end());
    m_columnStarts.erase(std::unique(m_columnStarts.begin(), m_columnStarts.end()), m_columnStarts.end());
    // Starts at or below zero are dropped because a start of 0 would only produce an empty first
    // field.
    m_columnStarts.removeIf([](int start) { return start <= 0; });
}

bool TextFileReader::open()
{
    close();
    m_errorString.clear();
    m_file.setFileName(m_fileName);
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_errorString = QStringLiteral("Faili %1 ei saa avada: %2").arg(m_fileName, m_file.errorString());
        return false;
    }
    m_fileCodePage = m_codePage;
    m_dataStart = 0;
    // A file beginning with a UTF-8 byte order mark is read as UTF-8 whatever code page was set,
    // and its three mark bytes are skipped on every rewind.
    if (m_file.peek(3) == QByteArrayLiteral("\xEF\xBB\xBF")) {
        m_fileCodePage = CodePage::Utf8;
        m_dataStart = 3;
    }

    rewind();
    if (m_hasHeaderRow) {
        LineResult result = LineResult::Ended;
        // The header is the m_startRow-th line; the lines before it are read and discarded.
        for (int row = 1; row <= m_startRow; ++row) {
            result = readLine();
            if (result == LineResult::EndOfFile && m_line.isEmpty()) {
                m_errorString = QStringLiteral("Fail lõppes enne päiserida (rida %1).").arg(m_startRow);
                close();
                return false;
            }
        }
        if (result == LineResult::TooLong) {
            m_errorString = QStringLiteral("Päiserida %1 on pikem kui %2 baiti.").arg(m_startRow).arg(MaxLineBytes);
            close();
            return false;
        }
        m_columnNames = decode(split(m_line));
    } else {
        qsizetype columns = 0;
        // Without a header, the widest of up to ScannedLines lines sets the column count, and it
        // is never below 1, so names run Column0, Column1, and so on.
        for (int row = 1; row <= ScannedLines; ++row) {
            const LineResult result = readLine();
            if (result == LineResult::Ended || (result == LineResult::EndOfFile && !m_line.isEmpty()))
                columns = std::max(columns, split(m_line).size());
            if (result == LineResult::EndOfFile)
                break;
        }
        columns = std::max<qsizetype>(columns, 1);
        for (qsizetype column = 0; column < columns; ++column)
            m_columnNames << QStringLiteral("Column%1").arg(column);
    }
    // open() leaves the position at the data start, so first() must skip the leading rows itself.
    rewind();
    return true;
}

void TextFileReader::close()
{
    m_file.close();
    m_columnNames.clear();
    m_line.clear();
    m_lineNumber = 0;
}

void TextFileReader::rewind()
{
    m_file.seek(m_dataStart);
    m_lineNumber = 0;
    m_stopped = false;
}

QByteArray TextFileReader::terminator() const
{
    switch (m_lineEnd) {
    case LineEnd::None:
        break;
    case LineEnd::CR:
        return QByteArrayLiteral("\r");
    case LineEnd::LF:
        return QByteArrayLiteral("\n");
    case LineEnd::LFCR:
        return QByteArrayLiteral("\n\r");
    case LineEnd::CRLF:
        return QByteArrayLiteral("\r\n");
    case LineEnd::Custom:
        return m_customLineEnd;
    }
    return {};
}

TextFileReader::LineResult TextFileReader::readLine()
{
    m_line.clear();
    ++m_lineNumber;
    const QByteArray end = terminator();
    // With no terminator, lines have a fixed length of m_lineLength bytes; if that length is 0, a
    // line runs to the end of the file.
    const int fixedLength = end.isEmpty() ? m_lineLength : 0;
    bool tooLong = false;
    char byte = 0;
    while (m_file.getChar(&byte)) {
        // The bytes of an overlong line are passed over up to its end, so the next line starts
        // where it should.
        if (!tooLong)
            m_line.append(byte);
        else if (!end.isEmpty()) {
            m_line.append(byte);
            if (m_line.size() > end.size())
                m_line.remove(0, m_line.size() - end.size());
        }
        // The terminator check comes before the length checks, so a line of exactly MaxLineBytes
        // bytes plus its terminator still counts as Ended.
        if (!end.isEmpty() && m_line.endsWith(end)) {
            if (tooLong)
                return LineResult::TooLong;
            m_line.chop(end.size());
            return m_line.size() > MaxLineBytes ? LineResult::TooLong : LineResult::Ended;
        }
        if (fixedLength > 0 && m_line.size() == fixedLength)
            return LineResult::Ended;
        // Once a line exceeds the limit, only the last end.size() bytes are kept as a sliding
        // window. For "\r\n", two bytes are kept and each new byte pushes out the oldest, so the
        // terminator is still found.
        if (!tooLong && m_line.size() > MaxLineBytes + end.size()) {
            tooLong = true;
            const QByteArray tail = m_line.right(end.size());
            m_line = tail;
            if (end.isEmpty())
                m_line.clear();
        }
    }
    if (tooLong) {
        m_line.clear();
        return LineResult::TooLong;
    }
    // EndOfFile may still leave the last unterminated line in m_line; callers treat a non-empty
    // m_line as a real line.
    return LineResult::EndOfFile;
}

QList<QByteArray> TextFileReader::split(const QByteArray &line) const
{
    QList<QByteArray> fields;
    // With a zero separator, fields lie between the sorted starts. For starts {3,7}, "abcdefghij"
    // gives "abc", "defg", "hij".
    if (m_separator == 0) {
        int from = 0;
        for (int start : m_columnStarts) {
            fields << line.mid(from, start - from);
            from = start;
        }
        fields << line.mid(from);
        return fields;
    }

    QByteArray field;
    qsizetype i = 0;
    const qsizetype size = line.size();
    for (;;) {
        field.clear();
        if (m_quote != 0 && i < size && line.at(i) == m_quote) {
            ++i;
            while (i < size) {
                const char c = line.at(i++);
                if (c != m_quote) {
                    field.append(c);
                } else if (i < size && line.at(i) == m_quote) {
                    field.append(m_quote);
                    ++i;
                } else {
                    break;
                }
            }
        }
        // Text after the closing quote, or an unquoted field, runs to the separator.
        while (i < size && line.at(i) != m_separator)
            field.append(line.at(i++));
        fields << field;
        if (i >= size)
            break;
        // A trailing separator yields one more, empty field: "a;" gives "a" and "".
        ++i; // the separator
    }
    return fields;
}

QStringList TextFileReader::decode(const QList<QByteArray> &fields) const
{
    QStringDecoder decoder(CodePage::name(m_fileCodePage).constData());
    QStringList texts;
    texts.reserve(fields.size());
    for (const QByteArray &field : fields) {
        texts << decoder.decode(field);
        // The decoder is reset per field, so an incomplete multibyte sequence at the end of one
        // field is not carried into the next.
        decoder.resetState();
    }
    return texts;
}

bool TextFileReader::first(Record &record)
{
    if (!m_file.isOpen())
        return false;
    m_errors.clear();
    rewind();
    // The skipped rows are the m_startRow - 1 leading lines plus the header row if there is one.
    const int skipped = m_startRow - 1 + (m_hasHeaderRow ? 1 : 0);
    for (int row = 0; row < skipped; ++row)
        if (readLine() == LineResult::EndOfFile)
            return false;
    return next(record);
}

bool TextFileReader::next(Record &record)
{
    if (!m_file.isOpen() || m_stopped)
        return false;
    for (;;) {
        const LineResult result = readLine();
        if (result == LineResult::TooLong) {
            m_errors << LineError{m_lineNumber,
                                  QStringLiteral("Rida %1 on pikem kui %2 baiti.").arg(m_lineNumber).arg(MaxLineBytes)};
            // When stopping is on, m_stopped keeps next() returning false until the next rewind().
            if (m_stopOnLongLine) {
                m_stopped = true;
                return false;
            }
            continue;
        }
        // Empty lines are skipped, so a file ending in a terminator ends without an extra record.
        if (m_line.isEmpty()) {
            if (result == LineResult::EndOfFile)
                return false;
            continue;
        }
        record.lineNumber = m_lineNumber;
        record.fields = decode(split(m_line));
        // Short rows are padded with empty texts up to the column count; rows with extra fields
        // keep them.
        while (record.fields.size() < m_columnNames.size())
            record.fields << QString();
        return true;
    }
}

QList<TextFileReader::Record> TextFileReader::preview(int count)
{
    QList<Record> records;
    Record record;
    for (bool more = first(record); more && records.size() < count; more = next(record))
        records << record;
    // first() also clears m_errors, so a preview replaces the line errors of any earlier pass.
    rewind();
    return records;
}
