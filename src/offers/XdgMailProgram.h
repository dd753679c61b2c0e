#pragma once

#include <chrono>

#include <QString>
#include <QStringList>
#include <QUrl>

#include "offers/MailProgram.h"

namespace offers {

// The user's mail program as the desktop knows it, reached through xdg-email. The composer opens
// filled in; the user sends the message from there, so showDialog has nothing to switch off.
class XdgMailProgram : public MailProgram
{
public:
    // `program`: a name looked up on PATH, or a path.
    explicit XdgMailProgram(QString program = QStringLiteral("xdg-email"),
                            std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // Throws MapiError: INVALID_RECIPS or BAD_RECIPTYPE for an address that is not one plain mailbox,
    // ATTACHMENT_NOT_FOUND for a missing attachment (nothing is started for either), FAILURE when the
    // mail program is not there, fails or does not answer in time, and the codes of xdg-email's own
    // refusals.
    void send(const MailProgramMessage &m) override;

    // The arguments xdg-email gets for `m`, each one a single argument of its own; throws MapiError
    // for an address that could be taken for an option or more than one mailbox.
    static QStringList Arguments(const MailProgramMessage &m);

    // The same message as an RFC 6068 mailto: URL, for when xdg-email is not installed and the desktop
    // is asked to open the URL instead. Attachments cannot travel in a mailto: URL and are left out.
    // Throws MapiError for the addresses Arguments refuses.
    static QUrl MailtoUrl(const MailProgramMessage &m);

    const QString &program() const noexcept { return m_program; }

private:
    QString m_program;
    std::chrono::milliseconds m_timeout;
};

} // namespace offers
