/*
 * Holds the interview data: an editable list of survey assignments from KYSITLKL, each with a
 * survey, client, planned date, done flag and agent. As its detail it holds the questions of the
 * current assignment's survey, with the current client's answers. The question methods read the
 * detail's current row, while SaveAnswer and DeleteAnswer write through the KVASTUS_APPENDUPDATE
 * procedure, commit retaining and reopen the detail on the same question. Both datasets run on
 * IBTransaction1. Open() opens the assignments, whose afterOpen opens the questions, and Close()
 * closes both the same way.
 */
#include "TdmKysitlemine.h"

#include <QDate>

#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/DataSetCaptions.h"
#include "data/DataSetRules.h"
#include "data/DataSource.h"
#include "data/Field.h"
#include "data/FieldText.h"
#include "data/FieldTextRules.h"
#include "data/FilterBuilder.h"
#include "data/Session.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "data/UserInterface.h"
#include "fb/Numeric.h"
#include "fb/Transaction.h"
#include "surveys/AnswerValue.h"
#include "surveys/SurveyChanges.h"

using data::DataSet;
using data::Field;

namespace surveys {

namespace {

QString tr8(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

// A missing field or a null value reads as 0, which callers take to mean none: no client, no
// question or no option.
int intOf(const DataSet &d, const char *name)
{
    const Field *f = d.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? static_cast<int>(f->asInt()) : 0;
}

} // namespace

TdmKysitlemine::TdmKysitlemine(data::TData1 &data, QObject *parent)
    : QObject(parent)
    , m_data(data)
{
    m_assignments = std::make_unique<DataSet>(m_data.IBTransaction1(), QStringLiteral("taKlientKysimine"));
    data::DataSetCaptions::Follow(*m_assignments, QStringLiteral("TdmKysitlemine"));
    DataSet &a = *m_assignments;
    // Assignments come in order of planned date, then survey, then client.
    a.setSelectSql(QStringLiteral("select KYSITLKL.* from KYSITLKL\norder by KYSITLKL.KPLANKUUP, KYSITLKL.KYSITLUSID, "
                                  "KYSITLKL.KLIKOOD\n"));
    data::TData1::MakeEditable(a, QStringLiteral("KYSITLKL"),
                               {QStringLiteral("KYSITLUSID"), QStringLiteral("KLIKOOD"), QStringLiteral("KPLANKUUP"),
                                QStringLiteral("KYSITLUSTEHTUD"), QStringLiteral("AGENTKOOD")},
                               {QStringLiteral("KYSITLUSID"), QStringLiteral("KLIKOOD")});
    data::AttachTextRulesByType(a);
    const std::pair<const char *, const char *> labels[] = {{"KYSITLUSID", "KüsitlusID"},
                                                            {"KYSITLUSNIMI", "KüsitluseNimi"},
                                                            {"KLIKOOD", "KliKood"},
                                                            {"KLINIMI", "KliendiNimi"},
                                                            {"KPLANKUUP", "PlaneeritudKuup"},
                                                            {"KYSITLUSTEHTUD", "KüsitlusTehtud"},
                                                            {"KYSITLUSKOMMENT", "KüsitluseKommentaarid"}};
    for (const auto &[field, label] : labels)
        a.defineField(QString::fromLatin1(field)).setDisplayLabel(tr8(label));
    // AGENTKOOD stays hidden, since it is filled in by beforePost rather than typed.
    a.defineField(QStringLiteral("AGENTKOOD")).setVisible(false);
    // The survey and client of an assignment stay fixed; an assignment is edited for its date,
    // done flag and agent.
    a.defineField(QStringLiteral("KYSITLUSID")).setReadOnly(true);
    a.defineField(QStringLiteral("KLIKOOD")).setReadOnly(true);
    // New rows start as not done.
    a.defineField(QStringLiteral("KYSITLUSTEHTUD")).setDefaultValue(QStringLiteral("N"));
    // Every edit of an assignment passes through checkOwnClient first.
    a.beforeEdit.push_back([this](DataSet &) { checkOwnClient(); });
    a.beforePost.push_back([this](DataSet &d) {
        // Whoever marks the interview done is its interviewer.
        if (d.field(QStringLiteral("KYSITLUSTEHTUD")).asString() == QLatin1String("Y") &&
            m_data.session().AgentCode > 0 &&
            d.field(QStringLiteral("KYSITLUSTEHTUD")).oldValue().toString() != QLatin1String("Y"))
            d.field(QStringLiteral("AGENTKOOD")).setValue(m_data.session().AgentCode);
    });
    // Committed at once: an open change would hold the row against other users and be lost with
    // the program.
    a.afterPost.push_back([this](DataSet &d) { m_data.SaveChangesAfterPost(d); });
    a.setFiltered(true);
    // Under the session's conditions from the first opening (the agent's own open interviews).
    data::FilterFor(a);
    m_assignmentsSource = std::make_unique<data::DataSource>(m_assignments.get());

    m_questions = std::make_unique<DataSet>(m_data.IBTransaction1(), QStringLiteral("taKysKlientKysimus"));
    data::DataSetCaptions::Follow(*m_questions, QStringLiteral("TdmKysitlemine"));
    DataSet &q = *m_questions;
    // The :KysitlusID and :KliKood parameters are set from the current assignment through the
    // master source. The left joins keep a row for every question of the survey even when the
    // client has not answered it; the KVASTUS columns, KLIKOOD among them, are then null, which is
    // how unanswered questions are told apart below. A question with several answers gives one row
    // per chosen option, in option order.
    q.setSelectSql(QStringLiteral(
        "select KYSIKYSI.KYSITLUSID, KYSIKYSI.KYSIMUSID, KYSIKYSI.KYSIMUSNIMI, KYSIMUS.KVASTUSTYYP, KVASTUS.KLIKOOD, "
        "KVASTUS.KVASTUSVARID, KVASTUS.VASTUSKUUP, KVASTUS.TEXTVASTUS, KVASTUS.KUUPVASTUS, KVASTUS.JAHEIVASTUS, "
        "KVASTUS.INTEGERVASTUS, KVASTUS.FLOATVASTUS, KVASTUS.VASTUSSELGITUS, KYSVVAR.KVASTUSVARIANT\n"
        "from KYSIKYSI join KYSIMUS on KYSIMUS.KYSIMUSID = KYSIKYSI.KYSIMUSID\n"
        "left outer join KVASTUS on KVASTUS.KysitlusID=KYSIKYSI.KysitlusID AND KVASTUS.KysimusID=KYSIKYSI.KysimusID "
        "AND KVASTUS.KliKood=:KliKood\n"
        "left outer join KYSVVAR on KYSVVAR.KYSIMUSID = KVASTUS.KYSIMUSID AND KYSVVAR.KVASTUSVARID = "
        "KVASTUS.KVASTUSVARID\n"
        "where KYSIKYSI.KysitlusID=:KysitlusID\n"
        "order by KYSIKYSI.KYSIMUSID, KYSVVAR.KVASTUSVARIANT\n"));
    q.setMasterSource(m_assignmentsSource.get());
    q.defineField(QStringLiteral("KYSIMUSNIMI")).setDisplayLabel(tr8("Küsimus"));
    q.defineField(QStringLiteral("KYSIMUSNIMI")).setDisplayWidth(40);
    // VASTUSETYYP and VASTUS are calculated fields, filled in for each row by onCalcFields.
    Field &type = q.defineField(QStringLiteral("VASTUSETYYP"), fb::FieldKind::Text, Field::Kind::Calculated);
    type.setDisplayLabel(tr8("VastuseTüüp"));
    type.setDisplayWidth(19);
    Field &answer = q.defineField(QStringLiteral("VASTUS"), fb::FieldKind::Text, Field::Kind::Calculated);
    answer.setDisplayLabel(tr8("Vastus"));
    answer.setDisplayWidth(30);
    q.defineField(QStringLiteral("VASTUSSELGITUS")).setDisplayLabel(tr8("VastusSelgitus"));
    q.defineField(QStringLiteral("VASTUSKUUP")).setDisplayLabel(tr8("VastamKuup"));
    // These raw columns stay out of sight but feed the calculated fields and the answer methods.
    for (const char *hidden : {"KYSITLUSID", "KYSIMUSID", "KVASTUSTYYP", "KLIKOOD", "KVASTUSVARID", "TEXTVASTUS",
                               "KUUPVASTUS", "JAHEIVASTUS", "INTEGERVASTUS", "FLOATVASTUS", "KVASTUSVARIANT"})
        q.defineField(QString::fromLatin1(hidden)).setVisible(false);
    // VASTUS shows the answer as text. It is empty when the row has no answer, Jah or Ei for
    // yes/no, and the option's text for option types. Any other type reads its column from
    // AnswerValue::Column in upper case, so TextVastus is read as TEXTVASTUS, and dates are shown
    // in the program's date format.
    q.onCalcFields.push_back([](DataSet &d) {
        const int t = intOf(d, "KVASTUSTYYP");
        d.field(QStringLiteral("VASTUSETYYP")).setValue(AnswerValue::TypeText(t));
        QString shown;
        if (!d.field(QStringLiteral("KLIKOOD")).isNull()) {
            switch (t) {
            case AnswerValue::YesNo: {
                const Field &yes = d.field(QStringLiteral("JAHEIVASTUS"));
                shown = yes.isNull()      ? QString()
                        : yes.asInt() > 0 ? Translate(QStringLiteral("Jah"))
                                          : Translate(QStringLiteral("Ei"));
                break;
            }
            case AnswerValue::OneOption:
            case AnswerValue::ManyOptions:
                shown = d.field(QStringLiteral("KVASTUSVARIANT")).asString();
                break;
            default:
                if (const QString column = AnswerValue::Column(t); !column.isEmpty()) {
                    const Field &f = d.field(column.toUpper());
                    shown = f.dataType() == fb::FieldKind::Date && !f.isNull()
                                ? f.asDate().toString(data::FieldText::dateFormat())
                                : f.asString();
                }
            }
        }
        d.field(QStringLiteral("VASTUS")).setValue(shown);
    });
    // Each change of the current question, and each open and close, emits questionChanged so that
    // listeners can refill from the row now current.
    q.afterScroll.push_back([this](DataSet &) { emit questionChanged(); });
    q.afterOpen.push_back([this](DataSet &) { emit questionChanged(); });
    q.afterClose.push_back([this](DataSet &) { emit questionChanged(); });
    m_questionsSource = std::make_unique<data::DataSource>(m_questions.get());
    // Opening the assignments opens the questions too, and closing them closes the questions, so
    // the detail follows the state of its master.
    m_assignments->afterOpen.push_back([this](DataSet &) {
        if (!m_questions->isActive())
            m_questions->open();
    });
    m_assignments->afterClose.push_back([this](DataSet &) { m_questions->close(); });
    // What the survey windows change shows here at once: a survey's questions, its clients.
    connect(&SurveyChanges::Instance(), &SurveyChanges::questionsChanged, this, [this] {
        // While a row is being edited nothing is reread, so a pending change is not lost.
        if (m_questions->isActive() && !m_questions->isEditing())
            m_questions->reopen();
    });
    connect(&SurveyChanges::Instance(), &SurveyChanges::clientsChanged, this, [this] {
        if (m_assignments->isActive() && !m_assignments->isEditing())
            data::ReopenDataSet(*m_assignments);
    });
}

// Sources go before their datasets and the detail before its master, so nothing is left pointing
// at a dataset already destroyed.
TdmKysitlemine::~TdmKysitlemine()
{
    m_questionsSource.reset();
    m_assignmentsSource.reset();
    m_questions.reset();
    m_assignments.reset();
}

void TdmKysitlemine::Open()
{
    if (!m_assignments->isActive())
        m_assignments->open();
}

void TdmKysitlemine::Close()
{
    // A pending edit is cancelled, not posted, before closing.
    if (m_assignments->isEditing())
        m_assignments->cancel();
    m_assignments->close();
}

void TdmKysitlemine::checkOwnClient() const
{
    const data::Session &s = m_data.session();
    // Levels above 2 may work on any client; for the others, a client that is not the agent's own
    // is refused.
    if (s.Level > 2)
        return;
    const int client = intOf(*m_assignments, "KLIKOOD");
    // A row without a client (0) is not checked.
    if (client > 0 && !m_data.IsClientAgent(client, s.AgentCode))
        m_data.Refuse(tr8("Agendil lubatud küsitleda vaid oma kliente !"), tr8("Küsitlemised"));
}

int TdmKysitlemine::QuestionId() const
{
    // 0 means there is no current question, because the detail is closed or empty.
    return m_questions->isActive() && !m_questions->isEmpty() ? intOf(*m_questions, "KYSIMUSID") : 0;
}

int TdmKysitlemine::QuestionType() const
{
    // -1 stands for no question and is kept apart from Text, which is 0.
    return QuestionId() > 0 ? intOf(*m_questions, "KVASTUSTYYP") : -1;
}

QString TdmKysitlemine::QuestionText() const
{
    return QuestionId() > 0 ? m_questions->field(QStringLiteral("KYSIMUSNIMI")).asString() : QString();
}

TdmKysitlemine::Choices TdmKysitlemine::AnswerChoices() const
{
    // The values are what CurrentAnswer gives back and Read accepts for the type: "1" and "0" for
    // yes/no, and option ids for option types. Other types get empty lists.
    Choices c;
    const int type = QuestionType();
    if (type == AnswerValue::YesNo) {
        c.values = {QStringLiteral("1"), QStringLiteral("0")};
        c.texts = {Translate(QStringLiteral("Jah")), Translate(QStringLiteral("Ei"))};
    } else if (type == AnswerValue::OneOption || type == AnswerValue::ManyOptions) {
        data::SqlStatement s(m_data.IBTransaction1());
        s.setSql(QStringLiteral(
            "select KVASTUSVARID, KVASTUSVARIANT from KYSVVAR where KYSIMUSID = :K order by KVASTUSVARIANT"));
        s.setParam(QStringLiteral("K"), QuestionId());
        s.exec();
        while (s.next()) {
            c.values << s.value(0).toString();
            c.texts << s.value(1).toString();
        }
    }
    return c;
}

QString TdmKysitlemine::CurrentAnswer() const
{
    // An unanswered question, whose KLIKOOD is null from the left join, gives empty text.
    if (QuestionId() <= 0 || m_questions->field(QStringLiteral("KLIKOOD")).isNull())
        return QString();
    // List types give back the stored value that AnswerBox::setValue looks up among the items; the
    // other types give back the shown text of VASTUS.
    switch (QuestionType()) {
    case AnswerValue::YesNo:
        return m_questions->field(QStringLiteral("JAHEIVASTUS")).asString();
    case AnswerValue::OneOption:
    case AnswerValue::ManyOptions:
        return m_questions->field(QStringLiteral("KVASTUSVARID")).asString();
    default:
        return m_questions->field(QStringLiteral("VASTUS")).asString();
    }
}

QString TdmKysitlemine::CurrentExplanation() const
{
    return QuestionId() > 0 ? m_questions->field(QStringLiteral("VASTUSSELGITUS")).asString() : QString();
}

bool TdmKysitlemine::SaveAnswer(const QString &answer, const QString &explanation)
{
    const int question = QuestionId();
    if (question <= 0)
        return false;
    // The assignment's client is checked before anything is read or written.
    checkOwnClient();
    const QString caption = tr8("Küsitlemised");
    if (answer.trimmed().isEmpty()) {
        m_data.Refuse(tr8("Vastus väärtustamata !"), caption);
    }
    const int type = QuestionType();
    QString error;
    // Read gives an invalid variant only for text that does not fit the type, and its message
    // becomes the DataError.
    const QVariant value = AnswerValue::Read(type, answer, &error);
    if (!value.isValid())
        throw data::DataError(error);
    data::SqlStatement p(m_data.IBTransaction1());
    p.setSql(QStringLiteral("EXECUTE PROCEDURE KVASTUS_APPENDUPDATE (:KYSITLUSID, :KYSIMUSID, :KLIKOOD, :KVASTUSVARID, "
                            ":VASTUSKUUP, :KVASTUSTYYP, :TEXTVASTUS, :JAHEIVASTUS, :INTEGERVASTUS, :FLOATVASTUS, "
                            ":KUUPVASTUS, :VASTUSSELGITUS, 0)"));
    // The survey and client come from the current assignment, and the question from the detail.
    p.setParam(QStringLiteral("KYSITLUSID"), intOf(*m_assignments, "KYSITLUSID"));
    p.setParam(QStringLiteral("KYSIMUSID"), question);
    p.setParam(QStringLiteral("KLIKOOD"), intOf(*m_assignments, "KLIKOOD"));
    const bool choice = type == AnswerValue::OneOption || type == AnswerValue::ManyOptions;
    // KVASTUSVARID is the option id for option types and 0 for any other type.
    p.setParam(QStringLiteral("KVASTUSVARID"), choice ? value.toInt() : 0);
    p.setParam(QStringLiteral("VASTUSKUUP"), QDate::currentDate());
    p.setParam(QStringLiteral("KVASTUSTYYP"), type);
    // Only the column of the question's type carries the value; every other value column gets a
    // null.
    p.setParam(QStringLiteral("TEXTVASTUS"),
               type == AnswerValue::Text ? value : QVariant(QMetaType(QMetaType::QString)));
    p.setParam(QStringLiteral("JAHEIVASTUS"), type == AnswerValue::YesNo ? value : QVariant(QMetaType(QMetaType::Int)));
    p.setParam(QStringLiteral("INTEGERVASTUS"),
               type == AnswerValue::Whole ? value : QVariant(QMetaType(QMetaType::Int)));
    p.setParam(QStringLiteral("FLOATVASTUS"), type == AnswerValue::Number ? value : QVariant());
    p.setParam(QStringLiteral("KUUPVASTUS"), type == AnswerValue::Date ? value : QVariant(QMetaType(QMetaType::QDate)));
    // A blank explanation is stored as null; any other explanation is stored trimmed.
    p.setParam(QStringLiteral("VASTUSSELGITUS"),
               explanation.trimmed().isEmpty() ? QVariant() : QVariant(explanation.trimmed()));
    // commitRetaining keeps the transaction that both datasets share usable after the save. On any
    // exception the work is rolled back retaining and the exception passes on to the caller.
    fb::Transaction &tr = m_data.IBTransaction1();
    try {
        p.exec();
        tr.commitRetaining();
    } catch (...) {
        tr.rollbackRetaining();
        throw;
    }
    // The detail is reopened to show the saved answer, back on the same question and, for option
    // types, on the chosen option.
    rereadQuestions(question, choice ? value.toInt() : 0);
    return true;
}

bool TdmKysitlemine::DeleteAnswer()
{
    const int question = QuestionId();
    // There is nothing to delete when the row has no answer.
    if (question <= 0 || m_questions->field(QStringLiteral("KLIKOOD")).isNull())
        return false;
    checkOwnClient();
    data::SqlStatement p(m_data.IBTransaction1());
    // The delete calls the same procedure with nulls for the values and 1 in the last place, where
    // SaveAnswer passes 0.
    p.setSql(QStringLiteral("EXECUTE PROCEDURE KVASTUS_APPENDUPDATE (:KYSITLUSID, :KYSIMUSID, :KLIKOOD, :KVASTUSVARID, "
                            "null, :KVASTUSTYYP, null, null, null, null, null, null, 1)"));
    p.setParam(QStringLiteral("KYSITLUSID"), intOf(*m_assignments, "KYSITLUSID"));
    p.setParam(QStringLiteral("KYSIMUSID"), question);
    p.setParam(QStringLiteral("KLIKOOD"), intOf(*m_assignments, "KLIKOOD"));
    // For a question with several answers, the current row's option decides which answer is
    // deleted.
    p.setParam(QStringLiteral("KVASTUSVARID"), intOf(*m_questions, "KVASTUSVARID"));
    p.setParam(QStringLiteral("KVASTUSTYYP"), QuestionType());
    fb::Transaction &tr = m_data.IBTransaction1();
    try {
        p.exec();
        tr.commitRetaining();
    } catch (...) {
        tr.rollbackRetaining();
        throw;
    }
    rereadQuestions(question, 0);
    return true;
}

// Walks the reopened rows for the question's first row whose option id equals optionId, and stops
// there; when none matches, it locates the question's first row by KYSIMUSID. With optionId 0, as
// for types without options, a row whose KVASTUSVARID is null also matches, since intOf reads null
// as 0.
void TdmKysitlemine::rereadQuestions(int questionId, int optionId)
{
    m_questions->reopen();
    // Back on the question answered (on the option chosen, for a question of several answers).
    bool found = false;
    for (m_questions->first(); !m_questions->eof(); m_questions->next()) {
        if (intOf(*m_questions, "KYSIMUSID") != questionId)
            continue;
        if (!found || intOf(*m_questions, "KVASTUSVARID") == optionId) {
            const int row = m_questions->currentRow();
            found = true;
            if (intOf(*m_questions, "KVASTUSVARID") == optionId) {
                m_questions->moveTo(row);
                return;
            }
        }
    }
    if (!m_questions->isEmpty()) {
        m_questions->locate(QStringLiteral("KYSIMUSID"), questionId);
    }
}

void TdmKysitlemine::SetDone(bool done)
{
    DataSet &a = *m_assignments;
    // Nothing happens without a current assignment.
    if (!a.isActive() || a.isEmpty())
        return;
    // edit() runs checkOwnClient first; post() then runs the beforePost agent stamp and the
    // afterPost save.
    if (!a.isEditing())
        a.edit();
    a.field(QStringLiteral("KYSITLUSTEHTUD")).setValue(done ? QStringLiteral("Y") : QStringLiteral("N"));
    a.post();
}

TdmKysitlemine::Client TdmKysitlemine::CurrentClient() const
{
    Client c;
    // Without an assignment the code is 0 and all the client fields stay empty.
    c.code = m_assignments->isActive() && !m_assignments->isEmpty() ? intOf(*m_assignments, "KLIKOOD") : 0;
    if (c.code <= 0)
        return c;
    data::SqlStatement s(m_data.IBTransaction1());
    // The two subqueries both take the first active contact person by KLIKISIKKOOD, one for the
    // name and one for the phone, so both belong to the same person.
    s.setSql(
        QStringLiteral("select k.KLINIMI, k.KLIOMVORM, k.KLITEL, (select first 1 p.KONTAKTISIKNIMI from KLIKISIK p "
                       "where p.KLIKOOD = k.KLIKOOD and p.KONTAKTISIKAKTIIVNE = 'Y' order by p.KLIKISIKKOOD), "
                       "(select first 1 p.KONTAKTISIKTEL from KLIKISIK p where p.KLIKOOD = k.KLIKOOD and "
                       "p.KONTAKTISIKAKTIIVNE = 'Y' order by p.KLIKISIKKOOD) from KLIENTK k where k.KLIKOOD = :K"));
    s.setParam(QStringLiteral("K"), c.code);
    s.exec();
    if (s.next()) {
        c.name = s.value(0).toString();
        // When there is a legal form, it follows the name after a blank.
        if (const QString form = s.value(1).toString(); !form.isEmpty())
            c.name += QLatin1Char(' ') + form;
        c.person = s.value(3).toString();
        // The client's own phone comes first; the contact person's phone is used only when the
        // client's is blank.
        c.phone = s.value(2).toString().trimmed();
        if (c.phone.isEmpty())
            c.phone = s.value(4).toString().trimmed();
    }
    return c;
}

} // namespace surveys
