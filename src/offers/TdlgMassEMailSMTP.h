#pragma once

#include "TdlgMassEMail.h"

class QPlainTextEdit;
class TEditBtn;

namespace offers {
class SmtpMassSender;
}

// The mass e-mail sent straight to the SMTP server: one message per recipient over one connection,
// composed here (a text or a content file, its plain alternative, the attached files), with the
// offer's agent as the sender. Sending runs beside the window, which stays responsive.
class TdlgMassEMailSMTP : public TdlgMassEMail
{
    Q_OBJECT

public:
    TdlgMassEMailSMTP(const MassEMailInputs &inputs, const QString &senderName, const QString &senderAddress,
                      const QString &server, QWidget *parent = nullptr);
    ~TdlgMassEMailSMTP() override;

    QPlainTextEdit *memMsgBody() const { return m_body; }
    QPlainTextEdit *memAlternativeBody() const { return m_alternative; }
    TEditBtn *edContentFileName() const { return m_contentFile; }
    TEditBtn *edAlternativeContentFileName() const { return m_alternativeFile; }
    // Seconds to wait for the server before the run ends with a message.
    void setTimeout(int seconds) { m_timeout = seconds; }

protected:
    void SendMessages(const QList<offers::MailRecipient> &recipients) override;
    QString bodyText() const override;
    void cancelRun() override;

private:
    QPlainTextEdit *m_body;
    QPlainTextEdit *m_alternative;
    TEditBtn *m_contentFile;
    TEditBtn *m_alternativeFile;
    QString m_senderName;
    QString m_senderAddress;
    QString m_server;
    int m_timeout = 30;
    offers::SmtpMassSender *m_sender;
};
