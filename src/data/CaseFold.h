#pragma once

#include <QString>

namespace data {

// Matching without regard to case. The server's UPPER knows the letters of ISO 8859-1 only: š and ž,
// which a Windows workstation stores as the bytes 0x9A and 0x9E, stay small. Names are therefore
// compared through one folding that raises those two as well, on the server (an expression that
// the name indexes are built on) and here (for the values compared with it), byte for byte alike.
class CaseFold
{
public:
    // The text as the server's folding expression gives it.
    static QString Text(const QString &text);
    // The folding expression over an SQL expression (a column); the name indexes use the same text.
    static QString Sql(const QString &expression);
    // "<folded column> = '<folded text>'": equal without regard to case.
    static QString Equals(const QString &expression, const QString &text);
    // "<folded column> CONTAINING '<folded text>'".
    static QString Containing(const QString &expression, const QString &text);
    // "<folded column> STARTING WITH '<folded text>'".
    static QString StartingWith(const QString &expression, const QString &text);
};

} // namespace data
