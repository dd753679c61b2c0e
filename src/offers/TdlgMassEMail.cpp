/*
 * Provides the shared mass e-mail window that subclasses complete with a body editor and a way to
 * send. Send reads the recipient rows, may ask whether to include lines already sent in this
 * dialog, and hands the chosen recipients to SendMessages. The subclass reports each line through
 * lineSent or lineRefused and finishes with runEnded, which may run before SendMessages returns or
 * later. While m_sending is true the send and close buttons are off, and reject, closing and
 * Escape do nothing.
 */
#include "TdlgMassEMail.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/DataSet.h"
#include "data/DatabaseErrorText.h"
#include "data/Translate.h"
#include "data/UserInterface.h"

namespace {

// Translates a UTF-8 literal, so texts with non-ASCII letters reach Translate intact.
QString tr8(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

} // namespace

// The subject editor and the grid are created without a parent and get one from the page's layout
// or from setParent. attachColumns is 1 for a file column only, or 2 to add the InLine column.
TdlgMassEMail::TdlgMassEMail(const MassEMailInputs &inputs, int attachColumns, QWidget *parent)
    : QDialog(parent)
    , m_in(inputs)
    , m_pages(new QTabWidget(this))
    , m_subject(new QLineEdit())
    , m_attachments(new QTableWidget(0, attachColumns))
    , m_send(new QPushButton(tr8("&Saada"), this))
    , m_close(new QPushButton(tr8("Sulge"), this))
    , m_cancel(new QPushButton(tr8("Katkesta"), this))
    , m_progress(new QProgressBar(this))
    , m_sentItems(new QLabel(this))
{
    setWindowTitle(tr8("Masspakkumise saatmine e-mailiga"));
    resize(720, 560);
    auto *layout = new QVBoxLayout(this);
    auto *page = new QWidget();
    page->setObjectName(QStringLiteral("tsTeade"));
    m_pages->addTab(page, tr8("Teate koostamine"));
    layout->addWidget(m_pages, 1);
    auto *pageLayout = new QVBoxLayout(page);
    auto *subjectRow = new QHBoxLayout();
    auto *subjectLabel = new QLabel(tr8("Pealkiri:"), page);
    subjectLabel->setBuddy(m_subject);
    subjectRow->addWidget(subjectLabel);
    m_subject->setObjectName(QStringLiteral("SubjectEdit"));
    // The subject goes back into the offer's topic, which holds 50 characters.
    m_subject->setMaxLength(50);
    m_subject->setText(inputs.subject.left(50));
    subjectRow->addWidget(m_subject, 1);
    pageLayout->addLayout(subjectRow);
    m_content = new QVBoxLayout();
    pageLayout->addLayout(m_content, 1);

    auto *filesRow = new QHBoxLayout();
    filesRow->addWidget(new QLabel(tr8("Failid:"), page));
    auto *add = new QPushButton(tr8("Lisa"), page);
    auto *remove = new QPushButton(tr8("Eemalda"), page);
    auto *open = new QPushButton(tr8("Ava"), page);
    add->setObjectName(QStringLiteral("bLisaFail"));
    remove->setObjectName(QStringLiteral("bEemaldaFail"));
    open->setObjectName(QStringLiteral("bAvaFail"));
    open->setToolTip(tr8("Ava aktiivne fail"));
    filesRow->addWidget(add);
    filesRow->addWidget(remove);
    filesRow->addWidget(open);
    filesRow->addStretch(1);
    pageLayout->addLayout(filesRow);
    m_attachments->setObjectName(QStringLiteral("AttachGrid"));
    m_attachments->setParent(page);
    QStringList headers = {tr8("FailiNimi")};
    if (attachColumns > 1)
        headers << tr8("InLine");
    m_attachments->setHorizontalHeaderLabels(headers);
    m_attachments->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_attachments->setMaximumHeight(120);
    // The grid starts with one empty row, which AddFiles fills first.
    m_attachments->setRowCount(1);
    m_attachments->setContextMenuPolicy(Qt::CustomContextMenu);
    pageLayout->addWidget(m_attachments);
    connect(add, &QPushButton::clicked, this, &TdlgMassEMail::chooseFiles);
    connect(remove, &QPushButton::clicked, this, [this] { RemoveFile(m_attachments->currentRow()); });
    connect(open, &QPushButton::clicked, this, &TdlgMassEMail::openFile);
    auto *popup = new QMenu(this);
    connect(popup->addAction(tr8("Lisa fail")), &QAction::triggered, this, &TdlgMassEMail::chooseFiles);
    connect(popup->addAction(tr8("Eemalda fail")), &QAction::triggered, this,
            [this] { RemoveFile(m_attachments->currentRow()); });
    connect(popup->addAction(tr8("Ava aktiivne fail")), &QAction::triggered, this, &TdlgMassEMail::openFile);
    // The grid reports the click in viewport coordinates, so the menu position is mapped from the
    // viewport, not from the grid.
    connect(m_attachments, &QWidget::customContextMenuRequested, popup,
            [this, popup](const QPoint &at) { popup->popup(m_attachments->viewport()->mapToGlobal(at)); });

    auto *bottom = new QHBoxLayout();
    m_send->setObjectName(QStringLiteral("bSaada"));
    m_close->setObjectName(QStringLiteral("bSulge"));
    m_cancel->setObjectName(QStringLiteral("bKatkesta"));
    m_send->setDefault(true);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_sentItems->setObjectName(QStringLiteral("lblSentItems"));
    m_sentItems->setText(QStringLiteral("0/0"));
    bottom->addWidget(m_send);
    bottom->addWidget(m_cancel);
    bottom->addWidget(m_close);
    bottom->addWidget(m_progress, 1);
    bottom->addWidget(m_sentItems);
    layout->addLayout(bottom);
    connect(m_send, &QPushButton::clicked, this, &TdlgMassEMail::Send);
    connect(m_close, &QPushButton::clicked, this, &TdlgMassEMail::reject);
    // Katkesta only asks the subclass to stop; m_sending stays set until runEnded.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_sending)
            cancelRun();
    });
    updateButtons();
}

