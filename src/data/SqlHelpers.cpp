/*
 * Builds and scans SQL text. It quotes typed text and dates as literals, writes date-range
 * conditions and report period headings, and finds a top-level clause keyword in a statement while
 * skipping quoted text, comments and parenthesised parts.
 */
#include "SqlHelpers.h"

#include "DataError.h"
#include "FieldText.h"

namespace data {

qsizetype SqlQuotedEnd(const QString &sql, qsizetype start)
{
    // The quote that opened the text is the only one that closes it, so a " inside '...' is plain
    // text. Example: for 'it''s' scanned from index 0, the pair at 3 and 4 is skipped and 6 is
    // returned.
    const QChar quote = sql.at(start);
    const qsizetype n = sql.size();
    qsizetype j = start + 1;
    while (j < n) {
        if (sql.at(j) == quote) {
            if (j + 1 < n && sql.at(j + 1) == quote) {
                j += 2;
                continue;
            }
            break;
        }
        ++j;
    }
    return j;
}

namespace {

// These characters continue an identifier, so a keyword right after one of them is part of a
// longer name, as WHERE is in MYWHERE.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Length of the keyword's words matched at `at` with white space between and after them; 0 when
// the text there is not the keyword.
qsizetype keywordLength(const QString &sql, qsizetype at, QLatin1String keyword)
{
    const qsizetype n = sql.size();
    qsizetype i = at;
    qsizetype k = 0;
    while (k < keyword.size()) {
        // A space in the keyword stands for one or more white-space characters in the text, so
        // "ORDER BY" matches "order\n  by".
        if (keyword.at(k) == QLatin1Char(' ')) {
            if (i >= n || !sql.at(i).isSpace())
                return 0;
            while (i < n && sql.at(i).isSpace())
                ++i;
            ++k;
            continue;
        }
        if (i >= n || sql.at(i).toUpper() != QChar(keyword.at(k)).toUpper())
            return 0;
        ++i;
        ++k;
    }
    // The keyword must be followed by white space, so "WHERE(" gives 0, and so does a keyword at
    // the very end of the text.
    if (i >= n || !sql.at(i).isSpace())
        return 0;
    return i - at;
}

} // namespace

qsizetype SqlClauseAt(const QString &sql, QLatin1String keyword, qsizetype from)
{
    const qsizetype n = sql.size();
    int depth = 0;
    // A negative start is read as 0.
    for (qsizetype i = qMax<qsizetype>(from, 0); i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Jumps to the closing quote, and the loop's ++i then steps past it. An unclosed quote
            // returns the length and ends the scan.
            i = SqlQuotedEnd(sql, i);
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            // A stray ')' never makes the depth negative, so keywords after it are still found at
            // the top level.
            if (depth > 0)
                --depth;
        } else if (depth == 0 && (i == 0 || !isWordChar(sql.at(i - 1))) && keywordLength(sql, i, keyword) > 0) {
            return i;
        }
    }
    return -1;
}

QString SqlQuote(const QString &text)
{
    QString t = text;
    // Example: it's becomes 'it''s'.
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString SqlDateLiteral(const QDate &date)
{
    return QLatin1Char('\'') + date.toString(QStringLiteral("dd'.'MM'.'yyyy")) + QLatin1Char('\'');
}

QString SqlDateRange(const QString &column, const QDate &from, const QDate &to)
{
    // BETWEEN includes both ends. With only one valid date the other side stays open, and with
    // neither the result is empty, which callers must leave out of their where clause.
    const bool f = from.isValid(), t = to.isValid();
    if (f && t)
        return column + QStringLiteral(" BETWEEN ") + SqlDateLiteral(from) + QStringLiteral(" AND ") + SqlDateLiteral(to);
    if (f)
        return column + QStringLiteral(">=") + SqlDateLiteral(from);
    if (t)
        return column + QStringLiteral("<=") + SqlDateLiteral(to);
    return QString();
}

QString PeriodText(const QString &prefix, const QDate &from, const QDate &to)
{
    const bool f = from.isValid(), t = to.isValid();
    const QString fmt = FieldText::dateFormat();
    QString period;
    // Equal dates give "=date" rather than a range of one day.
    if (f && t && from != to)
        period = QLatin1Char(' ') + from.toString(fmt) + QStringLiteral("...") + to.toString(fmt);
    else if (f && t)
        period = QLatin1Char('=') + from.toString(fmt);
    else if (f)
        period = QStringLiteral(">=") + from.toString(fmt);
    else if (t)
        period = QStringLiteral("<=") + to.toString(fmt);
    // With no period the prefix is dropped too, so two invalid dates give an empty heading.
    if (!prefix.isEmpty() && !period.isEmpty())
        return prefix + period;
    return period;
}

QDate ParseUserDate(const QString &text)
{
    // Blank or white-space-only text means no date and is not an error.
    if (text.trimmed().isEmpty())
        return QDate();
    const QDate d = FieldText::parseDate(text);
    if (!d.isValid())
        throw DataError(QStringLiteral("'%1' is not a valid date").arg(text));
    return d;
}

} // namespace data
