// The offers window on the offers' database: the offer with its lines, the lines' filter and
// commands, and the send dialog as it stands while sending.

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTableWidget>

#include "OffersFixture.h"
#include "SmtpSink.h"
#include "data/DataSet.h"
#include "offers/TdlgLisaKlientPakkumisele.h"
#include "offers/TdlgMassEMailSMTP.h"
#include "offers/TfMassPakkumised.h"
#include "ui/TDBGrid.h"
#include "ui/THDBNavigator.h"

namespace {

// With VELKORA1_SCREENSHOTS naming a folder, the window is saved there as a picture to look at.
void keepPicture(QWidget &w, const char *name)
{
    // The variable is read on every call, so pictures are kept only in runs where it is set; an
    // unset or empty value makes the function do nothing.
    const QString folder = qEnvironmentVariable("VELKORA1_SCREENSHOTS");
    if (!folder.isEmpty())
        w.grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
}

} // namespace

TEST_F(OffersFixture, TheOffersWindowShowsTheOfferWithItsLinesAndFiltersThem)
{
    // Offer 1 of agent 1 gets three lines: client 1 confirmed with person 1, client 2 unconfirmed,
    // and client 7 unconfirmed with person 2.
    offer(1, 1);
    line(11, 1, 1, QStringLiteral("Y"), 1);
    line(12, 1, 2);
    line(13, 1, 7, QStringLiteral("N"), 2);
    TfMassPakkumised window(WindowContext{module.get(), &ui});
    window.resize(1000, 720);
    window.show();
    window.ShowOffer(1);
    // The test moves to the second page before reading the grid, and processEvents lets the show
    // and the page change be handled before the checks.
    window.APageControl1()->setCurrentIndex(1);
    QApplication::processEvents();
    data::DataSet &lines = *window.module()->taPakkumKontaktid();
    EXPECT_EQ(lines.recordCount(), 3);
    // Captions, not column names, in the lines' grid.
    QStringList headers;
    // The header is walked in visual order, and each position is mapped to its logical column, so
    // the list follows what the user sees and leaves hidden columns out.
    const QHeaderView *header = window.DetailidDBGrid()->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        if (const int c = header->logicalIndex(visual); !header->isSectionHidden(c))
            headers << window.DetailidDBGrid()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("KliendiKood"), QStringLiteral("KliendiNimi"),
                                    QStringLiteral("Kontaktisik"), QStringLiteral("Kinnitatud")}));
    EXPECT_EQ(window.HDBNavigator1()->button(THDBNavigator::Insert)->text(), QStringLiteral("Lis&a rida"));
    keepPicture(window, "offers-window.png");

    // Filter index 1 leaves 2 of the 3 lines, matching the two lines saved with 'N', and index 0
    // brings all three back.
    window.cbKliendidKinnitatudFilter()->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(lines.recordCount(), 2);
    window.cbKliendidKinnitatudFilter()->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_EQ(lines.recordCount(), 3);

    // "Kinnita kõik" through its button.
    window.findChild<QPushButton *>(QStringLiteral("bKinnitaRead"))->click();
    // All three lines of group 1 are now 'Y', including the one already confirmed; the offer row
    // itself has group 0, so it is not in this count.
    EXPECT_EQ(count(QStringLiteral("select count(*) from KONTAKT where KONTAKTIDGRUPP = 1 and KONTAKTTOIMUS = 'Y'")),
              3);

    // The send dialog, as it looks with the offer's text in it.
    offers->OpenRecipients();
    MassEMailInputs in;
    in.ui = &ui;
    in.recipients = offers->qPakkumEMailid();
    in.subject = QStringLiteral("Kevadpakkumine õäöüšž");
    in.body = QStringLiteral("Tere!\n\nKontoritarvete kevadpakkumine: -15% kõigilt paberitoodetelt.");
    TdlgMassEMailSMTP dialog(in, QStringLiteral("Jüri Šõmer"), QStringLiteral("juri@example.ee"), QString(), &window);
    dialog.AddFiles({QStringLiteral("/tmp/Hinnakiri õäöü.pdf")});
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.Attachments(), QStringList{QStringLiteral("/tmp/Hinnakiri õäöü.pdf")});
    keepPicture(dialog, "send-dialog.png");
    // After the only file is removed, Attachments is empty, yet the test expects the grid to still
    // report one row.
    dialog.RemoveFile(0);
    EXPECT_TRUE(dialog.Attachments().isEmpty());
    EXPECT_EQ(dialog.AttachGrid()->rowCount(), 1);
}

