/*
 * Builds the survey-answers list window: a filter panel of six labelled groups in a two-row grid,
 * above a grid bound to the module's taKysKliVastus dataset. The constructor creates the controls
 * and wires the commands and picker buttons. Only when the context carries data does it create the
 * TdmVastused module, open the look-up lists, bind the combos to them and restore the registered
 * filter. panelValues gathers the panel into a ListFilter; ApplyFilter hands it to the module and
 * FilterDescription turns it into text. questionChanged refills the answer box from the choices
 * the module gives for the chosen question.
 */
#include "TfKysitlusteVastused.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "contacts/ContactListCommands.h"
#include "contacts/DateFilterEdit.h"
#include "data/DataSet.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "reference/GridColumnOrder.h"
#include "surveys/AnswerBox.h"
#include "surveys/AnswerValue.h"
#include "ui/TDBGrid.h"
#include "ui/TDynFilterDBCombo.h"
#include "ui/TEditBtn.h"

using surveys::TdmVastused;

namespace {

// Reads the literal as UTF-8, because the labels carry non-ASCII letters, and passes it through
// Translate.
QString tr8(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

} // namespace

TfKysitlusteVastused::TfKysitlusteVastused(const WindowContext &context, QWidget *parent)
    : TfDataListForm1(context, parent)
{
    setObjectName(QStringLiteral("fKysitlusteVastused"));
    setWindowTitle(tr8("Küsitluste vastused"));
    data::TData1 *data = context.data;
    QWidget *panel = panFilter();
    // Every filter combo is parented to the filter panel and gets a 14-character minimum width;
    // the question combo is widened to 24 afterwards.
    auto combo = [panel](const char *name) {
        auto *c = new TDynFilterDBCombo(panel);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumContentsLength(14);
        return c;
    };
    auto button = [panel](const char *name) {
        auto *b = new QToolButton(panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("..."));
        return b;
    };
    m_survey = combo("dfdbcKysitlus");
    m_client = combo("dfdbcKliKood");
    m_selectClient = button("bSelClient");
    m_dateOp = new QComboBox(panel);
    m_dateOp->setObjectName(QStringLiteral("cbKuupVordlusTehe"));
    m_dateOp->addItems({QStringLiteral("<="), QStringLiteral("=="), QStringLiteral(">="), QStringLiteral("<"),
                        QStringLiteral(">"), QStringLiteral("<>")});
    // The date comparison starts at "<=", the first of its six operators.
    m_dateOp->setCurrentText(QStringLiteral("<="));
    m_date = DateFilterEdit::create(QStringLiteral("dfeJKontaktKuup"), panel, data);
    m_agent = combo("dfdbcAgentKood");
    m_question = combo("dfcbKysimus1");
    m_question->setMinimumContentsLength(24);
    m_selectQuestion = button("bSelKysimus1");
    m_answerOp = new QComboBox(panel);
    m_answerOp->setObjectName(QStringLiteral("cbVastusVordlusTehe1"));
    // Typed into as well as chosen from; whatever it holds, only a listed operator reaches the list.
    m_answerOp->setEditable(true);
    m_answerOp->addItems({QStringLiteral("<="), QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<"),
                          QStringLiteral(">"), QStringLiteral("<>"), QStringLiteral("algab"),
                          QStringLiteral("sisaldab")});
    m_answerOp->setCurrentText(QStringLiteral("="));
    m_answer = new QComboBox(panel);
    m_answer->setObjectName(QStringLiteral("dfcbKysVastus1"));
    m_answer->setMinimumContentsLength(14);
    // Starts with no question's choices; questionChanged refills the box once a question is known.
    AnswerBox::fill(m_answer, m_answerOp, nullptr);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    // Inserts the grid before the layout's last item with stretch 1, so whatever sits last in the
    // panel stays last; on an empty layout the index is -1, which appends.
    filterLayout()->insertLayout(filterLayout()->count() - 1, grid, 1);
    // Groups start at columns 0, 2 and 4 of rows 0 and 1, each given its label text.
    addFilterControls({m_survey}, grid, 0, 0, tr8("Küsitlus:"));
    addFilterControls({m_client, m_selectClient}, grid, 0, 2, tr8("Klient:"));
    addFilterControls({m_dateOp, m_date}, grid, 0, 4, tr8("Kuupäev:"));
    addFilterControls({m_question, m_selectQuestion}, grid, 1, 0, tr8("Küsimus:"));
    addFilterControls({m_answerOp, m_answer}, grid, 1, 2, tr8("Vastus:"));
    addFilterControls({m_agent}, grid, 1, 4, tr8("Agent:"));

    addOwnCommand("Naitaklienti1", "Näita klienti", "Alt+E", "bShowClient", [this] { ShowClient(); });
    addOwnCommand("Nimekirjavaljatrukk1", "Nimekirja väljatrükk ...", "", "bPrintNimekiri", [this] { PrintList(); });
    // A double-click on a valid cell opens the client of the current row; nothing happens while no
    // dataset is bound.
    connect(DBGrid1(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const data::DataSet *ds = dataSet();
        if (!ds || index.column() < 0)
            return;
        runCommand([this] { ShowClient(); });
    });
    connect(m_selectClient, &QToolButton::clicked, this,
            [this] { runCommand([this] { m_client->chooseFromList(ui(), tr8("Kliendi valik")); }); });
    connect(m_selectQuestion, &QToolButton::clicked, this, [this] {
        runCommand([this] {
            QString question;
            QString survey;
            // PickQuestion starts from the current survey and question; when it returns false the
            // panel is left as it was.
            if (!m_module->PickQuestion(m_survey->keyValue().toInt(), m_question->keyValue(), question, survey))
                return;
            // The survey of the question chosen becomes the list's survey.
            m_survey->setKeyValue(survey);
            // questionChanged is called directly so the answer box follows the picked question.
            m_question->setKeyValue(question);
            questionChanged();
        });
    });
    // Both the filter change and an index change refill the answer box, so one change may refill
    // it twice.
    connect(m_question, &TDynFilterDBCombo::OnFilterChange, this, [this] { questionChanged(); });
    connect(m_question, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { questionChanged(); });

    // Without data the window keeps its controls but m_module stays null: no lists are bound and
    // no dataset is set, and ApplyFilter, ApplyWithoutFilter and questionChanged do nothing.
    if (!data)
        return;
    m_module = std::make_unique<TdmVastused>(*data);
    // The module's two lists are opened before the combos are bound to them.
    m_module->taKysitlusedL()->open();
    m_module->taKysimusedL()->open();
    m_survey->setList(m_module->taKysitlusedL(), QStringLiteral("KYSITLUSID"), QStringLiteral("KYSITLUSNIMI"));
    m_question->setList(m_module->taKysimusedL(), QStringLiteral("KYSIMUSID"), QStringLiteral("KYSIMUS"));
    // The client and agent lists are shared datasets; each is opened only when found and not
    // already active, so a list already open is not reopened.
    for (const char *list : {"taKliendidL", "taAgendidL"})
        if (data::DataSet *ds = data->dataSet(QString::fromLatin1(list)); ds && !ds->isActive())
            ds->open();
    m_client->setList(data->dataSet(QStringLiteral("taKliendidL")), QStringLiteral("KLIKOOD"),
                      QStringLiteral("KLINIMI"));
    m_agent->setList(data->dataSet(QStringLiteral("taAgendidL")), QStringLiteral("AGENTKOOD"),
                     QStringLiteral("AGKOGUNIMI"));
    // Restores and applies the registered filter before the grid is given the answers dataset.
    restorePanel();
    setDataSet(m_module->taKysKliVastus());
    SetGridColumnOrder(DBGrid1(), {QStringLiteral("KYSITLUSNIMI"), QStringLiteral("KYSIMUSNIMI"),
                                   QStringLiteral("KLIKOOD"), QStringLiteral("KLINIMI"), QStringLiteral("VASTUS"),
                                   QStringLiteral("VASTUSKUUP"), QStringLiteral("VASTUSSELGITUS")});
    // The printout leaves out KLIKOOD and VASTUSSELGITUS, which the grid shows.
    setPrintColumns({QStringLiteral("KYSITLUSNIMI"), QStringLiteral("KYSIMUSNIMI"), QStringLiteral("KLINIMI"),
                     QStringLiteral("VASTUS"), QStringLiteral("VASTUSKUUP")});
    resize(1000, 520);
}

TfKysitlusteVastused::~TfKysitlusteVastused()
{
    // The grid lets go of the list before the module that holds it goes.
    setDataSet(nullptr);
}

// The question is set and questionChanged refills the answer box before the operator and answer
// are restored, so the stored answer goes into a box holding that question's choices.
void TfKysitlusteVastused::restorePanel()
{
    const TdmVastused::ListFilter f = m_module->RegisteredListFilter();
    m_agent->setKeyValue(f.agentCode);
    m_survey->setKeyValue(f.surveyId);
    m_client->setKeyValue(f.clientCode);
    m_dateOp->setCurrentText(f.dateOperator);
    m_date->setText(f.date);
    m_question->setKeyValue(f.questionId);
    questionChanged();
    m_answerOp->setCurrentText(f.answerOperator);
    AnswerBox::setValue(m_answer, f.answer);
    // Runs the restored filter through runCommand, like the panel's other actions.
    runCommand([this] { ApplyFilter(); });
}

// A key that is empty or not a number gives toInt 0, so there is no lookup, m_answerType becomes
// -1 and the box is refilled without choices. For example, key "17" with choices found sets
// m_answerType to choices.type.
void TfKysitlusteVastused::questionChanged()
{
    if (!m_module)
        return;
    const int id = m_question->keyValue().toInt();
    surveys::AnswerChoiceList choices;
    // The short-circuit keeps AnswerChoices from being asked for ids of 0 or below.
    const bool found = id > 0 && m_module->AnswerChoices(id, choices);
    m_answerType = found ? choices.type : -1;
    AnswerBox::fill(m_answer, m_answerOp, found ? &choices : nullptr);
}

TdmVastused::ListFilter TfKysitlusteVastused::panelValues() const
{
    TdmVastused::ListFilter f;
    m_agent->chosen(f.agentCode, f.agentName);
    m_survey->chosen(f.surveyId, f.surveyName);
    m_client->chosen(f.clientCode, f.clientName);
    // The date operator is not trimmed: its box is not editable. The typed date and the editable
    // answer operator are trimmed.
    f.dateOperator = m_dateOp->currentText();
    f.date = m_date->text().trimmed();
    m_question->chosen(f.questionId, f.questionText);
    f.answerOperator = m_answerOp->currentText().trimmed();
    f.answer = AnswerBox::value(m_answer);
    // answerShown keeps the visible text alongside the value AnswerBox reads out of the box.
    f.answerShown = m_answer->currentText();
    return f;
}

QString TfKysitlusteVastused::ApplyFilter()
{
    // Returns the module's result, or an empty string when there is no module.
    return m_module ? m_module->ApplyListFilter(panelValues()) : QString();
}

void TfKysitlusteVastused::ApplyWithoutFilter()
{
    // An empty ListFilter clears every condition.
    if (m_module)
        m_module->ApplyListFilter(TdmVastused::ListFilter{});
}

QString TfKysitlusteVastused::FilterDescription()
{
    // ListDescription is static, so the description works even without a module.
    return TdmVastused::ListDescription(panelValues());
}

void TfKysitlusteVastused::ShowClient()
{
    // Needs both a bound dataset and the context's data; otherwise nothing happens.
    if (dataSet() && context().data)
        contacts::ContactListCommands::ShowClient(*context().data, *dataSet());
}
