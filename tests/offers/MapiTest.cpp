/*
 * Tests the mail-sending layer in four parts: how MapiError turns codes into names and messages,
 * how THSimpleMapi collects a message and hands it to a MailProgram, how XdgMailProgram turns a
 * message into xdg-email arguments and exit statuses into MapiError codes, and how the mailto: URL
 * is built. THSimpleMapi holds a reference to the program it sends through. RecordingMailProgram
 * keeps every message it is given so tests can inspect it, and can be told to throw on one chosen
 * call. The XdgEmail fixture puts a temporary directory at the front of PATH and writes a fake
 * xdg-email script there that records its arguments, so each test sees exactly what would have
 * been run. Many tests check that a refusal happens before any process starts by confirming that
 * the argument file was never written.
 */
#include <chrono>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <utility>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "offers/MailProgram.h"
#include "offers/MapiError.h"
#include "offers/RecordingMailProgram.h"
#include "offers/THSimpleMapi.h"
#include "offers/XdgMailProgram.h"

using offers::MailProgramMessage;
using offers::MapiError;
using offers::RecordingMailProgram;
using offers::THSimpleMapi;
using offers::XdgMailProgram;
using Entry = MailProgramMessage::Entry;

namespace offers {

// Lives in namespace offers so gtest finds it by argument-dependent lookup; failed comparisons of
// Entry lists then print each address and name instead of raw bytes.
void PrintTo(const MailProgramMessage::Entry &entry, std::ostream *os)
{
    *os << '{' << entry.address.toStdString() << ", " << entry.name.toStdString() << '}';
}

} // namespace offers

namespace {

// The MapiError `action` throws; a failure of the test when it throws nothing.
MapiError thrownBy(const std::function<void()> &action)
{
    // Only MapiError is caught, so any other exception passes on to gtest and fails the test
    // there.
    try {
        action();
    } catch (const MapiError &error) {
        return error;
    }
    // Reached only when the action returned normally. MapiError(0) gives the caller a value to
    // keep checking, and its code matches none of the codes the tests expect, so the follow-up
    // comparisons fail too.
    ADD_FAILURE() << "no MapiError was thrown";
    return MapiError(0);
}

} // namespace

// ---- The error names --------------------------------------------------------------------------------

TEST(MapiErrorNames, NamedCodesShowTheirNames)
{
    // Spot-checks codes that have names. Names are upper-case words with underscores.
    EXPECT_EQ(MapiError::Name(1), QStringLiteral("USER_ABORT"));
    EXPECT_EQ(MapiError::Name(2), QStringLiteral("FAILURE"));
    EXPECT_EQ(MapiError::Name(10), QStringLiteral("TOO_MANY_RECIPIENTS"));
    EXPECT_EQ(MapiError::Name(11), QStringLiteral("ATTACHMENT_NOT_FOUND"));
    EXPECT_EQ(MapiError::Name(15), QStringLiteral("BAD_RECIPTYPE"));
    EXPECT_EQ(MapiError::Name(24), QStringLiteral("INVALID_EDITFIELDS"));
    EXPECT_EQ(MapiError::Name(25), QStringLiteral("INVALID_RECIPS"));
    EXPECT_EQ(MapiError::Name(26), QStringLiteral("NOT_SUPPORTED"));
}

TEST(MapiErrorNames, CodesWithoutANameShowTheirNumber)
{
    // A code with no name falls back to its decimal text. This holds for zero, for negative codes,
    // and for 7, which lies inside the named range.
    EXPECT_EQ(MapiError::Name(7), QStringLiteral("7"));
    EXPECT_EQ(MapiError::Name(27), QStringLiteral("27"));
    EXPECT_EQ(MapiError::Name(0), QStringLiteral("0"));
    EXPECT_EQ(MapiError::Name(-1), QStringLiteral("-1"));
}

TEST(MapiErrorNames, EveryCodeFromOneToTwentySixButSevenHasAWordForAName)
{
    // Walks every code from 1 to 26. A name counts as a word when it is longer than three
    // characters and starts with a letter, which rules out the decimal fallback; "26", for
    // example, fails both tests. SCOPED_TRACE adds the code to any failure message.
    for (int code = 1; code <= 26; ++code) {
        SCOPED_TRACE(code);
        const QString name = MapiError::Name(code);
        if (code == 7)
            EXPECT_EQ(name, QStringLiteral("7"));
        else
            EXPECT_TRUE(name.size() > 3 && name.at(0).isLetter()) << name.toStdString();
    }
}

TEST(MapiErrorNames, MessageIsTheNameAfterMapiError)
{
    const MapiError error(10);
    EXPECT_EQ(error.code(), 10);
    // The message is "MAPI Error: " followed by the name, and what() returns the same text as a C
    // string.
    EXPECT_EQ(error.message(), QStringLiteral("MAPI Error: TOO_MANY_RECIPIENTS"));
    EXPECT_STREQ(error.what(), "MAPI Error: TOO_MANY_RECIPIENTS");
    EXPECT_EQ(MapiError(7).message(), QStringLiteral("MAPI Error: 7"));
}

TEST(MapiErrorNames, DetailFollowsTheName)
{
    // A detail is added after the name with ": " between them. detail() returns only that text.
    const MapiError error(MapiError::Failure, QStringLiteral("e-mailiprogrammi ei leitud (xdg-email)"));
    EXPECT_EQ(error.message(), QStringLiteral("MAPI Error: FAILURE: e-mailiprogrammi ei leitud (xdg-email)"));
    EXPECT_EQ(QString::fromStdString(error.what()), error.message());
    EXPECT_EQ(error.detail(), QStringLiteral("e-mailiprogrammi ei leitud (xdg-email)"));
}

