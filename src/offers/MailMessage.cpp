#include "MailMessage.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QStringDecoder>
#include <QUuid>

#include "MailAddress.h"
#include "MailError.h"

namespace offers {

namespace {

// RFC 5322 2.1.1: lines of at most 78 characters before CRLF; RFC 2047 2: encoded words of at most 75.
constexpr qsizetype MaxHeaderLine = 78;
constexpr qsizetype MaxEncodedWord = 75;
// RFC 2045 6.7 and 6.8: encoded body lines of at most 76 characters.
constexpr qsizetype MaxBodyLine = 76;

const QByteArray EncodedWordStart = QByteArrayLiteral("=?utf-8?B?");
const QByteArray EncodedWordEnd = QByteArrayLiteral("?=");

struct Entity
{
    QByteArray headers; // each line ending in CRLF, without the empty line
    QByteArray body;
};

bool isControl(char16_t c)
{
    // C0, DEL, C1 and the Unicode line and paragraph separators all end a line for some reader.
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

// A name or a subject goes into one header line whatever was typed or pasted into it: a run of control
// characters (a line break above all) becomes one blank.
QString withoutControls(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    bool inRun = false;
    for (const QChar ch : text) {
        if (isControl(ch.unicode())) {
            if (!inRun)
                clean += QLatin1Char(' ');
            inRun = true;
        } else {
            clean += ch;
            inRun = false;
        }
    }
    return clean;
}

bool isPrintableAscii(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x20 || ch.unicode() > 0x7e)
            return false;
    }
    return true;
}

// RFC 5322 3.2.3 atext.
bool isAtext(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    return QStringView(u"!#$%&'*+-/=?^_`{|}~").contains(QChar(c));
}

// Words of atext separated by single blanks: a phrase that needs no quotes.
bool isAtomPhrase(const QString &text)
{
    if (text.isEmpty() || text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' ')) ||
        text.contains(QLatin1String("  ")))
        return false;
    for (const QChar ch : text) {
        if (ch != QLatin1Char(' ') && !isAtext(ch.unicode()))
            return false;
    }
    return true;
}

// RFC 2045 5.1 token.
bool isToken(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c <= 0x20 || c >= 0x7f || QStringView(u"()<>@,;:\\\"/[]?=").contains(ch))
            return false;
    }
    return true;
}

// The text as RFC 2047 "B" encoded words, the first at most firstMax characters long and the others at
// most MaxEncodedWord, each holding whole UTF-8 characters so that no word decodes to a broken one.
QList<QByteArray> encodedWords(const QString &text, qsizetype firstMax)
{
    const QByteArray utf8 = text.toUtf8();
    const qsizetype overhead = EncodedWordStart.size() + EncodedWordEnd.size();
    auto capacity = [&](qsizetype maxLength) { return (maxLength - overhead) / 4 * 3; };
    QList<QByteArray> words;
    qsizetype start = 0;
    qsizetype room = capacity(firstMax);
    while (start < utf8.size()) {
        qsizetype end = start;
        while (end < utf8.size()) {
            qsizetype next = end + 1;
            while (next < utf8.size() && (static_cast<unsigned char>(utf8.at(next)) & 0xc0) == 0x80)
                ++next;
            if (next - start > room && end > start)
                break;
            end = next;
        }
        words.append(EncodedWordStart + utf8.mid(start, end - start).toBase64() + EncodedWordEnd);
        start = end;
        room = capacity(MaxEncodedWord);
    }
    return words;
}

// "Name: piece piece ..." folded before a piece that would take the line past 78 characters; the blank
// before each piece is the folding white space, so unfolding gives back the line.
QByteArray foldedHeader(const QByteArray &name, const QList<QByteArray> &pieces)
{
    QByteArray header = name + ':';
    qsizetype lineLength = header.size();
    bool first = true;
    for (const QByteArray &piece : pieces) {
        if (!first && lineLength + 1 + piece.size() > MaxHeaderLine) {
            header += "\r\n";
            lineLength = 0;
        }
        header += ' ';
        header += piece;
        lineLength += 1 + piece.size();
        first = false;
    }
    header += "\r\n";
    return header;
}

