#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "offers/MailProgram.h"

namespace offers {

// A message put together piece by piece by the program's windows and handed to the user's mail
// program in one go. Recipients and blind copies are kept sorted as "address=name" and each entry
// only once, so a client picked twice is not written to twice; the attachments likewise.
class THSimpleMapi
{
public:
    explicit THSimpleMapi(MailProgram &program);
    THSimpleMapi(const THSimpleMapi &) = delete;
    THSimpleMapi &operator=(const THSimpleMapi &) = delete;

    // "SMTP" for e-mail; another kind (say "FAX") goes to the mail program as "FAX:address".
    const QString &AddressType() const noexcept { return m_addressType; }
    void SetAddressType(const QString &type) { m_addressType = type; }
    const QString &Subject() const noexcept { return m_subject; }
    void SetSubject(const QString &subject) { m_subject = subject; }
    const QString &Body() const noexcept { return m_body; }
    void SetBody(const QString &body) { m_body = body; }
    bool ShowDialog() const noexcept { return m_showDialog; }
    void SetShowDialog(bool on) noexcept { m_showDialog = on; }
    bool LogonUI() const noexcept { return m_logonUI; }
    void SetLogonUI(bool on) noexcept { m_logonUI = on; }
    bool NewSession() const noexcept { return m_newSession; }
    void SetNewSession(bool on) noexcept { m_newSession = on; }

    // "address=name" in sorted order.
    QStringList Recipients() const;
    QStringList BlindCopies() const;
    const QStringList &Attachments() const noexcept { return m_attachments; }
    int recipientCount() const noexcept { return static_cast<int>(m_recipients.size()); }
    int blindCopyCount() const noexcept { return static_cast<int>(m_blindCopies.size()); }

    // A new message: no recipients, blind copies, attachments, subject or body. The address type and
    // the flags are the sender's settings and stay.
    void Reset();
    // An empty address is passed over: a client without an e-mail address is simply not written to.
    void AddRecipient(const QString &address, const QString &name = QString());
    void AddBlindCopy(const QString &address, const QString &name = QString());
    void AddAttachment(const QString &path);
    void ClearRecipients() { m_recipients.clear(); }
    void ClearBlindCopies() { m_blindCopies.clear(); }

    // Hands the message to the mail program: recipients and blind copies in their sorted order, the
    // bare addresses with the address type beside them, subject and body absent when empty. The
    // mail program's MapiError passes through.
    void Send();

private:
    MailProgram &m_program;
    QString m_addressType = QStringLiteral("SMTP");
    QString m_subject;
    QString m_body;
    QList<MailProgramMessage::Entry> m_recipients;
    QList<MailProgramMessage::Entry> m_blindCopies;
    QStringList m_attachments;
    bool m_showDialog = true;
    bool m_logonUI = true;
    bool m_newSession = true;
};

} // namespace offers
