#pragma once

#include <memory>

#include "TdlgMassEMail.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace offers {
class MailProgram;
}

// The mass e-mail handed to the user's own mail program: one message per recipient, or up to a
// number of recipients at a time as blind copies, with or without the program's compose window.
class TdlgMassEMailMAPI : public TdlgMassEMail
{
    Q_OBJECT

public:
    TdlgMassEMailMAPI(const MassEMailInputs &inputs, const QString &messageType, QWidget *parent = nullptr);
    ~TdlgMassEMailMAPI() override;

    QPlainTextEdit *memMsgBody() const { return m_body; }
    QButtonGroup *rgrSendHow() const { return m_how; }
    QLineEdit *edMaxRecipCount() const { return m_max; }
    QButtonGroup *rgrShowDialog() const { return m_show; }
    QComboBox *cbToType() const { return m_type; }
    // The mail program the messages go to (the desktop's by default; tests give a recording one).
    void setMailProgram(offers::MailProgram *program) { m_program = program; }

protected:
    void SendMessages(const QList<offers::MailRecipient> &recipients) override;
    QString bodyText() const override;
    bool asksAlways() const override { return true; }

private:
    QPlainTextEdit *m_body;
    QButtonGroup *m_how;
    QLineEdit *m_max;
    QButtonGroup *m_show;
    QComboBox *m_type;
    std::unique_ptr<offers::MailProgram> m_desktop;
    offers::MailProgram *m_program = nullptr;
};
