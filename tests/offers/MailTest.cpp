// Mass e-mail on the wire: messages composed by MailMessage, delivered by SmtpSession to a real SMTP
// server on loopback (SmtpSink, aiosmtpd), and read back by Python's email package, so that what is
// checked is what a mail reader at the client's end would see.

#include <memory>
#include <ostream>
#include <random>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SmtpSink.h"
#include "offers/MailAddress.h"
#include "offers/MailError.h"
#include "offers/MailMessage.h"
#include "offers/SmtpSession.h"

using offers::MailAddress;
using offers::MailError;
using offers::MailMessage;
using offers::SendResult;
using offers::SmtpSession;
using Outcome = offers::SendResult::Outcome;

// How gtest prints texts and what a send came to.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace offers {

// Gives each Outcome its enumerator name for test output; a value outside the three cases gives an
// empty string.
QString outcomeName(SendResult::Outcome outcome)
{
    switch (outcome) {
    case SendResult::Outcome::Accepted:
        return QStringLiteral("Accepted");
    case SendResult::Outcome::Refused:
        return QStringLiteral("Refused");
    case SendResult::Outcome::Failed:
        return QStringLiteral("Failed");
    }
    return {};
}

// Defined in namespace offers so that gtest finds it by argument-dependent lookup when it prints
// an Outcome in a failed EXPECT_EQ.
void PrintTo(SendResult::Outcome outcome, std::ostream *out)
{
    *out << qPrintable(outcomeName(outcome));
}

// Used by the "<< result" failure messages; prints the outcome, the SMTP code and the server text,
// for example "Refused 550 ..." followed by the server's text.
std::ostream &operator<<(std::ostream &out, const SendResult &result)
{
    return out << qPrintable(outcomeName(result.outcome)) << ' ' << result.code << ' ' << qPrintable(result.text);
}

} // namespace offers

