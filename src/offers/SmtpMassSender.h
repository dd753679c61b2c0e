#pragma once

#include <atomic>
#include <memory>

#include <QList>
#include <QObject>
#include <QString>

#include "offers/MailMessage.h"
#include "offers/MassMailList.h"

class QThread;

namespace offers {

// Sends one offer to its recipients over one SMTP connection on a worker thread, so that the
// window stays responsive however slow the server is. The message's body is read and encoded once.
// A recipient the server refuses is skipped and told; a connection that breaks, a server that stops
// answering or a file that cannot be read ends the run at that recipient. A cancel ends it between
// two messages. Results arrive as queued signals in the thread that started the run.
class SmtpMassSender : public QObject
{
    Q_OBJECT

public:
    struct Job
    {
        MailMessage message; // not prepared yet: the worker reads the files
        QString server;      // "host" or "host:port"
        int timeoutSeconds = 30;
        QList<MailRecipient> recipients;
    };

    explicit SmtpMassSender(QObject *parent = nullptr);
    ~SmtpMassSender() override;

    void start(Job job);
    void cancel();
    bool isRunning() const;
    // Waits for the worker to end (tests, and closing while a run ends).
    void wait();

signals:
    // The server took the message of this line.
    void accepted(int lineId);
    // The server turned this line's recipient (or its message) down; the run goes on.
    void refused(int lineId, const QString &reason);
    // Messages handled so far (accepted or refused) of all.
    void progress(int done, int total);
    // The run ended: `error` is empty when every recipient was handled, else why it stopped.
    void finished(const QString &error, bool cancelled);

private:
    void run(Job job);

    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_cancel{false};
};

} // namespace offers
