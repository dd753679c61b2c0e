/*
 * Runs interviews: a filtered list of client interview assignments and a record page on which the
 * interviewer steps through the current assignment's questions, typing or picking each answer.
 * ApplyFilter writes the panel's conditions into the dataset's filter as named atoms, and
 * restoreFilter reads them back into the controls on opening. loadQuestion refills the editors
 * whenever the module reports another question; user edits set m_changed, and settleAnswer asks
 * before an unsaved answer is left by moving or finishing. Keys in the editors (Enter, PgUp, PgDn,
 * Esc, Ctrl+Del) run the same commands as the buttons through eventFilter.
 */
#include "TfKysitlemised.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "contacts/DateFilterEdit.h"
#include "data/DataSetCaptions.h"
#include "reference/GridColumnOrder.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/Field.h"
#include "data/FilterBuilder.h"
#include "data/MainServices.h"
#include "data/SqlHelpers.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "data/UserInterface.h"
#include "surveys/AnswerValue.h"
#include "surveys/TdmKysitlemine.h"
#include "ui/DateFieldCalendar.h"
#include "ui/TDBCheckBox.h"
#include "ui/TDBEditBtn.h"
#include "ui/TDBGrid.h"
#include "ui/TDynFilterComboBox.h"
#include "ui/TDynFilterDBCombo.h"
#include "ui/TEditBtn.h"