TEST(MapiErrorNames, IsCaughtAsARuntimeError)
{
    // MapiError derives from std::runtime_error, so code that catches the standard type still gets
    // the formatted message. The return inside the catch keeps the test from reaching FAIL.
    try {
        throw MapiError(MapiError::UserAbort);
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "MAPI Error: USER_ABORT");
        return;
    }
    FAIL() << "not a std::runtime_error";
}

// ---- The message put together ------------------------------------------------------------------------

TEST(SimpleMapi, StartsAsAnEmptyEmailWithAllFlagsOn)
{
    // A new THSimpleMapi has address type SMTP and all three flags on, with no content.
    RecordingMailProgram program;
    const THSimpleMapi mapi(program);
    EXPECT_EQ(mapi.AddressType(), QStringLiteral("SMTP"));
    EXPECT_TRUE(mapi.ShowDialog());
    EXPECT_TRUE(mapi.LogonUI());
    EXPECT_TRUE(mapi.NewSession());
    EXPECT_EQ(mapi.recipientCount(), 0);
    EXPECT_EQ(mapi.blindCopyCount(), 0);
    EXPECT_TRUE(mapi.Attachments().isEmpty());
    EXPECT_TRUE(mapi.Subject().isEmpty());
    EXPECT_TRUE(mapi.Body().isEmpty());
}

TEST(SimpleMapi, RecipientsAreSortedAndEachEntryKeptOnce)
{
    RecordingMailProgram program;
    THSimpleMapi mapi(program);
    // Six adds leave four entries. The exact repeat is dropped. The upper-case address with the
    // same name is also dropped, so addresses compare without regard to case and the first
    // spelling is kept. The same address with a different name is kept. With no name the entry
    // ends in "=".
    mapi.AddRecipient(QStringLiteral("tiit@firma.ee"), QStringLiteral("Tiit"));
    mapi.AddRecipient(QStringLiteral("ants@firma.ee"), QStringLiteral("Ants"));
    mapi.AddRecipient(QStringLiteral("tiit@firma.ee"), QStringLiteral("Tiit"));
    mapi.AddRecipient(QStringLiteral("TIIT@firma.ee"), QStringLiteral("Tiit"));
    mapi.AddRecipient(QStringLiteral("tiit@firma.ee"), QStringLiteral("Tiit Tamm"));
    mapi.AddRecipient(QStringLiteral("mari@firma.ee"));
    EXPECT_EQ(mapi.Recipients(),
              (QStringList{QStringLiteral("ants@firma.ee=Ants"), QStringLiteral("mari@firma.ee="),
                           QStringLiteral("tiit@firma.ee=Tiit"), QStringLiteral("tiit@firma.ee=Tiit Tamm")}));
    EXPECT_EQ(mapi.recipientCount(), 4);
    EXPECT_EQ(mapi.blindCopyCount(), 0);
}

TEST(SimpleMapi, BlindCopiesAreSortedAndEachEntryKeptOnce)
{
    RecordingMailProgram program;
    THSimpleMapi mapi(program);
    // The third add differs from the first in the case of both address and name and is still
    // dropped, so names also compare without regard to case here. Sorting puts alfa before zeta.
    mapi.AddBlindCopy(QStringLiteral("zeta@firma.ee"), QStringLiteral("Z"));
    mapi.AddBlindCopy(QStringLiteral("alfa@firma.ee"), QStringLiteral("A"));
    mapi.AddBlindCopy(QStringLiteral("Zeta@Firma.ee"), QStringLiteral("z"));
    EXPECT_EQ(mapi.BlindCopies(), (QStringList{QStringLiteral("alfa@firma.ee=A"), QStringLiteral("zeta@firma.ee=Z")}));
    EXPECT_EQ(mapi.blindCopyCount(), 2);
    EXPECT_EQ(mapi.recipientCount(), 0);
}

TEST(SimpleMapi, AttachmentsAreSortedAndTheSamePathKeptOnce)
{
    RecordingMailProgram program;
    THSimpleMapi mapi(program);
    // Paths compare with case: b.pdf and B.pdf are both kept and only the exact repeat is dropped.
    // The order A, B, b matches code-point order, where upper-case letters come before lower-case.
    mapi.AddAttachment(QStringLiteral("/tmp/pakkumised/b.pdf"));
    mapi.AddAttachment(QStringLiteral("/tmp/pakkumised/A.pdf"));
    mapi.AddAttachment(QStringLiteral("/tmp/pakkumised/b.pdf"));
    mapi.AddAttachment(QStringLiteral("/tmp/pakkumised/B.pdf"));
    EXPECT_EQ(mapi.Attachments(),
              (QStringList{QStringLiteral("/tmp/pakkumised/A.pdf"), QStringLiteral("/tmp/pakkumised/B.pdf"),
                           QStringLiteral("/tmp/pakkumised/b.pdf")}));
}

TEST(SimpleMapi, EmptyAddressesAndPathsArePassedOver)
{
    RecordingMailProgram program;
    THSimpleMapi mapi(program);
    // An empty address or path is ignored even when a name comes with it, so every count stays
    // zero.
    mapi.AddRecipient(QString(), QStringLiteral("Aadressita Klient"));
    mapi.AddBlindCopy(QString(), QStringLiteral("Aadressita Klient"));
    mapi.AddAttachment(QString());
    EXPECT_EQ(mapi.recipientCount(), 0);
    EXPECT_EQ(mapi.blindCopyCount(), 0);
    EXPECT_TRUE(mapi.Attachments().isEmpty());
}

