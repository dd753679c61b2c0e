#include "XdgMailProgram.h"

#include <algorithm>
#include <utility>

#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "offers/MapiError.h"

namespace offers {

namespace {

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

// A subject is one line: a line break or tab typed into it becomes a space, other control
// characters (a NUL among them, which would end the argument early) are dropped.
QString subjectText(const QString &subject)
{
    QString text;
    text.reserve(subject.size());
    for (qsizetype i = 0; i < subject.size(); ++i) {
        const QChar c = subject.at(i);
        if (c == QLatin1Char('\r') && i + 1 < subject.size() && subject.at(i + 1) == QLatin1Char('\n'))
            continue;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            text += QLatin1Char(' ');
        else if (!isControl(c))
            text += c;
    }
    return text;
}

// Lines of a body end in LF whatever they were typed with; the rest of the control characters have
// no place in a letter and some mail programs stop reading at them.
QString bodyText(const QString &body)
{
    QString text = body;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.removeIf([](QChar c) { return isControl(c) && c != QLatin1Char('\n') && c != QLatin1Char('\t'); });
    return text;
}

QString shown(const QString &text)
{
    QString copy = text;
    std::replace_if(copy.begin(), copy.end(), isControl, QLatin1Char(' '));
    return copy;
}

// The kind is written in front of the address with a colon, so it is a word: anything else could
// make the address mean something other than what was typed.
void checkAddressType(const QString &type)
{
    const bool word = type.isEmpty() || (type.at(0).isLetter() && std::all_of(type.begin(), type.end(), [](QChar c) {
                                             return c.isLetterOrNumber() || c == QLatin1Char('_');
                                         }));
    if (!word)
        throw MapiError(MapiError::BadRecipType, QStringLiteral("tundmatu aadressi liik: ") + shown(type));
}

// One mailbox, nothing more: a leading '-' would be read by xdg-email as an option, a line break,
// blank, comma or semicolon would make several addresses or header lines of it, and "mailto:" or
// '?', '#', '%', '&' could add fields of the message's own choosing. A typed address is refused as a
// whole (INVALID_RECIPS) rather than reported unknown (UNKNOWN_RECIPIENT): the user has to correct
// what was typed, not look the person up.
void checkAddress(const QString &address)
{
    static const QString forbidden = QStringLiteral("<>,;\"()?#%&\\");
    const bool plain =
        !address.isEmpty() && !address.startsWith(QLatin1Char('-')) &&
        !address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) &&
        std::none_of(address.begin(), address.end(), [](QChar c) {
            return c.isSpace() || isControl(c) || c.category() == QChar::Other_Format || forbidden.contains(c);
        });
    if (!plain)
        throw MapiError(MapiError::InvalidRecips, QStringLiteral("vigane e-posti aadress: ") + shown(address));
}

void checkAddresses(const MailProgramMessage &m)
{
    checkAddressType(m.addressType);
    for (const auto &entry : m.to)
        checkAddress(entry.address);
    for (const auto &entry : m.bcc)
        checkAddress(entry.address);
}

void checkAttachment(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile())
        throw MapiError(MapiError::AttachmentNotFound, QStringLiteral("manust ei leitud: ") + shown(path));
    if (!file.isReadable())
        throw MapiError(MapiError::AttachmentOpenFailure, QStringLiteral("manust ei saa lugeda: ") + shown(path));
}

MapiError notFound(const QString &program)
{
    return MapiError(MapiError::Failure, QStringLiteral("e-mailiprogrammi ei leitud (%1)").arg(program));
}

