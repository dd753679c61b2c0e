/*
 * Wraps a QProgressDialog as a data::Progress. The window is shown at once on construction.
 * update() scales done/total into a fixed range of 0 to 1000 and processes events, so a click on
 * Cancel is noticed. cancelRequested() combines a flag set by the canceled signal with the
 * dialog's own state.
 */
#include "ProgressWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressDialog>

ProgressWindow::ProgressWindow(QWidget *parent, const QString &caption, const QString &cancelCaption)
    : m_dialog(new QProgressDialog(parent))
{
    m_dialog->setWindowTitle(caption);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setCancelButtonText(cancelCaption);
    // With auto-close and auto-reset off, reaching the maximum neither hides nor resets the
    // dialog; it stays until this object is destroyed.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
    m_dialog->setRange(0, 1000);
    m_dialog->setValue(0);
    m_dialog->setMinimumWidth(420);
    // The counts take several lines; the label must not be cut.
    if (auto *label = m_dialog->findChild<QLabel *>())
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QObject::connect(m_dialog, &QProgressDialog::canceled, m_dialog, [this] { m_cancelled = true; });
    m_dialog->show();
    // Processing events here paints the window before the caller's work starts.
    QCoreApplication::processEvents();
}

ProgressWindow::~ProgressWindow()
{
    // m_dialog is a QPointer, so if the parent already deleted the dialog, this deletes nothing.
    delete m_dialog;
}

void ProgressWindow::update(const QString &text, qint64 done, qint64 total)
{
    if (!m_dialog)
        return;
    m_dialog->setLabelText(text);
    if (total > 0) {
        m_dialog->setRange(0, 1000);
        // For example, 3 of 7 gives 428. qBound clamps a done count above total to 1000 and a
        // negative one to 0.
        m_dialog->setValue(static_cast<int>(qBound(qint64(0), done * 1000 / total, qint64(1000))));
    } else {
        // A zero range shows a busy bar for an unknown total.
        m_dialog->setRange(0, 0);
    }
    QCoreApplication::processEvents();
}

bool ProgressWindow::cancelRequested()
{
    return m_cancelled || (m_dialog && m_dialog->wasCanceled());
}

QProgressDialog *ProgressWindow::dialog() const
{
    return m_dialog.data();
}