namespace {

QString tr8(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

// Each atom name keys one condition in the dataset's filter, so ApplyFilter and restoreFilter find
// the same condition.
const QString AgentAtom = QStringLiteral("AgentKood");
const QString SurveyAtom = QStringLiteral("KysitlusID");
const QString ClientAtom = QStringLiteral("KliKood");
const QString DoneAtom = QStringLiteral("KysitlusTehtud");
const QString DateAtom = QStringLiteral("KPlanKuup");
// "==" is shown for equality; ApplyFilter writes it into SQL as "=".
const QStringList DateOperators = {QStringLiteral("<="), QStringLiteral("=="), QStringLiteral(">="),
                                   QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("<>")};

} // namespace

TfKysitlemised::TfKysitlemised(const WindowContext &context, QWidget *parent)
    : TfLk2FilterVorm1(context, parent)
    , m_module(context.data ? std::make_unique<surveys::TdmKysitlemine>(*context.data) : nullptr)
{
    setObjectName(QStringLiteral("fKysitlemised"));
    setWindowTitle(tr8("Küsitlemised"));
    // Without data only the title is set; no control is built.
    if (!m_module)
        return;
    data::TData1 &d = *context.data;
    // The window's own survey list, sorted by name, for the survey filter.
    m_surveys = std::make_unique<data::DataSet>(d.IBTransaction1(), QStringLiteral("taKysitlusedValik"));
    data::DataSetCaptions::Follow(*m_surveys, QStringLiteral("TfKysitlemised"));
    m_surveys->setSelectSql(QStringLiteral("select KYSITLUSID, KYSITLUSNIMI from KYSITLUS order by KYSITLUSNIMI"));
    m_surveys->open();

    m_survey = new TDynFilterDBCombo();
    m_survey->setObjectName(QStringLiteral("dfdbcKysitlus"));
    m_survey->setMinimumContentsLength(16);
    m_survey->setList(m_surveys.get(), QStringLiteral("KYSITLUSID"), QStringLiteral("KYSITLUSNIMI"));
    addFilterControl(m_survey, tr8("Küsitlus:"));
    m_clientFilter = new TDynFilterDBCombo();
    m_clientFilter->setObjectName(QStringLiteral("dfdbcKliKood"));
    m_clientFilter->setMinimumContentsLength(16);
    // Shared lists are taken from the data module and opened when still closed; a list that is not
    // there leaves its combo without items.
    if (data::DataSet *clients = d.dataSet(QStringLiteral("taKliendidL"))) {
        if (!clients->isActive())
            clients->open();
        m_clientFilter->setList(clients, QStringLiteral("KLIKOOD"), QStringLiteral("KLINIMI"));
    }
    addFilterControl(m_clientFilter, tr8("Klient:"));
    m_dateOp = new QComboBox();
    m_dateOp->setObjectName(QStringLiteral("cbKuupVordlusTehe"));
    m_dateOp->addItems(DateOperators);
    addFilterControl(m_dateOp, tr8("Kuupäev:"));
    m_date = DateFilterEdit::create(QStringLiteral("dfeJKontaktKuup"), nullptr, context.data);
    addFilterControl(m_date);
    m_agent = new TDynFilterDBCombo();
    m_agent->setObjectName(QStringLiteral("dfdbcAgentKood"));
    m_agent->setMinimumContentsLength(14);
    if (data::DataSet *agents = d.dataSet(QStringLiteral("taAgendidL"))) {
        if (!agents->isActive())
            agents->open();
        m_agent->setList(agents, QStringLiteral("AGENTKOOD"), QStringLiteral("AGENTNIMI"));
    }
    addFilterControl(m_agent, tr8("Agent:"));
    m_done = new TDynFilterComboBox();
    m_done->setObjectName(QStringLiteral("dfcbKysitlusTehtud"));
    m_done->setMinimumContentsLength(4);
    m_done->setItemsAndValues({d.JahText, d.EiText}, {QStringLiteral("Y"), QStringLiteral("N")});
    // Open interviews are shown by default; restoreFilter replaces this with the saved value, or
    // clears it when none was saved.
    m_done->setValue(QStringLiteral("N"));
    addFilterControl(m_done, tr8("Tehtud:"));

    if (!setDataSet(m_module->taKlientKysimine()))
        return;
    // An interview is neither added nor removed here, and never copied.
    bKoopia()->setVisible(false);
    bKoopia()->setEnabled(false);
    // Actions are hidden by object name, where they exist.
    for (const char *name : {"Uuskirje1", "Kustutakirje1", "Koopia1"})
        if (QAction *a = findChild<QAction *>(QString::fromLatin1(name)))
            a->setVisible(false);
    addOwnCommand("Naitaklienti1", "Näita klienti", "", "bShowClient", [this] { ShowClient(); });
    buildRecord();
    // The editors follow the module's current question, and the header labels follow the current
    // assignment row.
    connect(m_module.get(), &surveys::TdmKysitlemine::questionChanged, this, [this] { loadQuestion(); });
    connect(m_module->dsKlientKysimine(), &data::DataSource::currentChanged, this, [this] { showAssignment(); });
    // Lets Enter on the assignments grid open the record page.
    DBGrid2()->installEventFilter(this);
    // The saved filter is put back into the controls and applied before the first question is
    // loaded.
    restoreFilter();
    loadQuestion();
}

TfKysitlemised::~TfKysitlemised()
{
    // The grids and edits go after the module that holds their datasets: they let go first.
    if (m_questions)
        m_questions->setDataSource(nullptr);
    DBGrid2()->setDataSource(nullptr);
    DataSource1()->setDataSet(nullptr);
    if (m_module)
        m_module->Close();
}

// Lays out the record page: survey, client with dial button, planned date with done box and finish
// button, question, answer and explanation on grid rows 0 to 5, then the answer buttons and the
// questions grid. The answer is a stacked widget holding a line edit for typed answers and a combo
// for choice answers; loadQuestion chooses which one is shown.
void TfKysitlemised::buildRecord()
{
    QWidget *panel = Panel2();
    auto *layout = new QVBoxLayout(panel);
    auto *grid = new QGridLayout();
    layout->addLayout(grid);
    grid->addWidget(new QLabel(tr8("Küsitlus:"), panel), 0, 0);
    m_surveyInfo = new QLabel(panel);
    m_surveyInfo->setObjectName(QStringLiteral("lblKysitlus"));
    grid->addWidget(m_surveyInfo, 0, 1, 1, 3);
    grid->addWidget(new QLabel(tr8("Klient:"), panel), 1, 0);
    m_client = new QLabel(panel);
    m_client->setObjectName(QStringLiteral("lblKlient"));
    m_client->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(m_client, 1, 1, 1, 2);
    m_dial = new QPushButton(tr8("&Helista"), panel);
    m_dial->setObjectName(QStringLiteral("bHelista"));
    grid->addWidget(m_dial, 1, 3);
    connect(m_dial, &QPushButton::clicked, this, [this] { runCommand([this] { Dial(); }); });
    auto *planned = new TDBEditBtn(panel);
    planned->setObjectName(QStringLiteral("edbPlaneeritudKuup"));
    planned->bind(DataSource1(), QStringLiteral("KPLANKUUP"), ui());
    // The button beside the planned date picks a date from a calendar into the current row's
    // KPLANKUUP.
    connect(planned, &TDBEditBtn::OnBtnClick, this,
            [this] { ChooseDateForField(*this, *DataSource1(), QStringLiteral("KPLANKUUP")); });
    auto *plannedLabel = new QLabel(tr8("PlaneeritudKuup"), panel);
    plannedLabel->setBuddy(planned);
    grid->addWidget(plannedLabel, 2, 0);
    grid->addWidget(planned, 2, 1);
    auto *done = new TDBCheckBox(tr8("Küsitlus tehtud"), panel);
    done->setObjectName(QStringLiteral("cbKysitlusTehtud"));
    done->bind(DataSource1(), QStringLiteral("KYSITLUSTEHTUD"), ui());
    grid->addWidget(done, 2, 2);
    auto *finish = new QPushButton(tr8("Lõpeta küsitlus  F9"), panel);
    finish->setObjectName(QStringLiteral("bLopetaKysitlus"));
    finish->setToolTip(tr8("Märgi küsitlus tehtuks  F9"));
    // F9 anywhere in the window does what the finish button does.
    auto *finishKey = new QShortcut(QKeySequence(Qt::Key_F9), this);
    connect(finishKey, &QShortcut::activated, this, [this] { runCommand([this] { FinishInterview(); }); });
    grid->addWidget(finish, 2, 3);
    connect(finish, &QPushButton::clicked, this, [this] { runCommand([this] { FinishInterview(); }); });

    grid->addWidget(new QLabel(tr8("Küsimus:"), panel), 3, 0, Qt::AlignTop);
    m_question = new QLabel(panel);
    m_question->setObjectName(QStringLiteral("lblKysimus"));
    m_question->setWordWrap(true);
    QFont big = m_question->font();
    // The question is shown bold and 1.3 times the normal size.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    m_question->setFont(big);
    grid->addWidget(m_question, 3, 1, 1, 3);
    m_answer = new QStackedWidget(panel);
    m_text = new QLineEdit(m_answer);
    m_text->setObjectName(QStringLiteral("edKysVastus"));
    m_text->setMaxLength(100);
    m_choice = new QComboBox(m_answer);
    m_choice->setObjectName(QStringLiteral("cbKysVastus"));
    m_answer->addWidget(m_text);
    m_answer->addWidget(m_choice);
    auto *answerLabel = new QLabel(tr8("V&astus:"), panel);
    answerLabel->setBuddy(m_text);
    grid->addWidget(answerLabel, 4, 0);
    grid->addWidget(m_answer, 4, 1, 1, 3);
    m_explanation = new QLineEdit(panel);
    m_explanation->setObjectName(QStringLiteral("edKysVastusSelgitus"));
    m_explanation->setMaxLength(100);
    auto *explanationLabel = new QLabel(tr8("Selgitus:"), panel);
    explanationLabel->setBuddy(m_explanation);
    grid->addWidget(explanationLabel, 5, 0);
    grid->addWidget(m_explanation, 5, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    // The three editors pass their keys to eventFilter first.
    for (QWidget *w :
         {static_cast<QWidget *>(m_text), static_cast<QWidget *>(m_choice), static_cast<QWidget *>(m_explanation)})
        w->installEventFilter(this);
    // m_loading keeps loadQuestion's own refills from counting as edits. The combo's index changes
    // while loadQuestion clears and fills it; with m_loading set m_changed keeps its value, and
    // loadQuestion resets it to false at the end.
    connect(m_text, &QLineEdit::textEdited, this, [this] { m_changed = !m_loading; });
    connect(m_explanation, &QLineEdit::textEdited, this, [this] { m_changed = !m_loading; });
    connect(m_choice, &QComboBox::currentIndexChanged, this, [this] { m_changed = m_changed || !m_loading; });

    auto *buttons = new QHBoxLayout();
    // Every button runs its command through runCommand, so errors are handled in one place.
    auto button = [&](const char *caption, const char *name, const char *hint, const std::function<void()> &command) {
        auto *b = new QPushButton(tr8(caption), panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tr8(hint));
        connect(b, &QPushButton::clicked, this, [this, command] { runCommand(command); });
        buttons->addWidget(b);
        return b;
    };
    button("Ok", "bOk", "Salvesta vastus  Enter", [this] { SaveAnswer(); });
    button("Cancel", "bCancel", "Tühista vastus  Esc", [this] { CancelAnswer(); });
    button("Kustuta", "bKustuta", "Kustuta vastus  Ctrl+Del", [this] { DeleteAnswer(); });
    button("<&<", "bEelmine", "Eelmine küsimus  Alt+Shift+<  PgUp", [this] { PriorQuestion(); });
    button("&>>", "bJargmine", "Järgmine küsimus  Alt+Shift+>  PgDown", [this] { NextQuestion(); });
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_questions = new TDBGrid(panel);
    m_questions->setObjectName(QStringLiteral("DBGridKysimused"));
    // The questions grid is only for looking; answers are edited through the editors above it.
    m_questions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_questions->setDataSource(m_module->dsKysKlientKysimus());
    m_questions->onError = [this](const std::exception &e) { reportError(e); };
    SetGridColumnOrder(m_questions,
                       {QStringLiteral("KYSIMUSNIMI"), QStringLiteral("VASTUSETYYP"), QStringLiteral("VASTUS"),
                        QStringLiteral("VASTUSSELGITUS"), QStringLiteral("VASTUSKUUP")});
    layout->addWidget(m_questions, 1);
    // Alt+Shift+> steps one question forward and Alt+Shift+< one back, through moveQuestion.
    for (const auto &[keys, step] : {std::pair{QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Greater), 1},
                                     std::pair{QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Less), -1}}) {
        auto *s = new QShortcut(keys, this);
        connect(s, &QShortcut::activated, this,
                [this, step = step] { runCommand([this, step] { moveQuestion(step); }); });
    }
}

