// Sending an offer by e-mail through the dialogs: to a real SMTP server on loopback, and to a
// recording mail program; what reaches whom, what is said, and which lines end up confirmed.

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QButtonGroup>
#include <QAbstractButton>
#include <QLabel>
#include <QTcpServer>
#include <QTest>

#include "OffersFixture.h"
#include "SmtpSink.h"
#include "data/DataSet.h"
#include "offers/MapiError.h"
#include "offers/RecordingMailProgram.h"
#include "offers/TdlgMassEMailMAPI.h"
#include "offers/TdlgMassEMailSMTP.h"

namespace {

// Captions that the expected questions and messages must carry. The SMTP dialog uses the first and
// the MAPI dialog the second, and a message under the wrong caption does not match.
const QString Smtp = QStringLiteral("Masspakkumise saatmine e-mailiga");
const QString Mapi = QStringLiteral("Masspakkumise saatmine e-mailiga (MAPI)");
using Answer = data::UserInterface::Answer;

// Reads a header from a message as the sink records it: "headers" is an array of [name, value]
// pairs. The name is compared case-insensitively and the first match wins, and a missing header
// gives an empty string.
QString header(const QJsonObject &message, const QString &name)
{
    for (const QJsonValue &h : message.value(QStringLiteral("headers")).toArray())
        if (h.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return h.toArray().at(1).toString();
    return QString();
}

// Collects the envelope recipients ("rcpt_tos") of every message into one sorted list, so the
// checks don't depend on send order. A client mailed twice shows up twice in the list.
QStringList recipients(const QList<QJsonObject> &messages)
{
    QStringList list;
    for (const QJsonObject &m : messages)
        for (const QJsonValue &r : m.value(QStringLiteral("rcpt_tos")).toArray())
            list << r.toString();
    list.sort();
    return list;
}

// Every test starts with offer 1 of agent 1 opened in the offers module. The lines are added per
// test with line() before the dialog is built.
class MassMailFixture : public OffersFixture
{
protected:
    void SetUp() override
    {
        OffersFixture::SetUp();
        offer(1, 1);
        openOn(1);
    }
    // Must be called after the test's lines exist, because it reopens the recipient query and
    // hands that dataset to the dialog. The confirm callback sends the ids the dialog reports as
    // sent to ConfirmSentLines.
    MassEMailInputs inputs()
    {
        offers->OpenRecipients();
        MassEMailInputs in;
        in.ui = &ui;
        in.recipients = offers->qPakkumEMailid();
        in.subject = QStringLiteral("Kevadpakkumine");
        in.body = QStringLiteral("Tere!\nMeie pakkumine.");
        in.confirm = [this](const QList<int> &ids) { return offers->ConfirmSentLines(ids); };
        return in;
    }
    // Presses "&Saada" and waits for the run to end, the window kept alive meanwhile.
    static void sendAndWait(TdlgMassEMail &dialog)
    {
        // Send() only starts the run. The loop pumps events in 20 ms slices so socket and timer
        // work can proceed, and gives up after 60 seconds.
        dialog.Send();
        QElapsedTimer t;
        t.start();
        while (dialog.isSending() && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // A run still going at the deadline is a fatal failure, which returns from this helper.
        ASSERT_FALSE(dialog.isSending()) << "the run did not end";
    }
    // Client codes of offer 1's confirmed lines ('Y'), in code order, read through the module's
    // own transaction.
    QList<int> confirmedClients()
    {
        QList<int> list;
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(QStringLiteral(
            "select KLIKOOD from KONTAKT where KONTAKTIDGRUPP = 1 and KONTAKTTOIMUS = 'Y' order by KLIKOOD"));
        q.exec();
        while (q.next())
            list << q.value(0).toInt();
        return list;
    }
    // Marks the test skipped, with the sink's reason, when no loopback SMTP sink can be run.
    void skipWithoutSink()
    {
        if (!SmtpSink::available())
            GTEST_SKIP() << SmtpSink::unavailableReason().toStdString();
    }
};

} // namespace

// Two of the three lines have an address, so the first question counts 2 of 3. Both mails go out
// (2/2), and answering Yes confirms clients 1 and 2, leaving client 3's line unconfirmed.
TEST_F(MassMailFixture, ABasicRunMailsTheLinesWithAnAddressAndConfirmsExactlyThose)
{
    skipWithoutSink();
    SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    // The fifth argument puts a contact person on the line. That person's own address and name are
    // then used in place of the client's.
    line(11, 1, 1, QStringLiteral("N"), 1); // Mari Maasikas, her own address
    line(12, 1, 2);                         // Põld & Žürii OÜ
    line(13, 1, 3);                         // no address at all
    TdlgMassEMailSMTP dialog(inputs(), QStringLiteral("Jüri Šõmer"), QStringLiteral("juri@example.ee"),
                             sink.hostAndPort());
    ui.expectQuestion(QStringLiteral("Sobivaid kliente 2 (kokku pakkumise nimekirjas 3)\nKas jätkame ?"), Smtp,
                      Answer::Yes);
    ui.expectQuestion(QStringLiteral("Saadetud 2/2\n\nKinnitame ära ?"), Smtp, Answer::Yes);
    sendAndWait(dialog);
    // Only the size check catches a shortfall, because fewer than two messages may come back.
    const QList<QJsonObject> messages = sink.waitForMessages(2);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(recipients(messages),
              (QStringList{QStringLiteral("klient2@example.ee"), QStringLiteral("mari@example.ee")}));
    QStringList to;
    // Every message must carry the same sender and subject. The To headers are gathered and sorted
    // so the order of sending doesn't matter.
    for (const QJsonObject &m : messages) {
        to << header(m, QStringLiteral("To"));
        EXPECT_EQ(header(m, QStringLiteral("From")), QStringLiteral("Jüri Šõmer <juri@example.ee>"));
        EXPECT_EQ(header(m, QStringLiteral("Subject")), QStringLiteral("Kevadpakkumine"));
    }
    to.sort();
    EXPECT_EQ(to, (QStringList{QStringLiteral("Mari Maasikas <mari@example.ee>"),
                               QStringLiteral("Põld & Žürii OÜ <klient2@example.ee>")}));
    EXPECT_EQ(confirmedClients(), (QList<int>{1, 2}));
    EXPECT_EQ(dialog.lblSentItems()->text(), QStringLiteral("Saadetud 2/2"));
    EXPECT_TRUE(dialog.sentAny());
}

// A person with no address of their own falls back to the client's address but keeps their own
// name in To. A line with no person uses the client's name. An address of blanks counts as none,
// so 2 of 3 qualify.
TEST_F(MassMailFixture, APersonWithoutAnAddressGetsTheClientsAddressAndBlanksAreNoAddress)
{
    skipWithoutSink();
    SmtpSink sink;
    line(11, 1, 7, QStringLiteral("N"), 2); // Peeter Paju has no address of his own
    line(12, 1, 9);                         // no person: the client's name
    line(13, 1, 4);                         // an address of blanks only
    TdlgMassEMailSMTP dialog(inputs(), QStringLiteral("Jüri Šõmer"), QStringLiteral("juri@example.ee"),
                             sink.hostAndPort());
    ui.expectQuestion(QStringLiteral("Sobivaid kliente 2 (kokku pakkumise nimekirjas 3)\nKas jätkame ?"), Smtp,
                      Answer::Yes);
    // Answering No leaves every line unconfirmed even though both mails went out.
    ui.expectQuestion(QStringLiteral("Saadetud 2/2\n\nKinnitame ära ?"), Smtp, Answer::No);
    sendAndWait(dialog);
    QStringList to;
    for (const QJsonObject &m : sink.waitForMessages(2))
        to << header(m, QStringLiteral("To"));
    to.sort();
    EXPECT_EQ(to, (QStringList{QStringLiteral("Klient 9 <klient9@example.ee>"),
                               QStringLiteral("Peeter Paju <klient7@example.ee>")}));
    // No: nothing confirmed.
    EXPECT_TRUE(confirmedClients().isEmpty());
}

TEST_F(MassMailFixture, ARefusedRecipientIsSkippedAndListedAndNobodyIsMailedTwice)
{
    skipWithoutSink();
    SmtpSink::Options options;
    // The sink refuses this one recipient. The dialog reports it in a single message and goes on
    // with the rest, so 9 of 10 are sent and confirmed.
    options.refuseRecipients << QStringLiteral("c104@example.ee");
    SmtpSink sink(options);
    run(QStringLiteral(
        "update KLIENTK set KLIEMAIL = 'c' || KLIKOOD || '@example.ee' where KLIKOOD between 100 and 109"));
    for (int c = 100; c < 110; ++c)
        line(1000 + c, 1, c);
    TdlgMassEMailSMTP dialog(inputs(), QStringLiteral("Jüri Šõmer"), QStringLiteral("juri@example.ee"),
                             sink.hostAndPort());
    ui.expectQuestion(QStringLiteral("Sobivaid kliente 10 (kokku pakkumise nimekirjas 10)\nKas jätkame ?"), Smtp,
                      Answer::Yes);
    QString refused;
    // Captures the text of the next message under this caption instead of matching it, so its
    // prefix and the refused address can be checked afterwards.
    ui.expectMessageText(Smtp, &refused);
    ui.expectQuestion(QStringLiteral("Saadetud 9/10\n\nKinnitame ära ?"), Smtp, Answer::Yes);
    sendAndWait(dialog);
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Tagasi lükatud: 1"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("c104@example.ee"))) << refused.toStdString();
    EXPECT_EQ(sink.waitForMessages(9).size(), 9);
    EXPECT_EQ(confirmedClients(), (QList<int>{100, 101, 102, 103, 105, 106, 107, 108, 109}));

    // Again: the nine are not mailed twice; only the refused one is tried, and refused again.
    offers->OpenRecipients();
    // Rerunning the same dialog first asks whether already-sent lines should be mailed again. No
    // leaves only client 104's unconfirmed line, so the count question reports 1 suitable and 9
    // already sent. No confirm question is expected because nothing goes out.
    ui.expectQuestion(QStringLiteral("Saada uuesti ka saadetud ridadele ?"), Smtp, Answer::No);
    ui.expectQuestion(
        QStringLiteral("Sobivaid kliente 1 (kokku pakkumise nimekirjas 10)\nJuba saadetud: 9\nKas jätkame ?"), Smtp,
        Answer::Yes);
    ui.expectMessageText(Smtp, &refused);
    sendAndWait(dialog);
    // The short wait gives any late delivery a chance to reach the sink before the count proves
    // nothing new arrived.
    QTest::qWait(200);
    EXPECT_EQ(sink.messageCount(), 9);
}

TEST_F(MassMailFixture, ADeadServerEndsTheRunWithAMessageAndConfirmsOnlyWhatWentOut)
{
    skipWithoutSink();
    line(11, 1, 1);
    line(12, 1, 2);
    // A port where nobody listens.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nobody = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    // The unreachable port and an empty server string are both tried. Each must end with a
    // message, send nothing and ask no confirm question.
    for (const QString &server : {nobody, QString()}) {
        TdlgMassEMailSMTP dialog(inputs(), QStringLiteral("Jüri Šõmer"), QStringLiteral("juri@example.ee"), server);
        ui.expectQuestion(QStringLiteral("Sobivaid kliente 2 (kokku pakkumise nimekirjas 2)\nKas jätkame ?"), Smtp,
                          Answer::Yes);
        QString error;
        ui.expectMessageText(Smtp, &error);
        sendAndWait(dialog);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(dialog.sentAny());
    }
    EXPECT_TRUE(confirmedClients().isEmpty());

    // A server that stops answering in the middle of the third message.
    SmtpSink::Options options;
    // The sink accepts two messages and then stops answering. setTimeout(2) keeps the wait for the
    // third short, so the run ends with an error and the tally 2/4.
    options.hangAfter = 2;
    SmtpSink sink(options);
    // Lines for clients 7 and 9 bring the run to four qualifying lines.
    line(13, 1, 7);
    line(14, 1, 9);
    TdlgMassEMailSMTP dialog(inputs(), QStringLiteral("Jüri Šõmer"), QStringLiteral("juri@example.ee"),
                             sink.hostAndPort());
    dialog.setTimeout(2);
    ui.expectQuestion(QStringLiteral("Sobivaid kliente 4 (kokku pakkumise nimekirjas 4)\nKas jätkame ?"), Smtp,
                      Answer::Yes);
    QString error;
    ui.expectMessageText(Smtp, &error);
    ui.expectQuestion(QStringLiteral("Saadetud 2/4\n\nKinnitame ära ?"), Smtp, Answer::Yes);
    sendAndWait(dialog);
    EXPECT_FALSE(error.isEmpty());
    // Yes confirms only the two lines that were delivered.
    EXPECT_EQ(confirmedClients(), (QList<int>{1, 2}));
}

TEST_F(MassMailFixture, AClientWhoHasSinceOptedOutAndABadAddressGetNothingAndTheCountSaysSo)
{
    skipWithoutSink();
    SmtpSink sink;
    line(11, 1, 1);
    line(12, 1, 2);
    line(13, 1, 8, QStringLiteral("N"), 3); // Ants Ära declines offers
    line(14, 1, 9);
    run(QStringLiteral("update KLIENTK set KLIMPAKKUMOK = 'N' where KLIKOOD = 2"));
    run(QStringLiteral("update KLIENTK set KLIEMAIL = 'a@x.ee; b@x.ee' where KLIKOOD = 9"));
    TdlgMassEMailSMTP dialog(inputs(), QStringLiteral("Jüri Šõmer"), QStringLiteral("juri@example.ee"),
                             sink.hostAndPort());
    ui.expectQuestion(QStringLiteral("Sobivaid kliente 1 (kokku pakkumise nimekirjas 4)\nEi soovi masspakkumisi: 2\n"
                                     "Vigane e-maili aadress: 1\nKas jätkame ?"),
                      Smtp, Answer::Yes);
    ui.expectQuestion(QStringLiteral("Saadetud 1/1\n\nKinnitame ära ?"), Smtp, Answer::Yes);
    sendAndWait(dialog);
    EXPECT_EQ(recipients(sink.waitForMessages(1)), QStringList{QStringLiteral("klient1@example.ee")});
    EXPECT_EQ(confirmedClients(), QList<int>{1});
    // Puts client 9's address back to its usual value.
    run(QStringLiteral("update KLIENTK set KLIEMAIL = 'klient9@example.ee' where KLIKOOD = 9"));
}

TEST_F(MassMailFixture, TheMailProgramGetsBlindCopiesInBatchesAndAFailedBatchConfirmsOnlyTheOnesBefore)
{
    // Gives the 250 clients 100..349 addresses and unconfirmed lines on offer 1 directly in SQL.
    run(QStringLiteral(
        "update KLIENTK set KLIEMAIL = 'c' || KLIKOOD || '@example.ee' where KLIKOOD between 100 and 349"));
    run(QStringLiteral(
        "insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTTOIMUS, KONTAKTIDGRUPP) "
        "select 1, KLIKOOD, current_date, 5, 'N', 1 from KLIENTK where KLIKOOD between 100 and 349"));
    {
        // Records each message the dialog hands it instead of sending it. Its scope ends before
        // the second run so that run starts with fresh counts.
        offers::RecordingMailProgram program;
        TdlgMassEMailMAPI dialog(inputs(), QStringLiteral("SMTP"));
        dialog.setMailProgram(&program);
        dialog.rgrShowDialog()->button(0)->setChecked(true);
        ui.expectQuestion(QStringLiteral("Sobivaid kliente 250 (kokku pakkumise nimekirjas 250)\nKas jätkame ?"), Mapi,
                          Answer::Yes);
        ui.expectQuestion(QStringLiteral("Saadetud 250/250\n\nKinnitame ära ?"), Mapi, Answer::No);
        sendAndWait(dialog);
        // The 250 recipients go out as blind copies in batches of 100: 100, 100 and 50, with the
        // To list empty.
        ASSERT_EQ(program.messages.size(), 3);
        EXPECT_EQ(program.messages.at(0).bcc.size(), 100);
        EXPECT_EQ(program.messages.at(1).bcc.size(), 100);
        EXPECT_EQ(program.messages.at(2).bcc.size(), 50);
        EXPECT_TRUE(program.messages.at(0).to.isEmpty());
    }
    offers::RecordingMailProgram program;
    // The second call fails after the first batch of 100 went out. The error is shown, the tally
    // reads 100/250, and Yes confirms only clients 100..199.
    program.FailOnCall(2, offers::MapiError::Failure);
    TdlgMassEMailMAPI dialog(inputs(), QStringLiteral("SMTP"));
    dialog.setMailProgram(&program);
    dialog.rgrShowDialog()->button(0)->setChecked(true);
    ui.expectQuestion(QStringLiteral("Sobivaid kliente 250 (kokku pakkumise nimekirjas 250)\nKas jätkame ?"), Mapi,
                      Answer::Yes);
    ui.expectMessage(QStringLiteral("MAPI Error: FAILURE"), Mapi);
    ui.expectQuestion(QStringLiteral("Saadetud 100/250\n\nKinnitame ära ?"), Mapi, Answer::Yes);
    sendAndWait(dialog);
    const QList<int> confirmed = confirmedClients();
    ASSERT_EQ(confirmed.size(), 100);
    EXPECT_EQ(confirmed.first(), 100);
    EXPECT_EQ(confirmed.last(), 199);
}
