#pragma once

#include <QStringList>

#include <QString>

class QWidget;
class TdmUsersAdmin1;
struct WindowContext;

// The child windows of the program by class name: what the main window's commands open.
class WindowCatalog
{
public:
    // A new window of the class, or nullptr for a class the program does not have. The users window
    // shares `usersAdmin` (the administrator's credentials typed once per run) when given one.
    static QWidget *create(const QString &className, const WindowContext &context,
                           TdmUsersAdmin1 *usersAdmin = nullptr);
    // Every class the catalogue makes.
    static QStringList classNames();
};