// The client line reads like "123  Name, person, tel phone", leaving out an empty person or phone;
// a client code of 0 empties it. Dialling is enabled only with a phone number. The survey line is
// empty when the assignments are closed or empty.
void TfKysitlemised::showAssignment()
{
    const surveys::TdmKysitlemine::Client c = m_module->CurrentClient();
    m_client->setText(c.code > 0 ? QStringLiteral("%1  %2%3%4")
                                       .arg(c.code)
                                       .arg(c.name, c.person.isEmpty() ? QString() : QStringLiteral(", ") + c.person,
                                            c.phone.isEmpty() ? QString() : QStringLiteral(", tel ") + c.phone)
                                 : QString());
    m_dial->setEnabled(!c.phone.isEmpty());
    data::DataSet *a = m_module->taKlientKysimine();
    m_surveyInfo->setText(a->isActive() && !a->isEmpty()
                              ? QStringLiteral("%1  %2  %3")
                                    .arg(a->field(QStringLiteral("KYSITLUSID")).asString(),
                                         a->field(QStringLiteral("KYSITLUSNIMI")).asString(),
                                         a->field(QStringLiteral("KYSITLUSKOMMENT")).asString())
                              : QString());
}

void TfKysitlemised::loadQuestion()
{
    // The record page is not built when the window was made without data or without its dataset.
    if (!m_question)
        return;
    showAssignment();
    // Set while the editors are refilled, so the combo's index changes are not taken as the
    // interviewer's edits.
    m_loading = true;
    const int id = m_module->QuestionId();
    m_question->setText(m_module->QuestionText());
    // Question id 0 means no question: the answer and explanation stay empty and disabled.
    const bool has = id > 0;
    m_answer->setEnabled(has);
    m_explanation->setEnabled(has);
    m_choice->clear();
    m_text->clear();
    m_explanation->clear();
    if (has) {
        const int type = m_module->QuestionType();
        const QString current = m_module->CurrentAnswer();
        if (surveys::AnswerValue::IsChoice(type)) {
            const surveys::TdmKysitlemine::Choices c = m_module->AnswerChoices();
            // Each item shows the choice's text and carries its stored value, so the current
            // answer is found by value; an answer not in the list leaves no item selected.
            for (qsizetype i = 0; i < c.texts.size(); ++i)
                m_choice->addItem(c.texts.at(i), c.values.at(i));
            // A question of several answers offers the next choice empty.
            m_choice->setCurrentIndex(type == surveys::AnswerValue::ManyOptions ? -1 : m_choice->findData(current));
            m_answer->setCurrentWidget(m_choice);
        } else {
            m_text->setText(current);
            m_answer->setCurrentWidget(m_text);
        }
        m_explanation->setText(m_module->CurrentExplanation());
    }
    m_changed = false;
    m_loading = false;
}

