/*
 * Turns the rows of a dataset into text lines, one line per row with a separator between values
 * and CR LF after each, for a file or the clipboard. `columns()` decides once per run which field,
 * constant or master caption fills each column and whether it is negated. `produce` then walks the
 * rows, fetching more as it goes, and builds each line through `appendLine`, `valueText` and
 * `plainText`. Its flush callback lets `Execute` encode and write large outputs block by block.
 * File output goes through a `QSaveFile`, so the target is replaced only on commit; appending
 * first copies the old bytes into it.
 */
#include "THDataTxtExport.h"

#include <algorithm>
#include <vector>

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QStringEncoder>

#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/FieldText.h"
#include "data/Translate.h"
#include "data/UserInterface.h"
#include "fb/Numeric.h"
#include "fb/Windows1252.h"

namespace {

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

// Numeric values kept as `fb::Numeric` are negated on their scaled integer, so no decimals are
// lost through double; any other Numeric is negated as a double. Integer kinds go through
// `toLongLong`. Null or invalid values come back unchanged, so an empty cell stays empty.
QVariant negated(fb::FieldKind t, const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return v;
    switch (t) {
    case fb::FieldKind::Numeric:
        if (v.userType() == qMetaTypeId<fb::Numeric>()) {
            fb::Numeric n = v.value<fb::Numeric>();
            n.scaled = -n.scaled;
            return QVariant::fromValue(n);
        }
        return -v.toDouble();
    case fb::FieldKind::Float:
    case fb::FieldKind::Double:
        return -v.toDouble();
    default:
        return -v.toLongLong();
    }
}

// The first separator character of a locale format ("dd.MM.yyyy" -> '.').
QChar separatorOf(const QString &format, QChar fallback)
{
    // This returns the first non-letter, so "HH:mm" gives ':' and "d MMM" gives a space; the
    // fallback is used only when the format is all letters or empty.
    for (QChar c : format)
        if (!c.isLetter())
            return c;
    return fallback;
}

// A line of the table must stay on one line of the file.
QString oneLine(const QString &text)
{
    // Most values hold none of these: they pass untouched, without a copy.
    const auto special = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'); };
    if (std::none_of(text.cbegin(), text.cend(), special))
        return text;
    QString s = text;
    s.remove(QLatin1Char('\r'));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return s;
}

} // namespace

struct THDataTxtExport::Column
{
    QString header;
    data::DataSet *dataSet = nullptr; // the source, or its master for a caption found there
    int field = -1;                   // -1: a constant or a caption found nowhere
    bool negate = false;
    QString constant;
};

