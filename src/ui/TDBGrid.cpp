/*
 * A table view that shows a DataSource's dataset through a DataSetModel it creates, and keeps the
 * view's current cell and the dataset's current row in step in both directions. Moving the cell
 * calls moveTo on the dataset. The dataset's currentChanged signal and the model's reset bring the
 * cell back to the dataset's row, and m_following stops each direction from feeding the other. A
 * "..." tool button sits over the current cell of fields named in setButtonFields and is placed
 * again after every geometry, scroll, header or current-cell change. Ctrl+S, printable keys and
 * plain right clicks become sort, quick-search and popup signals.
 */
#include "TDBGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

#include "DataSetModel.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/Field.h"
#include "fb/Statement.h"

TDBGrid::TDBGrid(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("DBGrid1"));
    // Single cell selection and no edit triggers; with NoEditTriggers, typingEdits in
    // keyPressEvent stays false, so printable keys go to quick search rather than editing.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row height is the font's line height plus 6 pixels of padding, e.g. a 16-pixel font gives
    // 22-pixel rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    // The button is a child of the viewport, so its geometry uses the same coordinates that
    // visualRect returns for the current cell.
    m_cellButton = new QToolButton(viewport());
    m_cellButton->setObjectName(QStringLiteral("CellButton"));
    m_cellButton->setText(QStringLiteral("..."));
    // No focus, so clicking the button leaves keyboard focus and the current cell in the grid.
    m_cellButton->setFocusPolicy(Qt::NoFocus);
    m_cellButton->hide();
    connect(m_cellButton, &QToolButton::clicked, this, &TDBGrid::clickCellButton);
    // Resizing or moving a header section changes the current cell's rectangle, so the button
    // follows it.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TDBGrid::placeCellButton);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TDBGrid::placeCellButton);
}

void TDBGrid::setButtonFields(const QStringList &fieldNames)
{
    // Names are stored upper-cased and hasButton upper-cases its argument too, so "Code" and
    // "CODE" match the same field.
    m_buttonFields.clear();
    for (const QString &name : fieldNames)
        m_buttonFields.insert(name.toUpper());
    // Placed again at once so the button appears or disappears for the cell that is already
    // current.
    placeCellButton();
}

bool TDBGrid::hasButton(const QString &fieldName) const
{
    return m_buttonFields.contains(fieldName.toUpper());
}

void TDBGrid::setFieldBackground(const QString &fieldName, const QBrush &brush)
{
    // Brushes are remembered so that setDataSource can apply them to each new model; a model that
    // already exists gets this one at once.
    m_backgrounds.insert(fieldName, brush);
    if (m_model)
        m_model->setFieldBackground(fieldName, brush);
}

void TDBGrid::placeCellButton()
{
    const QModelIndex cur = currentIndex();
    const data::Field *f = selectedField();
    // Hidden when no field lies under the current cell, the field has no button, or its column is
    // hidden.
    if (!f || !cur.isValid() || !hasButton(f->fieldName()) || isColumnHidden(cur.column())) {
        m_cellButton->hide();
        return;
    }
    const QRect cell = visualRect(cur);
    // Also hidden when the cell is scrolled wholly out of the viewport.
    if (!cell.isValid() || !viewport()->rect().intersects(cell)) {
        m_cellButton->hide();
        return;
    }
    // At least square (the cell height) or wide enough for "..." plus 8 pixels, whichever is
    // larger, but never wider than the cell: a 100x22 cell with 12-pixel text gives min(100,
    // max(22, 20)) = 22.
    const int width =
        std::min(cell.width(), std::max(cell.height(), fontMetrics().horizontalAdvance(QStringLiteral("...")) + 8));
    // Right-aligned inside the cell: its right edge matches cell.right().
    m_cellButton->setGeometry(cell.right() - width + 1, cell.top(), width, cell.height());
    m_cellButton->show();
    // Raised so the viewport's other children do not paint over it.
    m_cellButton->raise();
}

