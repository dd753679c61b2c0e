/*
 * Runs one send job on a worker thread. start waits for any earlier run, clears the cancel flag
 * and launches run. run prepares the message, opens one session and sends to each recipient in
 * turn, emitting accepted or refused, then progress, and finally finished.
 */
#include "SmtpMassSender.h"

#include <QThread>

#include "offers/MailError.h"
#include "offers/SmtpSession.h"

namespace offers {

SmtpMassSender::SmtpMassSender(QObject *parent)
    : QObject(parent)
{
}

SmtpMassSender::~SmtpMassSender()
{
    // Deleting the sender mid-run would destroy a thread still running run, so this stops the run
    // before its next message and blocks until it ends.
    cancel();
    wait();
}

void SmtpMassSender::start(Job job)
{
    wait();
    m_cancel = false;
    m_thread.reset(QThread::create([this, job = std::move(job)]() mutable { run(std::move(job)); }));
    m_thread->start();
}

void SmtpMassSender::cancel()
{
    // The message on its way is finished; the run stops before the next one.
    m_cancel = true;
}

bool SmtpMassSender::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void SmtpMassSender::wait()
{
    if (m_thread)
        m_thread->wait();
}

void SmtpMassSender::run(Job job)
{
    const int total = static_cast<int>(job.recipients.size());
    int done = 0;
    QString error;
    try {
        job.message.prepare();
        SmtpSession session(job.server, job.timeoutSeconds);
        session.open();
        for (const MailRecipient &r : std::as_const(job.recipients)) {
            if (m_cancel)
                break;
            const SendResult result = session.send(job.message, r.name, r.address);
            if (result.outcome == SendResult::Outcome::Failed) {
                // When a cancel came during this failing send, the error is left empty, so
                // finished reports a cancel rather than a failure.
                if (!m_cancel)
                    error = result.text;
                break;
            }
            if (result.outcome == SendResult::Outcome::Accepted)
                emit accepted(r.lineId);
            else
                emit refused(r.lineId, result.text);
            emit progress(++done, total);
        }
        session.close();
    } catch (const MailError &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    // cancelled holds only with an empty error; e.g. cancelling after 3 of 10 recipients ends with
    // progress(3, 10) and then finished("", true).
    emit finished(error, m_cancel && error.isEmpty());
}

} // namespace offers
