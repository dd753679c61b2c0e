// The spreadsheet export of datasets, read back as a spreadsheet program reads it: captions in the
// first row, numbers, dates and times as typed cells in the columns' formats, Estonian letters whole,
// and a file that cannot be written refused without touching the one there.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "QtPrinters.h"
#include "SpreadsheetReader.h"
#include "TempDatabase.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "exchange/THDataXlsxExport.h"
#include "fb/Transaction.h"

namespace {

class THDataXlsxExportTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_db = new TempDatabase(QStringLiteral("xlsx.fdb"));
        s_db->execute({
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLILISAMKUUP, KLIALE, KLIMAKSEAEG, KLIKOMMENT, KLIEMAIL) values "
            "(1, 'Šašlõkk ja Žužu OÜ', '2024-03-05', 2.5, 14, 'rida 1' || ascii_char(13) || ascii_char(10) || "
            "'rida 2', null)",
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLILISAMKUUP, KLIALE, KLIMAKSEAEG, KLIKOMMENT, KLIEMAIL) values "
            "(2, 'Tab' || ascii_char(9) || 'Puit AS', null, null, -3, null, 'info@puit.ee')",
        });
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }

    void SetUp() override
    {
        data::ClearFilterRegistry();
        m_att = std::make_unique<fb::Attachment>(s_db->connect());
        m_tr = std::make_unique<fb::Transaction>(*m_att);
        m_ds = open("select KLIKOOD, KLINIMI, KLILISAMKUUP, KLIALE, KLIMAKSEAEG, KLIKOMMENT, KLIEMAIL, "
                    "cast(KLIKOOD * 1000 + 234.5 as numeric(18,2)) as KAIVE, "
                    "cast(dateadd(KLIKOOD hour to time '12:30:15') as time) as KELL, "
                    "cast(dateadd(KLIKOOD day to timestamp '2024-03-04 14:30:00') as timestamp) as LOPP "
                    "from KLIENTK order by KLIKOOD");
        m_file = m_dir.filePath(QStringLiteral("nimekiri.xlsx"));
        m_export.setSource(m_ds.get());
        m_export.setDestFileName(m_file);
    }

    std::unique_ptr<data::DataSet> open(const char *sql)
    {
        auto ds = std::make_unique<data::DataSet>(*m_tr, QStringLiteral("taKliendid"));
        ds->setSelectSql(QString::fromUtf8(sql));
        const std::pair<const char *, const char *> labels[] = {
            {"KLIKOOD", "Kood"},     {"KLINIMI", "Nimi"},         {"KLILISAMKUUP", "Lisatud"},
            {"KLIALE", "Soodustus"}, {"KLIMAKSEAEG", "MakseAeg"}, {"KLIKOMMENT", "Kommentaarid"},
            {"KLIEMAIL", "E-post"},  {"KAIVE", "Käive"},          {"KELL", "Kell"},
            {"LOPP", "Lõpp"},
        };
        for (const auto &[field, label] : labels)
            ds->defineField(QString::fromLatin1(field)).setDisplayLabel(QString::fromUtf8(label));
        ds->open();
        return ds;
    }

    static TempDatabase *s_db;
    std::unique_ptr<fb::Attachment> m_att;
    std::unique_ptr<fb::Transaction> m_tr;
    std::unique_ptr<data::DataSet> m_ds;
    THDataXlsxExport m_export;
    QTemporaryDir m_dir;
    QString m_file;
};
TempDatabase *THDataXlsxExportTest::s_db = nullptr;

TEST_F(THDataXlsxExportTest, NumbersDatesAndTimesAreTypedCellsUnderTheCaptions)
{
    m_export.setSheetName(QStringLiteral("Kliendid"));
    m_export.Execute();
    const QStringList sheet = readSpreadsheet(m_file);
    ASSERT_EQ(sheet.size(), 4) << sheet.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sheet[0], QStringLiteral("Kliendid"));
    EXPECT_EQ(sheet[1],
              QStringLiteral("str:Kood\tstr:Nimi\tstr:Lisatud\tstr:Soodustus\tstr:MakseAeg\tstr:Kommentaarid\t"
                             "str:E-post\tstr:Käive\tstr:Kell\tstr:Lõpp"));
    // The memo keeps its line break in the cell; an empty value leaves the cell empty.
    EXPECT_EQ(sheet[2],
              QStringLiteral("int:1\tstr:Šašlõkk ja Žužu OÜ\tdatetime:2024-03-05 00:00:00@dd.mm.yyyy\tfloat:2.5\t"
                             "int:14\tstr:rida 1\\nrida 2\t\tfloat:1234.5@0.00\ttime:13:30:15@hh:mm\t"
                             "datetime:2024-03-05 14:30:00@dd.mm.yyyy hh:mm"));
    EXPECT_EQ(sheet[3], QStringLiteral("int:2\tstr:Tab\\tPuit AS\t\t\tint:-3\t\tstr:info@puit.ee\tfloat:2234.5@0.00\t"
                                       "time:14:30:15@hh:mm\tdatetime:2024-03-06 14:30:00@dd.mm.yyyy hh:mm"));
    // Other users of the folder may read it, as any file the user saves.
    EXPECT_TRUE(QFile::permissions(m_file) & QFileDevice::ReadOther);
    // Nothing is left beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"nimekiri.xlsx"});
}