// For a choice, the stored value behind the item, not its text; empty when nothing is chosen.
QString TfKysitlemised::typedAnswer() const
{
    if (m_answer->currentWidget() == m_choice)
        return m_choice->currentIndex() >= 0 ? m_choice->currentData().toString() : QString();
    return m_text->text();
}

bool TfKysitlemised::SaveAnswer()
{
    // Without a current question nothing is saved, and the false result keeps Enter from moving
    // on.
    if (m_module->QuestionId() <= 0)
        return false;
    const bool saved = m_module->SaveAnswer(typedAnswer(), m_explanation->text());
    // Cleared even when the module reports the answer as not saved.
    m_changed = false;
    return saved;
}

// Discards the edits by reloading the question's stored answer.
void TfKysitlemised::CancelAnswer()
{
    loadQuestion();
}

void TfKysitlemised::DeleteAnswer()
{
    m_module->DeleteAnswer();
}

// True when there is nothing to save or no interface to ask. Yes saves and goes on only if the
// save succeeds; No drops the edits; Cancel, or any other answer, keeps the interviewer on the
// question.
bool TfKysitlemised::settleAnswer()
{
    if (!m_changed || !ui())
        return true;
    switch (ui()->ask(tr8("Vastus on salvestamata. Salvestame ?"), windowTitle(),
                      data::UserInterface::Buttons::YesNoCancel)) {
    case data::UserInterface::Answer::Yes:
        return SaveAnswer();
    case data::UserInterface::Answer::No:
        m_changed = false;
        return true;
    default:
        return false;
    }
}