TEST(SimpleMapi, ResetEmptiesTheMessageButKeepsAddressTypeAndFlags)
{
    RecordingMailProgram program;
    THSimpleMapi mapi(program);
    // The type and flags are set to non-default values so the test can show that Reset leaves them
    // alone.
    mapi.SetAddressType(QStringLiteral("FAX"));
    mapi.SetShowDialog(false);
    mapi.SetLogonUI(false);
    mapi.SetNewSession(false);
    mapi.SetSubject(QStringLiteral("Pakkumine"));
    mapi.SetBody(QStringLiteral("Tere"));
    mapi.AddRecipient(QStringLiteral("5551234"), QStringLiteral("Ants"));
    mapi.AddBlindCopy(QStringLiteral("5554321"), QStringLiteral("Mari"));
    mapi.AddAttachment(QStringLiteral("/tmp/a.pdf"));

    // Reset clears the subject, body, both address lists and the attachments.
    mapi.Reset();

    EXPECT_EQ(mapi.recipientCount(), 0);
    EXPECT_EQ(mapi.blindCopyCount(), 0);
    EXPECT_TRUE(mapi.Attachments().isEmpty());
    EXPECT_TRUE(mapi.Subject().isEmpty());
    EXPECT_TRUE(mapi.Body().isEmpty());
    EXPECT_EQ(mapi.AddressType(), QStringLiteral("FAX"));
    EXPECT_FALSE(mapi.ShowDialog());
    EXPECT_FALSE(mapi.LogonUI());
    EXPECT_FALSE(mapi.NewSession());
}

TEST(SimpleMapi, ClearingOneListLeavesTheOther)
{
    RecordingMailProgram program;
    THSimpleMapi mapi(program);
    // Each clear affects only its own list. A recipient cleared and then added again counts once.
    mapi.AddRecipient(QStringLiteral("a@firma.ee"));
    mapi.AddBlindCopy(QStringLiteral("b@firma.ee"));
    mapi.ClearRecipients();
    EXPECT_EQ(mapi.recipientCount(), 0);
    EXPECT_EQ(mapi.blindCopyCount(), 1);
    mapi.AddRecipient(QStringLiteral("a@firma.ee"));
    mapi.ClearBlindCopies();
    EXPECT_EQ(mapi.recipientCount(), 1);
    EXPECT_EQ(mapi.blindCopyCount(), 0);
}

TEST(SimpleMapi, SendHandsOverRecipientsThenBlindCopiesInSortedOrder)
{
    RecordingMailProgram program;
    THSimpleMapi mapi(program);
    mapi.SetSubject(QStringLiteral("Pakkumine nr 7"));
    mapi.SetBody(QStringLiteral("Tere!\r\nPakkumine on lisatud."));
    mapi.AddRecipient(QStringLiteral("viljar@firma.ee"), QStringLiteral("Viljar"));
    mapi.AddRecipient(QStringLiteral("aino@firma.ee"), QStringLiteral("Aino"));
    mapi.AddBlindCopy(QStringLiteral("myyk@velkora.ee"), QStringLiteral("Müük"));
    mapi.AddBlindCopy(QStringLiteral("arhiiv@velkora.ee"), QStringLiteral("Arhiiv"));
    mapi.AddAttachment(QStringLiteral("/tmp/z.pdf"));
    mapi.AddAttachment(QStringLiteral("/tmp/a.pdf"));
    mapi.SetShowDialog(false);

    // Send builds one MailProgramMessage and passes it to the program. Recipients and blind copies
    // go as Entry lists in sorted order, attachments are sorted, and the type and flags are
    // copied. The body's CRLF is passed on unchanged at this layer.
    mapi.Send();

    ASSERT_EQ(program.messages.size(), 1);
    const MailProgramMessage &m = program.messages.front();
    EXPECT_EQ(m.to, (QList<Entry>{{QStringLiteral("aino@firma.ee"), QStringLiteral("Aino")},
                                  {QStringLiteral("viljar@firma.ee"), QStringLiteral("Viljar")}}));
    EXPECT_EQ(m.bcc, (QList<Entry>{{QStringLiteral("arhiiv@velkora.ee"), QStringLiteral("Arhiiv")},
                                   {QStringLiteral("myyk@velkora.ee"), QStringLiteral("Müük")}}));
    EXPECT_EQ(m.subject, QStringLiteral("Pakkumine nr 7"));
    EXPECT_EQ(m.body, QStringLiteral("Tere!\r\nPakkumine on lisatud."));
    EXPECT_EQ(m.attachments, (QStringList{QStringLiteral("/tmp/a.pdf"), QStringLiteral("/tmp/z.pdf")}));
    EXPECT_EQ(m.addressType, QStringLiteral("SMTP"));
    // With type SMTP, QualifiedAddress returns the bare address.
    EXPECT_EQ(m.QualifiedAddress(m.to.front()), QStringLiteral("aino@firma.ee"));
    EXPECT_FALSE(m.showDialog);
    EXPECT_TRUE(m.logonUI);
    EXPECT_TRUE(m.newSession);
}

TEST(SimpleMapi, EmptySubjectAndBodyAreAbsent)
{
    RecordingMailProgram program;
    THSimpleMapi mapi(program);
    mapi.AddRecipient(QStringLiteral("aino@firma.ee"));
    // Subject and body are optional in the message. An empty string becomes no value rather than
    // an empty value.
    mapi.Send();
    ASSERT_EQ(program.messages.size(), 1);
    EXPECT_FALSE(program.messages.front().subject.has_value());
    EXPECT_FALSE(program.messages.front().body.has_value());
}

