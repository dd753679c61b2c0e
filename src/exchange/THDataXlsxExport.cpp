/*
 * Writes a dataset as a one-sheet `.xlsx` workbook with libxlsxwriter: a bold caption row, then
 * one row per record with numbers, dates, booleans and text as typed cells. The columns are the
 * chosen field names or else every visible field, with widths from captions, formats and display
 * widths. Program date and number pictures are turned into spreadsheet formats, and each distinct
 * format is made once through `Workbook`. The workbook is written in constant-memory mode to a
 * hidden temporary file beside the target, which is renamed over the target only after a
 * successful close. Any error throws `data::DataError` and leaves the target untouched.
 */
#include "THDataXlsxExport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/FieldText.h"
#include "data/Translate.h"
#include "fb/Numeric.h"

#include <xlsxwriter.h>

namespace {

// A sheet holds this many rows, the caption row among them.
constexpr int MaxSheetRows = 1048576;
// A cell holds this many characters.
constexpr int MaxCellText = 32767;
// Columns as wide as their values, but none wider than a screen's part.
constexpr double MaxColumnWidth = 60;

// The caller passes the reason text, which is put after the file name in the translated message.
QString cannotWrite(const QString &fileName, const QString &reason)
{
    return Translate(QStringLiteral("Faili '%1' ei saa kirjutada: %2")).arg(fileName, reason);
}

// The workbook is closed (and freed) on every way out, also when a row cannot be read.
class Workbook
{
public:
    // `m_book` stays null when the workbook cannot be created; callers check `get()`.
    explicit Workbook(const QString &path)
    {
        lxw_workbook_options options{};
        // Rows go to the file as they are written: a register of any size takes little memory.
        options.constant_memory = LXW_TRUE;
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    }
    ~Workbook()
    {
        if (m_book)
            workbook_close(m_book);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    lxw_workbook *get() const { return m_book; }
    // This hands the handle over first so the destructor does not close it a second time, and
    // returns the error of writing the file, which the destructor ignores.
    lxw_error close()
    {
        lxw_workbook *book = m_book;
        m_book = nullptr;
        return workbook_close(book);
    }

    // One format per number format text, made when first asked for.
    lxw_format *numberFormat(const QString &format)
    {
        // An empty format text means the cell keeps the default format (null).
        if (format.isEmpty())
            return nullptr;
        auto it = m_formats.find(format);
        if (it == m_formats.end()) {
            lxw_format *f = workbook_add_format(m_book);
            format_set_num_format(f, format.toUtf8().constData());
            it = m_formats.emplace(format, f).first;
        }
        return it->second;
    }

private:
    lxw_workbook *m_book = nullptr;
    std::map<QString, lxw_format *> m_formats;
};

bool isNumber(fb::FieldKind t)
{
    switch (t) {
    case fb::FieldKind::SmallInt:
    case fb::FieldKind::Integer:
    case fb::FieldKind::BigInt:
    case fb::FieldKind::Numeric:
    case fb::FieldKind::Float:
    case fb::FieldKind::Double:
        return true;
    default:
        return false;
    }
}

// The number format of a column: its display format, or as many decimals as the column keeps.
QString numberFormatOf(const data::Field &f)
{
    if (!f.displayFormat().isEmpty())
        return THDataXlsxExport::SpreadsheetNumberFormat(f.displayFormat());
    // A Numeric column with scale 2 gets "0.00"; integer, float or scale-0 columns get no format.
    if (f.dataType() == fb::FieldKind::Numeric && f.scale() > 0)
        return QStringLiteral("0.") + QString(f.scale(), QLatin1Char('0'));
    return QString();
}

QString dateTimeFormatOf(fb::FieldKind t)
{
    // The program's global date and time formats are converted on every call, so every date column
    // follows them.
    const QString date = THDataXlsxExport::SpreadsheetDateFormat(data::FieldText::dateFormat());
    const QString time = THDataXlsxExport::SpreadsheetDateFormat(data::FieldText::timeFormat());
    switch (t) {
    case fb::FieldKind::Date:
        return date;
    case fb::FieldKind::Time:
        return time;
    case fb::FieldKind::Timestamp:
        return date + QLatin1Char(' ') + time;
    default:
        return QString();
    }
}

double numberOf(const QVariant &v)
{
    if (v.userType() == qMetaTypeId<fb::Numeric>())
        return v.value<fb::Numeric>().toDouble();
    return v.toDouble();
}

lxw_datetime dateTimeOf(fb::FieldKind t, const QVariant &v)
{
    lxw_datetime dt{};
    QDate date;
    QTime time;
    if (t == fb::FieldKind::Date) {
        date = v.toDate();
    } else if (t == fb::FieldKind::Time) {
        time = v.toTime();
    } else {
        const QDateTime stamp = v.toDateTime();
        date = stamp.date();
        time = stamp.time();
    }
    // A time alone is a time of no day (year 0).
    if (date.isValid()) {
        dt.year = date.year();
        dt.month = date.month();
        dt.day = date.day();
    }
    if (time.isValid()) {
        dt.hour = time.hour();
        dt.min = time.minute();
        // Milliseconds go into the fraction of the seconds: 12:30:05.250 gives sec 5.25.
        dt.sec = time.second() + time.msec() / 1000.0;
    }
    return dt;
}

QString sheetNameOf(const QString &name)
{
    QString s = name;
    // These characters are removed because sheet names may not hold them.
    for (const QChar c : {u'[', u']', u':', u'*', u'?', u'/', u'\\'})
        s.remove(c);
    // A leading or trailing apostrophe is not allowed either.
    while (s.startsWith(QLatin1Char('\'')))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char('\'')))
        s.chop(1);
    // Sheet names are limited to 31 characters. For "'Q/1'": the '/' is removed, then the
    // apostrophes, leaving "Q1"; a name with nothing left gets a translated default.
    s = s.trimmed().left(31);
    return s.isEmpty() ? Translate(QStringLiteral("Andmed")) : s;
}

