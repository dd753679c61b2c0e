/*
 * Finds the language files in an ordered list of folders, loads one into the shared text and
 * message translations, and in template mode records every window text and message asked for.
 * Languages() and pathOf() share one folder order in which later folders override earlier ones:
 * listing scans forward and keeps the last file of a name, and lookup scans backward and takes the
 * first one found. StartTemplate installs recorders that feed AddTemplateText and the message map,
 * and WriteTemplate must be called afterwards to put them in a file.
 */
#include "TLangModule1.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "Translate.h"

using data::LanguageFile;

TLangModule1::TLangModule1(const QStringList &folders)
    : m_folders(folders)
{
}

TLangModule1::~TLangModule1()
{
    // The recorders are lambdas capturing this, so they are cleared before the object goes.
    if (TemplateMode()) {
        SetMessageRecorder({});
        SetTextRecorder({});
    }
}

QStringList TLangModule1::DefaultFolders()
{
    // The folders come in rising priority: beside the program, the share folder one level up, then
    // the user's writable data folder.
    const QString program = QCoreApplication::applicationDirPath();
    QStringList folders{program + QStringLiteral("/lang"),
                        QDir::cleanPath(program + QStringLiteral("/../share/velkora1IB/lang"))};
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // writableLocation can return an empty string, and that folder is then left out.
    if (!own.isEmpty())
        folders << own + QStringLiteral("/lang");
    return folders;
}

QList<TLangModule1::Entry> TLangModule1::Languages() const
{
    QMap<QString, QString> byFile; // file name -> language name; a later folder's file wins
    for (const QString &folder : m_folders) {
        const QStringList files =
            QDir(folder).entryList({QStringLiteral("*") + QLatin1String(Extension)}, QDir::Files, QDir::Name);
        for (const QString &file : files) {
            // A file with an empty name, such as the template, removes an earlier same-named
            // entry, so it hides a named file from an earlier folder.
            const QString name = LanguageFile::load(QDir(folder).filePath(file)).name();
            if (name.isEmpty())
                byFile.remove(file);
            else
                byFile.insert(file, name);
        }
    }
    QList<Entry> entries;
    for (auto it = byFile.cbegin(); it != byFile.cend(); ++it)
        entries << Entry{it.value(), it.key()};
    // The QMap gave file-name order; the list is sorted again by shown name, with the locale's
    // collation.
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.name.localeAwareCompare(b.name) < 0; });
    // The program's own texts come first with an empty file name. This is why HasLanguageFiles
    // tests for more than one entry.
    entries.prepend(Entry{OriginalCaption(), QString()});
    return entries;
}

bool TLangModule1::NeedsChoice(const QString &stored) const
{
    // A stored value of only spaces counts as not chosen. HasLanguageFiles scans every folder and
    // loads each file.
    return stored.trimmed().isEmpty() && HasLanguageFiles();
}

QString TLangModule1::pathOf(const QString &file) const
{
    for (auto it = m_folders.crbegin(); it != m_folders.crend(); ++it) {
        const QString path = QDir(*it).filePath(file);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

bool TLangModule1::LoadLanguage(const QString &file)
{
    // Both the empty name and OriginalLanguage go back to the program's texts, and this cannot
    // fail.
    if (file.isEmpty() || file == QLatin1String(OriginalLanguage)) {
        m_current.clear();
        m_loaded = LanguageFile();
        SetTextTranslations({});
        SetMessageTranslations({});
        return true;
    }
    const QString path = pathOf(file);
    bool ok = false;
    // A file found in no folder leaves ok false, so the current language and its translations stay
    // as they were.
    LanguageFile loaded = path.isEmpty() ? LanguageFile() : LanguageFile::load(path, &ok);
    if (!ok)
        return false;
    m_current = file;
    m_loaded = std::move(loaded);
    // The texts are replaced whole: what the new file lacks is the program's own text again.
    SetTextTranslations(m_loaded.translations);
    SetMessageTranslations(m_loaded.messages);
    return true;
}

QString TLangModule1::WindowText(const QString &key, const QString &original) const
{
    const auto it = m_loaded.translations.constFind(key);
    return it == m_loaded.translations.constEnd() ? original : LanguageFile::Text(*it);
}

void TLangModule1::StartTemplate(const QString &path)
{
    m_templatePath = path;
    m_templateMessages.clear();
    m_templateTranslations.clear();
    SetTextRecorder([this](const QString &key, const QString &text) { AddTemplateText(key, text); });
    // The template holds the program's own texts whatever language was chosen.
    LoadLanguage(QString());
    // Each message is stored with its key as both key and value, so the template offers the
    // original text for replacing. Keys that are blank after trimming are skipped.
    SetMessageRecorder([this](const QString &text) {
        const QString key = LanguageFile::Key(text);
        if (!key.trimmed().isEmpty())
            m_templateMessages.insert(key, key);
    });
}

void TLangModule1::AddTemplateText(const QString &key, const QString &text)
{
    const QString value = LanguageFile::Key(text);
    // Texts a translator has nothing to do with: empty ones, a lone dash, a component's own name.
    const QStringList parts = key.split(QLatin1Char('.'));
    // Only keys with three parts name a component. For example, key "Form.btnOk.Caption" with text
    // "btnOk" is dropped.
    const QString component = parts.size() == 3 ? parts[1] : QString();
    // Calls outside template mode are ignored.
    if (!TemplateMode() || value.trimmed().isEmpty() || value == QLatin1String("-") || value == component)
        return;
    m_templateTranslations.insert(key, value);
}

bool TLangModule1::WriteTemplate() const
{
    if (!TemplateMode())
        return false;
    // The folder is created first, so a template path in a new folder can still be written.
    QDir().mkpath(QFileInfo(m_templatePath).absolutePath());
    QFile f(m_templatePath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // UTF-8 with its byte order mark: the texts of every language fit, and the reader knows it.
    QByteArray out = "\xEF\xBB\xBF[Language]\r\nHelpFile=\r\nManualFilePDF=\r\nCharSet=0\r\n\r\n[Translations]\r\n";
    // A QMap iterates in key order, so each section comes out sorted by key.
    for (auto it = m_templateTranslations.cbegin(); it != m_templateTranslations.cend(); ++it)
        out += (it.key() + QLatin1Char('=') + it.value()).toUtf8() + "\r\n";
    out += "\r\n[Messages]\r\n";
    for (auto it = m_templateMessages.cbegin(); it != m_templateMessages.cend(); ++it)
        out += (it.key() + QLatin1Char('=') + it.value()).toUtf8() + "\r\n";
    // False unless every byte was written.
    return f.write(out) == out.size();
}
