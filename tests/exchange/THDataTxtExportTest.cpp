// The text export of datasets: the bytes of the file as a spreadsheet reads them, the choice of
// columns, appending, the clipboard, and a failed export that must leave the previous file whole.

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

#include "QtPrinters.h"

#include <QDir>
#include <QStringEncoder>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/FieldTextRules.h"
#include "exchange/THDataTxtExport.h"
#include "fb/Transaction.h"

namespace {

// Builds the expected bytes of a written file. The export writes in the program's code page, which
// these tests compare as Windows-1252, so file checks compare bytes and not decoded text.
QByteArray cp1252(const QString &text)
{
    QStringEncoder enc("windows-1252");
    return enc.encode(text);
}

// A file that cannot be opened reads as "<missing>" and not as nothing, so an absent file never
// passes as an empty export.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

// A failed open stops only this helper, because ASSERT_TRUE returns from the function it is in;
// the calling test carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class THDataTxtExportTest : public ::testing::Test
{
protected:
    // One database serves the whole suite. Row 1 has letters outside ASCII, a date, a fraction and
    // a memo with CR LF, a lone LF and a Tab. Row 2 has a Tab and CR LF inside its name, nulls for
    // date, discount and memo, a negative payment time and the only e-mail. Row 1's null e-mail
    // tests an empty column.
    static void SetUpTestSuite()
    {
        s_db = new TempDatabase(QStringLiteral("export.fdb"));
        s_db->execute({
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLILISAMKUUP, KLIALE, KLIMAKSEAEG, KLIKOMMENT, KLIEMAIL) values "
            "(1, 'Šašlõkk ja Žužu OÜ', '2024-03-05', 2.5, 14, 'rida 1' || ascii_char(13) || ascii_char(10) || "
            "'rida 2' || ascii_char(10) || 'rida' || ascii_char(9) || '3', null)",
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLILISAMKUUP, KLIALE, KLIMAKSEAEG, KLIKOMMENT, KLIEMAIL) values "
            "(2, 'Tab' || ascii_char(9) || 'Puit' || ascii_char(13) || ascii_char(10) || 'AS', null, null, -3, null, "
            "'info@puit.ee')",
        });
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }

    // Each test gets a new attachment, transaction and dataset. They are built in this order
    // because each one is made from the one before it.
    void SetUp() override
    {
        m_att = std::make_unique<fb::Attachment>(s_db->connect());
        m_tr = std::make_unique<fb::Transaction>(*m_att);
        m_ds = std::make_unique<data::DataSet>(*m_tr, QStringLiteral("taKliendid"));
        m_ds->setSelectSql("select KLIKOOD, KLINIMI, KLILISAMKUUP, KLIALE, KLIMAKSEAEG, KLIKOMMENT, KLIEMAIL "
                           "from KLIENTK order by KLIKOOD");
        m_ds->defineField("KLIKOOD").setDisplayLabel(QStringLiteral("Kood"));
        m_ds->defineField("KLINIMI").setDisplayLabel(QStringLiteral("Nimi"));
        m_ds->defineField("KLILISAMKUUP").setDisplayLabel(QStringLiteral("Lisatud"));
        m_ds->defineField("KLIALE").setDisplayLabel(QStringLiteral("Soodustus"));
        m_ds->defineField("KLIMAKSEAEG").setDisplayLabel(QStringLiteral("MakseAeg"));
        m_ds->defineField("KLIKOMMENT").setDisplayLabel(QStringLiteral("Kommentaarid"));
        m_ds->defineField("KLIKOMMENT").onGetText = data::PikkKommentVeergGetText;
        m_ds->defineField("KLIEMAIL").setDisplayLabel(QStringLiteral("Email"));
        m_ds->open();
        m_export.setSource(m_ds.get());
        m_export.useProgramSettings();
        // The scripted interface records what reaches the clipboard; the clipboard test reads it
        // back from m_ui.
        m_export.setUserInterface(&m_ui);
        // QTemporaryDir is a fixture member, so every test writes into its own new folder.
        m_file = m_dir.filePath(QStringLiteral("velkora1export.txt"));
        m_export.setDestFileName(m_file);
    }

    static TempDatabase *s_db;
    // Members are destroyed in reverse order: the dataset goes first, then the transaction, then
    // the attachment it runs on.
    std::unique_ptr<fb::Attachment> m_att;
    std::unique_ptr<fb::Transaction> m_tr;
    std::unique_ptr<data::DataSet> m_ds;
    ScriptedUserInterface m_ui;
    // Declared after the dataset and the interface it points to, so the export is destroyed before
    // either of them.
    THDataTxtExport m_export;
    QTemporaryDir m_dir;
    QString m_file;
};
TempDatabase *THDataTxtExportTest::s_db = nullptr;