void TfKysitlemised::moveQuestion(int step)
{
    data::DataSet *q = m_module->taKysKlientKysimus();
    // Nothing moves on a closed or empty list, or when the interviewer cancels the unsaved answer.
    if (!q->isActive() || q->isEmpty() || !settleAnswer())
        return;
    // Past the other answers of the same question (a question of several answers has a row each).
    const int id = m_module->QuestionId();
    // E.g. question 7 answered with three options has three rows; stepping forward from its first
    // row passes all three and stops on the next question, or at either end of the list.
    do {
        if (step > 0)
            q->next();
        else
            q->prior();
    } while (!q->eof() && !q->bof() && m_module->QuestionId() == id);
    loadQuestion();
}

void TfKysitlemised::NextQuestion()
{
    moveQuestion(1);
}

void TfKysitlemised::PriorQuestion()
{
    moveQuestion(-1);
}

void TfKysitlemised::FinishInterview()
{
    // The unsaved answer is settled before the interview is marked done; Cancel leaves it open.
    if (!settleAnswer())
        return;
    m_module->SetDone(true);
}

void TfKysitlemised::ShowClient()
{
    const int code = m_module->CurrentClient().code;
    // A client code of 0 (no assignment) opens nothing.
    if (code > 0)
        if (data::MainServices *main = context().data->mainServices())
            main->OpenClientCard(code, 0);
}

void TfKysitlemised::Dial()
{
    const surveys::TdmKysitlemine::Client c = m_module->CurrentClient();
    // The call is made to the contact person, or to the client's name when there is none.
    context().data->DialNumber(c.phone, c.person.isEmpty() ? c.name : c.person);
}

bool TfKysitlemised::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only Shift, Ctrl and Alt count, so Enter on the keypad, which carries the keypad
        // modifier, still counts as a plain Enter.
        const Qt::KeyboardModifiers mods =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (watched == DBGrid2() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            mods == Qt::NoModifier) {
            // The interview taken: its first question, ready for the answer.
            APageControl1()->setCurrentIndex(1);
            // Focus goes to whichever answer editor the current question shows.
            m_answer->currentWidget()->setFocus();
            return true;
        }
        if (watched == m_text || watched == m_choice || watched == m_explanation) {
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
                // Enter saves and moves to the next question only when the answer was saved;
                // either way the focus returns to the answer.
                runCommand([this] {
                    if (SaveAnswer())
                        moveQuestion(1);
                    m_answer->currentWidget()->setFocus();
                });
                return true;
            }
            // Page keys move with any modifier; moveQuestion itself asks about an unsaved answer.
            if (key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp) {
                const int step = key->key() == Qt::Key_PageDown ? 1 : -1;
                runCommand([this, step] {
                    moveQuestion(step);
                    m_answer->currentWidget()->setFocus();
                });
                return true;
            }
            // Esc drops the unsaved edits by reloading the question.
            if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
                CancelAnswer();
                return true;
            }
            if (key->key() == Qt::Key_Delete && mods == Qt::ControlModifier) {
                runCommand([this] { DeleteAnswer(); });
                return true;
            }
        }
    }
    // Every other key and event goes to the base window's filter.
    return TfLk2FilterVorm1::eventFilter(watched, event);
}