TEST(SimpleMapi, AnotherAddressTypeTravelsWithTheMessage)
{
    RecordingMailProgram program;
    THSimpleMapi mapi(program);
    mapi.SetAddressType(QStringLiteral("FAX"));
    mapi.AddRecipient(QStringLiteral("5551234"), QStringLiteral("Kontor"));
    mapi.Send();
    ASSERT_EQ(program.messages.size(), 1);
    const MailProgramMessage &m = program.messages.front();
    EXPECT_EQ(m.addressType, QStringLiteral("FAX"));
    ASSERT_EQ(m.to.size(), 1);
    EXPECT_EQ(m.to.front().address, QStringLiteral("5551234"));
    // For any other type, QualifiedAddress puts the type and a colon in front, as in
    // "FAX:5551234".
    EXPECT_EQ(m.QualifiedAddress(m.to.front()), QStringLiteral("FAX:5551234"));
}

TEST(SimpleMapi, FailureOfTheMailProgramOnCallNPassesThrough)
{
    RecordingMailProgram program;
    // Only the second send throws. The error reaches the caller unchanged. The failed call counts
    // toward calls() but adds nothing to messages, and later sends work again, which gives three
    // calls and two messages.
    program.FailOnCall(2, MapiError::UserAbort);
    THSimpleMapi mapi(program);
    mapi.AddRecipient(QStringLiteral("aino@firma.ee"));

    mapi.SetSubject(QStringLiteral("esimene"));
    mapi.Send();
    mapi.SetSubject(QStringLiteral("teine"));
    const MapiError error = thrownBy([&] { mapi.Send(); });
    EXPECT_EQ(error.code(), MapiError::UserAbort);
    EXPECT_EQ(error.message(), QStringLiteral("MAPI Error: USER_ABORT"));
    mapi.SetSubject(QStringLiteral("kolmas"));
    mapi.Send();

    EXPECT_EQ(program.calls(), 3);
    ASSERT_EQ(program.messages.size(), 2);
    EXPECT_EQ(program.messages.at(0).subject, QStringLiteral("esimene"));
    EXPECT_EQ(program.messages.at(1).subject, QStringLiteral("kolmas"));
}

TEST(SimpleMapi, RecordingProgramFailsWithTheCodeAndDetailItWasGiven)
{
    RecordingMailProgram program;
    program.FailOnCall(1, MapiError::TooManyRecipients, QStringLiteral("liiga palju"));
    // Calls the program directly with a default message. The detail appears after the name, the
    // failing call records nothing, and the next call succeeds.
    const MapiError error = thrownBy([&] { program.send(MailProgramMessage{}); });
    EXPECT_EQ(error.code(), MapiError::TooManyRecipients);
    EXPECT_EQ(error.message(), QStringLiteral("MAPI Error: TOO_MANY_RECIPIENTS: liiga palju"));
    EXPECT_TRUE(program.messages.isEmpty());
    program.send(MailProgramMessage{});
    EXPECT_EQ(program.messages.size(), 1);
}

// ---- xdg-email, through a stand-in on PATH ------------------------------------------------------------

class XdgEmail : public ::testing::Test
{
protected:
    // Both temporary directories must exist. PATH is saved and m_bin is put in front of it, so the
    // fake xdg-email is found before any installed one.
    void SetUp() override
    {
        ASSERT_TRUE(m_bin.isValid());
        ASSERT_TRUE(m_files.isValid());
        m_path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
    }

    // Restores the saved PATH. Tests that replace PATH outright depend on this.
    void TearDown() override { qputenv("PATH", m_path); }

