/*
 * Checks and quotes database names before they go into statement text. isValid enforces the byte
 * length and the character rules, normalized puts a name the server would read unquoted into
 * capitals, and quoted combines both into a double-quoted name.
 */
#include "SqlIdentifier.h"

#include "FbError.h"

namespace fb {

namespace {

constexpr qsizetype kMaxBytes = 31;

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool isRegular(const QString &name)
{
    if (name.isEmpty() || !isAsciiLetter(name.front()))
        return false;
    for (QChar c : name) {
        if (!isAsciiLetter(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('_') &&
            c != QLatin1Char('$'))
            return false;
    }
    return true;
}

} // namespace

bool SqlIdentifier::isValid(const QString &name)
{
    if (name.isEmpty() || name.toUtf8().size() > kMaxBytes || name.back() == QLatin1Char(' '))
        return false;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.isNonCharacter() || c.isSurrogate())
            return false;
    }
    return true;
}

// "orders" becomes "ORDERS"; "Order Lines" and "2nd" stay as written.
QString SqlIdentifier::normalized(const QString &name)
{
    return isRegular(name) ? name.toUpper() : name;
}

// a"b is not a regular name, so it is kept as written and becomes "a""b".
QString SqlIdentifier::quoted(const QString &name)
{
    if (!isValid(name))
        throw FbError::client(QStringLiteral("\"%1\" is not a valid name for the database").arg(name));
    QString n = normalized(name);
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace fb