struct Column
{
    int field = -1; // -1: a chosen field the dataset does not have
    QString caption;
    fb::FieldKind type = fb::FieldKind::Unknown;
    lxw_format *format = nullptr;
    double width = 8;
};

} // namespace

THDataXlsxExport::THDataXlsxExport() = default;
THDataXlsxExport::~THDataXlsxExport() = default;

QString THDataXlsxExport::SaveFileTypes()
{
    // A Qt file dialog filter list, with entries separated by ";;".
    return Translate(QStringLiteral("Tekstifail")) + QStringLiteral(" (*.txt);;Excel (*.xlsx);;") +
           Translate(QStringLiteral("Kõik failid")) + QStringLiteral(" (*)");
}

bool THDataXlsxExport::IsSpreadsheetFile(const QString &fileName)
{
    return fileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

QString THDataXlsxExport::SpreadsheetDateFormat(const QString &format)
{
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        // "'at'" becomes "\"at\""; a quote with no closing one takes the rest of the format as
        // text, and an empty pair adds nothing.
        if (c == QLatin1Char('\'')) {
            // Quoted text of the program's format is quoted text of the spreadsheet's.
            const qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
            const QString text = format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            if (!text.isEmpty())
                out += QLatin1Char('"') + text + QLatin1Char('"');
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        // Each run of one letter is converted as a whole: "dd.MM.yyyy HH:mm" gives "dd.mm.yyyy
        // hh:mm".
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        switch (c.unicode()) {
        // The month is "m" in a spreadsheet, and its hours count to 24 unless AM/PM stands beside them.
        case 'M':
            out += QString(run, QLatin1Char('m'));
            break;
        case 'H':
            out += QString(std::min<qsizetype>(run, 2), QLatin1Char('h'));
            break;
        case 'z':
            // "z" gives ".0" and "zzz" gives ".000"; longer runs stay at ".000".
            out += QStringLiteral(".000").left(run + 1);
            break;
        case 'A':
        case 'a':
            out += QStringLiteral("AM/PM");
            // In "AP" or "ap" the following P is consumed into the same "AM/PM".
            if (i + run < format.size() &&
                (format.at(i + run) == QLatin1Char('P') || format.at(i + run) == QLatin1Char('p')))
                ++run;
            break;
        default:
            out += QString(run, c);
            break;
        }
        i += run;
    }
    return out;
}

QString THDataXlsxExport::SpreadsheetNumberFormat(const QString &picture)
{
    QString out;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture.at(i);
        if (c == QLatin1Char('\'')) {
            const qsizetype end = picture.indexOf(QLatin1Char('\''), i + 1);
            const QString text = picture.mid(i + 1, (end < 0 ? picture.size() : end) - i - 1);
            if (!text.isEmpty())
                out += QLatin1Char('"') + text + QLatin1Char('"');
            // `i` is left on the closing quote so the loop's `++i` steps past it; a quote with no
            // closing one ends the loop.
            i = end < 0 ? picture.size() : end;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(' ')) {
            out += c;
        } else {
            // Any other character stands as it is: "%" must not turn the value into a percentage.
            out += QLatin1Char('\\') + QString(c);
        }
    }
    return out;
}