namespace {

// The envelope sender and the default recipient used throughout; Recipient is also what the raw
// sends use.
const QString Sender = QStringLiteral("myyk@velkora.ee");
const QString Recipient = QStringLiteral("kadri@klient.ee");
// Safety only: a test that would otherwise wait for a server that never answers fails instead.
constexpr int TestTimeoutSeconds = 10;

// Reads one string field of the sink's JSON; it gives an empty string when the key is missing or
// is not a string.
QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

// The sink reports headers as [name, value] pairs in the order they arrived; only the names are
// collected, keeping that order.
QStringList headerNames(const QJsonObject &message)
{
    QStringList names;
    for (const QJsonValue &header : message.value(QLatin1String("headers")).toArray())
        names << header.toArray().at(0).toString();
    return names;
}

// Matches names case-insensitively and returns the first match, or an empty string when there is
// none.
QString header(const QJsonObject &message, const QString &name)
{
    for (const QJsonValue &header : message.value(QLatin1String("headers")).toArray()) {
        if (header.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return header.toArray().at(1).toString();
    }
    return {};
}

QStringList structure(const QJsonObject &message)
{
    QStringList types;
    for (const QJsonValue &type : message.value(QLatin1String("structure")).toArray())
        types << type.toString();
    return types;
}

QJsonObject part(const QJsonObject &message, int index)
{
    return message.value(QLatin1String("parts")).toArray().at(index).toObject();
}

// [display name, address] of the first mailbox of a From or To header.
QStringList mailbox(const QJsonObject &message, const char *field)
{
    // The sink gives each address field as a list of [display name, address] pairs; only the first
    // pair is taken.
    const QJsonArray first = message.value(QLatin1String(field)).toArray().at(0).toArray();
    return {first.at(0).toString(), first.at(1).toString()};
}

// Attachments are compared by hex SHA-256, so a mismatch prints two short digests instead of
// megabytes of data.
QString sha256(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// A fixed seed gives the same bytes on every run; each byte is the low 8 bits of one generator
// output.
QByteArray randomBytes(qsizetype size, unsigned seed)
{
    std::mt19937 generator(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (char &c : data)
        c = static_cast<char>(generator() & 0xff);
    return data;
}

// A loopback port nobody listens on: bound by the system's choice and let go again.
int closedPort()
{
    // Returns 0 if any step fails, and the callers assert that the port is above 0. Otherwise the
    // port is closed again before returning, so connections to it are refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    ::close(fd);
    return ntohs(address.sin_port);
}

// A loopback port that takes connections and never says anything: listening, never accepting.
class SilentListener
{
public:
    // The connection backlog of 4 lets the system complete connections that are never accepted. A
    // client therefore connects but never receives the SMTP greeting. m_port stays 0 if any step
    // fails.
    SilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
            ::listen(m_fd, 4) == 0 && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copying is deleted because the object owns the descriptor that the destructor closes.
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Collects the envelope recipients (RCPT TO) of all the messages, in the order the messages
// arrived.
QStringList recipientsOf(const QList<QJsonObject> &messages)
{
    QStringList recipients;
    for (const QJsonObject &message : messages) {
        for (const QJsonValue &rcpt : message.value(QLatin1String("rcpt_tos")).toArray())
            recipients << rcpt.toString();
    }
    return recipients;
}

// Tests that talk to the SMTP server; skipped, saying why, where the system's Python has no aiosmtpd.
class MailTest : public ::testing::Test
{
protected:
    // Tests are skipped, not failed, on systems where the SMTP sink cannot run, and the reason is
    // printed.
    void SetUp() override
    {
        if (!SmtpSink::available())
            GTEST_SKIP() << qPrintable(SmtpSink::unavailableReason());
        // writeFile puts every input file in this temporary folder, so it must exist.
        ASSERT_TRUE(files.isValid());
    }

    // The QFile closes when the function returns, so the whole file is on disk before prepare()
    // reads it. A failed open is recorded, but the test goes on.
    QString writeFile(const QString &name, const QByteArray &data)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
        file.write(data);
        return path;
    }

    // Every message starts with a non-ASCII sender name and a subject, so each delivery also
    // exercises header encoding.
    MailMessage newMessage()
    {
        MailMessage message;
        message.fromName = QStringLiteral("Velkora müük");
        message.fromAddress = Sender;
        message.subject = QStringLiteral("Pakkumine");
        return message;
    }

    // Prepares the message, sends it to one recipient over a new session, and reads back what arrived.
    QJsonObject deliver(MailMessage &message, const QString &toName = QStringLiteral("Kadri Kask"),
                        const QString &toAddress = Recipient)
    {
        // A new sink for each delivery, so the single message waited for is the one sent here.
        SmtpSink sink;
        EXPECT_TRUE(sink.isRunning()) << qPrintable(sink.error());
        // prepare() must run before send. As later tests show, it reads the content and attachment
        // files and checks the sender, throwing MailError if either fails.
        message.prepare();
        SmtpSession session(sink.hostAndPort(), TestTimeoutSeconds);
        session.open();
        const SendResult result = session.send(message, toName, toAddress);
        EXPECT_EQ(result.outcome, Outcome::Accepted) << result;
        const QList<QJsonObject> arrived = sink.waitForMessages(1);
        EXPECT_EQ(arrived.size(), 1);
        // An empty object makes the caller's field lookups return empty strings, so the test's own
        // checks fail instead of reading missing data.
        if (arrived.isEmpty())
            return {};
        const QJsonObject received = arrived.first();
        // These checks apply to every message delivered through this helper: no bare CR or LF, no
        // lines ending in blanks, no encoded words the sink found broken, and no parser defects.
        EXPECT_FALSE(received.value(QLatin1String("bare_cr_or_lf")).toBool());
        EXPECT_EQ(received.value(QLatin1String("lines_ending_in_blank")).toInt(), 0);
        EXPECT_EQ(received.value(QLatin1String("broken_encoded_words")).toArray(), QJsonArray());
        // 78 characters is the line length recommended by RFC 5322, and it is checked for every
        // line of the message.
        EXPECT_LE(received.value(QLatin1String("max_line_length")).toInt(), 78);
        EXPECT_EQ(received.value(QLatin1String("defects")).toArray().size(), 0) << qPrintable(
            QString::fromUtf8(QJsonDocument(received.value(QLatin1String("defects")).toArray()).toJson()));
        return received;
    }

    // Removed together with its files when the fixture is destroyed.
    QTemporaryDir files;
};

} // namespace

// --- Addresses and content types ---------------------------------------------------------------------

TEST(MailAddress, TakesPlainMailboxes)
{
    // Accepts dots, plus signs, apostrophes, hyphens, underscores in the local part, digits-only
    // labels and a domain without a dot.
    for (const char *address : {"a@b.ee", "kadri.kask@klient.ee", "info@localhost", "x+offers@mail.sub.example.com",
                                "o'neil@x.ee", "1@2.3", "a-b_c@x-y.ee"})
        EXPECT_TRUE(MailAddress::IsValid(QString::fromUtf8(address))) << address;
    // 254 characters, the longest.
    EXPECT_TRUE(MailAddress::IsValid(QString(64, QLatin1Char('a')) + QStringLiteral("@") +
                                     QString(186, QLatin1Char('b')) + QStringLiteral(".ee")));
}

// Everything here is refused, including: an envelope injection with CR LF, separators that could
// make two addresses, quotes, blanks, angle brackets, double '@', empty or edge dots, IP literals,
// comments, non-ASCII characters, an underscore in the domain and DEL (0x7f).
TEST(MailAddress, RefusesWhatCouldCarryAnotherAddressOrLine)
{
    const char *invalid[] = {"",
                             "a@b.ee>\r\nRCPT TO:<c@d.ee",
                             "a@x.ee; b@x.ee",
                             "a@x.ee, b@x.ee",
                             "\"a b\"@x.ee",
                             " a@x.ee ",
                             "a@x.ee ",
                             "a b@x.ee",
                             "a@x.ee\r",
                             "a@x.ee\n",
                             "a\t@x.ee",
                             "<a@x.ee>",
                             "a@@x.ee",
                             "a@b@x.ee",
                             "@x.ee",
                             "a@",
                             "a",
                             "a@.x.ee",
                             "a@x.ee.",
                             "a@x..ee",
                             "a@[127.0.0.1]",
                             "(comment)a@x.ee",
                             "a\\b@x.ee",
                             "a:b@x.ee",
                             "jüri@x.ee",
                             "a@põld.ee",
                             "a@x_y.ee",
                             "a@x.ee\x7f"};
    // Each case is printed on failure so the address that passed is named.
    for (const char *address : invalid)
        EXPECT_FALSE(MailAddress::IsValid(QString::fromUtf8(address))) << address;
    // An embedded NUL character is also refused; it could not be written in the char table above.
    EXPECT_FALSE(MailAddress::IsValid(QStringLiteral("a@x") + QChar(u'\0') + QStringLiteral(".ee")));
    // 255 characters.
    EXPECT_FALSE(MailAddress::IsValid(QString(64, QLatin1Char('a')) + QStringLiteral("@") +
                                      QString(187, QLatin1Char('b')) + QStringLiteral(".ee")));
}

// Only the extension of the last path component counts, and only after lower-casing it. Only the
// extensions listed get a type: ".jpg" gives image/jpg, while ".jpeg", ".pdf" and names without an
// extension give application/octet-stream.
TEST(MailContentType, ByLowerCaseExtension)
{
    const std::pair<const char *, const char *> table[] = {
        {"pakkumine.html", "text/html"},
        {"PAKKUMINE.HTM", "text/html"},
        {"/tmp/kiri.Html", "text/html"},
        {"kiri.txt", "text/plain"},
        {"kiri.rtf", "text/rtf"},
        {"logo.gif", "image/gif"},
        {"FOTO.JPG", "image/jpg"},
        {"foto.jpeg", "application/octet-stream"},
        {"logo.png", "image/png"},
        {"logo.bmp", "image/bmp"},
        {"hinnakiri.pdf", "application/octet-stream"},
        {"LOEMIND", "application/octet-stream"},
        {"kaust.html/LOEMIND", "application/octet-stream"},
    };
    // The file name is printed with any mismatch.
    for (const auto &[file, type] : table)
        EXPECT_EQ(MailAddress::ContentType(QString::fromUtf8(file)), QString::fromUtf8(type)) << file;
}

// --- Headers -------------------------------------------------------------------------------------------

TEST_F(MailTest, NonAsciiNamesAndSubjectDecodeToWhatWasGiven)
{
    // The subject is six non-ASCII characters repeated 9 times (54) and cut to 50, so it is too
    // long for one encoded word and the header must fold.
    MailMessage message = newMessage();
    message.fromName = QStringLiteral("Jüri Šõmer");
    message.subject = QStringLiteral("õäöüšž").repeated(9).left(50);
    message.mainText = QStringLiteral("Tere!");
    const QJsonObject received = deliver(message, QStringLiteral("Põld & Žürii, OÜ"), Recipient);

    // Both readings of each address field the sink reports must give back the display name and
    // address exactly as given.
    for (const char *how : {"from", "from_rfc2047"})
        EXPECT_EQ(mailbox(received, how), (QStringList{QStringLiteral("Jüri Šõmer"), Sender})) << how;
    for (const char *how : {"to", "to_rfc2047"})
        EXPECT_EQ(mailbox(received, how), (QStringList{QStringLiteral("Põld & Žürii, OÜ"), Recipient})) << how;
    EXPECT_EQ(text(received, "subject"), message.subject);
    // Every raw header line stays within 78 characters, including the folded subject and the
    // encoded names.
    for (const QJsonValue &line : received.value(QLatin1String("header_lines")).toArray())
        EXPECT_LE(line.toString().size(), 78) << qPrintable(line.toString());
}

TEST_F(MailTest, AsciiNamesWithPunctuationAreQuotedAndLongOnesFolded)
{
    // Commas, quotes, parentheses and a backslash in a plain ASCII name must be quoted and escaped
    // so they come back as one display name.
    MailMessage message = newMessage();
    message.fromName = QStringLiteral("Tamm, Mari \"Muuk\" (Velkora) \\ 2");
    // The subject holds "=?" and a complete encoded-word lookalike, which must arrive as literal
    // text and not be decoded.
    message.subject = QStringLiteral("Hinnapakkumine nr 17, kehtib kuni aasta lõpuni; vaadake lisatud hinnakirja "
                                     "ja tingimusi ning vastake sellele kirjale = ?= =?utf-8?Q?x?=");
    const QString longName = QStringLiteral("Aktsiaselts Väga Pika Nimega Ehitus- ja Kinnisvaraarendus, "
                                            "Tallinna ja Tartu filiaalid");
    const QJsonObject received = deliver(message, longName, Recipient);

    EXPECT_EQ(mailbox(received, "from"), (QStringList{message.fromName, Sender}));
    // A name longer than one encoded word is several of them, and the email package's address parser
    // keeps the blanks between them that RFC 2047 (and mail readers) drop: read the way readers do.
    EXPECT_EQ(mailbox(received, "to_rfc2047"), (QStringList{longName, Recipient}));
    EXPECT_EQ(text(received, "subject"), message.subject);
}

TEST_F(MailTest, LineBreaksInSubjectAndNamesAddNoHeaderAndNoRecipient)
{
    // Line breaks placed in names and the subject to smuggle in a Bcc header must not create
    // headers or recipients.
    MailMessage message = newMessage();
    message.fromName = QStringLiteral("Mari\r\nBcc: evil@x.ee");
    message.subject = QStringLiteral("Tere\r\nBcc: evil@x.ee");
    message.mainText = QStringLiteral("Tere!");
    const QJsonObject received = deliver(message, QStringLiteral("Kadri\nBcc: evil@x.ee\r\n\r\nbody"), Recipient);

    // The envelope holds only the real recipient; no Bcc address reached RCPT TO.
    EXPECT_EQ(received.value(QLatin1String("rcpt_tos")).toArray(), QJsonArray{Recipient});
    // Exactly these nine headers arrive, in this order, with no Bcc among them.
    EXPECT_EQ(headerNames(received), (QStringList{"From", "Subject", "MIME-Version", "X-Priority", "To", "Date",
                                                  "Message-ID", "Content-Type", "Content-Transfer-Encoding"}));
    EXPECT_EQ(text(received, "subject"), QStringLiteral("Tere Bcc: evil@x.ee"));
    EXPECT_EQ(mailbox(received, "from"), (QStringList{QStringLiteral("Mari Bcc: evil@x.ee"), Sender}));
    EXPECT_EQ(mailbox(received, "to"), (QStringList{QStringLiteral("Kadri Bcc: evil@x.ee body"), Recipient}));
    EXPECT_EQ(part(received, 0).value(QLatin1String("text")).toString(), QStringLiteral("Tere!"));
}

TEST_F(MailTest, AddressesWithSeparatorsAreRefusedAndNothingIsSent)
{
    // One open session is shared by the refused sends and the final good one.
    SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << qPrintable(sink.error());
    MailMessage message = newMessage();
    message.mainText = QStringLiteral("Tere!");
    message.prepare();
    SmtpSession session(sink.hostAndPort(), TestTimeoutSeconds);
    session.open();

    for (const QString &address : {QStringLiteral("a@b.ee>\r\nRCPT TO:<c@d.ee"), QStringLiteral("a@x.ee; b@x.ee")}) {
        // Headers are never built for an address with separators.
        EXPECT_THROW(message.headersFor(QString(), address), MailError);
        const SendResult result = session.send(message, QString(), address);
        EXPECT_EQ(result.outcome, Outcome::Refused) << result;
        // Code 0 means no SMTP reply was involved: the address is refused before the server is
        // asked.
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.text, QStringLiteral("Vigane e-maili aadress: %1").arg(address));
        // Even with headers made for a good address, the envelope is never given a bad one.
        const SendResult raw = session.send(Sender, address, message.headersFor(QString(), Recipient), message.body());
        EXPECT_EQ(raw.outcome, Outcome::Refused) << raw;
    }
    // A good message after them is the only one the server gets.
    EXPECT_EQ(session.send(message, QString(), Recipient).outcome, Outcome::Accepted);
    // After the two refusals, the server has received only the good message.
    const QList<QJsonObject> arrived = sink.waitForMessages(1);
    EXPECT_EQ(recipientsOf(arrived), QStringList{Recipient});
}

TEST_F(MailTest, DateMessageIdAndMimeVersion)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << qPrintable(sink.error());
    MailMessage message = newMessage();
    message.mainText = QStringLiteral("Tere!");
    message.prepare();
    SmtpSession session(sink.hostAndPort(), TestTimeoutSeconds);
    session.open();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(session.send(message, QString(), Recipient).outcome, Outcome::Accepted);
    const QList<QJsonObject> arrived = sink.waitForMessages(3);
    ASSERT_EQ(arrived.size(), 3);
    QSet<QString> ids;
    for (const QJsonObject &received : arrived) {
        // The sink's "date" is null when the Date header cannot be parsed, and the raw header is
        // printed in that case.
        EXPECT_FALSE(received.value(QLatin1String("date")).isNull()) << qPrintable(header(received, "Date"));
        EXPECT_EQ(header(received, "MIME-Version"), QStringLiteral("1.0"));
        EXPECT_EQ(header(received, "X-Priority"), QStringLiteral("3"));
        const QString id = header(received, "Message-ID");
        EXPECT_TRUE(id.startsWith(QLatin1Char('<')) && id.endsWith(QStringLiteral("@velkora.ee>"))) << qPrintable(id);
        ids.insert(id);
    }
    // Three different IDs show that each send makes a new Message-ID, even though prepare() ran
    // only once.
    EXPECT_EQ(ids.size(), 3);
}

// --- Bodies --------------------------------------------------------------------------------------------

TEST_F(MailTest, TextLinesArriveUnchanged)
{
    // mainText ends in "." with no newline, so the last line also has no line end.
    MailMessage message = newMessage();
    // Lines SMTP would end the message at or shorten, lines longer than any transport takes, blanks
    // at line ends, '=' and what looks like an encoded word.
    message.mainText = QStringLiteral("Tere!\n.\n..\n.algab punktiga\n") + QString(2000, QLatin1Char('x')) +
                       QStringLiteral("\n") + QStringLiteral("õ").repeated(2000) + QStringLiteral("\nlõpp  \n\t\n") +
                       QStringLiteral("a=b =?utf-8?B?eA==?= =3D\n.");
    const QJsonObject received = deliver(message);

    // A single text/plain part in UTF-8, quoted-printable encoded, whose decoded text equals
    // mainText character for character.
    EXPECT_EQ(structure(received), QStringList{QStringLiteral("text/plain")});
    const QJsonObject body = part(received, 0);
    EXPECT_EQ(text(body, "charset"), QStringLiteral("utf-8"));
    EXPECT_EQ(text(body, "transfer_encoding"), QStringLiteral("quoted-printable"));
    EXPECT_EQ(text(body, "text"), message.mainText);
}

// Sends raw bytes with lines that are "." or begin with "." and checks that the sink stores them
// byte for byte. The dot-stuffing on the way therefore adds nothing and loses nothing.
TEST_F(MailTest, LibcurlKeepsDotLinesOfTheData)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << qPrintable(sink.error());
    SmtpSession session(sink.hostAndPort(), TestTimeoutSeconds);
    session.open();
    const QByteArray headers = "Subject: dots\r\n\r\n";
    const QByteArray body = ".\r\n..\r\n.x\r\nend\r\n.\r\n";
    EXPECT_EQ(session.send(Sender, Recipient, headers, body).outcome, Outcome::Accepted);
    const QByteArray startsWithDot = ".first\r\n";
    // Empty headers are accepted, and the data then starts with a dot on its very first line.
    EXPECT_EQ(session.send(Sender, Recipient, QByteArray(), startsWithDot).outcome, Outcome::Accepted);
    ASSERT_EQ(sink.waitForMessages(2).size(), 2);
    // rawMessage counts messages from 1.
    EXPECT_EQ(sink.rawMessage(1), headers + body);
    EXPECT_EQ(sink.rawMessage(2), startsWithDot);
}

