/*
 * Runs an external SMTP server script under the system Python and reads back what it wrote to the
 * object's temporary directory. The constructor builds the script's arguments from Options, starts
 * it and waits for the port on its first output line; error() is set when it fails to start or
 * names no valid port. The readers only look at files in that directory, using *.json for parsed
 * messages, NNNN.eml for raw bytes, connections.txt for the connection count and a "hanging"
 * marker. The polling helpers re-read those files every 10 ms until a deadline.
 */
#include "SmtpSink.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

namespace {

const QString Python = QStringLiteral("/usr/bin/python3");

QString script()
{
    // The environment variable takes precedence over the path built into the test, so the script
    // can be moved without rebuilding.
    return qEnvironmentVariable("VELKORA1_SMTP_SINK_SCRIPT", QStringLiteral(VELKORA1_SMTP_SINK_SCRIPT));
}

// Polls for a condition the server brings about in its own time; false when the time runs out.
template <typename Condition> bool pollUntil(int timeoutMs, Condition condition)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so it is checked at least once even with a zero
    // timeout.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace

bool SmtpSink::available()
{
    return unavailableReason().isEmpty();
}

QString SmtpSink::unavailableReason()
{
    // Worked out once per process and kept in the static, so later calls to available() do not
    // start Python again.
    static const QString reason = [] {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(Python, {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
        // Thirty seconds for Python to import the module; a timeout or a failure to start both
        // give the "does not run" reason.
        if (!probe.waitForFinished(30000))
            return QStringLiteral("%1 does not run: %2").arg(Python, probe.errorString());
        // Output is merged into one channel, so the import error is part of the reason.
        if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            return QStringLiteral("%1 has no aiosmtpd (the package python3-aiosmtpd): %2")
                .arg(Python, QString::fromLocal8Bit(probe.readAll()).trimmed());
        return QString();
    }();
    return reason;
}

SmtpSink::SmtpSink()
    : SmtpSink(Options())
{
}

SmtpSink::SmtpSink(const Options &options)
    : m_process(std::make_unique<QProcess>())
{
    QStringList arguments{script()};
    // Discarding and an output directory are exclusive: with discard the directory stays empty,
    // and the message readers find nothing.
    if (options.discard)
        arguments << QStringLiteral("--discard");
    else
        arguments << QStringLiteral("--outdir") << m_directory.path();
    for (const QString &address : options.refuseRecipients)
        arguments << QStringLiteral("--refuse") << address;
    for (const QString &address : options.refuseMessagesFor)
        arguments << QStringLiteral("--refuse-data-for") << address;
    // A negative hangAfter, the default -1, passes no option, and the server answers every
    // message.
    if (options.hangAfter >= 0)
        arguments << QStringLiteral("--hang-after") << QString::number(options.hangAfter);

    // The server's complaints go to the test's own output, where a failing test shows them.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(Python, arguments);
    if (!m_process->waitForStarted(30000)) {
        m_error = QStringLiteral("%1 %2 does not start: %3").arg(Python, script(), m_process->errorString());
        return;
    }
    // The first line is the port, written once the server listens.
    const QDeadlineTimer deadline(30000);
    // Waits for a whole line while the process lives, and gives up at the 30-second deadline or
    // when the process exits first.
    while (!m_process->canReadLine() && m_process->state() == QProcess::Running && !deadline.hasExpired())
        m_process->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    bool ok = false;
    // No line means port 0; a line that is not a number fails toInt and leaves ok false, and both
    // cases end in the error below.
    m_port = m_process->canReadLine() ? m_process->readLine().trimmed().toInt(&ok) : 0;
    if (!ok || m_port <= 0)
        m_error = QStringLiteral("%1 %2 did not say its port (exit code %3)")
                      .arg(Python, script())
                      .arg(m_process->state() == QProcess::Running ? -1 : m_process->exitCode());
}

SmtpSink::~SmtpSink()
{
    // The server does not stop by itself, so it is killed and given up to 10 s to exit before the
    // directory goes.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(10000);
    }
}

QString SmtpSink::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

int SmtpSink::messageCount() const
{
    return static_cast<int>(
        QDir(m_directory.path()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name).size());
}

QList<QJsonObject> SmtpSink::messages() const
{
    QList<QJsonObject> found;
    const QDir dir(m_directory.path());
    // Named by their number, zero-padded: sorted by name is sorted by number.
    for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            found.append(QJsonDocument::fromJson(file.readAll()).object());
    }
    return found;
}

QList<QJsonObject> SmtpSink::waitForMessages(int count, int timeoutMs) const
{
    // The timeout is not reported: the result is whatever has arrived by then, possibly fewer than
    // count messages.
    pollUntil(timeoutMs, [&] { return messageCount() >= count; });
    return messages();
}

QByteArray SmtpSink::rawMessage(int number) const
{
    // The number is zero-padded to four digits, so message 7 is "0007.eml"; a missing file gives
    // an empty array.
    QFile file(QDir(m_directory.path()).filePath(QStringLiteral("%1.eml").arg(number, 4, 10, QLatin1Char('0'))));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int SmtpSink::connectionCount() const
{
    QFile file(QDir(m_directory.path()).filePath(QStringLiteral("connections.txt")));
    // The file holds the count as text; a missing file gives 0.
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
}

bool SmtpSink::waitUntilHanging(int timeoutMs) const
{
    // Only the marker file's existence is checked; it tells that the server has stopped answering
    // DATA.
    return pollUntil(timeoutMs,
                     [&] { return QFile::exists(QDir(m_directory.path()).filePath(QStringLiteral("hanging"))); });
}