QString executable(const QString &program)
{
    if (!program.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(program);
    const QFileInfo file(program);
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

QByteArray encodedAddresses(const MailProgramMessage &m, const QList<MailProgramMessage::Entry> &entries)
{
    QByteArrayList encoded;
    for (const auto &entry : entries)
        encoded += QUrl::toPercentEncoding(m.QualifiedAddress(entry), "@");
    return encoded.join(',');
}

} // namespace

XdgMailProgram::XdgMailProgram(QString program, std::chrono::milliseconds timeout)
    : m_program(std::move(program))
    , m_timeout(timeout)
{
}

QStringList XdgMailProgram::Arguments(const MailProgramMessage &m)
{
    checkAddresses(m);
    QStringList arguments{QStringLiteral("--utf8")};
    // xdg-email refuses an option with an empty value, so an empty subject or body is not given.
    if (const QString subject = subjectText(m.subject.value_or(QString())); !subject.isEmpty())
        arguments << QStringLiteral("--subject") << subject;
    if (const QString body = bodyText(m.body.value_or(QString())); !body.isEmpty())
        arguments << QStringLiteral("--body") << body;
    for (const auto &entry : m.bcc)
        arguments << QStringLiteral("--bcc") << m.QualifiedAddress(entry);
    // Absolute, so that a file named "-x" in the working folder is still a file.
    for (const QString &path : m.attachments)
        arguments << QStringLiteral("--attach") << QFileInfo(path).absoluteFilePath();
    // Bare addresses: xdg-email only promises RFC 822 syntax and builds a mailto: URL of what it gets,
    // where a display name with blanks and brackets would not survive.
    for (const auto &entry : m.to)
        arguments << m.QualifiedAddress(entry);
    return arguments;
}

void XdgMailProgram::send(const MailProgramMessage &m)
{
    const QStringList arguments = Arguments(m);
    for (const QString &path : m.attachments)
        checkAttachment(path);
    const QString path = executable(m_program);
    if (path.isEmpty())
        throw notFound(m_program);

    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    const QDeadlineTimer deadline(m_timeout);
    process.start();
    if (!process.waitForStarted(static_cast<int>(deadline.remainingTime()))) {
        if (process.error() == QProcess::FailedToStart)
            throw notFound(m_program);
        process.kill();
        process.waitForFinished();
        throw MapiError(MapiError::Failure, QStringLiteral("e-mailiprogramm ei käivitunud"));
    }
    // xdg-email returns once the composer has the message. Ending xdg-email after the time-out ends
    // only its own process, not a composer it has already started.
    if (!process.waitForFinished(static_cast<int>(deadline.remainingTime()))) {
        process.kill();
        process.waitForFinished();
        const auto seconds = (m_timeout.count() + 999) / 1000;
        throw MapiError(MapiError::Failure, QStringLiteral("e-mailiprogramm ei vastanud %1 s jooksul").arg(seconds));
    }
    if (process.exitStatus() == QProcess::CrashExit)
        throw MapiError(MapiError::Failure, QStringLiteral("e-mailiprogramm lõpetas ootamatult"));

    // xdg-email's exit codes.
    switch (process.exitCode()) {
    case 0:
        return;
    case 1:
        throw MapiError(MapiError::InvalidMessage, QStringLiteral("e-mailiprogramm ei võtnud kirja vastu"));
    case 2:
        throw MapiError(MapiError::AttachmentNotFound, QStringLiteral("e-mailiprogramm ei leidnud manust"));
    case 3:
        // xdg-email is there but the desktop has no mail program for it.
        throw notFound(m_program);
    case 4:
        throw MapiError(MapiError::Failure, QStringLiteral("e-mailiprogramm ei avanenud"));
    case 5:
        throw MapiError(MapiError::AttachmentOpenFailure, QStringLiteral("e-mailiprogramm ei saanud manust lugeda"));
    default:
        throw MapiError(MapiError::Failure,
                        QStringLiteral("e-mailiprogramm lõpetas koodiga %1").arg(process.exitCode()));
    }
}

QUrl XdgMailProgram::MailtoUrl(const MailProgramMessage &m)
{
    checkAddresses(m);
    QByteArray url = "mailto:" + encodedAddresses(m, m.to);
    // Everything but the unreserved characters is percent-encoded, so nothing typed into the subject
    // or body ('&', '?', '#', '%') can end the field or start another one.
    QByteArrayList fields;
    if (const QString subject = subjectText(m.subject.value_or(QString())); !subject.isEmpty())
        fields += "subject=" + QUrl::toPercentEncoding(subject);
    if (const QString body = bodyText(m.body.value_or(QString())); !body.isEmpty())
        fields += "body=" + QUrl::toPercentEncoding(QString(body).replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    if (!m.bcc.isEmpty())
        fields += "bcc=" + encodedAddresses(m, m.bcc);
    if (!fields.isEmpty())
        url += '?' + fields.join('&');
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

} // namespace offers
