/*
 * Reads recipient rows from a dataset into MailRecipient records. Each record gets an address, a
 * name and one state saying whether it can be mailed. The list then answers counts per state,
 * gives the list to send, and builds the summary shown to the user.
 */
#include "MassMailList.h"

#include <QRegularExpression>

#include "data/DataSet.h"
#include "data/Field.h"
#include "data/Translate.h"

namespace offers {

namespace {

// Returns empty for an unnamed field, a field the dataset lacks, or a null value; any other value
// is trimmed.
QString text(const data::DataSet &d, const QString &field)
{
    if (field.isEmpty())
        return QString();
    const data::Field *f = d.findField(field);
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

} // namespace

bool MassMailList::IsPlainMailbox(const QString &address)
{
    // One mailbox, as an SMTP envelope takes it: no blanks, no control characters, no separators
    // that would make it two addresses or a command.
    static const QRegularExpression plain(QStringLiteral(
        "^[A-Za-z0-9!#$%&'*+/"
        "=?^_`{|}~.-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    if (address.size() > 254 || !plain.match(address).hasMatch())
        return false;
    const QString local = address.section(QLatin1Char('@'), 0, 0);
    return !local.startsWith(QLatin1Char('.')) && !local.endsWith(QLatin1Char('.')) &&
           !local.contains(QStringLiteral(".."));
}

bool MassMailList::read(data::DataSet &recipients, const Fields &fields, const QSet<int> &sentBefore)
{
    // The list is cleared first, so a false return leaves it empty.
    m_recipients.clear();
    if (!recipients.isActive() || recipients.isEmpty() ||
        (fields.clientEmail.isEmpty() && fields.personEmail.isEmpty()))
        return false;
    for (recipients.first(); !recipients.eof(); recipients.next()) {
        MailRecipient r;
        // A missing or non-numeric line id or client code becomes 0.
        r.lineId = text(recipients, fields.lineId).toInt();
        r.clientCode = text(recipients, fields.clientCode).toInt();
        r.address = text(recipients, fields.personEmail);
        // The person's address is used before the client's.
        if (r.address.isEmpty())
            r.address = text(recipients, fields.clientEmail);
        r.name = text(recipients, fields.personName);
        // Without a person's name, the client's name is used with the legal form appended: "X" and
        // "Y" give "X Y".
        if (r.name.isEmpty()) {
            r.name = text(recipients, fields.clientName);
            const QString form = text(recipients, fields.legalForm);
            if (!form.isEmpty())
                r.name = r.name.isEmpty() ? form : r.name + QLatin1Char(' ') + form;
        }
        const bool hasPerson = !text(recipients, fields.person).isEmpty();
        // The first check that holds decides: a missing address or name, then opt-out (the
        // person's flag counts only when a person is set), then a malformed address, then a line
        // sent before or confirmed.
        if (r.address.isEmpty() || r.name.isEmpty())
            r.state = MailRecipient::State::NoAddress;
        else if (text(recipients, fields.clientWantsOffers) == QLatin1String("N") ||
                 (hasPerson && text(recipients, fields.personWantsOffers) == QLatin1String("N")))
            r.state = MailRecipient::State::OptedOut;
        else if (!IsPlainMailbox(r.address))
            r.state = MailRecipient::State::BadAddress;
        else if (sentBefore.contains(r.lineId) || text(recipients, fields.confirmed) == QLatin1String("Y"))
            r.state = MailRecipient::State::AlreadySent;
        else
            r.state = MailRecipient::State::Ready;
        m_recipients << r;
    }
    // Leaves the dataset on its first row instead of past the end.
    recipients.first();
    return true;
}

int MassMailList::count(MailRecipient::State state) const
{
    int n = 0;
    for (const MailRecipient &r : m_recipients)
        n += r.state == state ? 1 : 0;
    return n;
}

QList<MailRecipient> MassMailList::toSend(bool again) const
{
    QList<MailRecipient> list;
    for (const MailRecipient &r : m_recipients)
        if (r.state == MailRecipient::State::Ready || (again && r.state == MailRecipient::State::AlreadySent))
            list << r;
    return list;
}

QString MassMailList::countText(bool again) const
{
    QString t = Translate(QStringLiteral("Sobivaid kliente %d (kokku pakkumise nimekirjas %d)"));
    // Each %d is replaced in turn, first by the number to send and then by rows(); 6 and 10 give
    // "Sobivaid kliente 6 (kokku pakkumise nimekirjas 10)" untranslated.
    t.replace(t.indexOf(QStringLiteral("%d")), 2, QString::number(toSend(again).size()));
    t.replace(t.indexOf(QStringLiteral("%d")), 2, QString::number(rows()));
    const std::pair<MailRecipient::State, const char *> reasons[] = {
        {MailRecipient::State::OptedOut, "Ei soovi masspakkumisi: %1"},
        {MailRecipient::State::BadAddress, "Vigane e-maili aadress: %1"},
        {MailRecipient::State::AlreadySent, "Juba saadetud: %1"}};
    for (const auto &[state, reason] : reasons) {
        // With again set, the already sent lines are counted among those to send, so that reason
        // is not listed.
        if (state == MailRecipient::State::AlreadySent && again)
            continue;
        if (const int n = count(state); n > 0)
            t += QLatin1Char('\n') + Translate(QString::fromUtf8(reason)).arg(n);
    }
    return t;
}

} // namespace offers