    // An xdg-email that writes its arguments, each ended by a NUL so that a line break inside one
    // stays visible, and then runs `then` (by default: exits 0).
    void installFake(const QByteArray &then = "exit 0") const
    {
        QFile script(m_bin.filePath(QStringLiteral("xdg-email")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes each argument followed by a NUL into the argument file, then runs
        // `then`, whose exit status becomes the script's. The file is written before `then` runs,
        // so it exists even when `then` exits with an error or kills the shell; fakeStarted relies
        // on this.
        script.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + QFile::encodeName(argumentsFile()) + "'\n" + then + "\n");
        script.close();
        // The script needs owner execute permission before it can be started as a program.
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QString argumentsFile() const { return m_bin.filePath(QStringLiteral("arguments")); }
    // True once the script has run. A false result after a refused send shows the refusal came
    // before the process started.
    bool fakeStarted() const { return QFileInfo::exists(argumentsFile()); }

    QStringList recordedArguments() const
    {
        QFile file(argumentsFile());
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "the stand-in xdg-email was not started";
            return {};
        }
        // Every argument ends in a NUL. Removing the last one and splitting gives exactly the
        // arguments: "a\0b\0" becomes "a\0b", which becomes ["a", "b"]. With no arguments at all
        // the file is empty and the endsWith check fails.
        QByteArray data = file.readAll();
        EXPECT_TRUE(data.endsWith('\0'));
        data.chop(1);
        QStringList arguments;
        for (const QByteArray &argument : data.split('\0'))
            arguments += QString::fromUtf8(argument);
        return arguments;
    }

    QString attachment(const QString &relativePath) const
    {
        // Creates any parent directories the relative path names, which may contain spaces and
        // non-ASCII characters. Writes a short PDF header so the file exists when XdgMailProgram
        // checks for it.
        const QString path = m_files.filePath(relativePath);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        return path;
    }

    // The smallest message most tests need: one recipient with a name, and a subject.
    static MailProgramMessage message(const QString &to)
    {
        MailProgramMessage m;
        m.to = {{to, QStringLiteral("Klient")}};
        m.subject = QStringLiteral("Pakkumine");
        return m;
    }

    // Holds the fake script and its argument file.
    QTemporaryDir m_bin;
    // Holds attachment files, apart from the script directory.
    QTemporaryDir m_files;
    // PATH as it was before SetUp, as raw bytes, so TearDown can put it back exactly.
    QByteArray m_path;
};

TEST_F(XdgEmail, GetsEveryPartAsAnArgumentOfItsOwn)
{
    installFake();
    const QString file = attachment(QStringLiteral("Pakkumised õhtul/Hinnapakkumine nr 7 – Müük.pdf"));
    MailProgramMessage m;
    m.subject = QStringLiteral("Tere, õäöü & ?");
    m.body = QStringLiteral("Lugupeetud klient!\r\nPakkumine on lisatud.");
    m.to = {{QStringLiteral("aino@firma.ee"), QStringLiteral("Aino Mets")},
            {QStringLiteral("viljar@firma.ee"), QStringLiteral("Viljar")}};
    m.bcc = {{QStringLiteral("arhiiv@velkora.ee"), QStringLiteral("Arhiiv")},
             {QStringLiteral("juht@velkora.ee"), QStringLiteral("Juht")}};
    m.attachments = {file};

    XdgMailProgram().send(m);

    // Expected order: --utf8 first, then --subject and --body, one --bcc per blind copy, one
    // --attach per file, and the recipients last as bare arguments. Names are dropped and the
    // body's CRLF becomes LF. The comma, ampersand and question mark pass unchanged because each
    // value is its own argument.
    EXPECT_EQ(recordedArguments(),
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Tere, õäöü & ?"),
                           QStringLiteral("--body"), QStringLiteral("Lugupeetud klient!\nPakkumine on lisatud."),
                           QStringLiteral("--bcc"), QStringLiteral("arhiiv@velkora.ee"), QStringLiteral("--bcc"),
                           QStringLiteral("juht@velkora.ee"), QStringLiteral("--attach"), file,
                           QStringLiteral("aino@firma.ee"), QStringLiteral("viljar@firma.ee")}));
}

TEST_F(XdgEmail, EmptySubjectAndBodyAreNotGiven)
{
    installFake();
    MailProgramMessage m;
    // A subject set to an empty string is left out like an absent one, so only --utf8 and the
    // recipient remain.
    m.subject = QString();
    m.to = {{QStringLiteral("aino@firma.ee"), QString()}};
    XdgMailProgram().send(m);
    EXPECT_EQ(recordedArguments(), (QStringList{QStringLiteral("--utf8"), QStringLiteral("aino@firma.ee")}));
}

TEST_F(XdgEmail, ControlCharactersLeaveSubjectAndBody)
{
    installFake();
    MailProgramMessage m;
    m.subject = QStringLiteral("Pakkumine\r\nBcc: x@y.ee\x01");
    m.body = QStringLiteral("rida\x1b\r\n\tsisu") + QChar(u'\0') + QStringLiteral("lõpp\rveel");
    m.to = {{QStringLiteral("aino@firma.ee"), QString()}};
    XdgMailProgram().send(m);
    // In the subject, CRLF becomes one space and the trailing control character is removed. In the
    // body, ESC and NUL are removed, CRLF and a lone CR each become LF, and the tab is kept.
    EXPECT_EQ(recordedArguments(),
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"),
                           QStringLiteral("Pakkumine Bcc: x@y.ee"), QStringLiteral("--body"),
                           QStringLiteral("rida\n\tsisulõpp\nveel"), QStringLiteral("aino@firma.ee")}));
}

TEST_F(XdgEmail, AnotherAddressTypeIsWrittenInFrontOfTheAddress)
{
    installFake();
    MailProgramMessage m;
    m.addressType = QStringLiteral("FAX");
    m.to = {{QStringLiteral("5551234"), QStringLiteral("Kontor")}};
    m.bcc = {{QStringLiteral("5554321"), QString()}};
    XdgMailProgram().send(m);
    // For a non-SMTP type, every address gets the type and a colon in front, for blind copies as
    // well as recipients.
    EXPECT_EQ(recordedArguments(), (QStringList{QStringLiteral("--utf8"), QStringLiteral("--bcc"),
                                                QStringLiteral("FAX:5554321"), QStringLiteral("FAX:5551234")}));
}

TEST_F(XdgEmail, SmtpAddressTypeLeavesTheAddressBare)
{
    installFake();
    MailProgramMessage m = message(QStringLiteral("aino@firma.ee"));
    // Setting SMTP explicitly gives the same bare address as the default.
    m.addressType = QStringLiteral("SMTP");
    XdgMailProgram().send(m);
    EXPECT_EQ(recordedArguments().constLast(), QStringLiteral("aino@firma.ee"));
}