// The display name of a mailbox: as it is when it is plain words, quoted when it is ASCII with
// punctuation, encoded otherwise and whenever it would not fit on the header's first line.
QList<QByteArray> displayNamePieces(const QString &name, qsizetype firstMax)
{
    const QString clean = withoutControls(name).trimmed();
    if (clean.isEmpty())
        return {};
    if (isPrintableAscii(clean) && !clean.contains(QLatin1String("=?"))) {
        QByteArray plain = clean.toLatin1();
        if (!isAtomPhrase(clean)) {
            plain.replace('\\', "\\\\");
            plain.replace('"', "\\\"");
            plain = '"' + plain + '"';
        }
        if (plain.size() <= firstMax)
            return {plain};
    }
    return encodedWords(clean, firstMax);
}

QByteArray mailboxHeader(const QByteArray &name, const QString &displayName, const QString &address)
{
    const qsizetype firstMax = std::min(MaxEncodedWord, MaxHeaderLine - name.size() - 2);
    QList<QByteArray> pieces = displayNamePieces(displayName, firstMax);
    pieces.append('<' + address.toLatin1() + '>');
    return foldedHeader(name, pieces);
}

QByteArray subjectHeader(const QString &subject)
{
    const QByteArray name = QByteArrayLiteral("Subject");
    const QString clean = withoutControls(subject);
    const qsizetype firstMax = MaxHeaderLine - name.size() - 2;
    if (clean.isEmpty())
        return name + ":\r\n";
    // Plain when a reader could not take it for anything else and it fits one line; encoded words keep
    // everything else exact, blanks at the ends included, and fold anywhere.
    if (isPrintableAscii(clean) && !clean.contains(QLatin1String("=?")) && !clean.startsWith(QLatin1Char(' ')) &&
        !clean.endsWith(QLatin1Char(' ')) && clean.size() <= firstMax)
        return foldedHeader(name, {clean.toLatin1()});
    return foldedHeader(name, encodedWords(clean, std::min(MaxEncodedWord, firstMax)));
}

// RFC 5322 3.3, in English whatever the user's locale.
QByteArray dateHeader()
{
    const QDateTime now = QDateTime::currentDateTime();
    const int offsetMinutes = now.offsetFromUtc() / 60;
    const int absolute = std::abs(offsetMinutes);
    const QString date = QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss "));
    return "Date: " + date.toLatin1() + (offsetMinutes < 0 ? '-' : '+') +
           QByteArray::number(absolute / 60).rightJustified(2, '0') +
           QByteArray::number(absolute % 60).rightJustified(2, '0') + "\r\n";
}

QByteArray messageIdHeader(const QByteArray &domain)
{
    return "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + domain + ">\r\n";
}

// RFC 2045 6.7. Lines end in CRLF whatever they ended in before (a bare CR is kept as =0D); blanks at
// the end of a line, '=' and everything outside printable ASCII are encoded; soft breaks keep lines at
// 76 characters. A line holding a single dot is left as it is: SMTP's transparency is the transport's.
// The result always ends in CRLF.
QByteArray quotedPrintable(const QByteArray &data)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(data.size() + data.size() / 8 + 16);
    const qsizetype n = data.size();
    qsizetype lineLength = 0;
    auto put = [&](const char *text, qsizetype length) {
        // Room is kept for the '=' of a soft break.
        if (lineLength + length > MaxBodyLine - 1) {
            out += "=\r\n";
            lineLength = 0;
        }
        out.append(text, length);
        lineLength += length;
    };
    auto lineBreakAt = [&](qsizetype i) {
        return i >= n || data.at(i) == '\n' || (data.at(i) == '\r' && i + 1 < n && data.at(i + 1) == '\n');
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data.at(i);
        if (c == '\n' || (c == '\r' && i + 1 < n && data.at(i + 1) == '\n')) {
            if (c == '\r')
                ++i;
            out += "\r\n";
            lineLength = 0;
            continue;
        }
        const auto u = static_cast<unsigned char>(c);
        const bool blank = c == ' ' || c == '\t';
        if ((u >= 33 && u <= 126 && c != '=') || (blank && !lineBreakAt(i + 1))) {
            put(&c, 1);
        } else {
            const char encoded[3] = {'=', hex[u >> 4], hex[u & 0x0f]};
            put(encoded, 3);
        }
    }
    // SMTP ends every message with a line break, and a multipart delimiter takes the one before it:
    // a soft break keeps a text that ends mid-line ending there.
    if (lineLength > 0)
        out += "=\r\n";
    return out;
}

