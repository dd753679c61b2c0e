#pragma once

#include <functional>

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

#include "offers/MassMailList.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

namespace data {
class DataSet;
class UserInterface;
} // namespace data

// What a mass e-mail dialog is given: the recipients (one row per offer line), the subject and text
// to start from, and how the lines that were sent to get confirmed.
struct MassEMailInputs
{
    data::UserInterface *ui = nullptr;
    data::DataSet *recipients = nullptr;
    offers::MassMailList::Fields fields;
    QString subject;
    QString body;
    std::function<int(const QList<int> &lineIds)> confirm;
};

// The mass e-mail dialog: the subject and the files, "&Saada" counting the recipients and asking
// before it sends, the progress while it sends, and afterwards the question whether to confirm the
// lines that the messages reached. The variants say how a message goes out.
class TdlgMassEMail : public QDialog
{
    Q_OBJECT

public:
    TdlgMassEMail(const MassEMailInputs &inputs, int attachColumns, QWidget *parent = nullptr);
    ~TdlgMassEMail() override;

    QLineEdit *SubjectEdit() const { return m_subject; }
    QTableWidget *AttachGrid() const { return m_attachments; }
    QPushButton *bSend() const { return m_send; }
    QPushButton *bClose() const { return m_close; }
    QPushButton *bCancel() const { return m_cancel; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *lblSentItems() const { return m_sentItems; }
    QTabWidget *pages() const { return m_pages; }

    // "&Saada": counts, asks, and starts sending.
    void Send();
    bool isSending() const { return m_sending; }
    // After at least one message went out: the subject and text as they were sent.
    bool sentAny() const { return m_sentAny; }
    QString subject() const { return m_sentSubject; }
    QString body() const { return m_sentBody; }
    // The lines sent to in this dialog's runs (accepted by the server or handed to the mail program).
    const QSet<int> &sentLines() const { return m_sentLines; }

    // The files: added at the end (one empty row always follows), removed by row.
    void AddFiles(const QStringList &paths);
    void RemoveFile(int row);
    QStringList Attachments() const;

    void reject() override;

protected:
    // Sends to the recipients; reports through lineSent/lineRefused/showProgress and ends with runEnded.
    virtual void SendMessages(const QList<offers::MailRecipient> &recipients) = 0;
    virtual QString bodyText() const = 0;
    virtual void cancelRun() {}
    // Whether the closing question is asked also when nothing went out (the mail program's way).
    virtual bool asksAlways() const { return false; }
    QVBoxLayout *contentLayout() const { return m_content; }
    data::UserInterface *ui() const { return m_in.ui; }

    void lineSent(int lineId);
    void lineRefused(int lineId, const QString &reason);
    void showProgress(int done);
    void runEnded(const QString &error);

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateButtons();
    void chooseFiles();
    void openFile();

    MassEMailInputs m_in;
    QTabWidget *m_pages;
    QVBoxLayout *m_content;
    QLineEdit *m_subject;
    QTableWidget *m_attachments;
    QPushButton *m_send;
    QPushButton *m_close;
    QPushButton *m_cancel;
    QProgressBar *m_progress;
    QLabel *m_sentItems;
    bool m_sending = false;
    bool m_sentAny = false;
    QString m_sentSubject;
    QString m_sentBody;
    QSet<int> m_sentLines;
    QList<int> m_runSent;
    QList<QPair<offers::MailRecipient, QString>> m_runRefused;
    QList<offers::MailRecipient> m_runRecipients;
    int m_total = 0;
};