TEST_F(XdgEmail, SimpleMapiSendsThroughIt)
{
    installFake();
    XdgMailProgram program;
    THSimpleMapi mapi(program);
    mapi.SetSubject(QStringLiteral("Pakkumine"));
    mapi.AddRecipient(QStringLiteral("viljar@firma.ee"), QStringLiteral("Viljar"));
    mapi.AddRecipient(QStringLiteral("aino@firma.ee"), QStringLiteral("Aino"));
    mapi.AddBlindCopy(QStringLiteral("arhiiv@velkora.ee"), QStringLiteral("Arhiiv"));
    mapi.Send();
    // Runs the whole path: THSimpleMapi sorts the recipients, and XdgMailProgram puts them after
    // the options.
    EXPECT_EQ(recordedArguments(),
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Pakkumine"),
                           QStringLiteral("--bcc"), QStringLiteral("arhiiv@velkora.ee"),
                           QStringLiteral("aino@firma.ee"), QStringLiteral("viljar@firma.ee")}));
}

TEST_F(XdgEmail, AddressThatCouldBeAnOptionOrSeveralIsRefusedAndNothingStarts)
{
    installFake();
    const QStringList refused{
        QStringLiteral("-x@firma.ee"),
        QStringLiteral("--attach=/etc/passwd"),
        QStringLiteral("aino@firma.ee\r\n"),
        QStringLiteral("aino@firma.ee\r\nBcc: x@y.ee"),
        QStringLiteral("aino@firma.ee") + QChar(u'\0') + QStringLiteral("--attach"),
        QStringLiteral("aino@firma.ee viljar@firma.ee"),
        QStringLiteral("aino@firma.ee,viljar@firma.ee"),
        QStringLiteral("aino@firma.ee;viljar@firma.ee"),
        QStringLiteral("Aino <aino@firma.ee>"),
        QStringLiteral("mailto:aino@firma.ee"),
        QStringLiteral("aino@firma.ee?body=x"),
    };
    // Every address in the list is refused with InvalidRecips, both as a recipient and as a blind
    // copy. The list covers a leading dash, an embedded option, control characters and NUL, space,
    // comma or semicolon separators, the angle-bracket form, a mailto: prefix and a query part.
    // The argument file would remain after a single start, so a start on any earlier item also
    // fails every later check.
    for (const QString &address : refused) {
        SCOPED_TRACE(address.toStdString());
        const MapiError asRecipient = thrownBy([&] { XdgMailProgram().send(message(address)); });
        EXPECT_EQ(asRecipient.code(), MapiError::InvalidRecips);
        MailProgramMessage m = message(QStringLiteral("aino@firma.ee"));
        m.bcc = {{address, QString()}};
        const MapiError asBlindCopy = thrownBy([&] { XdgMailProgram().send(m); });
        EXPECT_EQ(asBlindCopy.code(), MapiError::InvalidRecips);
        EXPECT_FALSE(fakeStarted());
    }
}

TEST_F(XdgEmail, AddressTypeThatIsNotAWordIsRefused)
{
    installFake();
    MailProgramMessage m = message(QStringLiteral("5551234"));
    // An address type that is not a single word is refused with BadRecipType before anything
    // starts.
    m.addressType = QStringLiteral("--attach /etc/passwd");
    const MapiError error = thrownBy([&] { XdgMailProgram().send(m); });
    EXPECT_EQ(error.code(), MapiError::BadRecipType);
    EXPECT_FALSE(fakeStarted());
}

TEST_F(XdgEmail, MissingAttachmentIsFoundBeforeStarting)
{
    installFake();
    MailProgramMessage m = message(QStringLiteral("aino@firma.ee"));
    // Whether each attachment exists is checked before launch. A missing file gives
    // AttachmentNotFound with the path in the message.
    m.attachments = {m_files.filePath(QStringLiteral("puudub.pdf"))};
    const MapiError error = thrownBy([&] { XdgMailProgram().send(m); });
    EXPECT_EQ(error.code(), MapiError::AttachmentNotFound);
    EXPECT_TRUE(error.message().contains(QStringLiteral("puudub.pdf"))) << error.what();
    EXPECT_FALSE(fakeStarted());
}

TEST_F(XdgEmail, AttachmentNamedLikeAnOptionIsGivenWithItsWholePath)
{
    installFake();
    const QString file = attachment(QStringLiteral("-x.pdf"));
    const QString previous = QDir::currentPath();
    // Changes the working directory so that the relative name "-x.pdf" refers to the file just
    // created.
    ASSERT_TRUE(QDir::setCurrent(m_files.path()));
    MailProgramMessage m = message(QStringLiteral("aino@firma.ee"));
    m.attachments = {QStringLiteral("-x.pdf")};
    // The working directory is restored on both paths. On an exception it is restored first and
    // the exception is rethrown, so later tests do not run inside the temporary directory.
    try {
        XdgMailProgram().send(m);
    } catch (...) {
        QDir::setCurrent(previous);
        throw;
    }
    QDir::setCurrent(previous);
    const QStringList arguments = recordedArguments();
    const auto attach = arguments.indexOf(QStringLiteral("--attach"));
    ASSERT_GE(attach, 0);
    ASSERT_LT(attach + 1, arguments.size());
    // The relative name is passed as an absolute path, so it starts with '/' and cannot be read as
    // an option. Comparing QFileInfo values checks that both point to the same file.
    EXPECT_EQ(QFileInfo(arguments.at(attach + 1)), QFileInfo(file));
    EXPECT_TRUE(arguments.at(attach + 1).startsWith(QLatin1Char('/')));
}

TEST_F(XdgEmail, ExitCodeTwoIsAMissingAttachment)
{
    // No attachment is involved here, so AttachmentNotFound comes only from the exit status;
    // fakeStarted confirms the script ran.
    installFake("exit 2");
    const MapiError error = thrownBy([&] { XdgMailProgram().send(message(QStringLiteral("aino@firma.ee"))); });
    EXPECT_EQ(error.code(), MapiError::AttachmentNotFound);
    EXPECT_TRUE(fakeStarted());
}

