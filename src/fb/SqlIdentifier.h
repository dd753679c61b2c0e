#pragma once

#include <QString>

namespace fb {

// A name of the database (a role, a user, a table) as it goes into statement text.
class SqlIdentifier
{
public:
    // At most 31 bytes in UTF-8, not empty, no control character, no trailing blank (the server would
    // drop it and name another object).
    static bool isValid(const QString &name);
    // The name as the server stores it: a regular name (a letter, then letters, digits, '_' or '$')
    // in capitals, as the server reads it unquoted; any other name exactly as written.
    static QString normalized(const QString &name);
    // The normalized name in double quotes, inner quotes doubled, so that no name can change the
    // statement. Throws FbError when the name breaks the rules above.
    static QString quoted(const QString &name);
};

} // namespace fb