TEST_F(THDataXlsxExportTest, ChosenFieldsInTheirOrderOtherwiseTheVisibleOnes)
{
    m_ds->field("KLIALE").setDisplayFormat(QStringLiteral("######0.00 '%'"));
    m_export.setFieldColumns({"KLIALE", "KLINIMI"});
    m_export.Execute();
    EXPECT_EQ(readSpreadsheet(m_file),
              (QStringList{"Andmed", "str:Soodustus\tstr:Nimi", "float:2.5@######0.00 \"%\"\tstr:Šašlõkk ja Žužu OÜ",
                           "\tstr:Tab\\tPuit AS"}));

    m_export.setFieldColumns({});
    for (const char *hidden :
         {"KLIKOOD", "KLILISAMKUUP", "KLIALE", "KLIMAKSEAEG", "KLIKOMMENT", "KAIVE", "KELL", "LOPP"})
        m_ds->field(QString::fromLatin1(hidden)).setVisible(false);
    m_export.Execute();
    // A row is as long as the sheet: the first client's empty address is an empty cell at its end.
    EXPECT_EQ(readSpreadsheet(m_file), (QStringList{"Andmed", "str:Nimi\tstr:E-post", "str:Šašlõkk ja Žužu OÜ\t",
                                                    "str:Tab\\tPuit AS\tstr:info@puit.ee"}));
}

TEST_F(THDataXlsxExportTest, TheProgramsFormatsAsSpreadsheetFormats)
{
    EXPECT_EQ(THDataXlsxExport::SpreadsheetDateFormat(QStringLiteral("dd.MM.yyyy")), QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(THDataXlsxExport::SpreadsheetDateFormat(QStringLiteral("HH:mm")), QStringLiteral("hh:mm"));
    EXPECT_EQ(THDataXlsxExport::SpreadsheetDateFormat(QStringLiteral("d.M.yy H:mm:ss")),
              QStringLiteral("d.m.yy h:mm:ss"));
    EXPECT_EQ(THDataXlsxExport::SpreadsheetDateFormat(QStringLiteral("dd 'kell' HH")),
              QStringLiteral("dd \"kell\" hh"));
    EXPECT_EQ(THDataXlsxExport::SpreadsheetNumberFormat(QStringLiteral("0.000")), QStringLiteral("0.000"));
    EXPECT_EQ(THDataXlsxExport::SpreadsheetNumberFormat(QStringLiteral("### ### ###")), QStringLiteral("### ### ###"));
    // A percent sign or a comma of the picture is shown as it is, not read as the spreadsheet's own.
    EXPECT_EQ(THDataXlsxExport::SpreadsheetNumberFormat(QStringLiteral("0%")), QStringLiteral("0\\%"));
    EXPECT_EQ(THDataXlsxExport::SpreadsheetNumberFormat(QStringLiteral("#,##0")), QStringLiteral("#\\,##0"));
    EXPECT_TRUE(THDataXlsxExport::IsSpreadsheetFile(QStringLiteral("/tmp/Nimekiri.XLSX")));
    EXPECT_FALSE(THDataXlsxExport::IsSpreadsheetFile(QStringLiteral("/tmp/nimekiri.xlsx.txt")));
    EXPECT_EQ(THDataXlsxExport::SaveFileTypes(), QStringLiteral("Tekstifail (*.txt);;Excel (*.xlsx);;Kõik failid (*)"));
}

TEST_F(THDataXlsxExportTest, AnEmptyListGivesTheCaptionsAndAFileThatCannotBeWrittenStaysAsItWas)
{
    ASSERT_TRUE(data::ApplyWhere(*m_ds, QStringLiteral("KLIKOOD < 0")));
    m_export.setFieldColumns({"KLIKOOD", "KLINIMI"});
    // A sheet name without the characters a sheet cannot have, and not longer than a sheet's name.
    m_export.setSheetName(QStringLiteral("Tooted [klientidel]: koond / kõik ja veel"));
    m_export.Execute();
    EXPECT_EQ(readSpreadsheet(m_file), (QStringList{"Tooted klientidel koond  kõik j", "str:Kood\tstr:Nimi"}));

    // The previous file stays when the new one cannot be made; the reason is said.
    const QString blocked = m_dir.filePath(QStringLiteral("puudub/nimekiri.xlsx"));
    m_export.setDestFileName(blocked);
    try {
        m_export.Execute();
        ADD_FAILURE() << "written to a folder that does not exist";
    } catch (const data::DataError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Faili '%1' ei saa kirjutada: ").arg(blocked)))
            << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(blocked));
    EXPECT_EQ(readSpreadsheet(m_file).size(), 2);

    m_export.setDestFileName(QString());
    try {
        m_export.Execute();
        ADD_FAILURE() << "written without a name";
    } catch (const data::DataError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Parameter 'DestFileName' must have value !"));
    }
}

} // namespace
