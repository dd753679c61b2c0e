// Language files: how they are read in their character sets, and message texts found through them.

#include <gtest/gtest.h>

#include <QStringEncoder>

#include "data/LanguageFile.h"
#include "data/Translate.h"

namespace {

using data::LanguageFile;

// The language is the program's own again whatever a test loaded.
class LanguageFileTest : public ::testing::Test
{
protected:
    // Translations are process-wide state set through SetMessageTranslations. Each test therefore
    // empties them afterwards; without this, a table loaded here would change what Translate
    // returns in later tests.
    void TearDown() override { SetMessageTranslations({}); }
};

// In a file, a line break inside a message is written as "~~". Once the file is loaded, a text
// with either "\r\n" or a bare "\n" at that spot finds the key "Viga~~Kas jätkame ?". The value's
// "~~" comes back as "\r\n" in both cases, and a text with no entry, such as "Viga" alone, is
// returned unchanged.
TEST_F(LanguageFileTest, ALineBreakIsFoundUnderItsKeyWithTildesAndComesBackAsABreak)
{
    const LanguageFile file = LanguageFile::parse("[Language]\r\nName=English\r\n[Messages]\r\n"
                                                  "Viga~~Kas j\xE4tkame ?=Error~~Go on?\r\n");
    // Only the [Messages] section fills messages; the Name line under [Language] is not counted,
    // so the size is 1.
    ASSERT_EQ(file.messages.size(), 1);
    SetMessageTranslations(file.messages);
    EXPECT_EQ(Translate(QStringLiteral("Viga\r\nKas jätkame ?")), QStringLiteral("Error\r\nGo on?"));
    EXPECT_EQ(Translate(QStringLiteral("Viga\nKas jätkame ?")), QStringLiteral("Error\r\nGo on?"));
    EXPECT_EQ(Translate(QStringLiteral("Viga")), QStringLiteral("Viga"));
}

// SetMessageTranslations replaces the whole table rather than merging into it. "Tooted" is
// translated while the English table is set, but falls back to the Estonian text once the Finnish
// table replaces it. An empty table turns every text back to its original.
TEST_F(LanguageFileTest, AMissingKeyIsEstonianAlsoAfterAnotherLanguageHadIt)
{
    const LanguageFile english =
        LanguageFile::parse("[Language]\nName=English\n[Messages]\nKliendid=Clients\nTooted=Products\n");
    const LanguageFile finnish = LanguageFile::parse("[Language]\nName=Suomi\n[Messages]\nKliendid=Asiakkaat\n");
    SetMessageTranslations(english.messages);
    EXPECT_EQ(Translate(QStringLiteral("Tooted")), QStringLiteral("Products"));
    SetMessageTranslations(finnish.messages);
    EXPECT_EQ(Translate(QStringLiteral("Kliendid")), QStringLiteral("Asiakkaat"));
    EXPECT_EQ(Translate(QStringLiteral("Tooted")), QStringLiteral("Tooted"));
    SetMessageTranslations({});
    EXPECT_EQ(Translate(QStringLiteral("Kliendid")), QStringLiteral("Kliendid"));
}

// The values are windows-1251 bytes read back under CharSet=204. The key's bytes in the same file
// still give "Kas jätkame ?", the key the program itself uses.
TEST_F(LanguageFileTest, ValuesInTheFilesCharacterSetAndKeysInTheProgramsOwn)
{
    QStringEncoder cyrillic("windows-1251");
    QByteArray bytes = "[Language]\r\nName=" + cyrillic.encode(QStringLiteral("Русский")) + "\r\nCharSet=204\r\n";
    bytes += "[Messages]\r\nKas j\xE4tkame ?=" + cyrillic.encode(QStringLiteral("Продолжаем ?")) + "\r\n";
    bytes += "[Translations]\r\nTfMain.Caption=" + cyrillic.encode(QStringLiteral("Контакты")) + "\r\n";
    const LanguageFile file = LanguageFile::parse(bytes);
    EXPECT_EQ(file.name(), QStringLiteral("Русский"));
    EXPECT_EQ(file.charSet(), 204);
    // Entries under [Messages] go to messages. Entries under [Translations], keyed by a window
    // path such as "TfMain.Caption", go to the separate translations map.
    EXPECT_EQ(file.messages.value(QStringLiteral("Kas jätkame ?")), QStringLiteral("Продолжаем ?"));
    EXPECT_EQ(file.translations.value(QStringLiteral("TfMain.Caption")), QStringLiteral("Контакты"));

    // Baltic and Central European files, and a file in UTF-8 with its byte order mark.
    QStringEncoder baltic("windows-1257");
    // The Name line is decoded with the file's CharSet=186 as well, as the name assertion shows,
    // and a value encoded as windows-1257 comes back as the same text.
    const LanguageFile latvian =
        LanguageFile::parse("[Language]\nName=Latvie\xF0u\nCharSet=186\n[Messages]\nKliendid=" +
                            baltic.encode(QStringLiteral("Klienti ā")) + "\n");
    EXPECT_EQ(latvian.name(), QStringLiteral("Latviešu"));
    EXPECT_EQ(latvian.messages.value(QStringLiteral("Kliendid")), QStringLiteral("Klienti ā"));
    // The byte order mark takes precedence over the declared CharSet=204: the key is read as UTF-8
    // and matches the program's "Kas jätkame ?".
    const LanguageFile utf8 = LanguageFile::parse(
        "\xEF\xBB\xBF[Language]\nName=Suomi\nCharSet=204\n[Messages]\nKas j\xC3\xA4tkame ?=Jatketaanko?\n");
    EXPECT_EQ(utf8.messages.value(QStringLiteral("Kas jätkame ?")), QStringLiteral("Jatketaanko?"));
    // codePageOf maps a CharSet number to a codec name. Both 0 and 77, a number with no mapping of
    // its own, give windows-1252, while 238 gives windows-1250.
    EXPECT_EQ(LanguageFile::codePageOf(0), QByteArray("windows-1252"));
    EXPECT_EQ(LanguageFile::codePageOf(238), QByteArray("windows-1250"));
    EXPECT_EQ(LanguageFile::codePageOf(77), QByteArray("windows-1252"));
}

TEST_F(LanguageFileTest, LinesAreSplitAtTheirFirstEqualsSignAndTheLaterOfTwoKeysCounts)
{
    // Each line below exercises one parsing rule. Lines starting with ';' are comments, section
    // and key names match regardless of case, and keyless lines, lines without '=' and lines
    // outside [Messages] add no message.
    const LanguageFile file = LanguageFile::parse("; a comment line\n"
                                                  "[language]\n"
                                                  "NAME = English \n"
                                                  "[Messages]\n"
                                                  "a=b=c\n"
                                                  "   Kliendid  =  Clients\n"
                                                  ";Tooted=Products\n"
                                                  "Rida~~teine=Line~~second\n"
                                                  "Kaks=first\n"
                                                  "Kaks=second\n"
                                                  "=no key\n"
                                                  "no equals sign\n"
                                                  "[Other]\n"
                                                  "Muu=Other\n");
    // The name is trimmed on both sides, although the line reads "NAME = English ".
    EXPECT_EQ(file.name(), QStringLiteral("English"));
    // Only the first '=' splits the line, so "a=b=c" gives the key "a" and the value "b=c".
    EXPECT_EQ(file.messages.value(QStringLiteral("a")), QStringLiteral("b=c"));
    // The key is trimmed, but the value keeps the spaces that follow '='.
    EXPECT_EQ(file.messages.value(QStringLiteral("Kliendid")), QStringLiteral("  Clients"));
    EXPECT_FALSE(file.messages.contains(QStringLiteral(";Tooted")));
    EXPECT_FALSE(file.messages.contains(QStringLiteral("Tooted")));
    // messages hold values as written, still with "~~"; LanguageFile::Text turns each "~~" into
    // "\r\n".
    EXPECT_EQ(LanguageFile::Text(file.messages.value(QStringLiteral("Rida~~teine"))), QStringLiteral("Line\r\nsecond"));
    // When a key appears twice, the later line overwrites the earlier one.
    EXPECT_EQ(file.messages.value(QStringLiteral("Kaks")), QStringLiteral("second"));
    EXPECT_FALSE(file.messages.contains(QString()));
    // Four entries remain: "a", "Kliendid", "Rida~~teine" and "Kaks". The commented, keyless,
    // equals-less and [Other] lines add none.
    EXPECT_EQ(file.messages.size(), 4);
    EXPECT_FALSE(file.messages.contains(QStringLiteral("Muu")));
    // A file without a name is no language to offer.
    EXPECT_TRUE(LanguageFile::parse("[Language]\nHelpFile=x.hlp\n[Messages]\nA=B\n").name().isEmpty());
}

} // namespace

