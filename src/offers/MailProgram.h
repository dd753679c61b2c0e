#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

namespace offers {

// One message as it is handed to the user's mail program, which shows it to the user in its own
// composer.
struct MailProgramMessage
{
    struct Entry
    {
        QString address;
        QString name;

        bool operator==(const Entry &) const = default;
    };

    // Absent, not empty, when there is none: a mail program told of an empty subject may refuse it
    // (xdg-email does) or show an empty one instead of its own default.
    std::optional<QString> subject;
    std::optional<QString> body;
    // The kind of every address: empty or "SMTP" for e-mail, anything else (say "FAX") makes the mail
    // program get "FAX:number". The entries keep the bare addresses so that whoever reads the message
    // sees both what was typed and how it goes out (QualifiedAddress).
    QString addressType;
    QList<Entry> to;
    QList<Entry> bcc;
    QStringList attachments;
    bool showDialog = true;
    bool logonUI = true;
    bool newSession = true;

    // The address as the mail program receives it: "FAX:number" for another kind than e-mail.
    QString QualifiedAddress(const Entry &entry) const;

    bool operator==(const MailProgramMessage &) const = default;
};

// The user's own mail program, reached without the program knowing which one it is.
class MailProgram
{
public:
    virtual ~MailProgram();

    // Hands the message over; throws MapiError when the mail program cannot take it.
    virtual void send(const MailProgramMessage &m) = 0;

protected:
    MailProgram() = default;
    MailProgram(const MailProgram &) = default;
    MailProgram &operator=(const MailProgram &) = default;
};

} // namespace offers
