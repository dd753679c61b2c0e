/*
 * Holds one column of a dataset and reads and writes its value through that dataset. The value
 * comes from the dataset's edit buffer while a row is being edited, and from the current fetched
 * row otherwise. Text conversion goes to FieldText, using the column type and scale, unless a
 * handler installed on the field takes over. The caption comes from FieldLabels by column name
 * when the field is built.
 */
#include "Field.h"

#include "DataError.h"
#include "DataSet.h"
#include "FieldLabels.h"
#include "FieldText.h"
#include "Translate.h"

namespace data {

Field::Field(DataSet &dataSet, int index, const QString &name, fb::FieldKind type, Kind kind)
    : m_dataSet(&dataSet), m_index(index), m_name(name), m_type(type), m_kind(kind)
{
    // A column is shown under its label wherever it turns up; a dataset may rename it afterwards.
    // Its width stays the column's own length unless the dataset sets one: a printed list or an
    // export must not cut a name shorter than the database holds it.
    m_label = FieldLabels::find(name).label;
}

void Field::setLookup(DataSet *lookupDataSet, const QString &keyFields, const QString &lookupKeyFields,
                      const QString &resultField)
{
    m_lookupDataSet = lookupDataSet;
    m_keyFields = keyFields;
    m_lookupKeyFields = lookupKeyFields;
    m_lookupResult = resultField;
}

QVariant Field::value() const
{
    // While the dataset is editing, a non-lookup field reads the pending edit buffer at its column
    // index, so unsaved changes show. A lookup field always reads the current row.
    if (m_dataSet->isEditing() && m_kind != Kind::Lookup)
        return m_dataSet->m_editBuffer[m_index];
    return m_dataSet->valueAt(m_dataSet->currentRow(), m_index);
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QVariant Field::oldValue() const
{
    const int row = m_dataSet->currentRow();
    // With no current row, or a row past those fetched, there is no stored value and an invalid
    // QVariant comes back.
    if (row < 0 || row >= m_dataSet->fetchedCount())
        return QVariant();
    return m_dataSet->stored(m_dataSet->m_rows[row], m_index);
}

void Field::setValue(const QVariant &value)
{
    // A calculated field may be set even when it is marked read-only, because its value is filled
    // in by code and not typed by the user.
    if (isReadOnly() && m_kind != Kind::Calculated)
        throw DataError(Translate(QStringLiteral("Field '%1' cannot be modified")).arg(displayLabel()));
    m_dataSet->setFieldValue(*this, value);
}

QString Field::asString() const
{
    const QVariant v = value();
    if (v.userType() == qMetaTypeId<fb::Numeric>())
        return v.value<fb::Numeric>().toString();
    return v.toString();
}

qint64 Field::asInt() const
{
    const QVariant v = value();
    // A fixed-point numeric is rescaled to scale 0 and its scaled integer is returned. Other types
    // go through QVariant's own conversion.
    if (v.userType() == qMetaTypeId<fb::Numeric>())
        return v.value<fb::Numeric>().rescaled(0).scaled;
    return v.toLongLong();
}

double Field::asDouble() const
{
    const QVariant v = value();
    if (v.userType() == qMetaTypeId<fb::Numeric>())
        return v.value<fb::Numeric>().toDouble();
    return v.toDouble();
}

QDate Field::asDate() const
{
    return value().toDate();
}

void Field::setText(const QString &text)
{
    // An installed handler replaces the whole default path, including the takesTypedText check and
    // the conversion.
    if (onSetText) {
        onSetText(*this, text);
        return;
    }
    if (!takesTypedText())
        throw DataError(Translate(QStringLiteral("Field '%1' cannot be modified")).arg(displayLabel()));
    setValue(convertText(text));
}

QVariant Field::convertText(const QString &text) const
{
    return FieldText::toValue(m_type, text, m_scale, displayLabel());
}

QString Field::text(bool forDisplay) const
{
    if (onGetText)
        return onGetText(*this, forDisplay);
    // The display format is used only for on-screen text. Editing text always takes the plain
    // conversion.
    if (forDisplay && !m_displayFormat.isEmpty())
        return FieldText::formatNumber(m_type, value(), m_scale, m_displayFormat);
    return FieldText::toText(m_type, value(), m_scale);
}

} // namespace data