void THDataXlsxExport::Execute()
{
    if (!m_source)
        throw data::DataError(Translate(QStringLiteral("Parameter 'Source' must have value !")));
    if (m_destFileName.isEmpty())
        throw data::DataError(Translate(QStringLiteral("Parameter 'DestFileName' must have value !")));
    data::DataSet &src = *m_source;
    if (!src.isActive())
        src.open();

    std::vector<Column> cols;
    auto add = [&](int field, const QString &caption) {
        Column c;
        c.field = field;
        c.caption = caption;
        cols.push_back(c);
    };
    // Unlike the text export, mappings are not used here: only chosen field names, or else every
    // visible field.
    if (!m_fieldColumns.isEmpty()) {
        for (const QString &name : m_fieldColumns) {
            const data::Field *f = src.findField(name);
            add(f ? f->index() : -1, f ? f->displayLabel() : name);
        }
    } else {
        for (int i = 0; i < src.fieldCount(); ++i)
            if (src.fieldAt(i).isVisible())
                add(i, src.fieldAt(i).displayLabel());
    }

    // Written beside the target and put in its place once whole.
    const QFileInfo target(m_destFileName);
    // The hidden name in the target's directory keeps the later `rename` in one directory. Opening
    // creates the unique file, and closing it lets libxlsxwriter write it by path. Auto-remove
    // deletes it on any throw up to the rename.
    QTemporaryFile partial(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".XXXXXX"));
    if (!partial.open())
        throw data::DataError(cannotWrite(m_destFileName, partial.errorString()));
    partial.close();
    Workbook book(partial.fileName());
    if (!book.get())
        throw data::DataError(cannotWrite(m_destFileName, Translate(QStringLiteral("töövihikut ei saa luua"))));
    lxw_worksheet *sheet = workbook_add_worksheet(book.get(), sheetNameOf(m_sheetName).toUtf8().constData());
    lxw_format *bold = workbook_add_format(book.get());
    format_set_bold(bold);

    for (Column &c : cols) {
        // Widths start at the caption plus 2, at least 8, e.g. "Amount" gives 8. A field with
        // display width 12 then raises this to 13, and the cap of 60 applies. Columns of missing
        // fields keep the caption width with no cap.
        c.width = std::max<double>(8, c.caption.size() + 2);
        if (c.field < 0)
            continue;
        const data::Field &f = src.fieldAt(c.field);
        c.type = f.dataType();
        if (isNumber(c.type)) {
            c.format = book.numberFormat(numberFormatOf(f));
        } else if (c.type == fb::FieldKind::Date || c.type == fb::FieldKind::Time ||
                   c.type == fb::FieldKind::Timestamp) {
            const QString format = dateTimeFormatOf(c.type);
            c.format = book.numberFormat(format);
            // A date column is at least as wide as its format text plus 2: "dd.mm.yyyy" (10
            // characters) gives 12.
            c.width = std::max<double>(c.width, format.size() + 2);
        }
        c.width = std::min(MaxColumnWidth, std::max<double>(c.width, f.displayWidth() + 1));
    }
    for (int i = 0; i < static_cast<int>(cols.size()); ++i)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i), cols[i].width, nullptr);

    auto check = [&](lxw_error e) {
        if (e != LXW_NO_ERROR)
            throw data::DataError(cannotWrite(m_destFileName, QString::fromUtf8(lxw_strerror(e))));
    };
    auto writeText = [&](lxw_row_t row, lxw_col_t col, QString text, lxw_format *format) {
        // Empty text writes no cell at all, so the cell stays blank.
        if (text.isEmpty())
            return;
        // Line breaks stay in the cell as the spreadsheet keeps them.
        text.remove(QLatin1Char('\r'));
        // `left` counts UTF-16 units, so the cut is at 32767 of those.
        check(worksheet_write_string(sheet, row, col, text.left(MaxCellText).toUtf8().constData(), format));
    };

    for (int i = 0; i < static_cast<int>(cols.size()); ++i)
        writeText(0, static_cast<lxw_col_t>(i), cols[i].caption, bold);
    for (int row = 0;; ++row) {
        if (row >= src.fetchedCount() && (src.isFullyFetched() || src.fetchMore(1000) == 0))
            break;
        // Sheet row `row + 1` must stay below 1048576, which allows data rows 0 to 1048574
        // (1048575 records). The next record throws, and the temporary file is removed.
        if (row + 1 >= MaxSheetRows)
            throw data::DataError(cannotWrite(
                m_destFileName, Translate(QStringLiteral("lehele mahub kuni %1 rida")).arg(MaxSheetRows - 1)));
        const auto r = static_cast<lxw_row_t>(row + 1);
        for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
            const Column &c = cols[i];
            const auto col = static_cast<lxw_col_t>(i);
            if (c.field < 0)
                continue;
            const QVariant v = src.valueAt(row, c.field);
            // Null values leave the cell blank whatever the type.
            if (v.isNull() || !v.isValid())
                continue;
            switch (c.type) {
            case fb::FieldKind::SmallInt:
            case fb::FieldKind::Integer:
            case fb::FieldKind::BigInt:
            case fb::FieldKind::Numeric:
            case fb::FieldKind::Float:
            case fb::FieldKind::Double: {
                // Numbers go in as doubles, so Numeric and BigInt values beyond double precision
                // are rounded.
                check(worksheet_write_number(sheet, r, col, numberOf(v), c.format));
                break;
            }
            case fb::FieldKind::Date:
            case fb::FieldKind::Time:
            case fb::FieldKind::Timestamp: {
                lxw_datetime dt = dateTimeOf(c.type, v);
                check(worksheet_write_datetime(sheet, r, col, &dt, c.format));
                break;
            }
            case fb::FieldKind::Boolean:
                check(worksheet_write_boolean(sheet, r, col, v.toBool(), nullptr));
                break;
            // Binary fields leave their cells blank.
            case fb::FieldKind::Blob:
                break;
            case fb::FieldKind::TextBlob:
                writeText(r, col, v.toString(), nullptr);
                break;
            default:
                // Text as the text export writes it: the field's text, through its rules.
                writeText(r, col, src.textAt(row, c.field, true), nullptr);
                break;
            }
        }
    }
    // The file is actually written here; an error from it throws before the target is touched.
    check(book.close());
    // As a file the user saves: the permissions of the file it replaces, or those of a new file.
    const QFileDevice::Permissions permissions = target.exists() ? QFile::permissions(m_destFileName)
                                                                 : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                       QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(partial.fileName(), permissions);
    // `std::rename` replaces an existing target; if it fails, the errno text becomes the reason
    // and the temporary file is removed.
    if (std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(m_destFileName).constData()) !=
        0)
        throw data::DataError(cannotWrite(m_destFileName, QString::fromLocal8Bit(std::strerror(errno))));
    // After the rename the temporary name no longer exists, so the destructor must not try to
    // remove it.
    partial.setAutoRemove(false);
}
