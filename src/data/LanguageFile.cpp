/*
 * Reads a language file's bytes into its three sections of keys and values. parse splits the text
 * into lines and scans them once for the [Language] CharSet, so the code page of the values is
 * known first. It then reads every line again into the section that the latest header chose. load
 * only reads the file and hands its bytes to parse, while Key and Text convert between texts with
 * line breaks and their "~~" form.
 */
#include "LanguageFile.h"

#include <QFile>
#include <QStringDecoder>

namespace data {

QByteArray LanguageFile::codePageOf(int charSet)
{
    // Any value not listed, 0 included, falls to Windows-1252: 204 gives "windows-1251", 1 gives
    // "windows-1252".
    switch (charSet) {
    case 186:
        return QByteArrayLiteral("windows-1257");
    case 204:
        return QByteArrayLiteral("windows-1251");
    case 238:
        return QByteArrayLiteral("windows-1250");
    default:
        return QByteArrayLiteral("windows-1252");
    }
}

QString LanguageFile::Key(const QString &text)
{
    QString key = text;
    // CR LF must be replaced before the lone LF; the other order would turn "a\r\nb" into "a\r~~b"
    // instead of "a~~b".
    key.replace(QStringLiteral("\r\n"), QStringLiteral("~~"));
    key.replace(QLatin1Char('\n'), QStringLiteral("~~"));
    return key;
}

QString LanguageFile::Text(const QString &value)
{
    QString text = value;
    text.replace(QStringLiteral("~~"), QStringLiteral("\r\n"));
    return text;
}

LanguageFile LanguageFile::parse(const QByteArray &bytes)
{
    const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArray body = utf8 ? bytes.mid(3) : bytes;
    // Splitting at LF and then chopping one trailing CR accepts both LF and CR LF files.
    QList<QByteArray> lines = body.split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);

    // The character set is needed before any value is read: its line is plain ASCII.
    int charSet = 0;
    {
        bool inLanguage = false;
        for (const QByteArray &line : lines) {
            const QByteArray t = line.trimmed();
            if (t.startsWith('[') && t.endsWith(']')) {
                // Every section header sets the flag anew, so only lines under a [Language] header
                // (any case, blanks allowed) count, and a later CharSet line overrides an earlier
                // one.
                inLanguage = t.mid(1, t.size() - 2).trimmed().toLower() == "language";
                continue;
            }
            const qsizetype eq = line.indexOf('=');
            if (inLanguage && eq > 0 && line.left(eq).trimmed().toLower() == "charset")
                charSet = line.mid(eq + 1).trimmed().toInt();
        }
    }
    QStringDecoder keys(utf8 ? "UTF-8" : "windows-1252");
    QStringDecoder values(utf8 ? QByteArray("UTF-8") : codePageOf(charSet));

    LanguageFile file;
    // This stays null before the first header and under any unknown header, so those lines are
    // skipped.
    QHash<QString, QString> *section = nullptr;
    for (const QByteArray &line : lines) {
        const QByteArray t = line.trimmed();
        if (t.isEmpty() || t.startsWith(';'))
            continue;
        if (t.startsWith('[') && t.endsWith(']')) {
            const QByteArray name = t.mid(1, t.size() - 2).trimmed().toLower();
            section = name == "language"       ? &file.language
                      : name == "translations" ? &file.translations
                      : name == "messages"     ? &file.messages
                                               : nullptr;
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!section || eq < 0)
            continue;
        QString key = QString(keys.decode(line.left(eq))).trimmed();
        // Each line is decoded on its own: resetting keeps an incomplete byte sequence at the end
        // of one line from joining the next.
        keys.resetState();
        if (key.isEmpty())
            continue;
        // The settings of [Language] are names of their own, written in any case.
        if (section == &file.language)
            key = key.toLower();
        // insert replaces an existing key, which is how the later of two lines with the same key
        // wins.
        section->insert(key, QString(values.decode(line.mid(eq + 1))));
        values.resetState();
    }
    return file;
}

LanguageFile LanguageFile::load(const QString &fileName, bool *ok)
{
    QFile f(fileName);
    const bool opened = f.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    // A file that cannot be opened gives an empty LanguageFile; ok is written only when it is
    // given.
    return opened ? parse(f.readAll()) : LanguageFile();
}

} // namespace data