TEST_F(MailTest, HtmlFileAloneIsTheBody)
{
    MailMessage message = newMessage();
    const QByteArray html =
        "<html><body><p>Tere, õ ä ö ü!</p>\n.\n<p>" + QByteArray(1500, 'y') + "</p></body></html>\n";
    // When a content file is given, it is the whole body and mainText is not sent.
    message.contentFile = writeFile(QStringLiteral("pakkumine.html"), html);
    message.mainText = QStringLiteral("not sent: the content file is the message");
    const QJsonObject received = deliver(message);

    // The HTML file alone gives one text/html part in UTF-8, and nothing else.
    EXPECT_EQ(structure(received), QStringList{QStringLiteral("text/html")});
    EXPECT_EQ(text(part(received, 0), "text"), QString::fromUtf8(html));
    EXPECT_EQ(text(part(received, 0), "charset"), QStringLiteral("utf-8"));
}

// HTML with an attachment gives multipart/mixed, holding a multipart/alternative (HtmlNotice as
// plain text, then the HTML) and the attachment after it.
TEST_F(MailTest, HtmlWithAttachmentHasNoticeHtmlAndAttachment)
{
    MailMessage message = newMessage();
    const QByteArray html = "<html><body>Hinnakiri on lisatud.</body></html>\r\n";
    // 200 KiB plus 7 bytes of seeded random data, read back and compared by hash.
    const QByteArray pdf = randomBytes(200 * 1024 + 7, 1);
    message.contentFile = writeFile(QStringLiteral("kiri.htm"), html);
    message.attachments << writeFile(QStringLiteral("hinnad.pdf"), pdf);
    const QJsonObject received = deliver(message);

    EXPECT_EQ(structure(received), (QStringList{"multipart/mixed", "multipart/alternative", "text/plain", "text/html",
                                                "application/octet-stream"}));
    EXPECT_EQ(text(part(received, 0), "text"), MailMessage::HtmlNotice());
    // The HTML's CR LF line ends arrive as '\n', because a text part travels as lines.
    EXPECT_EQ(text(part(received, 1), "text"),
              QString::fromUtf8(html).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    const QJsonObject attachment = part(received, 2);
    EXPECT_EQ(text(attachment, "disposition"), QStringLiteral("attachment"));
    EXPECT_EQ(text(attachment, "filename"), QStringLiteral("hinnad.pdf"));
    EXPECT_EQ(text(attachment, "transfer_encoding"), QStringLiteral("base64"));
    // The attachment's bytes are compared by hash, and its size is compared as well.
    EXPECT_EQ(text(attachment, "sha256"), sha256(pdf));
    EXPECT_EQ(attachment.value(QLatin1String("size")).toInt(), pdf.size());
}

TEST_F(MailTest, AttachmentsKeepTheirBytesTypesAndNames)
{
    MailMessage message = newMessage();
    message.mainText = QStringLiteral("Vaadake lisatud faile.");
    const QByteArray pdf = randomBytes(300 * 1024, 2);
    const QByteArray jpg = randomBytes(1000, 3);
    const QByteArray empty;
    const QByteArray textFile = "rida 1\n.\nrida õ\n";
    // The long name is far longer than one header line, so the filename parameter must be encoded
    // across several lines and still come back whole.
    const QString longName = QStringLiteral("Hinnakiri ja tarnetingimused 2026 – ehitusmaterjalid, "
                                            "õäöü ŠŽ ning muud kaubad (lõplik).pdf");
    message.attachments << writeFile(QStringLiteral("Hinnakiri õäöü ŠŽ.pdf"), pdf)
                        << writeFile(QStringLiteral("FOTO.JPG"), jpg) << writeFile(longName, pdf)
                        << writeFile(QStringLiteral("tühi fail"), empty)
                        << writeFile(QStringLiteral("märkus.txt"), textFile);
    const QJsonObject received = deliver(message);

    // The attachment types follow ContentType: ".pdf" and a name without an extension give
    // application/octet-stream, ".JPG" gives image/jpg and ".txt" gives text/plain.
    EXPECT_EQ(structure(received),
              (QStringList{"multipart/mixed", "text/plain", "application/octet-stream", "image/jpg",
                           "application/octet-stream", "application/octet-stream", "text/plain"}));
    EXPECT_EQ(text(part(received, 0), "text"), message.mainText);
    const struct
    {
        QString name;
        QByteArray data;
    } expected[] = {{QStringLiteral("Hinnakiri õäöü ŠŽ.pdf"), pdf},
                    {QStringLiteral("FOTO.JPG"), jpg},
                    {longName, pdf},
                    {QStringLiteral("tühi fail"), empty},
                    {QStringLiteral("märkus.txt"), textFile}};
    // Attachment i is part i + 1, because part 0 is the main text.
    for (int i = 0; i < 5; ++i) {
        const QJsonObject attachment = part(received, i + 1);
        EXPECT_EQ(text(attachment, "disposition"), QStringLiteral("attachment")) << i;
        EXPECT_EQ(text(attachment, "filename"), expected[i].name) << i;
        // A text travels as lines (its line ends are the transport's), anything else byte for byte.
        if (text(attachment, "content_type") == QLatin1String("text/plain"))
            EXPECT_EQ(text(attachment, "text"), QString::fromUtf8(expected[i].data)) << i;
        else
            EXPECT_EQ(text(attachment, "sha256"), sha256(expected[i].data)) << i;
    }
}

// With only mainText, the top-level type is text/plain and not multipart.
TEST_F(MailTest, MainTextAloneIsPlainText)
{
    MailMessage message = newMessage();
    message.mainText = QStringLiteral("Lugupeetud klient,\n\ntäname huvi eest!\n");
    const QJsonObject received = deliver(message);

    EXPECT_EQ(text(received, "content_type"), QStringLiteral("text/plain"));
    EXPECT_EQ(structure(received), QStringList{QStringLiteral("text/plain")});
    EXPECT_EQ(text(part(received, 0), "text"), message.mainText);
}

// With no text, no files and an empty subject, the message is still a single, empty text/plain
// part.
TEST_F(MailTest, NothingToSayIsAnEmptyText)
{
    MailMessage message = newMessage();
    message.subject.clear();
    const QJsonObject received = deliver(message);

    EXPECT_EQ(structure(received), QStringList{QStringLiteral("text/plain")});
    EXPECT_EQ(text(part(received, 0), "text"), QString());
    EXPECT_EQ(text(received, "subject"), QString());
}

// alternativeText wins over alternativeFile. Without attachments the top level is
// multipart/alternative, with no multipart/mixed around it.
TEST_F(MailTest, AlternativeTextGoesBeforeTheContentFile)
{
    MailMessage message = newMessage();
    const QByteArray html = "<html><body>Pakkumine</body></html>\n";
    message.contentFile = writeFile(QStringLiteral("pakkumine.html"), html);
    message.alternativeText = QStringLiteral("Pakkumine lihttekstina: õäöü.\n");
    message.alternativeFile = writeFile(QStringLiteral("alternatiiv.txt"), "not sent: the text comes first\n");
    const QJsonObject received = deliver(message);

    EXPECT_EQ(structure(received), (QStringList{"multipart/alternative", "text/plain", "text/html"}));
    EXPECT_EQ(text(part(received, 0), "text"), message.alternativeText);
    EXPECT_EQ(text(part(received, 1), "text"), QString::fromUtf8(html));
}

// alternativeFile is used only because alternativeText is empty. The attachment adds the
// multipart/mixed level.
TEST_F(MailTest, AlternativeFileWhenThereIsNoAlternativeText)
{
    MailMessage message = newMessage();
    const QByteArray plain = "Pakkumine failist.\n";
    message.contentFile = writeFile(QStringLiteral("pakkumine.html"), "<p>Pakkumine</p>\n");
    message.alternativeFile = writeFile(QStringLiteral("alternatiiv.txt"), plain);
    message.attachments << writeFile(QStringLiteral("logo.png"), randomBytes(512, 4));
    const QJsonObject received = deliver(message);

    EXPECT_EQ(structure(received),
              (QStringList{"multipart/mixed", "multipart/alternative", "text/plain", "text/html", "image/png"}));
    EXPECT_EQ(text(part(received, 0), "text"), QString::fromUtf8(plain));
    // The parts list holds only leaf parts (plain, html, png), so the PNG attachment is part 2.
    EXPECT_EQ(text(part(received, 2), "filename"), QStringLiteral("logo.png"));
}

// prepare() reads every file named: a missing attachment throws MailError, and the message names
// the file.
TEST_F(MailTest, UnreadableFilesAreNamed)
{
    MailMessage message = newMessage();
    const QString missing = files.filePath(QStringLiteral("puudub.pdf"));
    message.attachments << missing;
    try {
        message.prepare();
        FAIL() << "prepare() took a file that is not there";
    } catch (const MailError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Faili '%1' ei saa lugeda: ").arg(missing)))
            << qPrintable(e.message());
    }
    message.attachments.clear();
    // A folder cannot be read as a content file, so prepare() throws and the message stays
    // unprepared.
    message.contentFile = files.path(); // a folder
    EXPECT_THROW(message.prepare(), MailError);
    EXPECT_FALSE(message.isPrepared());
}

// The sender address is checked by prepare(), so a CR LF injection in it stops the message before
// any send.
TEST_F(MailTest, SenderAddressMustBeValid)
{
    MailMessage message = newMessage();
    message.fromAddress = QStringLiteral("myyk@velkora.ee\r\nRCPT TO:<x@y.ee>");
    EXPECT_THROW(message.prepare(), MailError);
}

// --- The session ---------------------------------------------------------------------------------------

TEST_F(MailTest, OneConnectionCarriesTheWholeRun)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << qPrintable(sink.error());
    MailMessage message = newMessage();
    message.mainText = QStringLiteral("Tere!");
    message.prepare();
    SmtpSession session(sink.hostAndPort(), TestTimeoutSeconds);
    session.open();
    for (int i = 1; i <= 10; ++i) {
        const SendResult result = session.send(message, QString(), QStringLiteral("r%1@klient.ee").arg(i));
        EXPECT_EQ(result.outcome, Outcome::Accepted) << result;
        // 250 is the server's reply to the end of the data.
        EXPECT_EQ(result.code, 250);
    }
    const QList<QJsonObject> arrived = sink.waitForMessages(10);
    ASSERT_EQ(arrived.size(), 10);
    for (const QJsonObject &received : arrived)
        EXPECT_EQ(received.value(QLatin1String("connection")).toInt(), 1);
    EXPECT_EQ(sink.connectionCount(), 1);
}

