#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QWidget;
class TLangModule1;

// The loaded language applied to one window: its caption and its components' captions, hints,
// texts, titles and items, found by "<declaring class>.<component>.<property>" (the window's own by
// "<class>.<property>"). Each text is kept as the program wrote it the first time, so that another
// language, or Estonian, always starts from the original. Components without an object name have no
// key and keep their texts.
//
// The declaring class of a component is the class whose constructor made it: a framework base marks
// the components it made (MarkDeclared) at the end of its constructor; the rest belong to the window's
// own class.
class TjanLanguage : public QObject
{
    Q_OBJECT

public:
    // Applies the language at once and again whenever it changes, for as long as the window lives.
    TjanLanguage(QWidget *owner, TLangModule1 &language);
    ~TjanLanguage() override;

    // Every window of the program gets its translation when it is first shown: the main window,
    // dialogs and the windows of the main window's area. Holds while `owner` lives.
    static void InstallEverywhere(TLangModule1 &language, QObject *owner);

    // Marks the components of `root` not marked yet as made by `className`.
    static void MarkDeclared(QWidget *root, const char *className);
    // The window's translatable texts as the program wrote them, by key.
    static QList<QPair<QString, QString>> Texts(QWidget *owner);

    void Apply();

private:
    QWidget *m_owner;
    TLangModule1 &m_language;
    int m_listener = 0;
};