TEST_F(OffersFixture, SendingIsRefusedAtLevelOneAndWithoutTheAgentsAddress)
{
    // The offer belongs to agent 3, who has no e-mail address in the fixture, and has one line for
    // client 1.
    offer(1, 3);
    line(11, 1, 1);
    {
        // At level 1 the send command is refused first. The inner scope destroys this window
        // before connect() replaces the module whose raw pointer the window holds.
        session.Level = 1;
        session.AgentCode = 3;
        connect();
        TfMassPakkumised window(WindowContext{module.get(), &ui});
        window.ShowOffer(1);
        // Each message is scripted before its trigger, and TearDown fails the test unless every
        // scripted message was seen.
        ui.expectMessage(QStringLiteral("Antud toimingu jaoks kasutajanivoo liiga madal !"),
                         QStringLiteral("Masspakkumise saatmine e-mailiga"));
        window.findChild<QAction *>(QStringLiteral("miSaadaOtse"))->trigger();
    }
    session.Level = 2;
    session.AgentCode = 1;
    connect();
    TfMassPakkumised window(WindowContext{module.get(), &ui});
    window.ShowOffer(1);
    // Another agent's offer at level 2.
    ui.expectMessage(QStringLiteral("Agendil lubatud muuta vaid oma pakkumisi !"), QStringLiteral("Masspakkumised"));
    window.findChild<QAction *>(QStringLiteral("miSaadaOtse"))->trigger();
    // The agent's own offer, but no address to send from.
    session.AgentCode = 3;
    ui.expectMessage(QStringLiteral("Viga: Agendi 'Agent Nr 3' e-maili aadress väärtustamata !"),
                     QStringLiteral("Masspakkumised"));
    window.findChild<QAction *>(QStringLiteral("miSaadaOtse"))->trigger();
    // The test expects the action to be left checked after the refused send.
    EXPECT_TRUE(window.findChild<QAction *>(QStringLiteral("miSaadaOtse"))->isChecked());
}

