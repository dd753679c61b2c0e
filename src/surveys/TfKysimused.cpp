/*
 * Builds the "Küsimused" window over TdmKysitlused: the questions' record panel with a read-only
 * id, the question text and its answer type, and below it the current question's answer options in
 * a grid with its own navigator. Without data, or when the questions cannot be set as the window's
 * dataset, only the title is set. The options' source is registered as edited as well, beside the
 * window's own questions.
 */
#include "TfKysimused.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "data/DataSet.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "surveys/TdmKysitlused.h"
#include "ui/TDBEdit.h"
#include "ui/TDBGrid.h"
#include "ui/TDBValComboBox.h"
#include "ui/THDBNavigator.h"

namespace {

QString tr8(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

} // namespace

TfKysimused::TfKysimused(const WindowContext &context, QWidget *parent)
    : TfLk2Vorm01(context, parent)
    , m_module(context.data ? std::make_unique<surveys::TdmKysitlused>(*context.data) : nullptr)
{
    setObjectName(QStringLiteral("fKysimused"));
    setWindowTitle(tr8("Küsimused"));
    // setDataSet failing leaves the panel empty, so no widget is bound to a dataset that is not
    // the window's.
    if (!m_module || !setDataSet(m_module->taKysimused()))
        return;

    QWidget *panel = Panel2();
    auto *layout = new QVBoxLayout(panel);
    auto *grid = new QGridLayout();
    layout->addLayout(grid);
    auto *id = new TDBEdit(panel);
    id->setObjectName(QStringLiteral("edKysimusID"));
    id->bind(DataSource1(), QStringLiteral("KYSIMUSID"), ui());
    // The id is shown but never typed; the field is bound read-only.
    id->setReadOnly(true);
    auto *idLabel = new QLabel(tr8("KüsimusID"), panel);
    idLabel->setBuddy(id);
    grid->addWidget(idLabel, 0, 0);
    grid->addWidget(id, 0, 1);

    m_question = new TDBEdit(panel);
    m_question->setObjectName(QStringLiteral("edKysimus"));
    // The question text is limited to 80 characters in the edit.
    m_question->setMaxLength(80);
    m_question->bind(DataSource1(), QStringLiteral("KYSIMUS"), ui());
    auto *questionLabel = new QLabel(tr8("Küsimus"), panel);
    questionLabel->setBuddy(m_question);
    grid->addWidget(questionLabel, 1, 0);
    grid->addWidget(m_question, 1, 1, 1, 3);

    // Type 6 is shown where it is stored but not offered here.
    m_type = new TDBValComboBox(panel);
    m_type->setObjectName(QStringLiteral("dbcbVastuseTyyp"));
    // Captions and stored values are paired by position: stored "3" shows "Numbriline
    // (komakohad)", "5" shows "Üks variant valikust".
    m_type->setItemsAndValues({tr8("Sõnaline"), tr8("Jah/Ei"), tr8("Täisarv"), tr8("Numbriline (komakohad)"),
                               tr8("Kuupäev"), tr8("Üks variant valikust")},
                              {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                               QStringLiteral("4"), QStringLiteral("5")});
    m_type->bind(DataSource1(), QStringLiteral("KVASTUSTYYP"), ui());
    auto *typeLabel = new QLabel(tr8("VastuseTüüp"), panel);
    typeLabel->setBuddy(m_type);
    grid->addWidget(typeLabel, 2, 0);
    grid->addWidget(m_type, 2, 1);
    grid->setColumnStretch(3, 1);

    auto *optionsLabel = new QLabel(tr8("Vastusevariandid:"), panel);
    layout->addWidget(optionsLabel);
    m_optionsGrid = new TDBGrid(panel);
    m_optionsGrid->setObjectName(QStringLiteral("VariandidDBGrid"));
    m_optionsGrid->setDataSource(m_module->dsKysVastusVar());
    // Errors from the options grid go to the window's own error reporting.
    m_optionsGrid->onError = [this](const std::exception &e) { reportError(e); };
    optionsLabel->setBuddy(m_optionsGrid);
    layout->addWidget(m_optionsGrid, 1);
    m_optionsNavigator = new THDBNavigator(panel);
    m_optionsNavigator->setObjectName(QStringLiteral("HDBNavigator1"));
    m_optionsNavigator->bind(m_module->dsKysVastusVar(), ui());
    // Options can only be inserted, deleted, posted or cancelled here; moving between them is left
    // to the grid.
    m_optionsNavigator->setVisibleButtons(
        {THDBNavigator::Insert, THDBNavigator::Delete, THDBNavigator::Post, THDBNavigator::Cancel});
    // Deleting an option asks for confirmation first.
    m_optionsNavigator->setConfirmDelete(true);
    layout->addWidget(m_optionsNavigator);
    addEditedSource(m_module->dsKysVastusVar());
}

TfKysimused::~TfKysimused()
{
    // The grids let go of the datasets while these still live: the window's own destruction
    // would otherwise have them measure their columns over datasets already gone.
    hide();
    // m_module is null when the window was made without data.
    if (m_module)
        m_module->CloseQuestions();
}
