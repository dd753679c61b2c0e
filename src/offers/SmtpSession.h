#pragma once

#include <atomic>
#include <cstddef>

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

namespace offers {

class MailMessage;

// What became of one message.
struct SendResult
{
    enum class Outcome {
        Accepted, // the server took the message
        Refused,  // the server turned this recipient or this message down; the next one may go
        Failed    // the connection is gone, the server stopped answering, or the run was cancelled
    };
    Outcome outcome = Outcome::Failed;
    int code = 0; // the server's last reply code, 0 when it gave none
    QString text; // for the user and the log, in Estonian where it is the program's own
};

// One SMTP connection for a mass mailing, through libcurl.
//
// open() connects and greets the server before the first message, so that a wrong server name or a
// server that is down is told at once and not as the first recipient's failure; every send() after it
// goes over the same connection. A refusal (a recipient unknown to the server, a message it rejects)
// costs that connection, and the next send() makes a new one.
//
// Used from one thread at a time (the mailing runs on a worker thread); requestCancel() may be called
// from any thread.
class SmtpSession
{
public:
    // hostAndPort as the program's parameters hold it: "host", "host:port", "[::1]:2525"; port 25 when
    // none is given. timeoutSeconds bounds the connect and every wait for the server.
    explicit SmtpSession(const QString &hostAndPort, int timeoutSeconds = 30);
    ~SmtpSession();
    SmtpSession(const SmtpSession &) = delete;
    SmtpSession &operator=(const SmtpSession &) = delete;

    // The server as it was given, for messages.
    const QString &server() const { return m_server; }

    // Connects and exchanges a NOOP with the server; throws MailError when the server is not given or
    // cannot be reached.
    void open();
    bool isOpen() const { return m_curl != nullptr; }
    // Says goodbye to the server and closes the connection.
    void close();

    // One message to one recipient: the header block and the shared body are fed to the connection as
    // they are, without a copy. An address that is not valid is refused before anything is sent.
    SendResult send(const QString &fromAddress, const QString &toAddress, const QByteArray &headers,
                    const QByteArray &body);
    // The same for a prepared message, its headers made for this recipient.
    SendResult send(const MailMessage &message, const QString &toName, const QString &toAddress);

    // Stops a send in progress (the server does not get its end of data, so it does not deliver it) and
    // every later one; each ends Failed with "Katkestatud".
    void requestCancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool cancelRequested() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    static int progress(void *session, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static int debug(CURL *, curl_infotype type, char *data, size_t size, void *session);
    void configure();
    void startExchange();
    // Closes the connection without waiting for a server that may not answer any more.
    void drop();
    SendResult failure(int curlCode) const;

    QString m_server;
    QByteArray m_host;
    int m_port = 25;
    bool m_addressValid = true;
    int m_timeoutSeconds;
    QByteArray m_url;
    CURL *m_curl = nullptr;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    std::atomic<bool> m_cancelled{false};

    // What the server and the program said during the current transfer.
    int m_replyCode = 0;
    QByteArray m_replyText;
    bool m_transactionStarted = false;
    bool m_quitting = false;
};

} // namespace offers
