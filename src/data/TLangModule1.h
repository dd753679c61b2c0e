#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "LanguageFile.h"

// The interface language: the language files the program can offer, the one loaded (its message
// texts through Translate, its window texts for the windows to apply), and the template of every
// text for translators ("-savelang").
//
// Language files are looked for in "lang" beside the program, in "share/velkora1IB/lang" beside its
// folder (an installed package), and in the user's own data folder (which the user can write to);
// a file of the same name in a later folder wins.
class TLangModule1
{
public:
    static constexpr const char *Extension = ".lng";
    static constexpr const char *TemplateName = "language";
    // The stored choice of the program's own Estonian texts. An empty setting means "not chosen yet",
    // so Estonian needs a name of its own; "<" and ">" make it no file name.
    static constexpr const char *OriginalLanguage = "<eesti>";
    static QString OriginalCaption() { return QStringLiteral("Estonian (Eesti)"); }

    struct Entry
    {
        QString name;
        QString file; // the file name without folder; empty for Estonian
    };

    explicit TLangModule1(const QStringList &folders = DefaultFolders());
    ~TLangModule1();

    static QStringList DefaultFolders();
    const QStringList &folders() const { return m_folders; }

    // Estonian first, then each file with a name, by name.
    QList<Entry> Languages() const;
    bool HasLanguageFiles() const { return Languages().size() > 1; }
    // Whether the start-up must ask for a language: none chosen yet and there is one to choose.
    bool NeedsChoice(const QString &stored) const;

    // Loads a language by its file name (empty or OriginalLanguage: the program's own texts). Always
    // starts from the program's own texts, so that a key the new file lacks shows Estonian. False
    // when the file is not there (the texts stay as they were).
    bool LoadLanguage(const QString &file);
    const QString &CurrentFile() const { return m_current; }
    const data::LanguageFile &Current() const { return m_loaded; }
    // The window text of a key ("<class>.<component>.<property>"), or `original` without one.
    QString WindowText(const QString &key, const QString &original) const;

    // Template mode: every message asked for and every window text offered is kept, and written to
    // the template file (with no name, so it is never offered as a language) by WriteTemplate().
    void StartTemplate(const QString &path);
    bool TemplateMode() const { return !m_templatePath.isEmpty(); }
    const QString &TemplatePath() const { return m_templatePath; }
    void AddTemplateText(const QString &key, const QString &text);
    bool WriteTemplate() const;
    const QMap<QString, QString> &TemplateMessages() const { return m_templateMessages; }
    const QMap<QString, QString> &TemplateTranslations() const { return m_templateTranslations; }

private:
    QString pathOf(const QString &file) const;

    QStringList m_folders;
    QString m_current;
    data::LanguageFile m_loaded;
    QString m_templatePath;
    QMap<QString, QString> m_templateMessages;
    QMap<QString, QString> m_templateTranslations;
};