// A recipient refused at RCPT TO fails only that send, with the server's 550 code and text, and
// the same session carries on.
TEST_F(MailTest, RefusedRecipientIsSkippedAndTheRunGoesOn)
{
    SmtpSink::Options options;
    options.refuseRecipients << QStringLiteral("r5@klient.ee");
    SmtpSink sink(options);
    ASSERT_TRUE(sink.isRunning()) << qPrintable(sink.error());
    MailMessage message = newMessage();
    message.mainText = QStringLiteral("Tere!");
    message.prepare();
    SmtpSession session(sink.hostAndPort(), TestTimeoutSeconds);
    session.open();
    QStringList accepted;
    for (int i = 1; i <= 10; ++i) {
        const QString to = QStringLiteral("r%1@klient.ee").arg(i);
        const SendResult result = session.send(message, QString(), to);
        if (i == 5) {
            EXPECT_EQ(result.outcome, Outcome::Refused) << result;
            EXPECT_EQ(result.code, 550);
            EXPECT_TRUE(result.text.contains(QStringLiteral("550 5.1.1 Mailbox unavailable"))) << result;
        } else {
            EXPECT_EQ(result.outcome, Outcome::Accepted) << result;
            accepted << to;
        }
    }
    // Nine messages arrive, because the fifth was refused.
    ASSERT_EQ(sink.waitForMessages(9).size(), 9);
    // Every send has had its answer: nothing more is on its way.
    EXPECT_EQ(recipientsOf(sink.messages()), accepted);
}

