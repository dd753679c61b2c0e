#include "CaseFold.h"

#include "SqlHelpers.h"

namespace data {

QString CaseFold::Text(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(u - 0x20);
        else if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
            c = QChar(u - 0x20); // à..þ, as ISO 8859-1 raises them
        else if (u == 0x0161)
            c = QChar(0x0160); // š
        else if (u == 0x017E)
            c = QChar(0x017D); // ž
    }
    return folded;
}

QString CaseFold::Sql(const QString &expression)
{
    // The bytes are named by an introducer, so the expression means the same over any connection
    // character set.
    return QStringLiteral("REPLACE(REPLACE(UPPER(%1), _ISO8859_1 x'9A', _ISO8859_1 x'8A'), _ISO8859_1 x'9E', "
                          "_ISO8859_1 x'8E')")
        .arg(expression);
}

QString CaseFold::Equals(const QString &expression, const QString &text)
{
    return Sql(expression) + QStringLiteral(" = ") + SqlQuote(Text(text));
}

QString CaseFold::Containing(const QString &expression, const QString &text)
{
    return Sql(expression) + QStringLiteral(" CONTAINING ") + SqlQuote(Text(text));
}

QString CaseFold::StartingWith(const QString &expression, const QString &text)
{
    return Sql(expression) + QStringLiteral(" STARTING WITH ") + SqlQuote(Text(text));
}

} // namespace data
