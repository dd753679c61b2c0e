#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace offers {

// One mass e-mail: the same body to every recipient, with the headers made for each of them.
//
// The body (the content file, the texts and the attachments, encoded) is built once by prepare() and
// shared by every recipient: a mailing of thousands of messages with a large price list attached reads
// and encodes the file once and holds one copy of it, whatever the number of recipients. Only the
// header block, a few hundred bytes, is made per recipient.
//
// What the body is:
//  - a content file with an alternative (alternativeText, else alternativeFile, else a notice that the
//    message is in HTML) or with attachments: multipart/alternative of the plain alternative and the
//    content file, inside multipart/mixed with the attachments when there are any;
//  - a content file alone: the file, typed by its extension;
//  - no content file: mainText as text/plain, an empty text without it; with attachments, inside
//    multipart/mixed.
class MailMessage
{
public:
    // The plain alternative of an HTML message that brings none of its own.
    static QString HtmlNotice();

    QString fromName;
    QString fromAddress;
    QString subject;
    QString contentFile;     // path of the message's own content (an HTML page, a text), may be empty
    QString alternativeFile; // path of its plain alternative, may be empty
    QString mainText;        // the text of a message without a content file
    QString alternativeText; // the plain alternative of the content file, before alternativeFile
    QStringList attachments; // paths

    // Reads the files and builds the shared body and the sender's headers; the fields above are read
    // here, so a change to them afterwards needs another prepare(). Throws MailError when a file
    // cannot be read or the sender's address is not valid.
    void prepare();
    bool isPrepared() const { return m_prepared; }

    // The header block for one recipient, ending in the empty line before the body. Throws MailError
    // when the address is not valid.
    QByteArray headersFor(const QString &toName, const QString &toAddress) const;
    // The shared body: a reference, so that sending it copies nothing.
    const QByteArray &body() const { return m_body; }

private:
    bool m_prepared = false;
    QByteArray m_fixedHeaders;   // From, Subject, MIME-Version, priority
    QByteArray m_contentHeaders; // the top entity's Content-Type and Content-Transfer-Encoding
    QByteArray m_domain;         // of the sender, for the Message-ID
    QByteArray m_body;
};

} // namespace offers