// A message refused after its data is Refused with code 554, is not stored, and does not stop the
// sends that follow.
TEST_F(MailTest, MessageRefusedAtEndOfDataIsSkipped)
{
    SmtpSink::Options options;
    options.refuseMessagesFor << QStringLiteral("r3@klient.ee");
    SmtpSink sink(options);
    ASSERT_TRUE(sink.isRunning()) << qPrintable(sink.error());
    MailMessage message = newMessage();
    message.mainText = QStringLiteral("Tere!");
    message.prepare();
    SmtpSession session(sink.hostAndPort(), TestTimeoutSeconds);
    session.open();
    QList<Outcome> outcomes;
    for (int i = 1; i <= 5; ++i) {
        const SendResult result = session.send(message, QString(), QStringLiteral("r%1@klient.ee").arg(i));
        outcomes << result.outcome;
        if (i == 3) {
            EXPECT_EQ(result.code, 554) << result;
        }
    }
    EXPECT_EQ(outcomes, (QList<Outcome>{Outcome::Accepted, Outcome::Accepted, Outcome::Refused, Outcome::Accepted,
                                        Outcome::Accepted}));
    ASSERT_EQ(sink.waitForMessages(4).size(), 4);
    EXPECT_EQ(recipientsOf(sink.messages()),
              (QStringList{"r1@klient.ee", "r2@klient.ee", "r4@klient.ee", "r5@klient.ee"}));
}

