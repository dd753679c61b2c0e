#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

class QAction;
class QCheckBox;
class QHBoxLayout;
class QWidget;

// The filter panel of a list: the "Filter:" switch with its menu item, the command that applies
// the conditions, Enter in a filter control applying them and Backspace or Delete clearing a
// control that is not an editable text edit. Every window with a filter panel has it from here, so the
// switch behaves the same everywhere: off, the list still keeps what the session forces.
class ListFilterPanel : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        // Saves or drops a change in progress first; false when the user chose to stay.
        std::function<bool()> mayReread;
        // The panel's conditions applied (switch on).
        std::function<void()> apply;
        // The list without the panel's conditions (switch off), but with those the session forces.
        std::function<void()> applyWithout;
        // Clears a filter control.
        std::function<void(QWidget *)> clear;
        // Runs a command and reports its failure the window's way.
        std::function<void(const std::function<void()> &)> run;
    };

    ListFilterPanel(QWidget *owner, Hooks hooks);

    QWidget *panel() const { return m_panel; }
    QHBoxLayout *layout() const { return m_layout; }
    QCheckBox *useFilter() const { return m_useFilter; }
    // "Kehtesta filtritingimused    Enter" and the checkable "Filter lubatud", for the window's menu.
    QAction *applyAction() const { return m_apply; }
    QAction *enabledAction() const { return m_enabled; }
    bool isOn() const;

    // Applies the panel as the switch stands.
    void update();
    // Shows all the session allows: the switch goes off and the list is read again.
    void disable();
    // A control of the panel: Enter applies the filter, Backspace and Delete clear it unless it is
    // an editable text edit (which deletes its own characters).
    void watch(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setOn(bool on);

    Hooks m_hooks;
    QWidget *m_panel;
    QHBoxLayout *m_layout;
    QCheckBox *m_useFilter;
    QAction *m_apply;
    QAction *m_enabled;
};
