/*
 * The base for edit windows: one data source, owned by the window, feeds a data panel that fills
 * the client area, with Save, Cancel and Delete commands in the window menu and the bar.
 * setDataSet binds the source and ties the button states to the dataset's state and current-row
 * signals. updateButtons enables Save and Cancel only while editing, and Delete only when not
 * editing and CanDelete(true) allows it. Dropping a new record or deleting a stored one closes the
 * window.
 */
#include "TfDataEditForm1.h"

#include "TjanLanguage.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/Translate.h"
#include "data/UserInterface.h"

TfDataEditForm1::TfDataEditForm1(const WindowContext &context, QWidget *parent)
    : TfChildBtnBarForm01(context, parent), m_source(new data::DataSource(nullptr, this)), m_panData(new QWidget(this))
{
    m_panData->setObjectName(QStringLiteral("panData"));
    mainLayout()->addWidget(m_panData, 1);
    // With no button name these commands go only into the window menu; the bar buttons are added
    // below in their own order (Delete, Save, Cancel, Close).
    m_save = addCommand(QStringLiteral("Salvesta1"), Translate(QStringLiteral("Salvesta")), [this] { Save(); },
                        QKeySequence(QStringLiteral("Alt+S")));
    m_cancel = addCommand(QStringLiteral("Jta1"), Translate(QStringLiteral("Jäta")), [this] { Cancel(); },
                          QKeySequence(QStringLiteral("Alt+J")));
    m_delete = addCommand(QStringLiteral("Kustuta1"), Translate(QStringLiteral("Kustuta")), [this] { Delete(); },
                          QKeySequence(QStringLiteral("Alt+K")));
    windowMenu()->addSeparator();
    QAction *close = addCommand(QStringLiteral("SulgeakenCtrlF41"), Translate(QStringLiteral("Sulge aken Ctrl+F4")),
                                [this] { this->close(); });
    addBarButton(m_delete, QStringLiteral("bDelete"))->setToolTip(Translate(QStringLiteral("Kustuta Alt+K")));
    addBarButton(m_save, QStringLiteral("bSave"))->setToolTip(Translate(QStringLiteral("Salvesta Alt+S")));
    addBarButton(m_cancel, QStringLiteral("bCancel"))->setToolTip(Translate(QStringLiteral("Jäta Alt+J")));
    addBarButton(close, QStringLiteral("bClose"));
    // Registered so that SaveAll, CancelAll and the base's save question cover this window's
    // record.
    addEditedSource(m_source);
    // No dataset is bound yet, so this disables all three commands until setDataSet is called.
    updateButtons();
    // What this base made is known by its name in the language files, in every window made on it.
    TjanLanguage::MarkDeclared(this, "TfDataEditForm1");
}

void TfDataEditForm1::setDataSet(data::DataSet *dataSet)
{
    m_source->setDataSet(dataSet);
    if (dataSet) {
        // The buttons are recomputed whenever the dataset changes state or moves to another row.
        connect(dataSet, &data::DataSet::stateChanged, this, &TfDataEditForm1::updateButtons);
        connect(dataSet, &data::DataSet::currentRowChanged, this, &TfDataEditForm1::updateButtons);
    }
    updateButtons();
}

void TfDataEditForm1::updateButtons()
{
    data::DataSet *ds = m_source->dataSet();
    if (!ds || !ds->isActive()) {
        m_save->setEnabled(false);
        m_cancel->setEnabled(false);
        m_delete->setEnabled(false);
        return;
    }
    const bool editing = ds->isEditing();
    m_save->setEnabled(editing);
    m_cancel->setEnabled(editing);
    // A record that is being edited must be saved or cancelled before it can be deleted.
    m_delete->setEnabled(!editing && CanDelete(true));
}

bool TfDataEditForm1::ConfirmDelete()
{
    // Without a user interface nobody can be asked, so the answer counts as No and nothing is
    // deleted.
    return ui() && ui()->ask(Translate(QStringLiteral("Kustutame kirje ?")), windowTitle(), data::UserInterface::Buttons::YesNo)
                       == data::UserInterface::Answer::Yes;
}

void TfDataEditForm1::Save()
{
    SaveAll();
}

void TfDataEditForm1::Cancel()
{
    data::DataSet *ds = m_source->dataSet();
    // Read before CancelAll runs, so the state during the edit decides rather than the state after
    // cancelling.
    const bool inserting = ds && ds->state() == data::DataSet::State::Insert;
    CancelAll();
    // A new record that is dropped leaves nothing to show.
    if (inserting)
        close();
}

void TfDataEditForm1::Delete()
{
    data::DataSet *ds = m_source->dataSet();
    if (!ds || !ds->isActive())
        return;
    // A record not yet stored has nothing to delete: it is dropped as Cancel drops it, which also
    // closes the window.
    if (ds->state() == data::DataSet::State::Insert) {
        Cancel();
        return;
    }
    if (!ConfirmDelete())
        return;
    ds->remove();
    close();
}