// The error message begins with the server exactly as it was given.
TEST_F(MailTest, ClosedPortFailsOnOpenNamingTheServer)
{
    const int port = closedPort();
    ASSERT_GT(port, 0);
    const QString server = QStringLiteral("127.0.0.1:%1").arg(port);
    SmtpSession session(server, TestTimeoutSeconds);
    try {
        session.open();
        FAIL() << "open() reached a port nobody listens on";
    } catch (const MailError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Ühendus SMTP serveriga '%1' ebaõnnestus: ").arg(server)))
            << qPrintable(e.message());
    }
    EXPECT_FALSE(session.isOpen());
    // A send without a connection tries once more and fails, it does not refuse.
    EXPECT_EQ(session.send(Sender, Recipient, "Subject: x\r\n\r\n", "x\r\n").outcome, Outcome::Failed);
}

// A connection that never gets a greeting fails open() after the session's 2-second time-out, and
// the message states that time.
TEST_F(MailTest, ServerThatNeverGreetsFailsOnOpen)
{
    SilentListener listener;
    ASSERT_GT(listener.port(), 0);
    const QString server = QStringLiteral("127.0.0.1:%1").arg(listener.port());
    // The session's time-out is set to 2 seconds instead of TestTimeoutSeconds, so the test waits
    // only 2 seconds.
    SmtpSession session(server, 2);
    try {
        session.open();
        FAIL() << "open() took a connection that never spoke SMTP";
    } catch (const MailError &e) {
        EXPECT_TRUE(
            e.message().startsWith(QStringLiteral("SMTP server '%1' ei vastanud 2 sekundi jooksul").arg(server)))
            << qPrintable(e.message());
    }
    EXPECT_FALSE(session.isOpen());
}

