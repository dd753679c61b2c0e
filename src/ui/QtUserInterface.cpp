/*
 * Implements data::UserInterface with Qt dialogs parented to m_parent. Each asking method runs a
 * local dialog with exec() and maps its result back, leaving out-parameters untouched on cancel.
 * dial and composeMail start external programs detached, or hand a URL to QDesktopServices.
 * setDialer and setDialerCommand store the program and argument templates that dial fills in.
 */
#include "QtUserInterface.h"

#include "ProgressWindow.h"

#include "TdlgPlaneeringuValik1.h"
#include "TdlgValikuList.h"
#include "data/Translate.h"

#include <QAbstractButton>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

void QtUserInterface::showMessage(const QString &text, const QString &caption)
{
    QMessageBox::information(m_parent, caption, text, QMessageBox::Ok);
}

QtUserInterface::Answer QtUserInterface::ask(const QString &text, const QString &caption, Buttons buttons, Icon icon)
{
    QMessageBox::StandardButtons std;
    switch (buttons) {
    case Buttons::Ok: std = QMessageBox::Ok; break;
    case Buttons::OkCancel: std = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: std = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: std = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
    case Icon::None: break;
    case Icon::Information: qicon = QMessageBox::Information; break;
    case Icon::Warning: qicon = QMessageBox::Warning; break;
    case Icon::Error: qicon = QMessageBox::Critical; break;
    case Icon::Question: qicon = QMessageBox::Question; break;
    }
    QMessageBox box(qicon, caption, text, std, m_parent);
    // The buttons speak the language of the rest of the program, not the desktop's.
    const QList<QPair<QMessageBox::StandardButton, const char *>> names = {
        {QMessageBox::Yes, "&Jah"}, {QMessageBox::No, "&Ei"}, {QMessageBox::Cancel, "&Loobu"}};
    // Buttons absent from the box return null and are skipped; Ok keeps Qt's own text.
    for (const auto &[button, name] : names)
        if (QAbstractButton *b = box.button(button))
            b->setText(Translate(QString::fromUtf8(name)));
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Any other result, such as closing the box, counts as Cancel.
    default: return Answer::Cancel;
    }
}

bool QtUserInterface::inputBox(const QString &caption, const QString &prompt, QString &value)
{
    QInputDialog dlg(m_parent);
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    // value is in and out: it fills the field, and it is overwritten only on accept.
    dlg.setTextValue(value);
    dlg.setCancelButtonText(Translate(QStringLiteral("&Loobu")));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    value = dlg.textValue();
    return true;
}

bool QtUserInterface::passwordBox(const QString &caption, const QString &prompt, QString &value)
{
    QInputDialog dlg(m_parent);
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    // The stored value is never shown; the field starts empty.
    dlg.setTextEchoMode(QLineEdit::Password);
    dlg.setCancelButtonText(Translate(QStringLiteral("&Loobu")));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    value = dlg.textValue();
    return true;
}

bool QtUserInterface::selectFromList(const QString &caption, const QStringList &items, int &index)
{
    QInputDialog dlg(m_parent);
    dlg.setWindowTitle(caption);
    dlg.setComboBoxItems(items);
    dlg.setComboBoxEditable(false);
    // An index out of range leaves the combo box at its first item.
    if (index >= 0 && index < items.size())
        dlg.setTextValue(items.at(index));
    dlg.setCancelButtonText(Translate(QStringLiteral("&Loobu")));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // indexOf finds the first match, so among duplicate items the first index is returned; -1
    // gives false.
    index = static_cast<int>(items.indexOf(dlg.textValue()));
    return index >= 0;
}

bool QtUserInterface::selectRecord(const data::RecordChoice &choice, QString &key)
{
    QString result = choice.currentKey;
    // The dialog writes the chosen key through the pointer to result; key changes only on accept.
    TdlgValikuList dlg(m_parent, &result, nullptr, choice.keyField, choice.dataSet, choice.caption);
    dlg.setFilterMode(choice.filterMode);
    dlg.setBaseCondition(choice.baseCondition);
    dlg.setExtraCondition(choice.extraCondition);
    dlg.setFilterOffCaption(choice.filterOffCaption);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    key = result;
    return true;
}

data::UserInterface::Answer QtUserInterface::chooseRow(const QString &caption, const QString &text, data::DataSet &rows)
{
    TdlgPlaneeringuValik1 dlg(caption, text, rows, m_parent);
    return dlg.choose();
}

