/*
 * Reads a delimited or fixed-width text file record by record. open() checks the line ends, learns
 * the columns from the first ScannedLines lines, takes the names from the header row and rewinds;
 * first() then skips to the first data row and next() hands out each record. Lines come from a
 * block buffer through readLine(), refill() and take(), which cap each line at MaxLineBytes.
 * split() cuts a line into byte fields and decode() turns them into text in the file's code page.
 * The setters throw DataError on values out of range.
 */
#include "TEHTextFileImp.h"

#include <QStringDecoder>

#include "data/DataError.h"
#include "fb/Windows1252.h"

#include <algorithm>

// Every setter error is thrown, prefixed with the reader's name, and never returned.
void TEHTextFileImp::fail(const char *message) const
{
    throw data::DataError(QStringLiteral("TEHTextFileImp %1 %2").arg(m_name, QString::fromLatin1(message)));
}

void TEHTextFileImp::setFileName(const QString &name)
{
    // Setting the same name again on an open file is allowed.
    if (isOpen() && name != m_fileName)
        fail("Can't perform this operation on open file!");
    m_fileName = name;
}

void TEHTextFileImp::setLineLength(int bytes)
{
    if (bytes < 0)
        fail("Line length cannot be less than 0!");
    m_format.lineLength = bytes;
}

void TEHTextFileImp::setStartRow(int row)
{
    if (row < 1)
        fail("'StartFromRow' cannot be less than 1!");
    m_format.startRow = row;
}

void TEHTextFileImp::setCenturyLimit(int limit)
{
    if (limit < 0 || limit > 99)
        fail("Century separator out of allowed range!");
    m_format.centuryLimit = limit;
}

QString TEHTextFileImp::fieldByName(const Record &record, const QString &columnName) const
{
    if (!isOpen())
        fail("Can't perform this action on closed file!");
    const qsizetype column = m_columnNames.indexOf(columnName);
    if (column < 0)
        throw data::DataError(QStringLiteral("TEHTextFileImp %1 Invalid field name '%2'").arg(m_name, columnName));
    return record.fields.value(column);
}

void TEHTextFileImp::setFieldSeparator(char separator)
{
    m_format.separator = separator;
    if (separator != 0)
        m_format.columnStarts.clear();
}

void TEHTextFileImp::setColumnStarts(const QList<int> &starts)
{
    m_format.columnStarts = starts;
    // Sorted and unique so that split() can cut from left to right; starts of 0 or less are
    // dropped because they would only make an empty first column. Example: {10, 0, 5, 10} becomes
    // {5, 10}.
    std::sort(m_format.columnStarts.begin(), m_format.columnStarts.end());
    m_format.columnStarts.erase(std::unique(m_format.columnStarts.begin(), m_format.columnStarts.end()),
                                m_format.columnStarts.end());
    m_format.columnStarts.removeIf([](int start) { return start <= 0; });
}

void TEHTextFileImp::setFormat(const Format &format)
{
    const bool wasOpen = isOpen();
    const QList<int> starts = format.columnStarts;
    m_format = format;
    // Column starts only count without a separator, as in setFieldSeparator.
    setColumnStarts(format.separator != 0 ? QList<int>() : starts);
    // An open file is reopened so that its columns are learned again under the new format.
    if (wasOpen)
        open();
}

bool TEHTextFileImp::open()
{
    close();
    m_errorString.clear();
    if (m_fileName.isEmpty()) {
        m_errorString = QStringLiteral("Failinimi puudub.");
        return false;
    }
    m_file.setFileName(m_fileName);
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_errorString = QStringLiteral("Faili %1 ei saa avada: %2").arg(m_fileName, m_file.errorString());
        return false;
    }
    m_fileCodePage = m_format.codePage;
    m_dataStart = 0;
    // When the file begins with these three bytes it is read as UTF-8 whatever the format says,
    // and rewind() starts every read after them.
    if (m_file.peek(3) == QByteArrayLiteral("\xEF\xBB\xBF")) {
        m_fileCodePage = CodePage::Utf8;
        m_dataStart = 3;
    }
    if (!checkLineEnds()) {
        close();
        return false;
    }

    rewind();
    if (m_format.hasHeaderRow) {
        LineResult result = LineResult::Ended;
        // Reads rows 1 to startRow, so the header is row startRow; the check only fails when the
        // file ended with nothing read on the last row.
        for (int row = 1; row <= m_format.startRow; ++row) {
            result = readLine();
            if (result == LineResult::EndOfFile && m_line.isEmpty()) {
                m_errorString = QStringLiteral("Fail lõppes enne päiserida (rida %1).").arg(m_format.startRow);
                close();
                return false;
            }
        }
        if (result == LineResult::TooLong) {
            m_errorString =
                QStringLiteral("Päiserida %1 on pikem kui %2 baiti.").arg(m_format.startRow).arg(MaxLineBytes);
            close();
            return false;
        }
        // Cut like the records below it: the fixed-width columns are known only after learnColumns.
        const QByteArray header = m_line;
        learnColumns();
        // Set after learnColumns, which clears the names.
        m_columnNames = decode(split(header));
    } else {
        learnColumns();
    }
    // Data columns beyond the header's names get zero-based names: with two header names and four
    // columns the last two are Column2 and Column3. Header names beyond the data columns get width
    // 0, so names and widths always have the same count.
    for (qsizetype column = m_columnNames.size(); column < m_widths.size(); ++column)
        m_columnNames << QStringLiteral("Column%1").arg(column);
    while (m_widths.size() < m_columnNames.size())
        m_widths << 0;
    rewind();
    return true;
}