// An empty or all-blank server gets its own message. The other forms are each malformed: a
// non-numeric port, port 70000 above 65535, a blank inside the host, a path, and an unclosed
// bracket.
TEST_F(MailTest, MissingOrMalformedServerFailsOnOpen)
{
    for (const QString &server : {QString(), QStringLiteral("   ")}) {
        SmtpSession session(server, TestTimeoutSeconds);
        try {
            session.open();
            FAIL() << "open() took no server";
        } catch (const MailError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("SMTP serveri aadress on määramata"));
        }
    }
    for (const QString &server :
         {QStringLiteral("mail.x.ee:port"), QStringLiteral("mail.x.ee:70000"), QStringLiteral("mail x.ee"),
          QStringLiteral("mail.x.ee/evil"), QStringLiteral("[::1")})
        EXPECT_THROW(SmtpSession(server, TestTimeoutSeconds).open(), MailError) << qPrintable(server);
}

// The sink is held in a unique_ptr so it can be shut down between two sends on the same open
// session.
TEST_F(MailTest, ServerThatGoesAwayFailsTheSend)
{
    auto sink = std::make_unique<SmtpSink>();
    ASSERT_TRUE(sink->isRunning()) << qPrintable(sink->error());
    SmtpSession session(sink->hostAndPort(), TestTimeoutSeconds);
    session.open();
    EXPECT_EQ(session.send(Sender, Recipient, "Subject: 1\r\n\r\n", "1\r\n").outcome, Outcome::Accepted);
    sink.reset();
    const SendResult result = session.send(Sender, Recipient, "Subject: 2\r\n\r\n", "2\r\n");
    // The server is gone after the first send, so the second send fails with Failed and not
    // Refused.
    EXPECT_EQ(result.outcome, Outcome::Failed) << result;
}

