#pragma once

#include <QList>
#include <QSet>
#include <QString>

namespace data {
class DataSet;
}

namespace offers {

// One line of an offer as a recipient of its e-mail.
struct MailRecipient
{
    enum class State {
        Ready,       // gets the message
        NoAddress,   // neither the person nor the client has an address (or a name)
        OptedOut,    // the client, or the line's person, does not want mass offers
        BadAddress,  // the address is not one plain mailbox
        AlreadySent, // confirmed, or accepted by the server earlier in this run of the dialog
    };
    int lineId = 0;
    int clientCode = 0;
    QString address;
    QString name;
    State state = State::NoAddress;
};

// The recipients of an offer read from its recipients dataset (one row per line, in client code
// order): the address is the person's, else the client's; the name is the person's, else the
// client's name with its legal form. Whether a client still wants mass offers is read as it is now,
// not as it was when the client was added.
class MassMailList
{
public:
    // The fields of the recipients dataset; an empty name means the field is not used.
    struct Fields
    {
        QString lineId = QStringLiteral("KONTAKTID");
        QString clientCode = QStringLiteral("KLIKOOD");
        QString clientEmail = QStringLiteral("KLIEMAIL");
        QString clientName = QStringLiteral("KLINIMI");
        QString legalForm = QStringLiteral("KLIOMVORM");
        QString personEmail = QStringLiteral("KONTAKTISIKEMAIL");
        QString personName = QStringLiteral("KONTAKTISIKNIMI");
        QString clientWantsOffers = QStringLiteral("KLIMPAKKUMOK");
        QString personWantsOffers = QStringLiteral("KISIKPAKKUMOK");
        QString person = QStringLiteral("KLIKISIKKOOD");
        QString confirmed = QStringLiteral("KONTAKTTOIMUS");
    };

    // Reads every row from the first; false when there is nothing to read or no e-mail field is used.
    bool read(data::DataSet &recipients, const Fields &fields, const QSet<int> &sentBefore);

    const QList<MailRecipient> &recipients() const { return m_recipients; }
    int rows() const { return static_cast<int>(m_recipients.size()); }
    int count(MailRecipient::State state) const;
    // The recipients to send to; with `again` also those already sent to.
    QList<MailRecipient> toSend(bool again) const;
    // "Sobivaid kliente n (kokku pakkumise nimekirjas m)" with what was left out and why, one line each.
    QString countText(bool again) const;

    static bool IsPlainMailbox(const QString &address);

private:
    QList<MailRecipient> m_recipients;
};

} // namespace offers