TEST_F(XdgEmail, ExitCodeThreeSaysTheMailProgramWasNotFound)
{
    // Exit status 3 is reported as Failure with the detail about the mail program not being found,
    // and not as UserAbort.
    installFake("exit 3");
    const MapiError error = thrownBy([&] { XdgMailProgram().send(message(QStringLiteral("aino@firma.ee"))); });
    EXPECT_EQ(error.code(), MapiError::Failure);
    EXPECT_NE(error.code(), MapiError::UserAbort);
    EXPECT_TRUE(error.message().contains(QStringLiteral("e-mailiprogrammi ei leitud"))) << error.what();
}

TEST_F(XdgEmail, OtherExitCodesHaveTheirOwnErrors)
{
    // Pairs of exit status and expected code. 9 has no mapping of its own and falls back to
    // Failure.
    const std::pair<int, int> codes[] = {
        {1, MapiError::InvalidMessage},
        {4, MapiError::Failure},
        {5, MapiError::AttachmentOpenFailure},
        {9, MapiError::Failure},
    };
    for (const auto &[exitCode, mapiCode] : codes) {
        SCOPED_TRACE(exitCode);
        // Rewrites the script each time round, so each status is tested on its own.
        installFake("exit " + QByteArray::number(exitCode));
        const MapiError error = thrownBy([&] { XdgMailProgram().send(message(QStringLiteral("aino@firma.ee"))); });
        EXPECT_EQ(error.code(), mapiCode);
    }
}

TEST_F(XdgEmail, MissingProgramIsAFailureThatSaysSo)
{
    const QTemporaryDir emptyBin;
    ASSERT_TRUE(emptyBin.isValid());
    // PATH now holds only an empty directory, so no xdg-email can be found. TearDown restores it
    // afterwards.
    qputenv("PATH", QFile::encodeName(emptyBin.path()));
    const MapiError error = thrownBy([&] { XdgMailProgram().send(message(QStringLiteral("aino@firma.ee"))); });
    EXPECT_EQ(error.code(), MapiError::Failure);
    EXPECT_NE(error.code(), MapiError::UserAbort);
    EXPECT_EQ(error.message(), QStringLiteral("MAPI Error: FAILURE: e-mailiprogrammi ei leitud (xdg-email)"));
}

TEST_F(XdgEmail, MissingProgramGivenByPathIsAFailureThatSaysSo)
{
    // A program given by a path that does not exist is reported the same way as one missing from
    // PATH.
    const QString missing = m_bin.filePath(QStringLiteral("puuduv-xdg-email"));
    const MapiError error = thrownBy([&] { XdgMailProgram(missing).send(message(QStringLiteral("aino@firma.ee"))); });
    EXPECT_EQ(error.code(), MapiError::Failure);
    EXPECT_TRUE(error.message().contains(QStringLiteral("e-mailiprogrammi ei leitud"))) << error.what();
}

