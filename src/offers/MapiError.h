#pragma once

#include <stdexcept>

#include <QString>

namespace offers {

// A refusal of the hand-over to the user's mail program, under the codes and names the program's
// messages have always shown ("MAPI Error: USER_ABORT"), so a user or a log reader who knows them
// still recognises them. The detail says in the user's words what went wrong when the code alone
// would mislead (a missing mail program is no abort by the user).
class MapiError : public std::runtime_error
{
public:
    enum Code : int {
        UserAbort = 1,
        Failure = 2,
        LogonFailure = 3,
        DiskFull = 4,
        InsufficientMemory = 5,
        AccessDenied = 6,
        TooManySessions = 8,
        TooManyFiles = 9,
        TooManyRecipients = 10,
        AttachmentNotFound = 11,
        AttachmentOpenFailure = 12,
        AttachmentWriteFailure = 13,
        UnknownRecipient = 14,
        BadRecipType = 15,
        NoMessages = 16,
        InvalidMessage = 17,
        TextTooLarge = 18,
        InvalidSession = 19,
        TypeNotSupported = 20,
        AmbiguousRecipient = 21,
        MessageInUse = 22,
        NetworkFailure = 23,
        InvalidEditFields = 24,
        InvalidRecips = 25,
        NotSupported = 26,
    };

    explicit MapiError(int code, const QString &detail = QString());

    // "USER_ABORT" for 1; a code without a name (7, 0, anything outside 1..26) as its number.
    static QString Name(int code);

    int code() const noexcept { return m_code; }
    const QString &detail() const noexcept { return m_detail; }
    // "MAPI Error: NAME", followed by ": detail" when there is one.
    QString message() const { return m_message; }

private:
    int m_code;
    QString m_detail;
    QString m_message;
};

} // namespace offers
