/*
 * Keeps a control in step with one field of a DataSource. attach remakes the signal connections
 * whenever the source or its dataset changes. followDataSet moves the control's pending writer to
 * whichever dataset the source now points at, and the destructor removes it last. Writes go
 * through edit, which puts the dataset in edit state, and guard, which turns a thrown abort, data
 * error or server error into false plus a shown message.
 */
#include "DataLink.h"

#include <QApplication>
#include <QWidget>

#include "data/DataError.h"
#include "data/DatabaseErrorText.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/Field.h"
#include "data/UserInterface.h"
#include "fb/FbError.h"

DataLink::DataLink(QObject *parent) : QObject(parent) {}

void DataLink::setDataSource(data::DataSource *source)
{
    m_source = source;
    // Reconnects to the new source and emits changed, so the control reshows at once.
    attach();
}

void DataLink::setFieldName(const QString &name)
{
    m_fieldName = name;
    // The control reshows, since another field may now be bound.
    emit changed();
}

DataLink::~DataLink()
{
    // The dataset must not keep calling a writer whose link is gone.
    if (m_writerIn)
        m_writerIn->removePendingWriter(this);
}

void DataLink::setPendingWriter(std::function<bool()> writer)
{
    m_pendingWriter = std::move(writer);
    // When already registered, the dataset gets the new writer in place; otherwise followDataSet
    // registers it with the current dataset, if any.
    if (m_writerIn)
        m_writerIn->setPendingWriter(this, m_pendingWriter);
    else
        followDataSet();
}

void DataLink::followDataSet()
{
    data::DataSet *now = dataSet();
    // The same dataset, including null to null, needs no move.
    if (now == m_writerIn)
        return;
    if (m_writerIn)
        m_writerIn->removePendingWriter(this);
    m_writerIn = now;
    // Registers only when both a dataset and a writer exist.
    if (m_writerIn && m_pendingWriter)
        m_writerIn->setPendingWriter(this, m_pendingWriter);
}

void DataLink::attach()
{
    // The old connections are dropped first, so repeated attaching never doubles signals.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    followDataSet();
    if (!m_source)
        return;
    // A source may be given its dataset after the control was bound to it.
    m_connections << connect(m_source, &data::DataSource::dataSetChanged, this, &DataLink::attach);
    m_connections << connect(m_source, &data::DataSource::currentChanged, this, &DataLink::changed);
    m_connections << connect(m_source, &data::DataSource::dataChanged, this, &DataLink::changed);
    // Row and state connections go to the dataset the source has now, and are remade when
    // dataSetChanged calls attach again.
    if (data::DataSet *ds = m_source->dataSet()) {
        m_connections << connect(ds, &data::DataSet::rowChanged, this, [this](int row) {
            // Only a change on the current row can alter the shown value.
            if (data::DataSet *d = dataSet(); d && row == d->currentRow())
                emit changed();
        });
        m_connections << connect(ds, &data::DataSet::stateChanged, this, [this] {
            emit stateChanged();
            emit changed();
        });
    }
    emit changed();
}

data::DataSource *DataLink::dataSource() const
{
    // QPointer makes this null once the source is destroyed.
    return m_source.data();
}

data::DataSet *DataLink::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

data::Field *DataLink::field() const
{
    data::DataSet *ds = dataSet();
    if (!ds || m_fieldName.isEmpty())
        return nullptr;
    return ds->findField(m_fieldName);
}

bool DataLink::canModify() const
{
    data::DataSet *ds = dataSet();
    data::Field *f = field();
    // A read-only field still counts as modifiable when it has an onSetText rule.
    return ds && f && ds->isActive() && ds->canModify() && (!f->isReadOnly() || f->onSetText);
}

bool DataLink::canClear() const
{
    data::DataSet *ds = dataSet();
    data::Field *f = field();
    if (!ds || !f || !ds->isActive() || !ds->canModify())
        return false;
    // For a look-up field only the first key of a ';'-separated list is checked; keyFields
    // "KLIKOOD;X" checks KLIKOOD.
    if (f->kind() == data::Field::Kind::Lookup && !f->keyFields().isEmpty()) {
        const data::Field *key = ds->findField(f->keyFields().split(QLatin1Char(';')).first().trimmed());
        return key && !key->isReadOnly();
    }
    return canModify();
}

bool DataLink::isEditing() const
{
    data::DataSet *ds = dataSet();
    return ds && ds->isEditing();
}

// Abort returns false silently. A server rule refusal is shown under its own caption, or the
// application name when that is empty. Other errors are shown under the parent widget's window
// title, or the application name without one. Nothing is shown without m_ui.
bool DataLink::guard(const std::function<void()> &action)
{
    QString message;
    try {
        action();
        return true;
    } catch (const data::Abort &) {
        return false;
    } catch (const data::DataError &e) {
        message = e.message();
    } catch (const fb::FbError &e) {
        message = data::DatabaseErrorText(e);
        QString caption;
        if (data::IsServerRuleRefusal(e, &caption)) {
            if (m_ui)
                m_ui->showMessage(message, caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
            return false;
        }
    }
    if (m_ui) {
        const QWidget *window = qobject_cast<QWidget *>(parent()) ? qobject_cast<QWidget *>(parent())->window() : nullptr;
        m_ui->showMessage(message, window ? window->windowTitle() : QApplication::applicationDisplayName());
    }
    return false;
}

bool DataLink::edit()
{
    data::DataSet *ds = dataSet();
    if (!ds || !ds->isActive())
        return false;
    // Already editing or inserting: the state is kept and no rule runs.
    if (ds->isEditing())
        return true;
    return guard([ds] { ds->edit(); });
}

bool DataLink::setText(const QString &text)
{
    data::Field *f = field();
    if (!f || !edit())
        return false;
    // The rules look the field up again: the dataset may have gained fields meanwhile.
    const bool ok = guard([this, &text] {
        if (data::Field *current = field())
            current->setText(text);
    });
    if (!ok)
        emit changed(); // show the value that stayed
    return ok;
}

bool DataLink::clear()
{
    data::Field *f = field();
    if (!f)
        return false;
    QString target = f->fieldName();
    // A look-up field shows a name through its key: clearing it clears the key.
    if (f->kind() == data::Field::Kind::Lookup && !f->keyFields().isEmpty())
        target = f->keyFields().split(QLatin1Char(';')).first().trimmed();
    if (!edit())
        return false;
    // changed is emitted even on refusal, so the control shows the value that stayed.
    const bool ok = guard([this, &target] { dataSet()->field(target).clear(); });
    emit changed();
    return ok;
}