std::unique_ptr<data::Progress> QtUserInterface::beginProgress(const QString &caption, const QString &cancelCaption)
{
    // The window is shown by its constructor and closed when the returned pointer is destroyed.
    return std::make_unique<ProgressWindow>(m_parent, caption, cancelCaption);
}

void QtUserInterface::beginWait()
{
    // Override cursors stack, so each beginWait needs its own endWait.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtUserInterface::endWait()
{
    QApplication::restoreOverrideCursor();
}

void QtUserInterface::setClipboardText(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

bool QtUserInterface::askSaveFileName(const QString &caption, const QString &filter, const QString &defaultSuffix,
                                      QString &fileName)
{
    // fileName gives the starting directory or file, and it is replaced only on accept.
    QFileDialog dlg(m_parent, caption, fileName, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(defaultSuffix);
    // A name typed without an ending gets the one of the file type chosen, so that choosing
    // "Excel (*.xlsx)" gives a spreadsheet; a type of any ending keeps the caller's.
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg, defaultSuffix](const QString &type) {
        // The regex is static, so it is compiled once. "Excel (*.xlsx)" captures "xlsx"; "All (*)"
        // has no match and falls back to defaultSuffix.
        static const QRegularExpression ending(QStringLiteral("\\(\\*\\.(\\w+)"));
        const QRegularExpressionMatch m = ending.match(type);
        dlg.setDefaultSuffix(m.hasMatch() ? m.captured(1) : defaultSuffix);
    });
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    fileName = dlg.selectedFiles().constFirst();
    return true;
}

QString QtUserInterface::askOpenFileName(const QString &caption, const QString &startPath)
{
    QFileDialog dlg(m_parent, caption, startPath);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    // The file is preselected only if it exists as a file; a directory path just opens there.
    if (QFileInfo(startPath).isFile())
        dlg.selectFile(startPath);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

void QtUserInterface::setDialer(const QString &program, const QStringList &arguments)
{
    m_dialer = program;
    m_dialerArguments = arguments;
}

void QtUserInterface::setDialerCommand(const QString &commandLine)
{
    QStringList words = QProcess::splitCommand(commandLine);
    // "dialler --call %number%" gives the program "dialler" and [--call, %number%], and "dialler"
    // alone gives [%number%]. An empty line gives an empty program, so dial falls back to tel:.
    const QString program = words.isEmpty() ? QString() : words.takeFirst();
    setDialer(program, words.isEmpty() && !program.isEmpty() ? QStringList{QStringLiteral("%number%")} : words);
}

void QtUserInterface::dial(const QString &destination, const QString &calledParty)
{
    if (destination.isEmpty())
        return;
    if (m_dialer.isEmpty()) {
        // Whatever the desktop dials with; nothing happens where nothing is set up.
        QDesktopServices::openUrl(QUrl(QStringLiteral("tel:") + QString(destination).remove(QLatin1Char(' '))));
        return;
    }
    // Each argument goes to the program as it stands: no shell ever reads the number or the name.
    QStringList arguments;
    // a is a copy, so replace changes it and not the stored template. %number% is filled first,
    // then %name%.
    for (QString a : m_dialerArguments)
        arguments << a.replace(QStringLiteral("%number%"), destination).replace(QStringLiteral("%name%"), calledParty);
    // The program runs detached and outlives this call; a failure to start is not reported.
    QProcess::startDetached(m_dialer, arguments);
}

bool QtUserInterface::openDocument(const QString &path, QString *error)
{
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("No such file or directory (errorcode 2)");
        return false;
    }
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    if (error)
        *error = QStringLiteral("No program is associated with the file");
    return false;
}

bool QtUserInterface::openUrl(const QString &url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

bool QtUserInterface::composeMail(const QString &address, const QString &name, const QString &messageType,
                                  const QStringList &attachments)
{
    (void)messageType; // the desktop's mail program has no fax or SMTP types
    // Gives "Name <address>", but only when both parts are set. It is used only by the mailto
    // fallback.
    const QString to = name.isEmpty() || address.isEmpty() ? address : name + QStringLiteral(" <") + address + QLatin1Char('>');
    const QString mailer = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (!mailer.isEmpty()) {
        QStringList arguments;
        for (const QString &file : attachments)
            arguments << QStringLiteral("--attach") << file;
        if (!address.isEmpty())
            arguments << address;
        // xdg-email gets the bare address. The return value says only whether the program started.
        return QProcess::startDetached(mailer, arguments);
    }
    QUrl url(QStringLiteral("mailto:") + to);
    // This fallback passes no attachments.
    return QDesktopServices::openUrl(url);
}
