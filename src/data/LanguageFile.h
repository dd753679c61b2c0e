#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace data {

// One language file ("<name>.lng"): its [Language] settings, the [Translations] of window texts and
// the [Messages] of message texts, each a key and its translation.
//
// How a file is read:
// - A file that starts with a UTF-8 byte order mark is UTF-8 throughout.
// - Otherwise keys are read as Windows-1252, the code page the program's own Estonian texts are
//   written in, whatever the file's character set: a key is the untranslated text, so it must match
//   in every file. Values are read in the code page of the file's [Language] CharSet: 0 (or none, or
//   one not known) Windows-1252, 186 Windows-1257, 204 Windows-1251, 238 Windows-1250.
// - A line is split at its first "=": a key cannot hold "=", a value can. Blanks around a key do not
//   count; a value is kept as written. Lines starting with ";" are comments. Of two lines with one
//   key in one section the later counts.
// - "~~" in a key or a value stands for a line break; Key() turns a text with line breaks (CR LF or
//   LF) into its key.
class LanguageFile
{
public:
    static LanguageFile parse(const QByteArray &bytes);
    static LanguageFile load(const QString &fileName, bool *ok = nullptr);

    // The key of a text: every line break as "~~".
    static QString Key(const QString &text);
    // The text of a value: every "~~" as a line break (CR LF).
    static QString Text(const QString &value);
    // The code page name of a CharSet value.
    static QByteArray codePageOf(int charSet);

    QString name() const { return language.value(QStringLiteral("name")).trimmed(); }
    int charSet() const { return language.value(QStringLiteral("charset")).trimmed().toInt(); }
    QString helpFile() const { return language.value(QStringLiteral("helpfile")).trimmed(); }
    QString manualFile() const { return language.value(QStringLiteral("manualfilepdf")).trimmed(); }

    // The settings of [Language] by their names in lower case ("name", "helpfile", "manualfilepdf",
    // "charset", "keyboardlayout").
    QHash<QString, QString> language;
    // "<declaring class>.<component>.<property>" (or "<class>.<property>") -> the translated text.
    QHash<QString, QString> translations;
    // The untranslated message (as a key) -> its translation (as a value).
    QHash<QString, QString> messages;
};

} // namespace data
