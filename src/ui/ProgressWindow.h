#pragma once

#include <QElapsedTimer>
#include <QPointer>

#include "data/UserInterface.h"

class QProgressDialog;
class QWidget;

// A long operation's progress: a window modal to the whole program, with its text, a bar and the
// cancel button. While it is up the person can only watch or cancel, so no command of the program
// starts in the middle of the operation.
class ProgressWindow : public data::Progress
{
public:
    ProgressWindow(QWidget *parent, const QString &caption, const QString &cancelCaption);
    ~ProgressWindow() override;

    void update(const QString &text, qint64 done, qint64 total) override;
    bool cancelRequested() override;

    QProgressDialog *dialog() const;

private:
    QPointer<QProgressDialog> m_dialog;
    bool m_cancelled = false;
};