// RFC 2045 6.8, in lines of 76.
QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + (encoded.size() / MaxBodyLine + 1) * 2);
    for (qsizetype i = 0; i < encoded.size(); i += MaxBodyLine) {
        out.append(encoded.constData() + i, std::min(MaxBodyLine, encoded.size() - i));
        out += "\r\n";
    }
    return out;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw MailError(QStringLiteral("Faili '%1' ei saa lugeda: %2").arg(path, file.errorString()));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw MailError(QStringLiteral("Faili '%1' ei saa lugeda: %2").arg(path, file.errorString()));
    return data;
}

bool isUtf8(const QByteArray &data)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(data);
    Q_UNUSED(decoded);
    return !decoder.hasError();
}

// A text of the program's own: UTF-8, quoted-printable.
Entity textEntity(const QString &text)
{
    return {QByteArrayLiteral("Content-Type: text/plain; charset=utf-8\r\n"
                              "Content-Transfer-Encoding: quoted-printable\r\n"),
            quotedPrintable(text.toUtf8())};
}

// RFC 2231 4: filename*=utf-8''... percent-encoded, in numbered sections when it would not fit a line.
QByteArray extendedFileName(const QString &fileName)
{
    static const char hex[] = "0123456789ABCDEF";
    QList<QByteArray> characters; // each an attr-char or a %XX, never split
    for (const char c : fileName.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            QByteArrayView("!#$&+-.^_`|~").contains(c))
            characters.append(QByteArray(1, c));
        else {
            const char escaped[3] = {'%', hex[u >> 4], hex[u & 0x0f]};
            characters.append(QByteArray(escaped, 3));
        }
    }
    const QByteArray prefix = QByteArrayLiteral("utf-8''");
    QByteArray whole = prefix;
    for (const QByteArray &ch : characters)
        whole += ch;
    if (qsizetype(QByteArrayLiteral(" filename*=;").size()) + whole.size() <= MaxHeaderLine)
        return " filename*=" + whole;
    QByteArray out;
    QByteArray section = prefix;
    int number = 0;
    auto flush = [&] {
        if (!out.isEmpty())
            out += ";\r\n";
        out += " filename*" + QByteArray::number(number++) + "*=" + section;
        section.clear();
    };
    for (const QByteArray &ch : characters) {
        // " filename*NN*=" and the ';' that follows: 16 characters.
        if (section.size() + ch.size() + 16 > MaxHeaderLine)
            flush();
        section += ch;
    }
    flush();
    return out;
}

// A file as a part: text types quoted-printable with their bytes as they are (declared UTF-8 only when
// they are), anything else base64; an attachment named in both the ways readers look for.
Entity fileEntity(const QString &path, bool attachment)
{
    const QByteArray data = readFile(path);
    const QByteArray type = MailAddress::ContentType(path).toLatin1();
    const bool text = type.startsWith("text/");
    Entity part;
    part.headers = "Content-Type: " + type;
    if (text && isUtf8(data))
        part.headers += "; charset=utf-8";
    if (attachment) {
        const QString fileName = QFileInfo(path).fileName();
        if (isToken(fileName)) {
            part.headers += "; name=\"" + fileName.toLatin1() + "\"\r\n";
            part.headers += "Content-Disposition: attachment; filename=\"" + fileName.toLatin1() + "\"\r\n";
        } else {
            // The name parameter RFC 2047-encoded, which RFC 2231 replaced but older readers still read.
            const QByteArray lead = QByteArrayLiteral(" name=\"");
            const QList<QByteArray> words =
                encodedWords(withoutControls(fileName), std::min(MaxEncodedWord, MaxHeaderLine - lead.size() - 2));
            part.headers += ";\r\n" + lead + words.join("\r\n ") + "\"\r\n";
            part.headers += "Content-Disposition: attachment;\r\n" + extendedFileName(fileName) + "\r\n";
        }
    } else {
        part.headers += "\r\n";
    }
    if (text) {
        part.headers += "Content-Transfer-Encoding: quoted-printable\r\n";
        part.body = quotedPrintable(data);
    } else {
        part.headers += "Content-Transfer-Encoding: base64\r\n";
        part.body = base64Lines(data);
    }
    return part;
}

