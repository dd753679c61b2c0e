#include "SmtpSession.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include <sys/socket.h>

#include <QSysInfo>

#include "MailAddress.h"
#include "MailError.h"
#include "MailMessage.h"

namespace offers {

namespace {

// Large enough that a price list goes to the socket in a few dozen writes, small enough that a
// cancel or a stalled server is noticed between them.
constexpr long UploadBufferSize = 512 * 1024;

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The header block and then the shared body, read straight from where they are.
struct Upload
{
    const QByteArray *headers;
    const QByteArray *body;
    qsizetype position = 0;
};

size_t readUpload(char *buffer, size_t size, size_t count, void *userData)
{
    auto *upload = static_cast<Upload *>(userData);
    const size_t room = size * count;
    size_t filled = 0;
    const qsizetype headerSize = upload->headers->size();
    const qsizetype total = headerSize + upload->body->size();
    while (filled < room && upload->position < total) {
        const bool inHeaders = upload->position < headerSize;
        const QByteArray &source = inHeaders ? *upload->headers : *upload->body;
        const qsizetype offset = inHeaders ? upload->position : upload->position - headerSize;
        const size_t chunk = std::min(room - filled, static_cast<size_t>(source.size() - offset));
        std::memcpy(buffer + filled, source.constData() + offset, chunk);
        filled += chunk;
        upload->position += static_cast<qsizetype>(chunk);
    }
    return filled;
}

// The answer to the opening NOOP is handed to the writer like a download; nothing is kept of it.
size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

bool isHostCharacter(QChar ch)
{
    const char16_t c = ch.unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' ||
           c == u'_' || c == u':';
}

// The name the program greets the server with (EHLO): the machine's, when it is a plain host name.
QByteArray localHostName()
{
    const QString name = QSysInfo::machineHostName();
    if (name.isEmpty() || !std::all_of(name.begin(), name.end(), [](QChar ch) {
            return isHostCharacter(ch) && ch != QLatin1Char(':') && ch != QLatin1Char('_');
        }))
        return QByteArrayLiteral("localhost");
    return name.toLatin1();
}

} // namespace

SmtpSession::SmtpSession(const QString &hostAndPort, int timeoutSeconds)
    : m_server(hostAndPort.trimmed())
    , m_timeoutSeconds(std::max(1, timeoutSeconds))
{
    QString host = m_server;
    QString port;
    if (host.startsWith(QLatin1Char('['))) {
        // An IPv6 address, with or without a port after the bracket.
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        const QString rest = close > 0 ? host.mid(close + 1) : QString();
        m_addressValid = close > 1 && (rest.isEmpty() || rest.startsWith(QLatin1Char(':')));
        port = rest.mid(1);
        host = close > 0 ? host.mid(1, close - 1) : QString();
    } else if (host.count(QLatin1Char(':')) == 1) {
        port = host.section(QLatin1Char(':'), 1);
        host = host.section(QLatin1Char(':'), 0, 0);
    }
    // More than one colon without brackets: an IPv6 address alone.
    if (!port.isEmpty() || m_server.endsWith(QLatin1Char(':'))) {
        bool ok = false;
        m_port = port.toInt(&ok);
        m_addressValid = m_addressValid && ok && m_port > 0 && m_port < 65536;
    }
    m_addressValid = m_addressValid && std::all_of(host.begin(), host.end(), isHostCharacter);
    m_host = host.toLatin1();
    const QByteArray urlHost = m_host.contains(':') ? '[' + m_host + ']' : m_host;
    m_url = "smtp://" + urlHost + ':' + QByteArray::number(m_port) + '/' + localHostName();
}

SmtpSession::~SmtpSession()
{
    close();
}

void SmtpSession::configure()
{
    curl_easy_setopt(m_curl, CURLOPT_URL, m_url.constData());
    // Time-outs without signals: the session runs on a worker thread.
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_timeoutSeconds));
    // Every wait for a reply (the greeting, each command and the end of data) ...
    curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(m_timeoutSeconds));
    // ... and the data itself, which a server that stops reading holds up in the socket's buffer.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_timeoutSeconds));
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD_BUFFERSIZE, UploadBufferSize);
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    // The server's replies are read from libcurl's protocol trace: a refusal is told in the server's
    // own words, and a reply is only a refusal once the mail transaction has begun.
    curl_easy_setopt(m_curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(m_curl, CURLOPT_DEBUGFUNCTION, debug);
    curl_easy_setopt(m_curl, CURLOPT_DEBUGDATA, this);
}

void SmtpSession::open()
{
    if (m_server.isEmpty())
        throw MailError(QStringLiteral("SMTP serveri aadress on määramata"));
    if (!m_addressValid)
        throw MailError(QStringLiteral("Vigane SMTP serveri aadress: '%1'").arg(m_server));
    close();
    initialiseCurlOnce();
    m_curl = curl_easy_init();
    if (!m_curl)
        throw MailError(QStringLiteral("Ühendus SMTP serveriga '%1' ebaõnnestus: %2")
                            .arg(m_server, QString::fromLatin1(curl_easy_strerror(CURLE_OUT_OF_MEMORY))));
    configure();
    // A command that needs no recipient: connecting, the greeting and EHLO are what is being tested.
    curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    startExchange();
    const CURLcode code = curl_easy_perform(m_curl);
    curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, nullptr);
    if (code != CURLE_OK) {
        const SendResult result = failure(code);
        drop();
        throw MailError(result.text);
    }
}

void SmtpSession::startExchange()
{
    m_replyCode = 0;
    m_replyText.clear();
    m_transactionStarted = false;
    m_quitting = false;
    m_errorBuffer[0] = '\0';
}

