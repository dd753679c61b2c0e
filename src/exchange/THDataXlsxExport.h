#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

namespace data {
class DataSet;
}

// Writes the rows of a dataset as a spreadsheet (.xlsx): the captions as the first row, then one
// row per record, each value in the cell type a spreadsheet computes with: numbers as numbers in the
// column's number format, dates and times as dates and times in the program's formats, text as
// text. Empty values leave the cell empty.
//
// The columns are the chosen fields (by field name, in that order) or, with none chosen, every
// visible field. A file is replaced only when the whole workbook has been written, so a failed
// export leaves the previous file as it was.
class THDataXlsxExport
{
public:
    THDataXlsxExport();
    ~THDataXlsxExport();

    // Cleared when the dataset is destroyed.
    data::DataSet *Source() const { return m_source.data(); }
    void setSource(data::DataSet *source) { m_source = source; }
    const QString &DestFileName() const { return m_destFileName; }
    void setDestFileName(const QString &name) { m_destFileName = name; }
    const QStringList &fieldColumns() const { return m_fieldColumns; }
    void setFieldColumns(const QStringList &fieldNames) { m_fieldColumns = fieldNames; }
    // The sheet's name (a window's caption); characters a sheet name cannot hold are left out.
    const QString &SheetName() const { return m_sheetName; }
    void setSheetName(const QString &name) { m_sheetName = name; }

    // Writes every row. Throws data::DataError for a missing source or file name and for a file that
    // cannot be written, and passes a database error on; the previous file stays as it was.
    void Execute();

    // The save dialog's file types of an export: text beside the spreadsheet.
    static QString SaveFileTypes();
    // Whether the chosen file is to be a spreadsheet (by its name).
    static bool IsSpreadsheetFile(const QString &fileName);
    // A date or time format of the program ("dd.MM.yyyy", "HH:mm") as a spreadsheet number format
    // ("dd.mm.yyyy", "hh:mm").
    static QString SpreadsheetDateFormat(const QString &format);
    // A number picture of a field's display format ("######0.00 '%'", "### ### ###") as a spreadsheet
    // number format that shows the same; text in it stays text.
    static QString SpreadsheetNumberFormat(const QString &picture);

private:
    QPointer<data::DataSet> m_source;
    QString m_destFileName;
    QStringList m_fieldColumns;
    QString m_sheetName;
};