TdlgMassEMail::~TdlgMassEMail() = default;

void TdlgMassEMail::updateButtons()
{
    m_send->setEnabled(!m_sending);
    m_close->setEnabled(!m_sending);
    m_cancel->setEnabled(m_sending);
}

void TdlgMassEMail::Send()
{
    if (m_sending || !m_in.recipients || !m_in.recipients->isActive())
        return;
    const QString caption = windowTitle();
    try {
        offers::MassMailList list;
        if (!list.read(*m_in.recipients, m_in.fields, m_sentLines))
            return;
        bool again = false;
        // The question comes only when including sent rows would add recipients. For example, with
        // 12 to send and 15 when sent rows are included, it is asked. Without a ui the sent rows
        // are left out.
        if (list.count(offers::MailRecipient::State::AlreadySent) > 0 &&
            list.toSend(true).size() > list.toSend(false).size())
            again = m_in.ui && m_in.ui->ask(tr8("Saada uuesti ka saadetud ridadele ?"), caption,
                                            data::UserInterface::Buttons::YesNo) == data::UserInterface::Answer::Yes;
        const QList<offers::MailRecipient> targets = list.toSend(again);
        if (targets.isEmpty()) {
            if (m_in.ui)
                m_in.ui->showMessage(tr8("Pole ühtegi sobivat klienti"), caption);
            return;
        }
        // Nothing is sent without a ui to ask, or unless the count text is answered Yes.
        if (!m_in.ui || m_in.ui->ask(list.countText(again) + QLatin1Char('\n') + tr8("Kas jätkame ?"), caption,
                                     data::UserInterface::Buttons::YesNo) != data::UserInterface::Answer::Yes)
            return;
        // Per-run state is reset before m_sending is set, because lineSent, lineRefused and
        // runEnded may be called from inside SendMessages.
        m_runSent.clear();
        m_runRefused.clear();
        m_runRecipients = targets;
        m_total = static_cast<int>(targets.size());
        m_sending = true;
        updateButtons();
        showProgress(0);
        SendMessages(targets);
    } catch (const std::exception &e) {
        if (m_sending)
            runEnded(data::ErrorText(e));
        else if (m_in.ui)
            m_in.ui->showMessage(data::ErrorText(e), caption);
    }
}

// m_runSent feeds this run's count and the lines offered for confirmation. m_sentLines lasts
// across runs and marks rows as already sent in the next Send.
void TdlgMassEMail::lineSent(int lineId)
{
    m_runSent << lineId;
    m_sentLines.insert(lineId);
    showProgress(static_cast<int>(m_runSent.size() + m_runRefused.size()));
}

void TdlgMassEMail::lineRefused(int lineId, const QString &reason)
{
    // The recipient is looked up by line id so the refusal report can show its code, name and
    // address. An id not in the run adds nothing but still updates the progress.
    for (const offers::MailRecipient &r : std::as_const(m_runRecipients))
        if (r.lineId == lineId)
            m_runRefused.append({r, reason});
    showProgress(static_cast<int>(m_runSent.size() + m_runRefused.size()));
}

void TdlgMassEMail::showProgress(int done)
{
    // The multiplication is done in 64 bits before dividing, so large counts cannot overflow. For
    // example, 7 done of 20 gives 35. A zero total shows 0.
    m_progress->setValue(m_total > 0 ? static_cast<int>(static_cast<qint64>(done) * 100 / m_total) : 0);
    // The label counts only sent lines, while the bar counts refused ones too.
    m_sentItems->setText(tr8("Saadetud %1/%2").arg(m_runSent.size()).arg(m_total));
}