TEST_F(THDataTxtExportTest, WritesCaptionsAndRowsInTheProgramsCodePageWithOneLinePerRow)
{
    // With no columns chosen, hidden fields are left out, so the captions start at Nimi.
    m_ds->field("KLIKOOD").setVisible(false);
    m_export.Execute();
    // š and ž are single bytes of Windows-1252; memo and text line breaks and Tabs become blanks
    // (carriage returns go), so each row stays on its line; the empty e-mail keeps its column.
    const QByteArray expected =
        cp1252(QStringLiteral("Nimi\tLisatud\tSoodustus\tMakseAeg\tKommentaarid\tEmail\r\n"
                              "Šašlõkk ja Žužu OÜ\t05.03.2024\t2.5\t14\trida 1 rida 2 rida 3\t\r\n"
                              "Tab Puit AS\t\t\t-3\t\tinfo@puit.ee\r\n"));
    EXPECT_EQ(readFile(m_file), expected);
    // Each of these letters occurs once in the text, so a count of one shows that it became
    // exactly one byte.
    EXPECT_EQ(expected.count('\x9a'), 1); // š
    EXPECT_EQ(expected.count('\x9e'), 1); // ž
    EXPECT_EQ(expected.count('\x8a'), 1); // Š

    // Without display text, numbers and dates take the export's own separators.
    m_export.setUseAllDisplayText(false);
    // Without captions the text starts with the first row.
    m_export.setColNames(false);
    m_export.setDateSepar(QLatin1Char('/'));
    // tableText returns a QString and writes no file, so this check involves no encoding. The
    // slash and the decimal comma in 2,5 come from the export's own settings.
    EXPECT_EQ(m_export.tableText(), QStringLiteral("Šašlõkk ja Žužu OÜ\t05/03/2024\t2,5\t14\trida 1 rida 2 rida 3\t\r\n"
                                                   "Tab Puit AS\t\t\t-3\t\tinfo@puit.ee\r\n"));
}

TEST_F(THDataTxtExportTest, ChosenFieldsEachWriteTheirOwnValuesWhateverTheirCaptions)
{
    // Captions that would read as mappings, and two columns of one caption.
    m_ds->field("KLINIMI").setDisplayLabel(QStringLiteral("-Nimi"));
    m_ds->field("KLIEMAIL").setDisplayLabel(QStringLiteral("Kontakt=Email"));
    m_ds->field("KLIMAKSEAEG").setDisplayLabel(QStringLiteral("Arv"));
    m_ds->field("KLIKOOD").setDisplayLabel(QStringLiteral("Arv"));
    // Columns are chosen by field name and written in the order given. The captions are only
    // copied into the header: "-Nimi" is not negated, "Kontakt=Email" is not split, and the two
    // "Arv" columns keep 1 and 14 apart.
    m_export.setFieldColumns({"KLIEMAIL", "KLIKOOD", "KLINIMI", "KLIMAKSEAEG"});
    EXPECT_EQ(m_export.tableText(), QStringLiteral("Kontakt=Email\tArv\t-Nimi\tArv\r\n"
                                                   "\t1\tŠašlõkk ja Žužu OÜ\t14\r\n"
                                                   "info@puit.ee\t2\tTab Puit AS\t-3\r\n"));
}

TEST_F(THDataTxtExportTest, MappingsRenameNegateAddConstantsAndMarkUnknownCaptions)
{
    // Eight entries give six columns. The blank and the lone "-" add none. "Päevad=-MakseAeg"
    // renames and negates (14 becomes -14, -3 becomes 3). "-MakseAeg" negates under its own
    // caption. Riik is a constant. Linn matches no caption. "Kood" finds KLIKOOD by its display
    // label.
    m_export.setMappings({"Nimi", "  ", "-", "Päevad=-MakseAeg", "-MakseAeg", "Riik=\"EE\"", "Linn", "Kood"});
    EXPECT_EQ(m_export.tableText(), QStringLiteral("Nimi\tPäevad\tMakseAeg\tRiik\tLinn\tKood\r\n"
                                                   "Šašlõkk ja Žužu OÜ\t-14\t-14\tEE\t(field not found)\t1\r\n"
                                                   "Tab Puit AS\t3\t3\tEE\t(field not found)\t2\r\n"));
}

TEST_F(THDataTxtExportTest, EmptyDatasetGivesTheHeaderAndAppendingAddsRowsOnly)
{
    m_ds->close();
    // No client has a negative code, so the query returns no rows.
    m_ds->setSelectSql("select KLINIMI, KLIEMAIL from KLIENTK where KLIKOOD < 0");
    m_ds->open();
    m_export.setFieldColumns({"KLINIMI", "KLIEMAIL"});
    m_export.Execute();
    // The captions are ASCII, so plain bytes match without converting.
    EXPECT_EQ(readFile(m_file), QByteArray("Nimi\tEmail\r\n"));

    m_ds->close();
    m_ds->setSelectSql("select KLINIMI, KLIEMAIL from KLIENTK order by KLIKOOD");
    m_ds->open();
    // In append mode the second run adds only the rows; the file keeps its single caption line.
    m_export.setExportMethod(THDataTxtExport::hteAppend);
    m_export.Execute();
    EXPECT_EQ(readFile(m_file),
              cp1252(QStringLiteral("Nimi\tEmail\r\nŠašlõkk ja Žužu OÜ\t\r\nTab Puit AS\tinfo@puit.ee\r\n")));

    // Appending to a file that does not exist yet starts it with the captions.
    QFile::remove(m_file);
    m_export.Execute();
    EXPECT_EQ(readFile(m_file),
              cp1252(QStringLiteral("Nimi\tEmail\r\nŠašlõkk ja Žužu OÜ\t\r\nTab Puit AS\tinfo@puit.ee\r\n")));
}