// Boundaries begin with "=_", which neither quoted-printable nor base64 can produce.
QByteArray newBoundary()
{
    return "=_velkora1_" + QUuid::createUuid().toByteArray(QUuid::Id128);
}

Entity multipart(const QByteArray &subtype, const QList<Entity> &parts, bool withPreamble)
{
    const QByteArray boundary = newBoundary();
    Entity whole;
    whole.headers = "Content-Type: multipart/" + subtype + ";\r\n boundary=\"" + boundary + "\"\r\n";
    qsizetype size = 64;
    for (const Entity &part : parts)
        size += part.headers.size() + part.body.size() + boundary.size() + 8;
    whole.body.reserve(size);
    if (withPreamble)
        whole.body += "This is a multi-part message in MIME format.\r\n";
    for (const Entity &part : parts) {
        whole.body += "\r\n--" + boundary + "\r\n";
        whole.body += part.headers;
        whole.body += "\r\n";
        whole.body += part.body;
    }
    whole.body += "\r\n--" + boundary + "--\r\n";
    return whole;
}

} // namespace

QString MailMessage::HtmlNotice()
{
    return QStringLiteral("This message is in HTML format, see attachments...");
}

void MailMessage::prepare()
{
    m_prepared = false;
    if (!MailAddress::IsValid(fromAddress))
        throw MailError(QStringLiteral("Vigane saatja e-maili aadress: %1").arg(fromAddress));

    QList<Entity> attached;
    for (const QString &path : attachments)
        attached.append(fileEntity(path, true));

    Entity top;
    if (!contentFile.isEmpty()) {
        Entity content = fileEntity(contentFile, false);
        if (!attached.isEmpty() || !alternativeText.isEmpty() || !alternativeFile.isEmpty()) {
            Entity plain = !alternativeText.isEmpty()   ? textEntity(alternativeText)
                           : !alternativeFile.isEmpty() ? fileEntity(alternativeFile, false)
                                                        : textEntity(HtmlNotice());
            // RFC 2046 5.1.4: the plainest alternative first, the preferred one last.
            top = multipart("alternative", {plain, content}, attached.isEmpty());
            if (!attached.isEmpty()) {
                attached.prepend(std::move(top));
                top = multipart("mixed", attached, true);
            }
        } else {
            top = std::move(content);
        }
    } else if (!attached.isEmpty()) {
        if (!mainText.isEmpty())
            attached.prepend(textEntity(mainText));
        top = multipart("mixed", attached, true);
    } else {
        top = textEntity(mainText);
    }
    m_contentHeaders = std::move(top.headers);
    m_body = std::move(top.body);
    m_body.squeeze();

    m_domain = fromAddress.mid(fromAddress.indexOf(QLatin1Char('@')) + 1).toLatin1();
    m_fixedHeaders = mailboxHeader("From", fromName, fromAddress) + subjectHeader(subject) +
                     QByteArrayLiteral("MIME-Version: 1.0\r\nX-Priority: 3\r\n");
    m_prepared = true;
}

QByteArray MailMessage::headersFor(const QString &toName, const QString &toAddress) const
{
    if (!m_prepared)
        throw std::logic_error("MailMessage::headersFor before prepare");
    if (!MailAddress::IsValid(toAddress))
        throw MailError(QStringLiteral("Vigane e-maili aadress: %1").arg(toAddress));
    QByteArray headers;
    headers.reserve(m_fixedHeaders.size() + m_contentHeaders.size() + 256);
    headers += m_fixedHeaders;
    headers += mailboxHeader("To", toName, toAddress);
    headers += dateHeader();
    headers += messageIdHeader(m_domain);
    headers += m_contentHeaders;
    headers += "\r\n";
    return headers;
}

} // namespace offers