// Ends a run in a fixed order: buttons back, final progress, the error, the refused list, the sent
// text remembered, and last the confirmation question.
void TdlgMassEMail::runEnded(const QString &error)
{
    m_sending = false;
    updateButtons();
    showProgress(static_cast<int>(m_runSent.size() + m_runRefused.size()));
    const QString caption = windowTitle();
    if (!error.isEmpty() && m_in.ui)
        m_in.ui->showMessage(error, caption);
    if (!m_runRefused.isEmpty() && m_in.ui) {
        QStringList rows;
        for (const auto &[r, reason] : std::as_const(m_runRefused))
            rows << QStringLiteral("%1 %2 <%3>: %4").arg(r.clientCode).arg(r.name, r.address, reason);
        // Lists at most 30 refused rows and adds a line of dots when there are more. The count
        // replaces %d after translation.
        m_in.ui->showMessage(
            tr8("Tagasi lükatud: %d").replace(QStringLiteral("%d"), QString::number(m_runRefused.size())) +
                QStringLiteral("\n\n") + rows.mid(0, 30).join(QLatin1Char('\n')) +
                (rows.size() > 30 ? QStringLiteral("\n...") : QString()),
            caption);
    }
    // Only a run that reached someone updates what subject() and body() return.
    if (!m_runSent.isEmpty()) {
        m_sentAny = true;
        m_sentSubject = m_subject->text();
        m_sentBody = bodyText();
    }
    // With nothing sent, the question is skipped unless the subclass always asks and no error
    // came. A run with no sent lines and no error can still ask, but confirm is then not called
    // because m_runSent is empty.
    if (m_runSent.isEmpty() && !(asksAlways() && error.isEmpty()))
        return;
    const QString question = tr8("Saadetud") + QLatin1Char(' ') + QString::number(m_runSent.size()) + QLatin1Char('/') +
                             QString::number(m_total) + QStringLiteral("\n\n") + tr8("Kinnitame ära ?");
    if (m_in.ui &&
        m_in.ui->ask(question, caption, data::UserInterface::Buttons::YesNo) == data::UserInterface::Answer::Yes &&
        m_in.confirm && !m_runSent.isEmpty()) {
        // A failing confirmation is shown as a message instead of leaving runEnded.
        try {
            m_in.confirm(m_runSent);
        } catch (const std::exception &e) {
            m_in.ui->showMessage(data::ErrorText(e), caption);
        }
    }
}

// For each path, the last row is reused when its first cell is empty; otherwise a row is added
// after it. A fresh empty row then follows. For example, one empty row and two paths: row 0 gets
// the first path, row 1 the second, and row 2 stays empty.
void TdlgMassEMail::AddFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        int last = m_attachments->rowCount() - 1;
        if (last < 0 || (m_attachments->item(last, 0) && !m_attachments->item(last, 0)->text().trimmed().isEmpty())) {
            m_attachments->insertRow(++last);
        }
        m_attachments->setItem(last, 0, new QTableWidgetItem(path));
        if (m_attachments->columnCount() > 1)
            m_attachments->setItem(last, 1, new QTableWidgetItem(QStringLiteral("N")));
        m_attachments->setCurrentCell(last, 0);
        m_attachments->insertRow(last + 1);
    }
}

// Rows out of range are ignored. Removing the only row puts back one empty row.
void TdlgMassEMail::RemoveFile(int row)
{
    if (row < 0 || row >= m_attachments->rowCount())
        return;
    m_attachments->removeRow(row);
    if (m_attachments->rowCount() == 0)
        m_attachments->setRowCount(1);
}

// Paths are trimmed and empty cells skipped, so an empty trailing row never becomes an attachment.
QStringList TdlgMassEMail::Attachments() const
{
    QStringList paths;
    for (int r = 0; r < m_attachments->rowCount(); ++r)
        if (const QTableWidgetItem *item = m_attachments->item(r, 0); item && !item->text().trimmed().isEmpty())
            paths << item->text().trimmed();
    return paths;
}

void TdlgMassEMail::chooseFiles()
{
    const QStringList paths = QFileDialog::getOpenFileNames(this, tr8("Failide valik"), QStringLiteral("*.*"));
    AddFiles(paths);
}

// Does nothing without a current file or a ui. The ui's error text goes into the failure message.
void TdlgMassEMail::openFile()
{
    const QTableWidgetItem *item = m_attachments->item(m_attachments->currentRow(), 0);
    if (!item || item->text().trimmed().isEmpty() || !m_in.ui)
        return;
    QString error;
    if (!m_in.ui->openDocument(item->text().trimmed(), &error))
        m_in.ui->showMessage(tr8("Faili avamine ebaõnnestus: %1").arg(error), windowTitle());
}

void TdlgMassEMail::reject()
{
    // While messages are going out the dialog stays; "Katkesta" stops the run.
    if (m_sending)
        return;
    QDialog::reject();
}

// A close request during a run is ignored, so the dialog stays open until runEnded clears
// m_sending.
void TdlgMassEMail::closeEvent(QCloseEvent *event)
{
    if (m_sending) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape is consumed while sending instead of reaching the base handler.
void TdlgMassEMail::keyPressEvent(QKeyEvent *event)
{
    if (m_sending && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
