#pragma once

#include <QString>

namespace offers {

// The plain mailbox addresses the mass e-mail sends to, and the content types of the files it sends.
class MailAddress
{
public:
    // One bare "local@domain" mailbox, as typed into a client's or a person's e-mail field (trimmed by
    // the caller): anything that could carry a second address or a line of its own into an SMTP
    // command or a header is refused, so that an address can be pasted into both as it is.
    static bool IsValid(const QString &address);

    // The MIME type of a file by its extension, as the older mail readers of the clients expect it.
    static QString ContentType(const QString &fileName);
};

} // namespace offers
