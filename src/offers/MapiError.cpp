/*
 * Builds the text of a refusal from the mail program. A code is looked up in a fixed table of
 * names, and an optional detail is appended. The result is kept both as the std::runtime_error
 * text and as a QString.
 */
#include "MapiError.h"

#include <array>

namespace offers {

namespace {

// Code 1 without a detail gives "MAPI Error: USER_ABORT"; with the detail "x" it gives "MAPI
// Error: USER_ABORT: x".
QString composedMessage(int code, const QString &detail)
{
    QString text = QStringLiteral("MAPI Error: ") + MapiError::Name(code);
    if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    return text;
}

} // namespace

// Both texts are composed from the same arguments, so what() and message() agree.
MapiError::MapiError(int code, const QString &detail)
    : std::runtime_error(composedMessage(code, detail).toStdString())
    , m_code(code)
    , m_detail(detail)
    , m_message(composedMessage(code, detail))
{
}

QString MapiError::Name(int code)
{
    // Index = code; 7 never had a name of its own.
    static constexpr std::array<const char *, 27> names{
        nullptr,
        "USER_ABORT",
        "FAILURE",
        "LOGON_FAILURE",
        "DISK_FULL",
        "INSUFFICIENT_MEMORY",
        "ACCESS_DENIED",
        nullptr,
        "TOO_MANY_SESSIONS",
        "TOO_MANY_FILES",
        "TOO_MANY_RECIPIENTS",
        "ATTACHMENT_NOT_FOUND",
        "ATTACHMENT_OPEN_FAILURE",
        "ATTACHMENT_WRITE_FAILURE",
        "UNKNOWN_RECIPIENT",
        "BAD_RECIPTYPE",
        "NO_MESSAGES",
        "INVALID_MESSAGE",
        "TEXT_TOO_LARGE",
        "INVALID_SESSION",
        "TYPE_NOT_SUPPORTED",
        "AMBIGUOUS_RECIPIENT",
        "MESSAGE_IN_USE",
        "NETWORK_FAILURE",
        "INVALID_EDITFIELDS",
        "INVALID_RECIPS",
        "NOT_SUPPORTED",
    };
    // Codes 0, 7, negatives and 27 upward have no name and come back as their number, say "7".
    if (code > 0 && code < static_cast<int>(names.size()) && names[static_cast<std::size_t>(code)])
        return QString::fromLatin1(names[static_cast<std::size_t>(code)]);
    return QString::number(code);
}

} // namespace offers
