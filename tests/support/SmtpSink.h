#pragma once

#include <memory>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real SMTP server on a free loopback port for the tests of sending mail: tests/support/smtpsink.py
// (aiosmtpd) run by the system's Python. What it accepts it writes to a folder of its own, one raw
// message and one JSON reading of it (envelope, connection, headers decoded, parts) per message;
// messages() reads them back. The server is killed when the object goes.
class SmtpSink
{
public:
    struct Options
    {
        QStringList refuseRecipients;  // RCPT TO answered with 550
        QStringList refuseMessagesFor; // the end of DATA answered with 554 for these recipients
        int hangAfter = -1;            // after this many accepted messages, no answer to the next DATA
        bool discard = false;          // count only, keep nothing (for the benchmark)
    };

    // Whether /usr/bin/python3 has aiosmtpd; the reason when it has not, for GTEST_SKIP.
    static bool available();
    static QString unavailableReason();

    explicit SmtpSink(const Options &options);
    SmtpSink();
    ~SmtpSink();
    SmtpSink(const SmtpSink &) = delete;
    SmtpSink &operator=(const SmtpSink &) = delete;

    // Empty when the server listens; what went wrong otherwise.
    const QString &error() const { return m_error; }
    bool isRunning() const { return m_error.isEmpty(); }
    int port() const { return m_port; }
    QString hostAndPort() const;

    // The messages accepted so far, in the order they were accepted.
    QList<QJsonObject> messages() const;
    int messageCount() const;
    // Polls until at least count messages have been accepted or timeoutMs has passed; returns all
    // there are then.
    QList<QJsonObject> waitForMessages(int count, int timeoutMs = 15000) const;
    // The bytes of accepted message number (from 1) as the server received them.
    QByteArray rawMessage(int number) const;
    // Connections the server has accepted so far.
    int connectionCount() const;
    // Polls until the server holds back the answer to a message (see Options::hangAfter).
    bool waitUntilHanging(int timeoutMs = 15000) const;

    QString outputDirectory() const { return m_directory.path(); }

private:
    QTemporaryDir m_directory;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    QString m_error;
};