// Puts the saved conditions back into the controls. The date atom keeps the operator as its shown
// text, so "<" is found in the operator box and selected; an operator not in the list leaves the
// box as it was. The filter is then applied through UpdateFilter.
void TfKysitlemised::restoreFilter()
{
    data::TMySQLDataSetFilter &filter = data::FilterFor(*dataSet());
    QString value;
    QString shown;
    if (data::FindAtom(filter, AgentAtom, &value))
        m_agent->setKeyValue(value);
    if (data::FindAtom(filter, SurveyAtom, &value))
        m_survey->setKeyValue(value);
    if (data::FindAtom(filter, ClientAtom, &value))
        m_clientFilter->setKeyValue(value);
    if (data::FindAtom(filter, DoneAtom, &value))
        m_done->setValue(value);
    else
        m_done->setValue(QString());
    if (data::FindAtom(filter, DateAtom, &value, &shown)) {
        m_date->setText(value);
        if (const int i = m_dateOp->findText(shown); i >= 0)
            m_dateOp->setCurrentIndex(i);
    }
    runCommand([this] { UpdateFilter(); });
}

// Builds the conditions between BeginFilter and CommitFilter; each is stored as an atom with its
// key, the text shown and its SQL, and the conditions are returned joined with " AND ". Keys reach
// the SQL as numbers through toLongLong, so a key that is not a number becomes 0.
QString TfKysitlemised::ApplyFilter()
{
    data::DataSet *ds = dataSet();
    if (!ds)
        return QString();
    data::TMySQLDataSetFilter &filter = data::FilterFor(*ds);
    data::BeginFilter(filter);
    QStringList parts;
    if (const QString agent = m_agent->keyValue(); !agent.isEmpty()) {
        // The client's agent, not the interviewer.
        const QString c =
            QStringLiteral("KLIAGENT.KliKood=KYSITLKL.KliKood and KLIAGENT.AGENTKOOD=%1").arg(agent.toLongLong());
        data::SetAtom(filter, AgentAtom, agent, m_agent->currentText(), c);
        data::AddTable(filter, QStringLiteral("KLIAGENT"));
        parts << c;
    }
    if (const QString survey = m_survey->keyValue(); !survey.isEmpty()) {
        const QString c = QStringLiteral("KysitlusID=%1").arg(survey.toLongLong());
        data::SetAtom(filter, SurveyAtom, survey, m_survey->currentText(), c);
        parts << c;
    }
    if (const QString client = m_clientFilter->keyValue(); !client.isEmpty()) {
        const QString c = QStringLiteral("KYSITLKL.KliKood=%1").arg(client.toLongLong());
        data::SetAtom(filter, ClientAtom, client, m_clientFilter->currentText(), c);
        parts << c;
    }
    if (const QString done = m_done->value(); !done.isEmpty()) {
        // The done flag is a text value, so it is quoted rather than written in as is.
        const QString c = QStringLiteral("KysitlusTehtud=") + data::SqlQuote(done);
        data::SetAtom(filter, DoneAtom, done, m_done->currentText(), c);
        parts << c;
    } else {
        // An empty done choice clears its atom, so restoreFilter then leaves the done filter
        // empty.
        data::SetAtom(filter, DoneAtom, QString(), QString(), QString());
    }
    // An empty or unreadable date adds no date condition.
    const QDate date = data::ParseUserDate(m_date->text());
    if (date.isValid()) {
        const QString op = m_dateOp->currentText();
        const QString sqlOp = op == QLatin1String("==") ? QStringLiteral("=") : op;
        // Interviews without a planned date are due.
        const bool undatedDue = op == QLatin1String("<=") || op == QLatin1String("<");
        const QString c = QStringLiteral("(KPlanKuup") + sqlOp + data::SqlDateLiteral(date) +
                          (undatedDue ? QStringLiteral(" OR KPlanKuup IS NULL") : QString()) + QLatin1Char(')');
        // The typed date text is stored as the value and the operator as the shown text;
        // restoreFilter reads both back.
        data::SetAtom(filter, DateAtom, m_date->text(), op, c);
        parts << c;
    }
    data::CommitFilter(filter);
    return parts.join(QStringLiteral(" AND "));
}