TEST_F(OffersFixture, TheSendDialogStaysResponsiveWhileTheServerIsSilentAndClosesOnlyAfterTheRun)
{
    // The test is skipped when the SMTP sink can't run here, and the sink's reason is printed.
    if (!SmtpSink::available())
        GTEST_SKIP() << SmtpSink::unavailableReason().toStdString();
    SmtpSink::Options options;
    // The sink goes silent after its first message, so of the two recipients one is sent and the
    // run stalls on the second, as "Saadetud 1/2" below shows.
    options.hangAfter = 1;
    SmtpSink sink(options);
    offer(1, 1);
    line(11, 1, 1);
    line(12, 1, 2);
    offers->LocateOffer(1);
    offers->OpenRecipients();
    MassEMailInputs in;
    in.ui = &ui;
    in.recipients = offers->qPakkumEMailid();
    in.subject = QStringLiteral("Kevadpakkumine");
    in.body = QStringLiteral("Tere!");
    // The confirm callback gets the IDs of the lines that were sent, and only those lines are
    // confirmed, which is why the final count is 1.
    in.confirm = [this](const QList<int> &ids) { return offers->ConfirmSentLines(ids); };
    TdlgMassEMailSMTP dialog(in, QStringLiteral("Jüri Šõmer"), QStringLiteral("juri@example.ee"), sink.hostAndPort());
    // The short timeout lets the stalled run end with an error well within the 30-second wait
    // below.
    dialog.setTimeout(3);
    dialog.show();
    const QString caption = QStringLiteral("Masspakkumise saatmine e-mailiga");
    // The clients of both lines, 1 and 2, qualify, giving 2 of 2 in the list, and answering Yes
    // starts the sending.
    ui.expectQuestion(QStringLiteral("Sobivaid kliente 2 (kokku pakkumise nimekirjas 2)\nKas jätkame ?"), caption,
                      data::UserInterface::Answer::Yes);
    dialog.Send();
    ASSERT_TRUE(sink.waitUntilHanging());
    QElapsedTimer t;
    t.start();
    // About 300 ms of event processing while the server is silent shows that the dialog keeps
    // handling events mid-run.
    while (t.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Mid-run: the window answers, shows how far it got, and neither closes nor starts again.
    EXPECT_TRUE(dialog.isSending());
    EXPECT_EQ(dialog.lblSentItems()->text(), QStringLiteral("Saadetud 1/2"));
    EXPECT_FALSE(dialog.bSend()->isEnabled());
    EXPECT_TRUE(dialog.bCancel()->isEnabled());
    keepPicture(dialog, "send-dialog-sending.png");
    // Neither reject nor a second Send may end or restart a run in progress, so the dialog must
    // stay visible.
    dialog.reject();
    dialog.Send();
    EXPECT_TRUE(dialog.isVisible());
    QString error;
    // The error text is captured rather than matched, and the test only requires that it is not
    // empty.
    ui.expectMessageText(caption, &error);
    ui.expectQuestion(QStringLiteral("Saadetud 1/2\n\nKinnitame ära ?"), caption, data::UserInterface::Answer::Yes);
    // The loop waits for the run to end, up to 30 s from the timer's start, and processes events
    // so the dialog can finish.
    while (dialog.isSending() && t.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(dialog.isSending());
    EXPECT_FALSE(error.isEmpty());
    // Only the one line that was sent and then confirmed is 'Y'; the other line stays as it was
    // saved.
    EXPECT_EQ(count(QStringLiteral("select count(*) from KONTAKT where KONTAKTIDGRUPP = 1 and KONTAKTTOIMUS = 'Y'")),
              1);
}

TEST(AddClientsDialog, ShowsTheRememberedChoicesAndWritesThemBackOnlyOnOk)
{
    // The dialog takes these variables by reference, shows them when it opens and, as the checks
    // below show, writes them back only on accept.
    int choice = 2;
    bool active = true, email = false, massOffers = true;
    {
        TdlgLisaKlientPakkumisele dialog(choice, active, email, massOffers);
        EXPECT_EQ(dialog.Valik()->checkedId(), 2);
        EXPECT_TRUE(dialog.cbAktiivsed()->isChecked());
        EXPECT_FALSE(dialog.cbEMail()->isChecked());
        dialog.Valik()->button(3)->setChecked(true);
        dialog.cbEMail()->setChecked(true);
        // Rejecting drops the changes, so choice stays 2 and email stays false.
        dialog.reject();
    }
    EXPECT_EQ(choice, 2);
    EXPECT_FALSE(email);
    {
        TdlgLisaKlientPakkumisele dialog(choice, active, email, massOffers);
        dialog.Valik()->button(3)->setChecked(true);
        dialog.cbEMail()->setChecked(true);
        dialog.cbMassPakkumised()->setChecked(false);
        dialog.accept();
    }
    EXPECT_EQ(choice, 3);
    EXPECT_TRUE(email);
    EXPECT_FALSE(massOffers);
    // A remembered choice that the list does not have leaves the first.
    choice = 7;
    TdlgLisaKlientPakkumisele dialog(choice, active, email, massOffers);
    EXPECT_EQ(dialog.Valik()->checkedId(), 0);
}
