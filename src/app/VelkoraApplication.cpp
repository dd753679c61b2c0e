/*
 * Keeps an exception thrown while any event is handled from leaving Qt's event loop. A data::Abort
 * passes silently; any other std::exception goes to reportError, which uses the onError hook when
 * one is set and a critical message box otherwise.
 */
#include "VelkoraApplication.h"

#include <QMessageBox>

#include "data/ErrorLog.h"
#include "data/DataError.h"
#include "data/DatabaseErrorText.h"

VelkoraApplication::VelkoraApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool VelkoraApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const data::Abort &) {
        // A rule that refused has shown its message already.
    } catch (const std::exception &e) {
        reportError(e);
    }
    // Reached only after a catch; false reports the event as not handled.
    return false;
}

void VelkoraApplication::reportError(const std::exception &e)
{
    if (onError) {
        onError(e);
        return;
    }
    QMessageBox::critical(activeWindow(), applicationDisplayName(), data::ErrorText(e));
}