TEST_F(XdgEmail, ProgramThatCannotStartIsAFailureThatSaysSo)
{
    QFile script(m_bin.filePath(QStringLiteral("xdg-email")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The first line names an interpreter that does not exist, so the executable file cannot be
    // started. This is reported the same way as a missing program.
    script.write("#!/puuduv/tõlk\nexit 0\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const MapiError error = thrownBy([&] { XdgMailProgram().send(message(QStringLiteral("aino@firma.ee"))); });
    EXPECT_EQ(error.code(), MapiError::Failure);
    EXPECT_TRUE(error.message().contains(QStringLiteral("e-mailiprogrammi ei leitud"))) << error.what();
}

TEST_F(XdgEmail, ProgramGivenByPathIsUsed)
{
    installFake();
    const QTemporaryDir emptyBin;
    ASSERT_TRUE(emptyBin.isValid());
    // The fake is not on this PATH, so success shows that the explicit path given to the
    // constructor was used.
    qputenv("PATH", QFile::encodeName(emptyBin.path()) + ":/usr/bin:/bin");
    XdgMailProgram(m_bin.filePath(QStringLiteral("xdg-email"))).send(message(QStringLiteral("aino@firma.ee")));
    EXPECT_EQ(recordedArguments().constLast(), QStringLiteral("aino@firma.ee"));
}

TEST_F(XdgEmail, CrashIsAFailure)
{
    // The shell kills itself after writing its arguments. Ending by a signal is reported as
    // Failure.
    installFake("kill -KILL $$");
    const MapiError error = thrownBy([&] { XdgMailProgram().send(message(QStringLiteral("aino@firma.ee"))); });
    EXPECT_EQ(error.code(), MapiError::Failure);
    EXPECT_TRUE(fakeStarted());
}

TEST_F(XdgEmail, NoAnswerInTimeIsAFailure)
{
    // exec swaps the shell for sleep, so the process being waited on is the one that sleeps.
    installFake("exec sleep 30");
    QElapsedTimer clock;
    clock.start();
    const MapiError error = thrownBy([&] {
        // The second constructor argument is the wait limit. With 300 ms against a 30 s sleep, the
        // error must come from the limit, and the elapsed check shows that the wait ends well
        // before the sleep would.
        XdgMailProgram(QStringLiteral("xdg-email"), std::chrono::milliseconds(300))
            .send(message(QStringLiteral("aino@firma.ee")));
    });
    EXPECT_EQ(error.code(), MapiError::Failure);
    EXPECT_LT(clock.elapsed(), 10000);
}

// ---- The mailto: URL ----------------------------------------------------------------------------------

TEST(MailtoUrl, CarriesRecipientsSubjectBodyAndBlindCopies)
{
    MailProgramMessage m;
    m.to = {{QStringLiteral("aino@firma.ee"), QStringLiteral("Aino")},
            {QStringLiteral("viljar@firma.ee"), QStringLiteral("Viljar")}};
    m.bcc = {{QStringLiteral("arhiiv@velkora.ee"), QString()}, {QStringLiteral("juht@velkora.ee"), QString()}};
    m.subject = QStringLiteral("Tere, õäöü & ?");
    m.body = QStringLiteral("Rida üks\nRida kaks");

    // Recipients are joined with commas in the path. The query holds subject, body and bcc in that
    // order. Query values are percent-encoded, including comma, ampersand, question mark, space
    // and UTF-8 bytes. The body's LF becomes %0D%0A. Blind copies are joined with literal commas.
    // Names are left out.
    const QUrl url = XdgMailProgram::MailtoUrl(m);

    EXPECT_EQ(url.toEncoded(), QByteArray("mailto:aino@firma.ee,viljar@firma.ee"
                                          "?subject=Tere%2C%20%C3%B5%C3%A4%C3%B6%C3%BC%20%26%20%3F"
                                          "&body=Rida%20%C3%BCks%0D%0ARida%20kaks"
                                          "&bcc=arhiiv@velkora.ee,juht@velkora.ee"));
    EXPECT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("aino@firma.ee,viljar@firma.ee"));
    const QUrlQuery query(url);
    using Item = std::pair<QString, QString>;
    // Decoding the query gives back the original subject, and the body with CRLF, so a reader of
    // the URL sees the values unchanged.
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
              (QList<Item>{{QStringLiteral("subject"), QStringLiteral("Tere, õäöü & ?")},
                           {QStringLiteral("body"), QStringLiteral("Rida üks\r\nRida kaks")},
                           {QStringLiteral("bcc"), QStringLiteral("arhiiv@velkora.ee,juht@velkora.ee")}}));
}

TEST(MailtoUrl, TypedDelimitersCannotAddFields)
{
    MailProgramMessage m;
    m.to = {{QStringLiteral("aino@firma.ee"), QString()}};
    // The subject and body hold query and fragment delimiters and percent signs, to show that each
    // value stays one item.
    m.subject = QStringLiteral("a&bcc=x@y.ee?cc=z@y.ee#osa %41 100%");
    m.body = QStringLiteral("&to=x@y.ee&body=võlts#");

    const QUrl url = XdgMailProgram::MailtoUrl(m);

    // '#' is encoded, so no fragment appears.
    EXPECT_FALSE(url.hasFragment());
    const QUrlQuery query(url);
    using Item = std::pair<QString, QString>;
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
              (QList<Item>{{QStringLiteral("subject"), QStringLiteral("a&bcc=x@y.ee?cc=z@y.ee#osa %41 100%")},
                           {QStringLiteral("body"), QStringLiteral("&to=x@y.ee&body=võlts#")}}));
    // Every &, =, ?, # and @ inside a value is encoded. A percent sign becomes %25, so an existing
    // percent sequence is not decoded again.
    EXPECT_EQ(url.toEncoded(),
              QByteArray("mailto:aino@firma.ee?subject=a%26bcc%3Dx%40y.ee%3Fcc%3Dz%40y.ee%23osa%20%2541%20100%25"
                         "&body=%26to%3Dx%40y.ee%26body%3Dv%C3%B5lts%23"));
}

TEST(MailtoUrl, EveryLineBreakBecomesCrLf)
{
    MailProgramMessage m;
    m.body = QStringLiteral("üks\r\nkaks\rkolm\nneli");
    // CRLF, a lone CR and a lone LF all become CRLF. With no recipients the path is empty and the
    // URL starts "mailto:?".
    EXPECT_EQ(XdgMailProgram::MailtoUrl(m).toEncoded(),
              QByteArray("mailto:?body=%C3%BCks%0D%0Akaks%0D%0Akolm%0D%0Aneli"));
}

TEST(MailtoUrl, EmptyOrAbsentFieldsAreLeftOut)
{
    MailProgramMessage m;
    m.to = {{QStringLiteral("aino@firma.ee"), QString()}};
    m.subject = QString();
    // An empty subject and an absent body add nothing, so the URL has no '?'.
    EXPECT_EQ(XdgMailProgram::MailtoUrl(m).toEncoded(), QByteArray("mailto:aino@firma.ee"));
}

TEST(MailtoUrl, AddressesThatCouldSplitAreRefused)
{
    // Addresses with a comma, '?', a space or a line break could split into extra recipients or
    // query items. Each one is refused with InvalidRecips, both in the to list and in the bcc
    // list.
    for (const QString &address : {QStringLiteral("aino@firma.ee,x@y.ee"), QStringLiteral("aino@firma.ee?body=x"),
                                   QStringLiteral("a b@firma.ee"), QStringLiteral("aino@firma.ee\r\n")}) {
        SCOPED_TRACE(address.toStdString());
        MailProgramMessage m;
        m.to = {{address, QString()}};
        EXPECT_EQ(thrownBy([&] { XdgMailProgram::MailtoUrl(m); }).code(), MapiError::InvalidRecips);
        m.to = {};
        m.bcc = {{address, QString()}};
        EXPECT_EQ(thrownBy([&] { XdgMailProgram::MailtoUrl(m); }).code(), MapiError::InvalidRecips);
    }
}