bool TEHTextFileImp::checkLineEnds()
{
    const QByteArray end = terminator();
    if (end.isEmpty())
        return true;
    // Enough to hold a line of the longest kind and its end.
    const QByteArray sample = m_file.peek(m_dataStart + 2 * MaxLineBytes + 16).mid(m_dataStart);
    if (sample.contains(end))
        return true;
    QString found;
    // CRLF is tested before LF and CR so that a file with both bytes is named by the pair.
    if (sample.contains("\r\n"))
        found = lineEndName(LineEnd::CRLF);
    else if (sample.contains("\n\r"))
        found = lineEndName(LineEnd::LFCR);
    else if (sample.contains('\n'))
        found = lineEndName(LineEnd::LF);
    else if (sample.contains('\r'))
        found = lineEndName(LineEnd::CR);
    else
        return true; // one line without an end
    m_errorString =
        QStringLiteral("Faili read lõpevad märkidega %1, failiformaadis on reavahetus %2. "
                       "Muuda failiformaadis reavahetust.")
            .arg(found, m_format.lineEnd == LineEnd::Custom ? QString::fromLatin1(end) : lineEndName(m_format.lineEnd));
    return false;
}

void TEHTextFileImp::learnColumns()
{
    m_widths.clear();
    m_cuts.clear();
    m_columnNames.clear();
    rewind();
    // Fixed width: the record width is the fixed line length, or, with no line length, the file
    // size capped at MaxLineBytes; with a line end it is the longest of the first ScannedLines
    // lines that are not too long.
    if (m_format.separator == 0) {
        int recordWidth = 0;
        if (terminator().isEmpty()) {
            recordWidth = m_format.lineLength;
            if (recordWidth == 0)
                recordWidth = static_cast<int>(qMin<qint64>(m_file.size() - m_dataStart, MaxLineBytes));
        } else {
            for (int row = 1; row <= ScannedLines; ++row) {
                const LineResult result = readLine();
                if (result != LineResult::TooLong)
                    recordWidth = std::max(recordWidth, static_cast<int>(m_line.size()));
                if (result == LineResult::EndOfFile)
                    break;
            }
        }
        int from = 0;
        // Starts at or beyond the record width are dropped. Example: starts {5, 10, 40} and width
        // 20 give cuts {5, 10} and widths {5, 5, 10}.
        for (int start : m_format.columnStarts) {
            if (start >= recordWidth)
                break;
            m_cuts << start;
            m_widths << start - from;
            from = start;
        }
        m_widths << std::max(0, recordWidth - from);
    } else {
        // Delimited: each column's width is the longest text seen in it over the first
        // ScannedLines lines, the header included; too-long lines and an empty last line count for
        // nothing.
        for (int row = 1; row <= ScannedLines; ++row) {
            const LineResult result = readLine();
            if (result == LineResult::Ended || (result == LineResult::EndOfFile && !m_line.isEmpty())) {
                const QStringList fields = decode(split(m_line));
                for (qsizetype i = 0; i < fields.size(); ++i) {
                    if (i >= m_widths.size())
                        m_widths << 0;
                    m_widths[i] = std::max(m_widths[i], static_cast<int>(fields[i].size()));
                }
            }
            if (result == LineResult::EndOfFile)
                break;
        }
        // At least one column, even for an empty file.
        if (m_widths.isEmpty())
            m_widths << 0;
    }
    rewind();
}

int TEHTextFileImp::columnWidth(int column) const
{
    // Columns out of range have width 0.
    return column >= 0 && column < m_widths.size() ? m_widths[column] : 0;
}

int TEHTextFileImp::totalWidth() const
{
    int total = 0;
    for (int w : m_widths)
        total += w;
    return total;
}