TEST_F(THDataTxtExportTest, FailedExportLeavesThePreviousFileWhole)
{
    const QByteArray previous("Vana\tfail\r\n1\t2\r\n");
    writeFile(m_file, previous);
    // A value that cannot be read halfway through the rows.
    m_ds->field("KLIEMAIL").onGetText = [](const data::Field &f, bool) -> QString {
        if (f.dataSet().currentRow() == 1)
            throw data::DataError(QStringLiteral("cannot read"));
        return f.asString();
    };
    EXPECT_THROW(m_export.Execute(), data::DataError);
    // A rewrite that fails leaves the old bytes in place.
    EXPECT_EQ(readFile(m_file), previous);
    m_export.setExportMethod(THDataTxtExport::hteAppend);
    EXPECT_THROW(m_export.Execute(), data::DataError);
    // Appending also writes nothing when a row fails.
    EXPECT_EQ(readFile(m_file), previous);
    // The folder holds only the target file, so the failed runs left no second file beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"velkora1export.txt"});
}

TEST_F(THDataTxtExportTest, AWriteThatFailsPartWayFailsAndKeepsTheOldFile)
{
    const QByteArray previous("Vana\r\n");
    writeFile(m_file, previous);
    m_export.setDestFileName(m_file);
    // A disk that takes no more than a few bytes of a file, for every user root included: the export
    // fails in the middle of its text.
    rlimit saved{};
    // The old limit is kept so it can be restored.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past RLIMIT_FSIZE sends SIGXFSZ, and its default action ends the process. With the
    // signal ignored, the write fails with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The old file is 6 bytes; the header alone is longer than 8, so the write fails partway
    // through the new text.
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool refused = false;
    try {
        m_export.Execute();
    } catch (const data::DataError &) {
        refused = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(refused);
    EXPECT_EQ(readFile(m_file), previous);
    // Nothing is left beside it.
    EXPECT_EQ(QDir(QFileInfo(m_file).path()).entryList(QDir::Files).filter(QFileInfo(m_file).fileName()),
              QStringList{QFileInfo(m_file).fileName()});
}

TEST_F(THDataTxtExportTest, ClipboardTakesTheTableThroughTheUserInterfaceButNeverAnEmptyOne)
{
    // With the clipboard on, the table goes to the user interface and no file is made.
    m_export.setToClipBoard(true);
    m_export.setMappings({"Nimi", "MakseAeg"});
    m_export.Execute();
    EXPECT_EQ(m_ui.clipboardText(), QStringLiteral("Nimi\tMakseAeg\r\nŠašlõkk ja Žužu OÜ\t14\r\nTab Puit AS\t-3\r\n"));
    EXPECT_EQ(m_ui.clipboardWrites(), 1);
    EXPECT_FALSE(QFile::exists(m_file));

    m_ds->close();
    m_ds->setSelectSql("select KLINIMI, KLIMAKSEAEG from KLIENTK where KLIKOOD < 0");
    m_ds->open();
    m_export.setColNames(false);
    m_export.Execute();
    // The dataset is empty and the captions are off, so the table is empty. It is not sent: the
    // write count stays 1 and the earlier text remains.
    EXPECT_EQ(m_ui.clipboardWrites(), 1);
    EXPECT_EQ(m_ui.clipboardText(), QStringLiteral("Nimi\tMakseAeg\r\nŠašlõkk ja Žužu OÜ\t14\r\nTab Puit AS\t-3\r\n"));
}

TEST_F(THDataTxtExportTest, MissingSourceOrFileNameIsRefusedWithItsMessage)
{
    THDataTxtExport e;
    try {
        e.Execute();
        ADD_FAILURE() << "no source accepted";
    } catch (const data::DataError &err) {
        EXPECT_EQ(err.message(), QStringLiteral("Parameter 'Source' must have value !"));
    }
    // A source that goes away is forgotten.
    {
        // This dataset is destroyed at the closing brace, while the export still points at it.
        data::DataSet gone(*m_tr, QStringLiteral("qGone"));
        e.setSource(&gone);
    }
    // The export notices the dataset's destruction and drops its pointer.
    EXPECT_EQ(e.Source(), nullptr);
    e.setSource(m_ds.get());
    // A source is checked before the file name, so this second message appears only once a source
    // is set.
    try {
        e.Execute();
        ADD_FAILURE() << "no file name accepted";
    } catch (const data::DataError &err) {
        EXPECT_EQ(err.message(), QStringLiteral("Parameter 'DestFileName' must have value !"));
    }
}

} // namespace
