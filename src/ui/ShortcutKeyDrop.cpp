/*
 * Swallows the key press that follows a shortcut. A static QPointer holds the one active watcher:
 * dropNext removes any earlier one and installs a new application-wide event filter. That filter
 * ends the watch on the first key press and consumes it only if it matches the key.
 */
#include "ShortcutKeyDrop.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {
// QPointer becomes null once a watcher is deleted, so dropNext then sees no watch.
QPointer<QObject> s_watch;
}

// Parented to the application, so a watcher never triggered is deleted at exit.
ShortcutKeyDrop::ShortcutKeyDrop(QKeyCombination key) : QObject(QCoreApplication::instance()), m_key(key)
{
    QCoreApplication::instance()->installEventFilter(this);
}

void ShortcutKeyDrop::dropNext(QKeyCombination key)
{
    // One watch at a time: a shortcut run from inside another's command replaces the earlier watch.
    if (s_watch) {
        // Removed at once because deleteLater waits for the event loop, and until then the old
        // filter could still eat a key.
        QCoreApplication::instance()->removeEventFilter(s_watch);
        s_watch->deleteLater();
    }
    s_watch = new ShortcutKeyDrop(key);
}

bool ShortcutKeyDrop::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool ours = key->keyCombination() == m_key;
    // Any key press ends the watch, matching or not; other events pass through.
    QCoreApplication::instance()->removeEventFilter(this);
    deleteLater();
    return ours;
}