void TDBGrid::clickCellButton()
{
    // Checked again at click time, since Ctrl+Enter also reaches this method through
    // keyPressEvent.
    if (const data::Field *f = selectedField(); f && hasButton(f->fieldName()))
        emit cellButtonClicked(f->fieldName());
}

void TDBGrid::updateGeometries()
{
    // The base class lays out headers and scroll bars first, so visualRect is current when the
    // button is placed.
    QTableView::updateGeometries();
    placeCellButton();
}

void TDBGrid::scrollContentsBy(int dx, int dy)
{
    // Scrolling moves the cell's visual rectangle, so the button is placed again.
    QTableView::scrollContentsBy(dx, dy);
    placeCellButton();
}

void TDBGrid::setDataSource(data::DataSource *source)
{
    m_source = source;
    // The previous model is deleted; with no source or no dataset no new one is made, and the
    // method returns before connecting anything.
    delete m_model;
    m_model = nullptr;
    if (!source || !source->dataSet())
        return;
    m_model = new DataSetModel(source->dataSet(), this);
    // Backgrounds set before a model existed are applied to the new one.
    for (auto it = m_backgrounds.cbegin(); it != m_backgrounds.cend(); ++it)
        m_model->setFieldBackground(it.key(), it.value());
    setModel(m_model);
    // A row change in the dataset moves the cell; a model reset sizes the columns, finds the row
    // again and places the button.
    connect(source, &data::DataSource::currentChanged, this, &TDBGrid::followDataSet);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TDBGrid::followDataSet);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TDBGrid::sizeColumns);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TDBGrid::placeCellButton);
    // Done once here as well, so the grid is right before any signal arrives.
    sizeColumns();
    followDataSet();
}

void TDBGrid::sizeColumns()
{
    // Columns as wide as their fields' display widths (or their text columns' sizes, within
    // reason), never narrower than their titles.
    data::DataSet *ds = dataSet();
    if (!ds || !m_model)
        return;
    // Non-text types are measured with the width of '0', since their shown values are mostly
    // digits; text uses the average character width.
    const int charWidth = fontMetrics().averageCharWidth();
    const int digitWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const data::Field &f = ds->fieldAt(m_model->fieldIndex(c));
        // A positive display width wins; otherwise the width comes from the type, e.g. a Text
        // field of size 50 is clamped to 30 characters and one of size 2 is raised to 3.
        int chars = f.displayWidth();
        if (chars <= 0) {
            switch (f.dataType()) {
            case fb::FieldKind::Date: chars = 10; break;
            case fb::FieldKind::Time: chars = 5; break;
            case fb::FieldKind::Timestamp: chars = 16; break;
            case fb::FieldKind::Text: chars = std::clamp(f.size(), 3, 30); break;
            case fb::FieldKind::TextBlob: chars = 30; break;
            default: chars = 8; break;
            }
        }
        const bool digits = f.dataType() != fb::FieldKind::Text && f.dataType() != fb::FieldKind::TextBlob;
        const int title = fontMetrics().horizontalAdvance(f.displayLabel()) + 12;
        // E.g. a Date with a 7-pixel digit: 10*7+12 = 82 pixels, against a 40-pixel title width,
        // so the column is 82 wide.
        setColumnWidth(c, std::max(title, chars * (digits ? digitWidth : charWidth) + 12));
    }
}

data::DataSet *TDBGrid::dataSet() const
{
    // Read through the source on each call, so a source that switches datasets is followed.
    return m_source ? m_source->dataSet() : nullptr;
}

data::Field *TDBGrid::selectedField() const
{
    data::DataSet *ds = dataSet();
    const QModelIndex cur = currentIndex();
    if (!ds || !m_model || !cur.isValid())
        return nullptr;
    // The model maps a view column to a dataset field; a negative index means the column shows no
    // field.
    const int f = m_model->fieldIndex(cur.column());
    return f >= 0 ? &ds->fieldAt(f) : nullptr;
}