// The module of the interface language over folders of language files the tests write.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/TLangModule1.h"

namespace {

// Each test gets its own temporary directory, removed when m_dir is destroyed. Its numbered
// subfolders are passed to TLangModule1 in the order the test lists them.
class LangModuleTest : public ::testing::Test
{
protected:
    void TearDown() override { SetMessageTranslations({}); }
    // Returns the path of subfolder "lang<n>", creating it if it is missing; the same n always
    // gives the same folder.
    QString folder(int n)
    {
        const QString path = m_dir.filePath(QStringLiteral("lang%1").arg(n));
        QDir().mkpath(path);
        return path;
    }
    // ASSERT_TRUE inside this void helper returns only from the helper. The failure is recorded,
    // but the calling test goes on.
    void write(const QString &folder, const QString &file, const QByteArray &bytes)
    {
        QFile f(QDir(folder).filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir m_dir;
};

// An empty folder offers nothing to choose, so NeedsChoice is false. Once there are files, the
// list starts with Estonian with an empty file name. It skips a file without a Name and a file
// without the .lng ending, and of two suomi.lng files it takes the one in the later folder.
TEST_F(LangModuleTest, EstonianFirstThenTheFilesWithANameALaterFolderWinning)
{
    const QString beside = folder(1);
    const QString own = folder(2);
    TLangModule1 empty({folder(3)});
    EXPECT_FALSE(empty.HasLanguageFiles());
    // No language to choose: the start asks nothing.
    EXPECT_FALSE(empty.NeedsChoice(QString()));

    write(beside, QStringLiteral("english.lng"), "[Language]\nName=English\n[Messages]\nKliendid=Clients\n");
    write(beside, QStringLiteral("nameless.lng"), "[Language]\nHelpFile=x\n[Messages]\nKliendid=X\n");
    write(beside, QStringLiteral("suomi.lng"), "[Language]\nName=Suomi\n");
    write(own, QStringLiteral("suomi.lng"), "[Language]\nName=Suomi (oma)\n[Messages]\nKliendid=Asiakkaat\n");
    write(own, QStringLiteral("notes.txt"), "[Language]\nName=Not a language file\n");
    TLangModule1 lang({beside, own});
    const auto list = lang.Languages();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].name, QStringLiteral("Estonian (Eesti)"));
    EXPECT_TRUE(list[0].file.isEmpty());
    EXPECT_EQ(list[1].name, QStringLiteral("English"));
    EXPECT_EQ(list[2].name, QStringLiteral("Suomi (oma)"));
    EXPECT_EQ(list[2].file, QStringLiteral("suomi.lng"));
    // Named language files exist and the stored choice is empty, so the user is asked.
    EXPECT_TRUE(lang.NeedsChoice(QString()));
    // Estonian chosen once is a choice made.
    EXPECT_FALSE(lang.NeedsChoice(QString::fromLatin1(TLangModule1::OriginalLanguage)));
    // A language is loaded by its bare file name, and the copy in the later folder is read, which
    // gives "Asiakkaat".
    ASSERT_TRUE(lang.LoadLanguage(QStringLiteral("suomi.lng")));
    EXPECT_EQ(Translate(QStringLiteral("Kliendid")), QStringLiteral("Asiakkaat"));
    // Loading a file that does not exist returns false and leaves the current language as it was.
    EXPECT_FALSE(lang.LoadLanguage(QStringLiteral("puudub.lng")));
    EXPECT_EQ(lang.CurrentFile(), QStringLiteral("suomi.lng"));
}

// Loading b after a starts from the program's own texts, not from a's. A window text that b lacks
// falls back to the default passed in, and a message that only a translated comes back
// untranslated.
TEST_F(LangModuleTest, SwitchingStartsFromTheProgramsOwnTexts)
{
    const QString dir = folder(1);
    write(dir, QStringLiteral("a.lng"),
          "[Language]\nName=A\n[Translations]\nTfMain.Caption=Contacts\nTfMain.Menu.Caption=Menu\n"
          "[Messages]\nKliendid=Clients\nTooted=Products\n");
    write(dir, QStringLiteral("b.lng"),
          "[Language]\nName=B\n[Translations]\nTfMain.Caption=Kontakte\n"
          "[Messages]\nKliendid=Kunden\n");
    TLangModule1 lang({dir});
    ASSERT_TRUE(lang.LoadLanguage(QStringLiteral("a.lng")));
    // WindowText returns the loaded translation for the key, or else the default given as the
    // second argument.
    EXPECT_EQ(lang.WindowText(QStringLiteral("TfMain.Menu.Caption"), QStringLiteral("Menüü")), QStringLiteral("Menu"));
    ASSERT_TRUE(lang.LoadLanguage(QStringLiteral("b.lng")));
    EXPECT_EQ(lang.WindowText(QStringLiteral("TfMain.Caption"), QStringLiteral("Kontaktid")),
              QStringLiteral("Kontakte"));
    EXPECT_EQ(lang.WindowText(QStringLiteral("TfMain.Menu.Caption"), QStringLiteral("Menüü")), QStringLiteral("Menüü"));
    EXPECT_EQ(Translate(QStringLiteral("Tooted")), QStringLiteral("Tooted"));
    EXPECT_EQ(Translate(QStringLiteral("Kliendid")), QStringLiteral("Kunden"));
    // OriginalLanguage loads like a language without a file: every message returns to Estonian and
    // CurrentFile becomes empty.
    ASSERT_TRUE(lang.LoadLanguage(QString::fromLatin1(TLangModule1::OriginalLanguage)));
    EXPECT_EQ(Translate(QStringLiteral("Kliendid")), QStringLiteral("Kliendid"));
    EXPECT_TRUE(lang.CurrentFile().isEmpty());
}

TEST_F(LangModuleTest, TheTemplateHoldsEveryTextInTheProgramsOwnLanguageAndNoName)
{
    const QString dir = folder(1);
    write(dir, QStringLiteral("english.lng"), "[Language]\nName=English\n[Messages]\nKliendid=Clients\n");
    const QString path = QDir(dir).filePath(QStringLiteral("language.lng"));
    {
        TLangModule1 lang({dir});
        ASSERT_TRUE(lang.LoadLanguage(QStringLiteral("english.lng")));
        // A language set by the user does not cut the template short.
        lang.StartTemplate(path);
        EXPECT_TRUE(lang.TemplateMode());
        EXPECT_EQ(Translate(QStringLiteral("Kliendid")), QStringLiteral("Kliendid"));
        // This message is recorded for the template only; as the read-back shows, its "\r\n" is
        // written as "~~" in both key and value.
        Translate(QStringLiteral("Viga\r\nKas jätkame ?"));
        // Of these four window texts, only the real caption is written. A value equal to the
        // component's own name, a "-" and an empty value are left out, so the template holds one
        // translation.
        lang.AddTemplateText(QStringLiteral("TfMain.Caption"), QStringLiteral("Kontaktid"));
        lang.AddTemplateText(QStringLiteral("TfMain.btnOk.Caption"), QStringLiteral("btnOk"));
        lang.AddTemplateText(QStringLiteral("TfMain.Bevel1.Hint"), QStringLiteral("-"));
        lang.AddTemplateText(QStringLiteral("TfMain.lbl.Caption"), QString());
        // WriteTemplate writes to the path given to StartTemplate and reports whether the write
        // succeeded.
        ASSERT_TRUE(lang.WriteTemplate());
    }
    Translate(QStringLiteral("Pärast malli")); // the recorder went with its module
    bool ok = false;
    // load reports through ok whether the file could be read.
    const LanguageFile written = LanguageFile::load(path, &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(written.name().isEmpty());
    // In the template, each value equals its key, both in the program's own language.
    EXPECT_EQ(written.messages.value(QStringLiteral("Kliendid")), QStringLiteral("Kliendid"));
    EXPECT_EQ(written.messages.value(QStringLiteral("Viga~~Kas jätkame ?")), QStringLiteral("Viga~~Kas jätkame ?"));
    EXPECT_FALSE(written.messages.contains(QStringLiteral("Pärast malli")));
    EXPECT_EQ(written.translations.size(), 1);
    EXPECT_EQ(written.translations.value(QStringLiteral("TfMain.Caption")), QStringLiteral("Kontaktid"));
    // The template is never offered as a language.
    EXPECT_EQ(TLangModule1({dir}).Languages().size(), 2);
}

} // namespace