QString TEHTextFileImp::lineEndName(LineEnd lineEnd)
{
    switch (lineEnd) {
    case LineEnd::None:
        return QStringLiteral("<none>");
    case LineEnd::CR:
        return QStringLiteral("[CR]");
    case LineEnd::LF:
        return QStringLiteral("[LF]");
    case LineEnd::LFCR:
        return QStringLiteral("[LF][CR]");
    case LineEnd::CRLF:
        return QStringLiteral("[CR][LF]");
    case LineEnd::Custom:
        break;
    }
    // Custom line ends have no name here.
    return QString();
}

void TEHTextFileImp::close()
{
    m_file.close();
    m_columnNames.clear();
    m_widths.clear();
    m_cuts.clear();
    m_line.clear();
    m_lineNumber = 0;
}

void TEHTextFileImp::rewind()
{
    // The terminator is taken again from the format, so a changed line end applies from the next
    // read.
    m_file.seek(m_dataStart);
    m_buffer.clear();
    m_pos = 0;
    m_terminator = terminator();
    m_lineNumber = 0;
    m_stopped = false;
}

QByteArray TEHTextFileImp::terminator() const
{
    switch (m_format.lineEnd) {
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
        return m_format.customLineEnd;
    }
    return {};
}

bool TEHTextFileImp::refill()
{
    // Drops the bytes already taken, so the buffer holds only the unread tail plus one new block.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype had = m_buffer.size();
    m_buffer.resize(had + BlockBytes);
    const qint64 got = m_file.read(m_buffer.data() + had, BlockBytes);
    m_buffer.resize(had + qMax<qint64>(0, got));
    // False at the end of the file or on a read error, with the buffer left as it was.
    return got > 0;
}

void TEHTextFileImp::take(qsizetype count, bool &tooLong)
{
    if (count <= 0)
        return;
    // The bytes of an overlong line are passed over up to its end, so the next line starts where it
    // should; they are not kept.
    if (!tooLong) {
        // The moment the line would pass MaxLineBytes, what it holds is dropped and the rest of it
        // is only counted.
        if (m_line.size() + count > MaxLineBytes) {
            tooLong = true;
            m_line.clear();
        } else {
            m_line.append(m_buffer.constData() + m_pos, count);
        }
    }
    m_pos += count;
}

TEHTextFileImp::LineResult TEHTextFileImp::readLine()
{
    m_line.clear();
    ++m_lineNumber;
    const QByteArray &end = m_terminator;
    bool tooLong = false;
    if (end.isEmpty()) {
        // Records of a fixed length, or the whole file as one line.
        const qsizetype length = m_format.lineLength > 0 ? m_format.lineLength : MaxLineBytes + 1;
        qsizetype read = 0;
        while (read < length) {
            if (m_pos >= m_buffer.size() && !refill())
                break;
            const qsizetype n = qMin(length - read, m_buffer.size() - m_pos);
            take(n, tooLong);
            read += n;
        }
        if (m_format.lineLength == 0) {
            // The rest of the file belongs to the one line.
            while (m_pos < m_buffer.size() || refill())
                take(m_buffer.size() - m_pos, tooLong);
            return tooLong ? LineResult::TooLong : LineResult::EndOfFile;
        }
        if (tooLong)
            return LineResult::TooLong;
        // A short last record counts as the end of the file, not as a complete record.
        return read == length ? LineResult::Ended : LineResult::EndOfFile;
    }
    for (;;) {
        const qsizetype at = m_buffer.indexOf(end, m_pos);
        if (at >= 0) {
            take(at - m_pos, tooLong);
            // The terminator is consumed but not kept in m_line.
            m_pos = at + end.size();
            return tooLong ? LineResult::TooLong : LineResult::Ended;
        }
        // A terminator may be cut by the end of the block: its first bytes wait for the next block.
        take(m_buffer.size() - m_pos - (end.size() - 1), tooLong);
        if (!refill()) {
            // Whatever is left after the last terminator is the last line, empty when the file
            // ends with a terminator.
            take(m_buffer.size() - m_pos, tooLong);
            return tooLong ? LineResult::TooLong : LineResult::EndOfFile;
        }
    }
}