void TDBGrid::followDataSet()
{
    data::DataSet *ds = dataSet();
    // m_following blocks re-entry: setCurrentIndex calls currentChanged, which would otherwise
    // call moveTo again.
    if (!ds || !m_model || m_following)
        return;
    m_following = true;
    const int row = ds->currentRow();
    // The cell moves only when the dataset row is among the model's rows and there is at least one
    // column.
    if (row >= 0 && row < m_model->rowCount() && m_model->columnCount() > 0) {
        // The current column is kept, or column 0 when there is none, and clamped to the last
        // column: column 5 in a 3-column model becomes column 2.
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        setCurrentIndex(m_model->index(row, std::min(column, m_model->columnCount() - 1)));
    }
    m_following = false;
}

void TDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base class runs first, then the button follows the new cell.
    QTableView::currentChanged(current, previous);
    placeCellButton();
    data::DataSet *ds = dataSet();
    // No move while following the dataset, without a dataset, or when the dataset is already on
    // that row.
    if (m_following || !ds || !current.isValid() || current.row() == ds->currentRow())
        return;
    m_following = true;
    try {
        // moveTo can throw when the dataset refuses to leave its row; the flag stops followDataSet
        // from running during the move.
        ds->moveTo(current.row());
    } catch (const data::Abort &) {
        // Refused by whoever has shown the reason: back on the row that stays.
        m_following = false;
        // m_following is cleared first; otherwise followDataSet would return at once and leave the
        // cell on the refused row.
        followDataSet();
        return;
    } catch (const std::exception &e) {
        // The move was refused (a change that could not be saved): back on the row that stays, and
        // the reason goes to whoever reports errors; nothing is thrown through the view.
        m_following = false;
        followDataSet();
        // Without an onError handler the error goes no further.
        if (onError)
            onError(e);
        return;
    }
    m_following = false;
}

void TDBGrid::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+S asks for a sort and is not passed on.
    if (event->key() == Qt::Key_S && (event->modifiers() & Qt::ControlModifier)) {
        emit sortRequested();
        event->accept();
        return;
    }
    // Ctrl+Enter acts as a click on a cell's button, but not while a cell editor is open.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ControlModifier) && state() != QAbstractItemView::EditingState) {
        if (const data::Field *f = selectedField(); f && hasButton(f->fieldName())) {
            clickCellButton();
            event->accept();
            return;
        }
    }
    const QString text = event->text();
    // Ctrl and Alt combinations never start a quick search.
    const bool modifiers = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // In a grid whose cells take typing, the key edits the cell; elsewhere it starts a quick search.
    const bool typingEdits = (editTriggers() & QAbstractItemView::AnyKeyPressed) && currentIndex().isValid() &&
                             (model()->flags(currentIndex()) & Qt::ItemIsEditable);
    // The first character must be at code 32 or above and printable, so control keys such as Tab
    // or Escape reach the base class.
    if (!modifiers && !typingEdits && !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).isPrint()) {
        if (const data::Field *f = selectedField()) {
            // Only data, calculated and computed fields start a quick search, and not when they
            // are text blobs or booleans; other keys and fields go to the base class.
            const bool searchable = (f->kind() == data::Field::Kind::Data || f->kind() == data::Field::Kind::Calculated ||
                                     f->kind() == data::Field::Kind::Computed)
                                    && f->dataType() != fb::FieldKind::TextBlob && f->dataType() != fb::FieldKind::Boolean;
            if (searchable) {
                emit quickSearchRequested(text);
                event->accept();
                return;
            }
        }
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a right-button release with no Shift, Ctrl or Alt asks for the popup, at screen
    // coordinates; other releases go to the base class.
    if (event->button() == Qt::RightButton && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        emit popupRequested(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}