// The sink stops answering after two messages. The third send ends with the session's 2-second
// time-out and stores nothing.
TEST_F(MailTest, ServerThatStopsAnsweringTimesOut)
{
    SmtpSink::Options options;
    options.hangAfter = 2;
    SmtpSink sink(options);
    ASSERT_TRUE(sink.isRunning()) << qPrintable(sink.error());
    MailMessage message = newMessage();
    message.mainText = QStringLiteral("Tere!");
    message.prepare();
    SmtpSession session(sink.hostAndPort(), 2);
    session.open();
    EXPECT_EQ(session.send(message, QString(), QStringLiteral("r1@klient.ee")).outcome, Outcome::Accepted);
    EXPECT_EQ(session.send(message, QString(), QStringLiteral("r2@klient.ee")).outcome, Outcome::Accepted);
    const SendResult third = session.send(message, QString(), QStringLiteral("r3@klient.ee"));
    EXPECT_EQ(third.outcome, Outcome::Failed) << third;
    EXPECT_TRUE(
        third.text.startsWith(QStringLiteral("SMTP server '%1' ei vastanud 2 sekundi jooksul").arg(sink.hostAndPort())))
        << third;
    // Only the two answered messages reached the sink.
    EXPECT_EQ(sink.messageCount(), 2);
}

TEST_F(MailTest, CancelStopsTheSendInProgressAndEveryLaterOne)
{
    SmtpSink::Options options;
    // With hangAfter 0 the sink stops answering from the first message, so the send below blocks
    // until it is cancelled.
    options.hangAfter = 0;
    SmtpSink sink(options);
    ASSERT_TRUE(sink.isRunning()) << qPrintable(sink.error());
    // The time-out is only a safety net: were the cancel not heard, the send would end with it.
    SmtpSession session(sink.hostAndPort(), TestTimeoutSeconds);
    session.open();
    SendResult inProgress;
    // The send runs on its own thread because it blocks. inProgress is written there and read only
    // after join, which orders the write before the read.
    std::thread worker([&] { inProgress = session.send(Sender, Recipient, "Subject: x\r\n\r\n", "x\r\n"); });
    // Cancelling only after the sink reports that it hangs ensures the cancel hits a send that is
    // already in progress.
    const bool hanging = sink.waitUntilHanging();
    session.requestCancel();
    worker.join();
    // Asserted only after join: a std::thread destroyed while still joinable terminates the
    // program.
    ASSERT_TRUE(hanging);
    EXPECT_EQ(inProgress.outcome, Outcome::Failed) << inProgress;
    EXPECT_EQ(inProgress.text, QStringLiteral("Katkestatud"));
    // After requestCancel, later sends fail at once with the same text and reach no server.
    const SendResult later = session.send(Sender, Recipient, "Subject: y\r\n\r\n", "y\r\n");
    EXPECT_EQ(later.outcome, Outcome::Failed) << later;
    EXPECT_EQ(later.text, QStringLiteral("Katkestatud"));
    EXPECT_EQ(sink.messageCount(), 0);
}

// "localhost:port" and an address padded with blanks both open, so blanks around the server are
// ignored.
TEST_F(MailTest, ServerFormsConnectWhereTheySay)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << qPrintable(sink.error());
    for (const QString &server :
         {QStringLiteral("localhost:%1").arg(sink.port()), QStringLiteral(" 127.0.0.1:%1 ").arg(sink.port())}) {
        SmtpSession session(server, TestTimeoutSeconds);
        EXPECT_NO_THROW(session.open()) << qPrintable(server);
        EXPECT_TRUE(session.isOpen()) << qPrintable(server);
    }
    // Where nothing listens, libcurl's words say which address and port were tried.
    const int port = closedPort();
    ASSERT_GT(port, 0);
    // A bracketed IPv6 address with a port, and a host with no port, whose connection error names
    // port 25.
    const std::pair<QString, QString> tried[] = {
        {QStringLiteral("[::1]:%1").arg(port), QStringLiteral("port %1").arg(port)},
        {QStringLiteral("127.0.0.1"), QStringLiteral("port 25")},
    };
    for (const auto &[server, says] : tried) {
        try {
            SmtpSession(server, TestTimeoutSeconds).open();
        } catch (const MailError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Ühendus SMTP serveriga '%1' ebaõnnestus: ").arg(server)))
                << qPrintable(e.message());
            EXPECT_TRUE(e.message().contains(says)) << qPrintable(e.message());
        }
    }
}
