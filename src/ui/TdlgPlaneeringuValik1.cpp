/*
 * Shows a caption, a text and a read-only grid of the given rows, and asks Yes, No or Cancel about
 * them. choose() runs the dialog modally and returns the answer that finish() recorded. Yes,
 * whether from its button or a double-click on the grid, is refused while the dataset has no rows,
 * so the dialog stays open.
 */
#include "TdlgPlaneeringuValik1.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "TDBGrid.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/Translate.h"

// The data source is a child of the dialog and goes with it; the dataset itself stays the
// caller's.
TdlgPlaneeringuValik1::TdlgPlaneeringuValik1(const QString &caption, const QString &text, data::DataSet &rows,
                                             QWidget *parent)
    : QDialog(parent), m_source(new data::DataSource(&rows, this))
{
    setObjectName(QStringLiteral("dlgPlaneeringuValik1"));
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("lText"));
    layout->addWidget(m_text);
    m_grid = new TDBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setDataSource(m_source);
    m_grid->sizeColumns();
    layout->addWidget(m_grid, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *yes = buttons->addButton(Translate(QStringLiteral("&Jah")), QDialogButtonBox::YesRole);
    yes->setObjectName(QStringLiteral("bYes"));
    QPushButton *no = buttons->addButton(Translate(QStringLiteral("&Ei")), QDialogButtonBox::NoRole);
    no->setObjectName(QStringLiteral("bNo"));
    QPushButton *cancel = buttons->addButton(Translate(QStringLiteral("&Loobu")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bCancel"));
    yes->setDefault(true);
    layout->addWidget(buttons);
    connect(yes, &QPushButton::clicked, this, [this] { finish(data::UserInterface::Answer::Yes); });
    connect(no, &QPushButton::clicked, this, [this] { finish(data::UserInterface::Answer::No); });
    connect(cancel, &QPushButton::clicked, this, [this] { finish(data::UserInterface::Answer::Cancel); });
    // A double-click is a Yes and is refused the same way on an empty dataset.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { finish(data::UserInterface::Answer::Yes); });
    resize(720, 300);
}

TdlgPlaneeringuValik1::~TdlgPlaneeringuValik1() = default;

// A refused Yes returns before m_answer is set, so the answer recorded so far stays in force.
void TdlgPlaneeringuValik1::finish(data::UserInterface::Answer answer)
{
    // Yes needs a row to take.
    if (answer == data::UserInterface::Answer::Yes && m_source->dataSet()->isEmpty())
        return;
    m_answer = answer;
    // No closes through accept() just as Yes does, so only m_answer tells the two apart, not
    // exec()'s result.
    if (answer == data::UserInterface::Answer::Cancel)
        reject();
    else
        accept();
}

data::UserInterface::Answer TdlgPlaneeringuValik1::choose()
{
    // Reset before exec(), so that Esc or the window's close button, which reject without passing
    // through finish(), yield Cancel.
    m_answer = data::UserInterface::Answer::Cancel;
    exec();
    return m_answer;
}
