/*
 * Completes the mass e-mail window for direct SMTP sending. There are two tabbed sources, a main
 * body and an alternative, each either typed text or a file name, plus a two-column attachment
 * grid. SendMessages packs the sender, server, timeout, recipients and message into a job and
 * starts an SmtpMassSender owned by the dialog. Its accepted, refused and finished signals are
 * routed to lineSent, lineRefused and runEnded.
 */
#include "TdlgMassEMailSMTP.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/Translate.h"
#include "offers/SmtpMassSender.h"
#include "ui/TEditBtn.h"

namespace {

QString tr8(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

} // namespace

// The base gets 2 columns so the grid shows the InLine column. The server name is trimmed once
// here.
TdlgMassEMailSMTP::TdlgMassEMailSMTP(const MassEMailInputs &inputs, const QString &senderName,
                                     const QString &senderAddress, const QString &server, QWidget *parent)
    : TdlgMassEMail(inputs, 2, parent)
    , m_body(new QPlainTextEdit())
    , m_alternative(new QPlainTextEdit())
    , m_contentFile(new TEditBtn())
    , m_alternativeFile(new TEditBtn())
    , m_senderName(senderName)
    , m_senderAddress(senderAddress)
    , m_server(server.trimmed())
    , m_sender(new offers::SmtpMassSender(this))
{
    setObjectName(QStringLiteral("dlgMassEMailSMTP"));
    auto *contents = new QTabWidget();
    // Builds one content tab with a text page and a file page. The browse dialog starts from the
    // current file name, or *.* when it is empty, and a cancelled choice keeps the old name.
    auto page = [&](const char *title, QPlainTextEdit *memo, const char *memoName, TEditBtn *file,
                    const char *fileName) {
        auto *sub = new QTabWidget();
        memo->setObjectName(QString::fromLatin1(memoName));
        sub->addTab(memo, tr8("Tekstina"));
        auto *filePage = new QWidget();
        auto *form = new QFormLayout(filePage);
        file->setObjectName(QString::fromLatin1(fileName));
        form->addRow(tr8("Failinimi:"), file);
        sub->addTab(filePage, tr8("Loe failist"));
        contents->addTab(sub, tr8(title));
        connect(file, &TEditBtn::OnBtnClick, this, [this, file] {
            const QString chosen = QFileDialog::getOpenFileName(
                this, tr8("Faili valik"), file->text().isEmpty() ? QStringLiteral("*.*") : file->text());
            if (!chosen.isEmpty())
                file->setText(chosen);
        });
    };
    page("Kirja sisu", m_body, "memMsgBody", m_contentFile, "edContentFileName");
    page("Alternatiivne sisu", m_alternative, "memAlternativeBody", m_alternativeFile, "edAlternativeContentFileName");
    m_body->setPlainText(inputs.body);
    contentLayout()->addWidget(contents, 1);

    connect(m_sender, &offers::SmtpMassSender::accepted, this, [this](int id) { lineSent(id); });
    connect(m_sender, &offers::SmtpMassSender::refused, this,
            [this](int id, const QString &why) { lineRefused(id, why); });
    // The finished signal's flag is dropped; only its error text reaches runEnded.
    connect(m_sender, &offers::SmtpMassSender::finished, this, [this](const QString &error, bool) { runEnded(error); });
}

// Cancels any run and waits for the sender before the dialog's members go away.
TdlgMassEMailSMTP::~TdlgMassEMailSMTP()
{
    m_sender->cancel();
    m_sender->wait();
}

void TdlgMassEMailSMTP::SendMessages(const QList<offers::MailRecipient> &recipients)
{
    offers::SmtpMassSender::Job job;
    job.server = m_server;
    job.timeoutSeconds = m_timeout;
    job.recipients = recipients;
    offers::MailMessage &m = job.message;
    m.fromName = m_senderName;
    m.fromAddress = m_senderAddress;
    m.subject = SubjectEdit()->text();
    m.contentFile = m_contentFile->text().trimmed();
    m.alternativeFile = m_alternativeFile->text().trimmed();
    // A content file name, when given, replaces the typed text; the same holds for the
    // alternative.
    if (m.contentFile.isEmpty())
        m.mainText = m_body->toPlainText();
    if (m.alternativeFile.isEmpty())
        m.alternativeText = m_alternative->toPlainText();
    m.attachments = Attachments();
    m_sender->start(std::move(job));
}

QString TdlgMassEMailSMTP::bodyText() const
{
    return m_body->toPlainText();
}

void TdlgMassEMailSMTP::cancelRun()
{
    m_sender->cancel();
}
