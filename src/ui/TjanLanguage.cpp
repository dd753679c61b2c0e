/*
 * Translates a window's texts through TLangModule1. textsOf collects a getter and setter for each
 * caption, hint, tab caption and item list of the window and of its named children. keyOf builds
 * each lookup key from the declaring class and the object name. The declaring class comes from the
 * property MarkDeclared sets, or else from the window's class. Apply stores each text's original
 * and its last applied value as dynamic properties, so any language starts from the original. An
 * application-wide event filter attaches one TjanLanguage per window on its first Show; that
 * object applies again whenever its language listener fires.
 */
#include "TjanLanguage.h"

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QMainWindow>
#include <QGroupBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QWidget>

#include "data/TLangModule1.h"
#include "data/Translate.h"

namespace {

// Name of the dynamic property that holds the class name MarkDeclared recorded.
const char *const DeclaredBy = "velkora1DeclaredBy";

// One translatable text of an object: how to read and write it.
struct Text
{
    QObject *object;
    // The property also becomes the last part of the key and the suffix of the stored Original and
    // Applied properties.
    QString property; // "Caption", "Hint", "Items"
    std::function<QString()> get;
    std::function<void(const QString &)> set;
};

QString declaringClass(const QObject *object, const QWidget *owner)
{
    const QVariant mark = object->property(DeclaredBy);
    // An object with no mark belongs to the window's own class.
    return mark.isValid() ? mark.toString() : QString::fromLatin1(owner->metaObject()->className());
}

QList<Text> textsOf(QWidget *owner)
{
    QList<Text> texts;
    // The window's title is always a text, even though the window is not required to have an
    // object name.
    texts << Text{owner, QStringLiteral("Caption"), [owner] { return owner->windowTitle(); },
                  [owner](const QString &t) { owner->setWindowTitle(t); }};
    const QList<QObject *> objects = owner->findChildren<QObject *>();
    for (QObject *o : objects) {
        // Objects without a name, and Qt's internal qt_ objects, have no key and keep their texts.
        if (o->objectName().isEmpty() || o->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // In this else-if chain the first matching type gives the object's single Caption text; an
        // action is checked only after the widget types.
        if (auto *menu = qobject_cast<QMenu *>(o))
            texts << Text{o, QStringLiteral("Caption"), [menu] { return menu->title(); },
                          [menu](const QString &t) { menu->setTitle(t); }};
        else if (auto *button = qobject_cast<QAbstractButton *>(o))
            texts << Text{o, QStringLiteral("Caption"), [button] { return button->text(); },
                          [button](const QString &t) { button->setText(t); }};
        else if (auto *label = qobject_cast<QLabel *>(o))
            texts << Text{o, QStringLiteral("Caption"), [label] { return label->text(); },
                          [label](const QString &t) { label->setText(t); }};
        else if (auto *group = qobject_cast<QGroupBox *>(o))
            texts << Text{o, QStringLiteral("Caption"), [group] { return group->title(); },
                          [group](const QString &t) { group->setTitle(t); }};
        else if (auto *action = qobject_cast<QAction *>(o))
            texts << Text{o, QStringLiteral("Caption"), [action] { return action->text(); },
                          [action](const QString &t) { action->setText(t); }};
        // A combo's own list of items (not one over a dataset).
        else if (auto *combo = qobject_cast<QComboBox *>(o); combo && !combo->isEditable() &&
                                                             qobject_cast<QStandardItemModel *>(combo->model()) &&
                                                             combo->model()->parent() == combo)
            texts << Text{o, QStringLiteral("Items"),
                          [combo] {
                              QStringList items;
                              for (int i = 0; i < combo->count(); ++i)
                                  items << combo->itemText(i);
                              // All items become one text joined by CRLF; the setter splits it
                              // back.
                              return items.join(QStringLiteral("\r\n"));
                          },
                          [combo](const QString &t) {
                              const QStringList items = t.split(QStringLiteral("\r\n"));
                              // Only positions present in both lists are written; extra lines are
                              // ignored and missing ones leave their items unchanged.
                              for (int i = 0; i < combo->count() && i < items.size(); ++i)
                                  combo->setItemText(i, items[i]);
                          }};
        // Hints and tab captions are checked for every widget, outside the chain, so one widget
        // can give several texts.
        if (auto *widget = qobject_cast<QWidget *>(o)) {
            // A hint that has since been emptied still counts once an original has been recorded,
            // so it can be set again.
            if (!widget->toolTip().isEmpty() || widget->property("velkora1Original_Hint").isValid())
                texts << Text{o, QStringLiteral("Hint"), [widget] { return widget->toolTip(); },
                              [widget](const QString &t) { widget->setToolTip(t); }};
            // A page of a tab widget: its caption is the tab's.
            if (auto *tabs = qobject_cast<QTabWidget *>(widget->parentWidget() ? widget->parentWidget()->parentWidget()
                                                                               : nullptr)) {
                // A page's parent is the tab widget's internal stack, which is why the code climbs
                // two parents. The getter and setter look up the index again on each call, so
                // moved tabs still resolve.
                const int index = tabs->indexOf(widget);
                if (index >= 0)
                    texts << Text{o, QStringLiteral("Caption"),
                                  [tabs, widget] { return tabs->tabText(tabs->indexOf(widget)); },
                                  [tabs, widget](const QString &t) { tabs->setTabText(tabs->indexOf(widget), t); }};
            }
        }
    }
    return texts;
}

QString keyOf(const Text &text, QWidget *owner)
{
    // The window's own texts are keyed "<class>.<property>", without an object name. Other texts
    // use "<declaring class>.<name>.<property>". For example, the hidden filter button made by
    // TfLk2Vorm01 is keyed TfLk2Vorm01.bUpdateFilter.Caption in every window built on it.
    if (text.object == owner)
        return QString::fromLatin1(owner->metaObject()->className()) + QLatin1Char('.') + text.property;
    return declaringClass(text.object, owner) + QLatin1Char('.') + text.object->objectName() + QLatin1Char('.') +
           text.property;
}

} // namespace

namespace {

// Gives every window its translation the first time it is shown.
class LanguageApplier : public QObject
{
public:
    // The owner is the Qt parent, so the filter is destroyed together with the owner.
    LanguageApplier(TLangModule1 &language, QObject *owner)
        : QObject(owner)
        , m_language(language)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Runs for every Show event in the application.
        if (event->type() == QEvent::Show) {
            auto *widget = qobject_cast<QWidget *>(watched);
            // A child window is a widget placed directly inside a QMdiSubWindow.
            const bool childWindow =
                widget && widget->parentWidget() && qobject_cast<QMdiSubWindow *>(widget->parentWidget());
            // Qt's own dialogs (message boxes, file and input dialogs) show texts that went through
            // Translate already, and have no keys of the program.
            const bool window = (qobject_cast<QDialog *>(widget) || qobject_cast<QMainWindow *>(widget)) &&
                                !QByteArray(widget->metaObject()->className()).startsWith('Q');
            // The direct-child check attaches at most one TjanLanguage to a window, however many
            // times the window is shown. Classes whose names start with Q are passed over.
            if (widget && (window || childWindow) &&
                !widget->findChild<TjanLanguage *>(QString(), Qt::FindDirectChildrenOnly))
                new TjanLanguage(widget, m_language);
        }
        // The event is never consumed.
        return false;
    }

private:
    TLangModule1 &m_language;
};

} // namespace

