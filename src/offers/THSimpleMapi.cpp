/*
 * Collects a message for a MailProgram. Recipients and blind copies sit in lists sorted
 * case-insensitively by "address=name" and are inserted by binary search; attachments are kept
 * sorted by path. Send copies all of it, with the settings, into one MailProgramMessage for the
 * program.
 */
#include "THSimpleMapi.h"

#include <algorithm>

namespace offers {

namespace {

using Entry = MailProgramMessage::Entry;

QString entryText(const Entry &entry)
{
    return entry.address + QLatin1Char('=') + entry.name;
}

// The same mailbox typed with other capitals is the same recipient.
void addEntry(QList<Entry> &entries, const Entry &entry)
{
    const QString text = entryText(entry);
    // The binary search keeps the list sorted on insert. With "a@x=Ann" present, "A@X=Ann" lands
    // on it, compares equal ignoring case and is dropped. "a@x=Bob" is a new entry.
    const auto place = std::lower_bound(entries.begin(), entries.end(), text, [](const Entry &e, const QString &t) {
        return QString::compare(entryText(e), t, Qt::CaseInsensitive) < 0;
    });
    if (place != entries.end() && QString::compare(entryText(*place), text, Qt::CaseInsensitive) == 0)
        return;
    entries.insert(place, entry);
}

QStringList entryTexts(const QList<Entry> &entries)
{
    QStringList texts;
    texts.reserve(entries.size());
    for (const auto &entry : entries)
        texts += entryText(entry);
    return texts;
}

// File names differ by their capitals on this system, so only the very same path is a repeat; the
// order still puts "b" before "C" as a person reads it.
bool pathBefore(const QString &a, const QString &b)
{
    // Case-insensitive order comes first, and exact order breaks ties: "b" sorts before "C", and
    // "Report.pdf" and "report.pdf" are both kept, side by side.
    if (const int order = QString::compare(a, b, Qt::CaseInsensitive); order != 0)
        return order < 0;
    return a < b;
}

} // namespace

THSimpleMapi::THSimpleMapi(MailProgram &program)
    : m_program(program)
{
}

QStringList THSimpleMapi::Recipients() const
{
    return entryTexts(m_recipients);
}

QStringList THSimpleMapi::BlindCopies() const
{
    return entryTexts(m_blindCopies);
}

void THSimpleMapi::Reset()
{
    m_recipients.clear();
    m_blindCopies.clear();
    m_attachments.clear();
    m_subject.clear();
    m_body.clear();
}

void THSimpleMapi::AddRecipient(const QString &address, const QString &name)
{
    if (!address.isEmpty())
        addEntry(m_recipients, {address, name});
}

void THSimpleMapi::AddBlindCopy(const QString &address, const QString &name)
{
    if (!address.isEmpty())
        addEntry(m_blindCopies, {address, name});
}

void THSimpleMapi::AddAttachment(const QString &path)
{
    if (path.isEmpty())
        return;
    const auto place = std::lower_bound(m_attachments.begin(), m_attachments.end(), path, pathBefore);
    // The lower bound is the first path not before this one, so only an exact match at that place
    // is a repeat.
    if (place == m_attachments.end() || *place != path)
        m_attachments.insert(place, path);
}

void THSimpleMapi::Send()
{
    MailProgramMessage m;
    // Only a non-empty subject or body is set on the message.
    if (!m_subject.isEmpty())
        m.subject = m_subject;
    if (!m_body.isEmpty())
        m.body = m_body;
    m.addressType = m_addressType;
    m.to = m_recipients;
    m.bcc = m_blindCopies;
    m.attachments = m_attachments;
    m.showDialog = m_showDialog;
    m.logonUI = m_logonUI;
    m.newSession = m_newSession;
    m_program.send(m);
}

} // namespace offers
