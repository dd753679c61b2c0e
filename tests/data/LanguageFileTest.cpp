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
    void TearDown() override { SetMessageTranslations({}); }
};

TEST_F(LanguageFileTest, ALineBreakIsFoundUnderItsKeyWithTildesAndComesBackAsABreak)
{
    const LanguageFile file = LanguageFile::parse("[Language]\r\nName=English\r\n[Messages]\r\n"
                                                  "Viga~~Kas j\xE4tkame ?=Error~~Go on?\r\n");
    ASSERT_EQ(file.messages.size(), 1);
    SetMessageTranslations(file.messages);
    EXPECT_EQ(Translate(QStringLiteral("Viga\r\nKas jätkame ?")), QStringLiteral("Error\r\nGo on?"));
    EXPECT_EQ(Translate(QStringLiteral("Viga\nKas jätkame ?")), QStringLiteral("Error\r\nGo on?"));
    EXPECT_EQ(Translate(QStringLiteral("Viga")), QStringLiteral("Viga"));
}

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

TEST_F(LanguageFileTest, ValuesInTheFilesCharacterSetAndKeysInTheProgramsOwn)
{
    QStringEncoder cyrillic("windows-1251");
    QByteArray bytes = "[Language]\r\nName=" + cyrillic.encode(QStringLiteral("Русский")) + "\r\nCharSet=204\r\n";
    bytes += "[Messages]\r\nKas j\xE4tkame ?=" + cyrillic.encode(QStringLiteral("Продолжаем ?")) + "\r\n";
    bytes += "[Translations]\r\nTfMain.Caption=" + cyrillic.encode(QStringLiteral("Контакты")) + "\r\n";
    const LanguageFile file = LanguageFile::parse(bytes);
    EXPECT_EQ(file.name(), QStringLiteral("Русский"));
    EXPECT_EQ(file.charSet(), 204);
    EXPECT_EQ(file.messages.value(QStringLiteral("Kas jätkame ?")), QStringLiteral("Продолжаем ?"));
    EXPECT_EQ(file.translations.value(QStringLiteral("TfMain.Caption")), QStringLiteral("Контакты"));

    // Baltic and Central European files, and a file in UTF-8 with its byte order mark.
    QStringEncoder baltic("windows-1257");
    const LanguageFile latvian =
        LanguageFile::parse("[Language]\nName=Latvie\xF0u\nCharSet=186\n[Messages]\nKliendid=" +
                            baltic.encode(QStringLiteral("Klienti ā")) + "\n");
    EXPECT_EQ(latvian.name(), QStringLiteral("Latviešu"));
    EXPECT_EQ(latvian.messages.value(QStringLiteral("Kliendid")), QStringLiteral("Klienti ā"));
    const LanguageFile utf8 = LanguageFile::parse(
        "\xEF\xBB\xBF[Language]\nName=Suomi\nCharSet=204\n[Messages]\nKas j\xC3\xA4tkame ?=Jatketaanko?\n");
    EXPECT_EQ(utf8.messages.value(QStringLiteral("Kas jätkame ?")), QStringLiteral("Jatketaanko?"));
    EXPECT_EQ(LanguageFile::codePageOf(0), QByteArray("windows-1252"));
    EXPECT_EQ(LanguageFile::codePageOf(238), QByteArray("windows-1250"));
    EXPECT_EQ(LanguageFile::codePageOf(77), QByteArray("windows-1252"));
}

TEST_F(LanguageFileTest, LinesAreSplitAtTheirFirstEqualsSignAndTheLaterOfTwoKeysCounts)
{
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
    EXPECT_EQ(file.name(), QStringLiteral("English"));
    EXPECT_EQ(file.messages.value(QStringLiteral("a")), QStringLiteral("b=c"));
    EXPECT_EQ(file.messages.value(QStringLiteral("Kliendid")), QStringLiteral("  Clients"));
    EXPECT_FALSE(file.messages.contains(QStringLiteral(";Tooted")));
    EXPECT_FALSE(file.messages.contains(QStringLiteral("Tooted")));
    EXPECT_EQ(LanguageFile::Text(file.messages.value(QStringLiteral("Rida~~teine"))), QStringLiteral("Line\r\nsecond"));
    EXPECT_EQ(file.messages.value(QStringLiteral("Kaks")), QStringLiteral("second"));
    EXPECT_FALSE(file.messages.contains(QString()));
    EXPECT_EQ(file.messages.size(), 4);
    EXPECT_FALSE(file.messages.contains(QStringLiteral("Muu")));
    // A file without a name is no language to offer.
    EXPECT_TRUE(LanguageFile::parse("[Language]\nHelpFile=x.hlp\n[Messages]\nA=B\n").name().isEmpty());
}

} // namespace
