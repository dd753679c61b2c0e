#pragma once

#include <QKeyCombination>
#include <QObject>

// A shortcut is run when its key is offered as a shortcut; the key press itself still follows and
// would type its letter into whichever control has the focus by then (a command such as "new
// record" moves the focus). This drops that one press, wherever it goes, and then removes itself.
class ShortcutKeyDrop : public QObject
{
public:
    // Drops the next press of `key`; any other key press first ends the watch.
    static void dropNext(QKeyCombination key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ShortcutKeyDrop(QKeyCombination key);

    QKeyCombination m_key;
};
