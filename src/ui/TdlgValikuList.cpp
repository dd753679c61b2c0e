/*
 * Lets the user pick a row of a dataset and hands back that row's key field, written into a target
 * field, into a result string, or both. The grid's current row moves the dataset, and syncGrid()
 * moves the grid back to the dataset's row. Most setup waits for the first show: the dataset is
 * opened, the conditions are applied, the starting key is located and the columns and dialog are
 * sized. In filter mode a base condition always applies, an extra one applies unless the checkbox
 * is checked, and closing leaves only the base.
 */
#include "TdlgValikuList.h"

#include <algorithm>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "DataSetModel.h"
#include "TfQuickSearch.h"
#include "data/Translate.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"

// Either resultText or targetField may be null; each is checked before it is used.
TdlgValikuList::TdlgValikuList(QWidget *owner, QString *resultText, data::Field *targetField, const QString &keyField,
                               data::DataSet *dataSet, const QString &caption)
    : QDialog(owner), m_resultText(resultText), m_target(targetField), m_keyField(keyField), m_dataSet(dataSet),
      m_grid(new QTableView(this)), m_model(new DataSetModel(dataSet, this)), m_filterOff(new QCheckBox(this))
{
    setObjectName(QStringLiteral("dlgValikuList"));
    setWindowTitle(caption);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setToolTip(Translate(QStringLiteral("Ctrl+S - sorteeri")));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    // One line a row: a long name widens its column instead of wrapping.
    m_grid->setWordWrap(false);
    m_filterOff->setObjectName(QStringLiteral("cbFilterOff"));
    m_filterOff->hide();
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(Translate(QStringLiteral("&OK")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    buttons->addButton(Translate(QStringLiteral("&Cancel")), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CancelBtn"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addWidget(m_filterOff);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TdlgValikuList::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_grid, &QTableView::doubleClicked, this, &TdlgValikuList::accept);
    // The row check skips a move when the dataset already stands there, as it does after
    // syncGrid() has set the index.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
        if (cur.isValid() && cur.row() != m_dataSet->currentRow())
            m_dataSet->moveTo(cur.row());
    });
    connect(m_filterOff, &QCheckBox::clicked, this, [this] { applyConditions(); });
    m_grid->installEventFilter(this);
    // Columns as wide as their texts: the header label and the rows fetched so far.
    m_grid->resizeColumnsToContents();
    // After every model reset the widths are measured again.
    connect(m_model, &QAbstractItemModel::modelReset, m_grid, &QTableView::resizeColumnsToContents);
    resize(520, 420);
}

TdlgValikuList::~TdlgValikuList() = default;

// Empty for a closed or empty dataset; accept() takes an empty key as nothing to take.
QString TdlgValikuList::currentKeyText() const
{
    if (!m_dataSet->isActive() || m_dataSet->isEmpty())
        return QString();
    return m_dataSet->field(m_keyField).asString();
}

// With no current row (-1) or no columns the grid's cursor is left where it is.
void TdlgValikuList::syncGrid()
{
    const int row = m_dataSet->currentRow();
    if (row >= 0 && m_model->columnCount() > 0) {
        m_grid->setCurrentIndex(m_model->index(row, 0));
        m_grid->scrollTo(m_model->index(row, 0), QAbstractItemView::PositionAtCenter);
    }
}

// An empty key, or one the dataset already stands on, needs no locate; the grid follows the
// dataset either way.
void TdlgValikuList::moveToKey(const QString &keyText)
{
    if (!keyText.isEmpty() && keyText != currentKeyText())
        m_dataSet->locate(m_keyField, keyText);
    syncGrid();
}

// With base "A=1" and extra "B=2" the condition is "A=1 AND B=2"; with an empty base it is just
// "B=2"; with the box checked or no extra it is the base alone. The noted key puts the dataset
// back on its row.
void TdlgValikuList::applyConditions()
{
    const QString noted = currentKeyText();
    QString condition = m_base;
    if (!m_filterOff->isChecked() && !m_extra.isEmpty())
        condition += (m_base.isEmpty() ? QString() : QStringLiteral(" AND ")) + m_extra;
    data::ApplyWhere(*m_dataSet, condition);
    if (currentKeyText() != noted)
        moveToKey(noted);
    syncGrid();
}

// A negative index means the grid column has no field, and an empty sort text means the field
// cannot be sorted; both do nothing.
void TdlgValikuList::sortBySelectedColumn()
{
    const int field = m_model->fieldIndex(m_grid->currentIndex().column());
    if (field < 0)
        return;
    const QString order = data::SortTextFor(m_dataSet->fieldAt(field));
    if (order.isEmpty())
        return;
    // The conditions in force stay; the person stays on the row he was on.
    const QString noted = currentKeyText();
    // Remembered so that the cursor stays in the sorted column.
    const int column = m_grid->currentIndex().column();
    if (data::ApplyOrder(*m_dataSet, order))
        moveToKey(noted);
    if (m_dataSet->currentRow() >= 0)
        m_grid->setCurrentIndex(m_model->index(m_dataSet->currentRow(), column));
}

bool TdlgValikuList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only Ctrl+S without Alt or Shift sorts, and the key goes no further.
        if (key->key() == Qt::Key_S && (key->modifiers() & Qt::ControlModifier) &&
            !(key->modifiers() & (Qt::AltModifier | Qt::ShiftModifier))) {
            sortBySelectedColumn();
            return true;
        }
        // The key is consumed only when the quick search actually opened.
        if (TfQuickSearch::opensSearch(key) && TfQuickSearch::open(m_grid, key->text()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TdlgValikuList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Setup runs once per dialog; later shows keep the rows, filter and position.
    if (m_prepared)
        return;
    m_prepared = true;
    if (!m_dataSet->isActive())
        m_dataSet->open();
    m_filterOff->setVisible(m_filterMode);
    if (!m_filterOffCaption.isEmpty())
        m_filterOff->setText(m_filterOffCaption);
    if (m_filterMode)
        applyConditions();
    // The target field's text is the starting key before the result string.
    if (m_target)
        moveToKey(m_target->text(false));
    else if (m_resultText)
        moveToKey(*m_resultText);
    // Now that rows are there: every column as wide as its header and the rows shown, and the
    // dialog wide enough for them (within the screen's reason).
    m_grid->resizeColumnsToContents();
    // Scroll bar 17 + frames 2×1 + 2 = 21, plus columns of 100 and 200 gives 321; with 18 of
    // margins, 339 is clamped to the current width of 520, so the dialog only widens, and to at
    // most 1000.
    int wanted = m_grid->verticalScrollBar()->sizeHint().width() + 2 * m_grid->frameWidth() + 2;
    for (int c = 0; c < m_model->columnCount(); ++c)
        wanted += m_grid->columnWidth(c);
    const int margins = layout() ? layout()->contentsMargins().left() + layout()->contentsMargins().right() : 0;
    resize(std::clamp(wanted + margins, width(), 1000), height());
    syncGrid();
}

// Without a key the dialog stays open. The target's dataset is put into edit first unless it is
// editing already.
void TdlgValikuList::accept()
{
    const QString key = currentKeyText();
    if (key.isEmpty())
        return; // a row without a key cannot be taken
    if (m_target) {
        data::DataSet &ds = m_target->dataSet();
        if (!ds.isEditing())
            ds.edit();
        m_target->setText(key);
    }
    if (m_resultText)
        *m_resultText = key;
    QDialog::accept();
}

// Runs on OK, Cancel and closing alike; checking the box drops the extra condition, and the box
// stays checked.
void TdlgValikuList::done(int result)
{
    // Only the base condition stays on the dataset.
    if (m_filterMode) {
        m_filterOff->setChecked(true);
        applyConditions();
    }
    QDialog::done(result);
}