void SmtpSession::drop()
{
    if (!m_curl)
        return;
    // libcurl keeps a connection whose last reply never came, and would say QUIT on it and wait for
    // the answer: shutting the socket first makes that fail at once.
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(m_curl, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK && socket != CURL_SOCKET_BAD)
        ::shutdown(socket, SHUT_RDWR);
    curl_easy_cleanup(m_curl);
    m_curl = nullptr;
}

void SmtpSession::close()
{
    if (!m_curl)
        return;
    // Sends QUIT over a connection still open.
    curl_easy_cleanup(m_curl);
    m_curl = nullptr;
}

SendResult SmtpSession::send(const QString &fromAddress, const QString &toAddress, const QByteArray &headers,
                             const QByteArray &body)
{
    if (cancelRequested())
        return {SendResult::Outcome::Failed, 0, QStringLiteral("Katkestatud")};
    for (const QString &address : {fromAddress, toAddress}) {
        if (!MailAddress::IsValid(address))
            return {SendResult::Outcome::Refused, 0, QStringLiteral("Vigane e-maili aadress: %1").arg(address)};
    }
    if (!m_curl) {
        try {
            open();
        } catch (const MailError &e) {
            return {SendResult::Outcome::Failed, m_replyCode, e.message()};
        }
    }

    Upload upload{&headers, &body};
    const QByteArray from = '<' + fromAddress.toLatin1() + '>';
    curl_slist *recipients = curl_slist_append(nullptr, ('<' + toAddress.toLatin1() + '>').constData());
    curl_easy_setopt(m_curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(m_curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(headers.size() + body.size()));
    startExchange();
    const CURLcode code = curl_easy_perform(m_curl);
    curl_easy_setopt(m_curl, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 0L);
    curl_slist_free_all(recipients);

    if (code == CURLE_OK)
        return {SendResult::Outcome::Accepted, m_replyCode, QString::fromUtf8(m_replyText)};
    // A 4xx or 5xx answer to MAIL, RCPT or the message itself, the connection otherwise sound: this
    // message is not delivered, the next one may be. 421 is the server closing the connection.
    if (m_transactionStarted && m_replyCode >= 400 && m_replyCode < 600 && m_replyCode != 421 &&
        code != CURLE_OPERATION_TIMEDOUT && code != CURLE_ABORTED_BY_CALLBACK)
        return {SendResult::Outcome::Refused, m_replyCode,
                QStringLiteral("SMTP server ei võtnud kirja saajale %1 vastu: %2")
                    .arg(toAddress, QString::fromUtf8(m_replyText))};
    // The run stops here: whatever is left of the connection is of no use.
    drop();
    return failure(code);
}

SendResult SmtpSession::send(const MailMessage &message, const QString &toName, const QString &toAddress)
{
    if (!MailAddress::IsValid(toAddress))
        return {SendResult::Outcome::Refused, 0, QStringLiteral("Vigane e-maili aadress: %1").arg(toAddress)};
    return send(message.fromAddress, toAddress, message.headersFor(toName, toAddress), message.body());
}

SendResult SmtpSession::failure(int curlCode) const
{
    const auto code = static_cast<CURLcode>(curlCode);
    if (code == CURLE_ABORTED_BY_CALLBACK)
        return {SendResult::Outcome::Failed, m_replyCode, QStringLiteral("Katkestatud")};
    const QString detail =
        QString::fromLocal8Bit(m_errorBuffer[0] ? m_errorBuffer : curl_easy_strerror(code)).trimmed();
    if (code == CURLE_OPERATION_TIMEDOUT)
        return {SendResult::Outcome::Failed, m_replyCode,
                QStringLiteral("SMTP server '%1' ei vastanud %2 sekundi jooksul (%3)")
                    .arg(m_server)
                    .arg(m_timeoutSeconds)
                    .arg(detail)};
    QString text = QStringLiteral("Ühendus SMTP serveriga '%1' ebaõnnestus: %2").arg(m_server, detail);
    if (m_replyCode >= 400)
        text += QStringLiteral(" (%1)").arg(QString::fromUtf8(m_replyText));
    return {SendResult::Outcome::Failed, m_replyCode, text};
}

int SmtpSession::progress(void *session, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<SmtpSession *>(session)->cancelRequested() ? 1 : 0;
}

int SmtpSession::debug(CURL *, curl_infotype type, char *data, size_t size, void *session)
{
    auto *self = static_cast<SmtpSession *>(session);
    if (type == CURLINFO_HEADER_OUT) {
        if (size >= 10 && std::memcmp(data, "MAIL FROM:", 10) == 0)
            self->m_transactionStarted = true;
        // libcurl says goodbye on a connection it gives up after a refusal; the reply to that is not
        // the one the send is about.
        if (size >= 4 && std::memcmp(data, "QUIT", 4) == 0)
            self->m_quitting = true;
        return 0;
    }
    if (type != CURLINFO_HEADER_IN || self->m_quitting)
        return 0;
    // Reply lines: "250-..." goes on, "250 ..." is the last line of a reply.
    const QByteArrayView received(data, static_cast<qsizetype>(size));
    qsizetype start = 0;
    while (start < received.size()) {
        qsizetype end = received.indexOf('\n', start);
        if (end < 0)
            end = received.size();
        const QByteArrayView text = received.sliced(start, end - start).trimmed();
        start = end + 1;
        const bool coded = text.size() >= 3 &&
                           std::all_of(text.begin(), text.begin() + 3, [](char c) { return c >= '0' && c <= '9'; });
        if (!coded || (text.size() > 3 && text.at(3) != ' '))
            continue;
        self->m_replyCode = text.first(3).toInt();
        self->m_replyText = text.toByteArray();
    }
    return 0;
}

} // namespace offers
