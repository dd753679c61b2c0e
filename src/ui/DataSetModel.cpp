/*
 * Exposes a DataSet as a flat Qt table model, one column per visible field, and forwards the
 * dataset's reset, insert, remove and row-change signals as model notifications. m_columns maps
 * model columns to field indexes and is rebuilt at construction and at each reset. Only rows
 * already fetched are counted; views pull more in FetchBatch steps through canFetchMore and
 * fetchMore, which hold off while m_notifying marks a notification in progress. Edits go through
 * the dataset's current row and the field's text rules, and refusals come out as editRefused.
 */
#include "DataSetModel.h"

#include "data/DataError.h"
#include "data/DatabaseErrorText.h"
#include "data/DataSet.h"
#include "fb/FbError.h"

DataSetModel::DataSetModel(data::DataSet *dataSet, QObject *parent) : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    rebuildColumns();
    // Views may ask for more rows while they take a change in; they get them on their next ask.
    connect(m_dataSet, &data::DataSet::aboutToReset, this, [this]() {
        m_notifying = true;
        beginResetModel();
        m_notifying = false;
    });
    connect(m_dataSet, &data::DataSet::reset, this, [this]() {
        // Columns are rebuilt before endResetModel, so views read the new column set after the
        // reset.
        rebuildColumns();
        m_notifying = true;
        endResetModel();
        m_notifying = false;
    });
    connect(m_dataSet, &data::DataSet::rowsAboutToBeInserted, this,
            [this](int first, int last) {
                m_notifying = true;
                beginInsertRows(QModelIndex(), first, last);
                m_notifying = false;
            });
    connect(m_dataSet, &data::DataSet::rowsInserted, this, [this]() {
        m_notifying = true;
        endInsertRows();
        m_notifying = false;
    });
    connect(m_dataSet, &data::DataSet::rowsAboutToBeRemoved, this,
            [this](int first, int last) {
                m_notifying = true;
                beginRemoveRows(QModelIndex(), first, last);
                m_notifying = false;
            });
    connect(m_dataSet, &data::DataSet::rowsRemoved, this, [this]() {
        m_notifying = true;
        endRemoveRows();
        m_notifying = false;
    });
    connect(m_dataSet, &data::DataSet::rowChanged, this, [this](int row) {
        // Rows beyond the fetched count, or a table without columns, get no notification.
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DataSetModel::rebuildColumns()
{
    m_columns.clear();
    // Hidden fields are skipped: with fields 0 and 2 visible and field 1 hidden, m_columns is [0,
    // 2] and model column 1 shows field 2.
    for (int i = 0; i < m_dataSet->fieldCount(); ++i)
        if (m_dataSet->fieldAt(i).isVisible())
            m_columns.push_back(i);
}

int DataSetModel::fieldIndex(int column) const
{
    // -1 for a column outside the visible set.
    return column >= 0 && column < static_cast<int>(m_columns.size()) ? m_columns[column] : -1;
}

int DataSetModel::columnOfField(const QString &fieldName) const
{
    // The comparison ignores case; a hidden field has no column and gives -1.
    for (int c = 0; c < static_cast<int>(m_columns.size()); ++c)
        if (m_dataSet->fieldAt(m_columns[c]).fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    // A closed dataset shows no rows; an open one shows only the rows fetched so far.
    return parent.isValid() || !m_dataSet->isActive() ? 0 : m_dataSet->fetchedCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const int f = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return m_dataSet->shownAt(index.row(), f);
    case Qt::EditRole: return m_dataSet->textAt(index.row(), f, false);
    case Qt::TextAlignmentRole:
        // All six numeric kinds are right-aligned; other kinds use the view's default.
        switch (m_dataSet->fieldAt(f).dataType()) {
        case fb::FieldKind::SmallInt:
        case fb::FieldKind::Integer:
        case fb::FieldKind::BigInt:
        case fb::FieldKind::Numeric:
        case fb::FieldKind::Float:
        case fb::FieldKind::Double: return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default: return QVariant();
        }
    case Qt::BackgroundRole: {
        // Backgrounds are keyed by the upper-case field name, so a setFieldBackground name matches
        // regardless of case.
        const auto it = m_backgrounds.constFind(m_dataSet->fieldAt(f).fieldName().toUpper());
        return it == m_backgrounds.constEnd() ? QVariant() : QVariant(*it);
    }
    default: return QVariant();
    }
}

void DataSetModel::setFieldBackground(const QString &fieldName, const QBrush &brush)
{
    // Qt::NoBrush removes the field's background instead of storing an empty one.
    if (brush.style() == Qt::NoBrush)
        m_backgrounds.remove(fieldName.toUpper());
    else
        m_backgrounds.insert(fieldName.toUpper(), brush);
    // Repaints the whole table for the background role only.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display headers come from field labels; everything else gets the base class
    // default.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_dataSet->fieldAt(m_columns[section]).displayLabel();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const data::Field &f = m_dataSet->fieldAt(m_columns[index.column()]);
    // A column the server computes is never written; one with a text rule (a name that looks its
    // code up) still takes typed text, which the rule turns into the code.
    if (m_dataSet->canModify() && f.takesTypedText())
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        // The dataset edits its current row, so it moves there first, then enters edit state and
        // sets the text. An abort returns false quietly; data and server errors emit editRefused
        // and return false.
        if (m_dataSet->currentRow() != index.row())
            m_dataSet->moveTo(index.row());
        m_dataSet->edit();
        m_dataSet->fieldAt(m_columns[index.column()]).setText(value.toString());
        return true;
    } catch (const data::Abort &) {
        return false;
    } catch (const data::DataError &e) {
        emit editRefused(e.message());
    } catch (const fb::FbError &e) {
        emit editRefused(data::DatabaseErrorText(e));
    }
    return false;
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    // Refuses while a notification is in progress, and when the dataset is closed or fully
    // fetched.
    return !parent.isValid() && !m_notifying && m_dataSet->isActive() && !m_dataSet->isFullyFetched();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && !m_notifying)
        m_dataSet->fetchMore(FetchBatch);
}