THDataTxtExport::THDataTxtExport(QObject *parent)
    : QObject(parent)
{
    // A default-constructed locale is the application's current default. Its decimal point is a
    // string in Qt 6, so only its first character is kept, and '.' is used if it is empty.
    const QLocale locale;
    m_decimalSepar = locale.decimalPoint().isEmpty() ? QLatin1Char('.') : locale.decimalPoint().at(0);
    m_dateSepar = separatorOf(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('.'));
    m_timeSepar = separatorOf(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
}

THDataTxtExport::~THDataTxtExport() = default;

void THDataTxtExport::useProgramSettings()
{
    m_decimalSepar = QLatin1Char(',');
    m_dateSepar = QLatin1Char('.');
    m_timeSepar = QLatin1Char(':');
    m_colNames = true;
    m_fieldSepar = QLatin1Char('\t');
}

std::vector<THDataTxtExport::Column> THDataTxtExport::columns() const
{
    data::DataSet &src = *m_source;
    std::vector<Column> cols;
    // Chosen field names win over mappings. A name the dataset lacks keeps the name as header with
    // field -1 and an empty constant, so its column is written empty on every line.
    if (!m_fieldColumns.isEmpty()) {
        for (const QString &name : m_fieldColumns) {
            Column c;
            c.dataSet = &src;
            if (const data::Field *f = src.findField(name)) {
                c.field = f->index();
                c.header = f->displayLabel();
            } else {
                c.header = name;
            }
            cols.push_back(c);
        }
        return cols;
    }
    if (m_mappings.isEmpty()) {
        for (int i = 0; i < src.fieldCount(); ++i) {
            if (!src.fieldAt(i).isVisible())
                continue;
            Column c;
            c.dataSet = &src;
            c.field = i;
            c.header = src.fieldAt(i).displayLabel();
            cols.push_back(c);
        }
        return cols;
    }
    // Mapped captions are looked up by display label, in the source first and then in the master's
    // dataset, if the source has a master.
    data::DataSet *master = src.masterSource() ? src.masterSource()->dataSet() : nullptr;
    auto find = [&](const QString &caption, Column &c) {
        for (data::DataSet *ds : {&src, master}) {
            if (!ds)
                continue;
            for (int i = 0; i < ds->fieldCount(); ++i) {
                if (ds->fieldAt(i).displayLabel() == caption) {
                    c.dataSet = ds;
                    c.field = i;
                    return;
                }
            }
        }
    };
    for (const QString &entry : m_mappings) {
        const QString m = entry.trimmed();
        // Empty entries and a lone "-" make no column.
        if (m.isEmpty() || m == QLatin1String("-"))
            continue;
        Column c;
        const qsizetype eq = m.indexOf(QLatin1Char('='));
        QString caption;
        // Without '=', a leading '-' means negate and is dropped from the header too: "-Amount"
        // gives header "Amount", negated.
        if (eq < 0) {
            c.negate = m.startsWith(QLatin1Char('-'));
            caption = c.negate ? m.mid(1) : m;
            c.header = caption;
        } else {
            c.header = m.left(eq);
            caption = m.mid(eq + 1);
            // "Note=\"x\"" gives header "Note" and the constant x on every line, without any field
            // lookup. A lone quote (size 1) falls through and is treated as a caption.
            if (caption.size() >= 2 && caption.startsWith(QLatin1Char('"')) && caption.endsWith(QLatin1Char('"'))) {
                c.constant = caption.mid(1, caption.size() - 2);
                cols.push_back(c);
                continue;
            }
            c.negate = caption.startsWith(QLatin1Char('-'));
            if (c.negate)
                caption = caption.mid(1);
        }
        // The first match in the source, then the master, wins; "Sum=-Amount" looks up "Amount"
        // and negates it under the header "Sum".
        find(caption, c);
        // A caption found in neither dataset writes this marker text as a constant, so the column
        // stays in place.
        if (c.field < 0)
            c.constant = QStringLiteral("(field not found)");
        cols.push_back(c);
    }
    return cols;
}

QString THDataTxtExport::flattened(const QString &text) const
{
    return m_memosToOneLineText ? oneLine(text) : text;
}

QString THDataTxtExport::plainText(const data::Field &field, const QVariant &value) const
{
    if (value.isNull() || !value.isValid())
        return QString();
    auto withDecimal = [this](QString s) {
        if (!m_decimalSepar.isNull())
            s.replace(QLatin1Char('.'), m_decimalSepar);
        return s;
    };
    const auto date = [this] {
        return m_dateFormatStr.isEmpty()
                   ? QStringLiteral("dd") + m_dateSepar + QStringLiteral("MM") + m_dateSepar + QStringLiteral("yyyy")
                   : m_dateFormatStr;
    };
    const auto time = [this] {
        return QStringLiteral("HH") + m_timeSepar + QStringLiteral("mm") + m_timeSepar + QStringLiteral("ss");
    };
    switch (field.dataType()) {
    case fb::FieldKind::Numeric:
        if (value.userType() == qMetaTypeId<fb::Numeric>())
            return withDecimal(value.value<fb::Numeric>().toString());
        return withDecimal(QString::number(value.toDouble(), 'f', field.scale()));
    case fb::FieldKind::Float:
    case fb::FieldKind::Double: {
        // A format such as "0.00" gives the number of decimals; without one, the shortest exact text.
        const qsizetype point = m_floatFormatStr.indexOf(QLatin1Char('.'));
        if (point >= 0)
            return withDecimal(
                QString::number(value.toDouble(), 'f', static_cast<int>(m_floatFormatStr.size() - point - 1)));
        // A format with no point means no decimals, so there is no separator to replace.
        if (!m_floatFormatStr.isEmpty())
            return QString::number(value.toDouble(), 'f', 0);
        // Fifteen significant digits, e.g. 0.1 gives "0.1". Only '.' is replaced, so an exponent
        // such as "1e+20" passes unchanged.
        return withDecimal(QString::number(value.toDouble(), 'g', 15));
    }
    case fb::FieldKind::Date:
        return value.toDate().toString(date());
    case fb::FieldKind::Time:
        return value.toTime().toString(time());
    case fb::FieldKind::Timestamp:
        return value.toDateTime().toString(date() + QLatin1Char(' ') + time());
    default:
        return value.toString();
    }
}

QString THDataTxtExport::valueText(const Column &col, int row) const
{
    if (col.field < 0)
        return col.constant;
    data::DataSet &ds = *col.dataSet;
    // A caption of the master takes the master's current row on every line.
    const int r = &ds == m_source.data() ? row : ds.currentRow();
    const data::Field &f = ds.fieldAt(col.field);
    const auto quoted = [this](const QString &s) {
        return m_stringSepar.isNull() ? s : m_stringSepar + s + m_stringSepar;
    };
    switch (f.dataType()) {
    // Memo text is always written from the stored value, never as display text, and is quoted when
    // a string separator is set.
    case fb::FieldKind::TextBlob:
        return quoted(flattened(ds.valueAt(r, col.field).toString()));
    case fb::FieldKind::Text:
    case fb::FieldKind::Unknown: {
        const QString s = m_useStringDisplayText || m_useAllDisplayText ? ds.textAt(r, col.field, true)
                                                                        : ds.valueAt(r, col.field).toString();
        return quoted(flattened(s));
    }
    default:
        break;
    }
    // A negated number is formatted from the negated value itself, so display text is built by
    // `FieldText::toText` rather than read from the dataset.
    if (col.negate && isNumber(f.dataType())) {
        const QVariant v = negated(f.dataType(), ds.valueAt(r, col.field));
        return m_useAllDisplayText ? data::FieldText::toText(f.dataType(), v, f.scale()) : plainText(f, v);
    }
    // Display text for non-text fields is not quoted, while text fields above are.
    if (m_useAllDisplayText)
        return flattened(ds.textAt(r, col.field, true));
    return plainText(f, ds.valueAt(r, col.field));
}

QString THDataTxtExport::header(const std::vector<Column> &cols) const
{
    QString s;
    for (const Column &c : cols)
        s += flattened(c.header) + m_fieldSepar;
    // When `cols` is not empty, the string always ends with a separator here, and only that one is
    // removed; for no columns the header is just CR LF.
    if (s.endsWith(m_fieldSepar))
        s.chop(1);
    return s + QStringLiteral("\r\n");
}

void THDataTxtExport::appendLine(QString &out, const std::vector<Column> &cols, int row) const
{
    for (const Column &c : cols) {
        out += valueText(c, row);
        out += m_fieldSepar;
    }
    // Only the one separator after the last column goes: an empty last column keeps its place.
    if (!cols.empty())
        out.chop(1);
    out += QStringLiteral("\r\n");
}

// Lines are appended to `out`; `flush` is called after each and may take what has gathered.
template <typename Flush>
void THDataTxtExport::produce(bool allRecords, bool withHeader, QString &out, Flush &&flush)
{
    data::DataSet &src = *m_source;
    const std::vector<Column> cols = columns();
    if (withHeader)
        out += header(cols);
    // For the current row only: a dataset with no current row (-1) writes the header alone, if
    // any.
    if (!allRecords) {
        if (src.currentRow() >= 0)
            appendLine(out, cols, src.currentRow());
        flush(out);
        return;
    }
    for (int row = 0;; ++row) {
        // Rows are fetched on demand 1000 at a time; the loop ends once every fetched row is
        // written and the dataset either is fully fetched or yields no more rows.
        if (row >= src.fetchedCount() && (src.isFullyFetched() || src.fetchMore(1000) == 0))
            break;
        appendLine(out, cols, row);
        flush(out);
    }
    // This final call lets a flush that waits for a full block see the output after the last line
    // too.
    flush(out);
}

QString THDataTxtExport::tableText(bool allRecords)
{
    if (!m_source)
        throw data::DataError(Translate(QStringLiteral("Parameter 'Source' must have value !")));
    if (!m_source->isActive())
        m_source->open();
    QString text;
    // The no-op flush keeps the whole table in `text`.
    produce(allRecords, m_colNames, text, [](QString &) {});
    return text;
}

void THDataTxtExport::Execute(bool allRecords)
{
    if (!m_source)
        throw data::DataError(Translate(QStringLiteral("Parameter 'Source' must have value !")));
    if (!m_source->isActive())
        m_source->open();

    // If building the text fails, whatever was gathered before the error is still put on the
    // clipboard, and then the exception is passed on.
    if (m_toClipBoard) {
        if (!m_ui)
            throw data::DataError(Translate(QStringLiteral("The clipboard cannot be reached")));
        QString text;
        try {
            produce(allRecords, m_colNames, text, [](QString &) {});
        } catch (...) {
            if (!text.isEmpty())
                m_ui->setClipboardText(text);
            throw;
        }
        if (!text.isEmpty())
            m_ui->setClipboardText(text);
        return;
    }

    if (m_destFileName.isEmpty())
        throw data::DataError(Translate(QStringLiteral("Parameter 'DestFileName' must have value !")));
    // Appending writes the old content and the new rows to a new file that replaces the old one only
    // when complete.
    QByteArray previous;
    // The old content is read only for appending to an existing file; for overwriting, or a
    // missing file, `previous` stays empty.
    if (m_exportMethod == hteAppend && QFile::exists(m_destFileName)) {
        QFile old(m_destFileName);
        if (!old.open(QIODevice::ReadOnly))
            throw data::DataError(
                Translate(QStringLiteral("Cannot open file %1: %2")).arg(m_destFileName, old.errorString()));
        previous = old.readAll();
    }
    // `QSaveFile` writes to a temporary file and replaces the target only on `commit`; leaving by
    // an exception discards it, so the old file stays as it was.
    QSaveFile out(m_destFileName);
    if (!out.open(QIODevice::WriteOnly))
        throw data::DataError(
            Translate(QStringLiteral("Cannot create file %1: %2")).arg(m_destFileName, out.errorString()));
    auto write = [&](const QByteArray &bytes) {
        if (out.write(bytes) != bytes.size())
            throw data::DataError(
                Translate(QStringLiteral("Cannot write file %1: %2")).arg(m_destFileName, out.errorString()));
    };
    write(previous);
    QStringEncoder oem(oemCodec().toLatin1().constData());
    // What the file's character set cannot hold is written as "?".
    const auto encode = [&](const QString &text) -> QByteArray {
        if (m_ansiToOem)
            return oem.encode(text);
        QByteArray bytes;
        fb::Windows1252::encode(text, bytes, '?');
        return bytes;
    };
    // Lines are gathered and encoded a block at a time: one conversion and one write per block.
    constexpr qsizetype block = 1 << 16;
    QString pending;
    pending.reserve(block + 1024);
    // The caption line is written only when there is no earlier content, so appending to a
    // non-empty file adds no second header.
    produce(allRecords, m_colNames && previous.isEmpty(), pending, [&](QString &text) {
        // `produce` calls this after every line; text is encoded and written only once 65536
        // characters have gathered. The reserve of 1024 more than a block leaves room for the line
        // that crosses the limit.
        if (text.size() >= block) {
            write(encode(text));
            text.resize(0); // keeps the buffer
        }
    });
    // The last, partial block; for a single current row this is the whole output.
    write(encode(pending));
    // What is still buffered is written here and its failure seen: the commit itself would take a file
    // cut short at its last buffer for a whole one.
    if (!out.flush()) {
        const QString reason = out.errorString();
        // Cancelling makes the later destruction discard the temporary file instead of committing
        // it.
        out.cancelWriting();
        throw data::DataError(Translate(QStringLiteral("Cannot write file %1: %2")).arg(m_destFileName, reason));
    }
    if (!out.commit())
        throw data::DataError(
            Translate(QStringLiteral("Cannot write file %1: %2")).arg(m_destFileName, out.errorString()));
}
