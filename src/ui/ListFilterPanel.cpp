/*
 * Builds a filter row (a label and a check box) and two menu actions for the owner window. The
 * check box and the checkable action are kept in step, and every way of applying ends in update():
 * the apply action, either switch, and Enter in a watched control. update() first asks mayReread,
 * then calls apply or applyWithout depending on the check box. Controls passed to watch() get this
 * object as their event filter, which also turns Backspace and Delete into the clear hook.
 */
#include "ListFilterPanel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "data/Translate.h"

// The panel and both actions are children of owner, and so is this object, so Qt deletes all of
// them with the owner window.
ListFilterPanel::ListFilterPanel(QWidget *owner, Hooks hooks)
    : QObject(owner), m_hooks(std::move(hooks)), m_panel(new QWidget(owner)), m_layout(new QHBoxLayout(m_panel)),
      m_useFilter(new QCheckBox(m_panel)),
      m_apply(new QAction(Translate(QStringLiteral("Kehtesta filtritingimused    Enter")), owner)),
      m_enabled(new QAction(Translate(QStringLiteral("Filter lubatud")), owner))
{
    m_panel->setObjectName(QStringLiteral("panFilter"));
    m_layout->setContentsMargins(2, 2, 2, 2);
    auto *label = new QLabel(Translate(QStringLiteral("&Filter:")), m_panel);
    label->setBuddy(m_useFilter);
    m_useFilter->setObjectName(QStringLiteral("cbUseFilter"));
    m_useFilter->setToolTip(Translate(QStringLiteral("Filter sisse/välja")));
    m_useFilter->setChecked(true);
    m_layout->addWidget(label);
    m_layout->addWidget(m_useFilter);
    m_layout->addStretch(1);

    m_apply->setObjectName(QStringLiteral("Kehtestafilter1"));
    // Each path into update goes through the run hook, which is called without a check, so it must
    // be set.
    connect(m_apply, &QAction::triggered, this, [this] { m_hooks.run([this] { update(); }); });
    m_enabled->setObjectName(QStringLiteral("FilterLubatudMenuItem1"));
    m_enabled->setCheckable(true);
    m_enabled->setChecked(true);
    // triggered carries the action's new checked state. setOn copies it to the check box before
    // update reads isOn, which looks only at the check box.
    connect(m_enabled, &QAction::triggered, this, [this](bool on) {
        setOn(on);
        m_hooks.run([this] { update(); });
    });
    // Connected to clicked rather than toggled, so the setChecked calls in setOn emit nothing here
    // and cannot start a second update.
    connect(m_useFilter, &QCheckBox::clicked, this, [this](bool on) {
        setOn(on);
        m_hooks.run([this] { update(); });
    });
}

bool ListFilterPanel::isOn() const
{
    return m_useFilter->isChecked();
}

void ListFilterPanel::setOn(bool on)
{
    m_useFilter->setChecked(on);
    m_enabled->setChecked(on);
}

// If mayReread returns false, the list is left as it was. If the hook is unset, the update goes
// ahead.
void ListFilterPanel::update()
{
    // A change in progress is saved or dropped first: the rows are about to be read anew.
    if (m_hooks.mayReread && !m_hooks.mayReread())
        return;
    // A hook that is unset is skipped, so the switch then changes nothing in the list.
    if (isOn()) {
        if (m_hooks.apply)
            m_hooks.apply();
    } else if (m_hooks.applyWithout) {
        m_hooks.applyWithout();
    }
}

void ListFilterPanel::disable()
{
    setOn(false);
    // Called directly, not through run, so a failure in the hooks reaches the caller.
    update();
}

void ListFilterPanel::watch(QWidget *control)
{
    // One panel can watch any number of controls; each keeps the filter until it is destroyed.
    control->installEventFilter(this);
}

namespace {

// A text edit deletes its own characters; a read-only one (a picked record's name) is cleared whole.
bool typesItsOwnText(const QWidget *control)
{
    const auto *edit = qobject_cast<const QLineEdit *>(control);
    return edit && !edit->isReadOnly();
}

} // namespace

bool ListFilterPanel::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::KeyPress && control) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad modifier is not tested, so Enter on the keypad also counts as plain.
        const bool plain = (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // In a drop-down whose list is open, Enter only closes the list.
            auto *combo = qobject_cast<QComboBox *>(control);
            if (!(combo && combo->view() && combo->view()->isVisible())) {
                m_hooks.run([this] { update(); });
                // Returning true consumes the key, so the control or a default button never sees
                // this Enter.
                return true;
            }
        } else if (plain && (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) &&
                   !typesItsOwnText(control) && m_hooks.clear) {
            m_hooks.run([this, control] { m_hooks.clear(control); });
            return true;
        }
    }
    // Key presses on non-widgets and all other events pass through unchanged.
    return QObject::eventFilter(watched, event);
}