void TjanLanguage::InstallEverywhere(TLangModule1 &language, QObject *owner)
{
    qApp->installEventFilter(new LanguageApplier(language, owner));
}

TjanLanguage::TjanLanguage(QWidget *owner, TLangModule1 &language)
    : QObject(owner)
    , m_owner(owner)
    , m_language(language)
{
    // The listener is registered before the first Apply; the destructor removes it, so the
    // callback never reaches a deleted object.
    m_listener = AddLanguageListener([this] { Apply(); });
    Apply();
}

TjanLanguage::~TjanLanguage()
{
    RemoveLanguageListener(m_listener);
}

void TjanLanguage::MarkDeclared(QWidget *root, const char *className)
{
    // findChildren searches recursively, and only unmarked objects are set. The first constructor
    // to call this therefore wins. TfLk2Vorm01 marks everything it made, and TfLk2FilterVorm1 then
    // marks only what it added afterwards.
    for (QObject *o : root->findChildren<QObject *>())
        if (!o->property(DeclaredBy).isValid())
            o->setProperty(DeclaredBy, QString::fromLatin1(className));
}

QList<QPair<QString, QString>> TjanLanguage::Texts(QWidget *owner)
{
    QList<QPair<QString, QString>> result;
    for (const Text &t : textsOf(owner)) {
        const QVariant original = t.object->property(("velkora1Original_" + t.property).toLatin1().constData());
        // The recorded original is preferred; a text that has not been applied yet is reported as
        // it currently stands.
        result << qMakePair(keyOf(t, owner), original.isValid() ? original.toString() : t.get());
    }
    return result;
}

void TjanLanguage::Apply()
{
    for (const Text &t : textsOf(m_owner)) {
        const QByteArray originalName = ("velkora1Original_" + t.property).toLatin1();
        const QByteArray appliedName = ("velkora1Applied_" + t.property).toLatin1();
        const QString current = t.get();
        // Both values are per-object dynamic properties, so they last as long as the object does.
        QVariant original = t.object->property(originalName.constData());
        const QVariant applied = t.object->property(appliedName.constData());
        // A text the window itself changed since (a count, a state) is its new original.
        if (!original.isValid() || current != (applied.isValid() ? applied.toString() : original.toString())) {
            // Example: a label's original is "Kokku" and its applied text is "Total". When the
            // window sets "Kokku: 5", the current text differs from the applied one, so "Kokku: 5"
            // becomes the new original. If the current text equals the applied one, the original
            // is kept.
            original = current;
            t.object->setProperty(originalName.constData(), original);
        }
        const QString key = keyOf(t, m_owner);
        // In template mode every key is also recorded together with its original text.
        if (m_language.TemplateMode())
            m_language.AddTemplateText(key, original.toString());
        const QString shown = m_language.WindowText(key, original.toString());
        // A text that is already shown is not set again.
        if (shown != current)
            t.set(shown);
        // The applied value is recorded every time, so the next Apply can tell which texts the
        // window changed itself.
        t.object->setProperty(appliedName.constData(), shown);
    }
}