QList<QByteArray> TEHTextFileImp::split(const QByteArray &line) const
{
    QList<QByteArray> fields;
    if (m_format.separator == 0) {
        int from = 0;
        // Fixed width: each cut starts a field; a short line gives empty trailing fields through
        // mid().
        for (int start : m_cuts) {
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
        // A quote opens a field only as its first byte; a doubled quote inside stands for one.
        // Example with quote '"' and separator ',': "a""b"x,c gives a"bx and c.
        if (m_format.quote != 0 && i < size && line.at(i) == m_format.quote) {
            ++i;
            while (i < size) {
                const char c = line.at(i++);
                if (c != m_format.quote) {
                    field.append(c);
                } else if (i < size && line.at(i) == m_format.quote) {
                    field.append(m_format.quote);
                    ++i;
                } else {
                    break;
                }
            }
        }
        // Text after the closing quote, or an unquoted field, runs to the separator.
        qsizetype stop = line.indexOf(m_format.separator, i);
        if (stop < 0)
            stop = size;
        field.append(line.constData() + i, stop - i);
        i = stop;
        fields << field;
        if (i >= size)
            break;
        // A separator at the very end gives one more empty field: "a," gives "a" and "". An empty
        // line gives one empty field.
        ++i; // the separator
    }
    return fields;
}

QStringList TEHTextFileImp::decode(const QList<QByteArray> &fields)
{
    QStringList texts;
    texts.reserve(fields.size());
    for (const QByteArray &field : fields) {
        // Windows-1252 goes through the program's own converter rather than Qt's.
        if (m_fileCodePage == CodePage::Ansi) {
            texts << fb::Windows1252::decode(field.constData(), field.size());
            continue;
        }
        // The Qt decoder is kept and built again only when the code page changes.
        if (!m_decoder.isValid() || m_decoderFor != m_fileCodePage) {
            m_decoder = QStringDecoder(CodePage::name(m_fileCodePage).constData());
            m_decoderFor = m_fileCodePage;
        }
        texts << m_decoder.decode(field);
        // Reset after each field, so bytes left undecoded at the end of one field do not carry
        // into the next.
        m_decoder.resetState();
    }
    return texts;
}

bool TEHTextFileImp::first(Record &record)
{
    if (!m_file.isOpen())
        return false;
    // The line errors are gathered anew for each pass.
    m_errors.clear();
    rewind();
    const int skipped = m_format.startRow - 1 + (m_format.hasHeaderRow ? 1 : 0);
    for (int row = 0; row < skipped; ++row)
        if (readLine() == LineResult::EndOfFile)
            return false;
    return next(record);
}

bool TEHTextFileImp::next(Record &record)
{
    if (!m_file.isOpen() || m_stopped)
        return false;
    for (;;) {
        const LineResult result = readLine();
        if (result == LineResult::TooLong) {
            m_errors << LineError{m_lineNumber,
                                  QStringLiteral("Rida %1 on pikem kui %2 baiti.").arg(m_lineNumber).arg(MaxLineBytes)};
            // With stopOnLongLine every later next() returns false until first() or rewind()
            // clears m_stopped.
            if (m_format.stopOnLongLine) {
                m_stopped = true;
                return false;
            }
            // Reported long lines come back as a record with empty fields and the message in
            // `error`, so the caller sees the line number.
            if (m_reportLongLines) {
                record.lineNumber = m_lineNumber;
                record.error = m_errors.last().message;
                record.fields.clear();
                while (record.fields.size() < m_columnNames.size())
                    record.fields << QString();
                return true;
            }
            continue;
        }
        // Empty lines are passed over; only the end of the file ends the records.
        if (m_line.isEmpty()) {
            if (result == LineResult::EndOfFile)
                return false;
            continue;
        }
        record.lineNumber = m_lineNumber;
        record.error.clear();
        record.fields = decode(split(m_line));
        // Records are padded to the column count so that fieldByName always finds its column;
        // extra fields are kept.
        while (record.fields.size() < m_columnNames.size())
            record.fields << QString();
        return true;
    }
}

QList<TEHTextFileImp::Record> TEHTextFileImp::preview(int count)
{
    QList<Record> records;
    Record record;
    // Runs through first() and next(), so it clears the line errors and skips the header and the
    // leading rows.
    for (bool more = first(record); more && records.size() < count; more = next(record))
        records << record;
    // The next first() starts over in any case; rewinding leaves the reader at the top.
    rewind();
    return records;
}

QList<QStringList> TEHTextFileImp::previewLines(int count)
{
    QList<QStringList> lines;
    if (!m_file.isOpen())
        return lines;
    // Raw lines from the top of the file, header and skipped rows included; a too-long line is an
    // empty list.
    rewind();
    while (lines.size() < count) {
        const LineResult result = readLine();
        if (result == LineResult::EndOfFile && m_line.isEmpty())
            break;
        lines << (result == LineResult::TooLong ? QStringList() : decode(split(m_line)));
        if (result == LineResult::EndOfFile)
            break;
    }
    rewind();
    return lines;
}
