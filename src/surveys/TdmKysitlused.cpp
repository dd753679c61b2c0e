/*
 * Keeps the question catalogue with each question's answer options, the surveys, and each survey's
 * questions and clients as editable data sets on one transaction, plus read-only lookup lists of
 * questions, options and surveys. Options follow the current question and a survey's questions and
 * clients follow the current survey through master sources, and a master's open, close, cancel and
 * post hooks carry its details along. Each post and delete is committed at once, then the affected
 * lookups are reread and survey question or client changes are passed on to SurveyChanges. Deletes
 * are refused while KVASTUS holds answers that depend on the row, and most edits need session
 * level 3.
 */
#include "TdmKysitlused.h"

#include "data/ClientListState.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/DataSetCaptions.h"
#include "data/DataSetRules.h"
#include "data/DataSource.h"
#include "data/FieldTextRules.h"
#include "data/Session.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "data/UserInterface.h"
#include "fb/Transaction.h"
#include "surveys/AnswerValue.h"
#include "surveys/SurveyChanges.h"

using data::DataSet;
using data::Field;

namespace surveys {

namespace {

// The captions are written in UTF-8 and contain letters such as ü, so they are read as UTF-8
// rather than Latin-1.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// The field must already be defined on the set. Because visible defaults to true, calling this
// also shows a field that was hidden before.
void label(DataSet &d, const char *field, const char *text, bool visible = true)
{
    Field &f = d.field(QString::fromLatin1(field));
    f.setDisplayLabel(Translate(s(text)));
    f.setVisible(visible);
}

} // namespace

TdmKysitlused::TdmKysitlused(data::TData1 &data, QObject *parent)
    : QObject(parent)
    , m_data(data)
{
    // The order is needed: setUpOptions takes m_questionsSource from setUpQuestions, and the
    // survey question and client sets take m_surveysSource from setUpSurveys. The hooks refer to
    // the other sets only when they run, so setUpLookups can come last.
    setUpQuestions();
    setUpOptions();
    setUpSurveys();
    setUpSurveyQuestions();
    setUpSurveyClients();
    setUpLookups();
    // Other parts of the program listen to the SurveyChanges instance, so they hear about these
    // changes without holding this object.
    connect(this, &TdmKysitlused::surveyQuestionsChanged, &SurveyChanges::Instance(), &SurveyChanges::questionsChanged);
    connect(this, &TdmKysitlused::surveyClientsChanged, &SurveyChanges::Instance(), &SurveyChanges::clientsChanged);
}

// Releases the sources and then the data sets in the reverse of the order they were created, so no
// source outlives the set it wraps and no detail outlives its master.
TdmKysitlused::~TdmKysitlused()
{
    m_questionsLSource.reset();
    m_surveyClientsSource.reset();
    m_surveyQuestionsSource.reset();
    m_surveysSource.reset();
    m_optionsSource.reset();
    m_questionsSource.reset();
    m_surveysL.reset();
    m_allOptionsL.reset();
    m_optionsL.reset();
    m_questionsL.reset();
    m_surveyClients.reset();
    m_surveyQuestions.reset();
    m_surveys.reset();
    m_options.reset();
    m_questions.reset();
}

QString TdmKysitlused::Caption()
{
    return Translate(s("Küsimused"));
}

QString TdmKysitlused::SurveysCaption()
{
    return Translate(s("Küsitlused"));
}

QString TdmKysitlused::TypeText(int type)
{
    return AnswerValue::TypeText(type);
}

QString TdmKysitlused::AnswerColumn(int type)
{
    return AnswerValue::Column(type);
}

void TdmKysitlused::CheckLevel() const
{
    // Levels 0 to 2 are refused with the module's caption; level 3 and above pass.
    if (m_data.session().Level < 3)
        m_data.Refuse(Translate(QStringLiteral("Kasutajanivoo liiga madal !")), Caption());
}

// Builds "select first 1 1 from KVASTUS where " plus the condition, and binds values by position
// as P0, P1 and so on. For example, with condition "KYSITLUSID = :P0 and KLIKOOD = :P1" and values
// {7, 120}, P0 is 7 and P1 is 120. A valid scalar means at least one answer row exists, and the
// message is then refused.
void TdmKysitlused::refuseWhenAnswered(const QString &condition, const QVariantList &values, const char *message) const
{
    data::SqlStatement q(m_data.IBTransaction1());
    q.setSql(QStringLiteral("select first 1 1 from KVASTUS where ") + condition);
    for (int i = 0; i < values.size(); ++i)
        q.setParam(QStringLiteral("P%1").arg(i), values.at(i));
    if (q.scalar().isValid())
        m_data.Refuse(Translate(s(message)), Caption());
}

void TdmKysitlused::commit(DataSet &changed)
{
    m_data.SaveChangesAfterPost(changed);
}

// Skips a lookup that has not been created or is closed. The key names the id field that
// RereadList is given for the list.
void TdmKysitlused::reread(DataSet *list, const QString &key)
{
    if (list && list->isActive())
        m_data.RereadList(*list, key);
}

void TdmKysitlused::detailRule(DataSet &detail)
{
    // A survey that a user below level 3 has just started is saved, and then not filled by him.
    auto rule = [this](DataSet &d) {
        data::PostMasterBeforeDetChange(d);
        CheckLevel();
    };
    // The same rule guards inserting, editing and deleting on each detail set it is attached to.
    detail.beforeInsert.push_back(rule);
    detail.beforeEdit.push_back(rule);
    detail.beforeDelete.push_back(rule);
}

void TdmKysitlused::setUpQuestions()
{
    m_questions = std::make_unique<DataSet>(m_data.IBTransaction1(), QStringLiteral("taKysimused"));
    data::DataSetCaptions::Follow(*m_questions, QStringLiteral("TdmKysitlused"));
    DataSet &q = *m_questions;
    q.setSelectSql(QStringLiteral("select * from KYSIMUS order by KYSIMUSID"));
    // The three columns are the ones written to KYSIMUS. KYSIMUSID is the key, and new ids come
    // from the named generator.
    data::TData1::MakeEditable(q, QStringLiteral("KYSIMUS"),
                               {QStringLiteral("KYSIMUSID"), QStringLiteral("KYSIMUS"), QStringLiteral("KVASTUSTYYP")},
                               {QStringLiteral("KYSIMUSID")}, QStringLiteral("KYSIMUS_KYSIMUSID_GEN"));
    q.defineField(QStringLiteral("KYSIMUSID"));
    q.defineField(QStringLiteral("KYSIMUS")).setRequired(true);
    q.field(QStringLiteral("KYSIMUS")).setSize(80);
    Field &type = q.defineField(QStringLiteral("KVASTUSTYYP"));
    // For display the type shows as its name through AnswerValue, and for editing it shows as its
    // number. A null type gives empty text either way.
    type.onGetText = [](const Field &f, bool forDisplay) {
        if (f.isNull())
            return QString();
        return forDisplay ? AnswerValue::TypeText(static_cast<int>(f.asInt())) : QString::number(f.asInt());
    };
    // A new question starts with answer type 0.
    type.setDefaultValue(0);
    label(q, "KYSIMUSID", "KüsimusID");
    label(q, "KYSIMUS", "Küsimus");
    label(q, "KVASTUSTYYP", "VastuseTüüp");
    q.field(QStringLiteral("KYSIMUS")).setDisplayWidth(50);
    data::AttachTextRule(q, {QStringLiteral("KYSIMUS")}, data::VeergSetEmptyText);

    // Only level 3 and above may add, change or delete a question.
    auto levelRule = [this](DataSet &) { CheckLevel(); };
    q.beforeInsert.push_back(levelRule);
    q.beforeEdit.push_back(levelRule);
    q.beforeDelete.push_back(levelRule);
    // A question that has any answers in KVASTUS cannot be deleted.
    q.beforeDelete.push_back([this](DataSet &d) {
        refuseWhenAnswered(QStringLiteral("KYSIMUSID = :P0"), {d.field(QStringLiteral("KYSIMUSID")).value()},
                           "Küsimusel on vastuseid, seda ei saa kustutada !");
    });
    // A pending option row is settled before the question is posted. A new option whose text is
    // still empty is dropped rather than posted, because the field is required and its post would
    // fail.
    q.beforePost.push_back([this](DataSet &) {
        DataSet &o = *m_options;
        if (o.state() == DataSet::State::Edit)
            o.post();
        else if (o.state() == DataSet::State::Insert) {
            if (o.field(QStringLiteral("KVASTUSVARIANT")).isNull())
                o.cancel();
            else
                o.post();
        }
    });
    // The question list used for lookups is reread so that it shows the saved or removed question.
    auto after = [this](DataSet &d) {
        commit(d);
        reread(m_questionsL.get(), QStringLiteral("KYSIMUSID"));
    };
    q.afterPost.push_back(after);
    q.afterDelete.push_back(after);
    // Cancelling the question also discards an unsaved option row, so no detail edit is left
    // behind for another question.
    q.beforeCancel.push_back([this](DataSet &) {
        if (m_options->isEditing())
            m_options->cancel();
    });
    // The options are opened and closed together with the questions. Their :KYSIMUSID parameter is
    // taken from the current question through the master source.
    q.afterOpen.push_back([this](DataSet &) { m_options->open(); });
    q.afterClose.push_back([this](DataSet &) { m_options->close(); });
    m_questionsSource = std::make_unique<data::DataSource>(m_questions.get());
}

void TdmKysitlused::setUpOptions()
{
    m_options = std::make_unique<DataSet>(m_data.IBTransaction1(), QStringLiteral("taKysVastusVar"));
    data::DataSetCaptions::Follow(*m_options, QStringLiteral("TdmKysitlused"));
    DataSet &o = *m_options;
    o.setSelectSql(QStringLiteral("select * from KYSVVAR where KYSIMUSID = :KYSIMUSID order by KVASTUSVARIANT"));
    data::TData1::MakeEditable(
        o, QStringLiteral("KYSVVAR"),
        {QStringLiteral("KVASTUSVARID"), QStringLiteral("KYSIMUSID"), QStringLiteral("KVASTUSVARIANT")},
        {QStringLiteral("KVASTUSVARID"), QStringLiteral("KYSIMUSID")}, QStringLiteral("KYSVVAR_KVASTUSVARID_GEN"));
    // The master source must already exist, so setUpQuestions has to run first.
    o.setMasterSource(m_questionsSource.get());
    o.defineField(QStringLiteral("KVASTUSVARID")).setVisible(false);
    o.defineField(QStringLiteral("KYSIMUSID")).setVisible(false);
    o.defineField(QStringLiteral("KVASTUSVARIANT")).setRequired(true);
    o.field(QStringLiteral("KVASTUSVARIANT")).setSize(60);
    o.field(QStringLiteral("KVASTUSVARIANT")).setDisplayWidth(40);
    label(o, "KVASTUSVARIANT", "VastuseVariant");
    data::AttachTextRule(o, {QStringLiteral("KVASTUSVARIANT")}, data::VeergSetEmptyText);
    detailRule(o);
    // A new option gets the current question's id, since that field is hidden and cannot be typed.
    o.onNewRecord.push_back([this](DataSet &d) {
        d.field(QStringLiteral("KYSIMUSID")).setValue(m_questions->field(QStringLiteral("KYSIMUSID")).value());
    });
    // An option that has answers for its question cannot be deleted. Both ids are checked, so
    // answers on other questions do not count.
    o.beforeDelete.push_back([this](DataSet &d) {
        refuseWhenAnswered(
            QStringLiteral("KYSIMUSID = :P0 and KVASTUSVARID = :P1"),
            {d.field(QStringLiteral("KYSIMUSID")).value(), d.field(QStringLiteral("KVASTUSVARID")).value()},
            "Vastusevariandil on vastuseid, seda ei saa kustutada !");
    });
    // Both option lookups are reread, the one for the current question and the one with every
    // option.
    auto after = [this](DataSet &d) {
        commit(d);
        reread(m_optionsL.get(), QStringLiteral("KVASTUSVARID"));
        reread(m_allOptionsL.get(), QStringLiteral("KVASTUSVARID"));
        // The new or changed option takes its place in the alphabetical order.
        if (d.state() == DataSet::State::Browse)
            m_data.RereadList(d, QStringLiteral("KVASTUSVARID"));
    };
    o.afterPost.push_back(after);
    o.afterDelete.push_back(after);
    m_optionsSource = std::make_unique<data::DataSource>(m_options.get());
}

// Surveys, ordered by id, as the master of the survey question and survey client sets.
void TdmKysitlused::setUpSurveys()
{
    m_surveys = std::make_unique<DataSet>(m_data.IBTransaction1(), QStringLiteral("taKysitlused"));
    data::DataSetCaptions::Follow(*m_surveys, QStringLiteral("TdmKysitlused"));
    DataSet &k = *m_surveys;
    k.setSelectSql(QStringLiteral("select * from KYSITLUS order by KYSITLUSID"));
    data::TData1::MakeEditable(
        k, QStringLiteral("KYSITLUS"),
        {QStringLiteral("KYSITLUSID"), QStringLiteral("KYSITLUSNIMI"), QStringLiteral("KYSITLUSKOMMENT")},
        {QStringLiteral("KYSITLUSID")}, QStringLiteral("KYSITLUS_KYSITLUSID_GEN"));
    k.defineField(QStringLiteral("KYSITLUSID"));
    k.defineField(QStringLiteral("KYSITLUSNIMI")).setRequired(true);
    k.field(QStringLiteral("KYSITLUSNIMI")).setSize(60);
    k.field(QStringLiteral("KYSITLUSNIMI")).setDisplayWidth(40);
    k.defineField(QStringLiteral("KYSITLUSKOMMENT")).setSize(200);
    k.field(QStringLiteral("KYSITLUSKOMMENT")).setDisplayWidth(50);
    label(k, "KYSITLUSID", "KüsitlusID");
    label(k, "KYSITLUSNIMI", "KüsitluseNimi");
    label(k, "KYSITLUSKOMMENT", "KüsitluseKommentaarid");
    data::AttachTextRule(k, {QStringLiteral("KYSITLUSNIMI"), QStringLiteral("KYSITLUSKOMMENT")},
                         data::VeergSetEmptyText);

    // Insert has no level check, so any user may start a survey. detailRule then saves it before
    // its details are touched.
    auto levelRule = [this](DataSet &) { CheckLevel(); };
    k.beforeEdit.push_back(levelRule);
    k.beforeDelete.push_back(levelRule);
    k.beforeDelete.push_back([this](DataSet &d) {
        refuseWhenAnswered(QStringLiteral("KYSITLUSID = :P0"), {d.field(QStringLiteral("KYSITLUSID")).value()},
                           "Küsitlusel on vastuseid, seda ei saa kustutada !");
    });
    // Before a survey is posted, its detail rows are settled: an edited row is posted and a
    // half-entered new row is dropped. This differs from the options, where a filled new row is
    // kept.
    k.beforePost.push_back([this](DataSet &) {
        for (DataSet *detail : {m_surveyQuestions.get(), m_surveyClients.get()}) {
            if (detail->state() == DataSet::State::Edit)
                detail->post();
            else if (detail->state() == DataSet::State::Insert)
                detail->cancel();
        }
    });
    auto after = [this](DataSet &d) {
        commit(d);
        reread(m_surveysL.get(), QStringLiteral("KYSITLUSID"));
    };
    k.afterPost.push_back(after);
    // A deleted survey signals both changes, so that listeners reread the questions and clients
    // that belonged to it.
    k.afterDelete.push_back([this, after](DataSet &d) {
        after(d);
        emit surveyQuestionsChanged();
        emit surveyClientsChanged();
    });
    k.beforeCancel.push_back([this](DataSet &) {
        for (DataSet *detail : {m_surveyQuestions.get(), m_surveyClients.get()})
            if (detail->isEditing())
                detail->cancel();
    });
    // The question lookup is opened only if it is closed, because it may already be open from
    // other use and reopening it would move its position.
    k.afterOpen.push_back([this](DataSet &) {
        m_surveyQuestions->open();
        m_surveyClients->open();
        if (!m_questionsL->isActive())
            m_questionsL->open();
    });
    k.afterClose.push_back([this](DataSet &) {
        m_surveyQuestions->close();
        m_surveyClients->close();
    });
    m_surveysSource = std::make_unique<data::DataSource>(m_surveys.get());
}

void TdmKysitlused::setUpSurveyQuestions()
{
    m_surveyQuestions = std::make_unique<DataSet>(m_data.IBTransaction1(), QStringLiteral("taKysitlusKysimus"));
    data::DataSetCaptions::Follow(*m_surveyQuestions, QStringLiteral("TdmKysitlused"));
    DataSet &q = *m_surveyQuestions;
    // KYSIMUSNIMI is read with the row but is defined as a computed field and is not among the
    // written columns, so it is never saved.
    q.setSelectSql(QStringLiteral("select KYSITLUSID, KYSIMUSID, KYSIMUSNIMI from KYSIKYSI where KYSITLUSID = "
                                  ":KYSITLUSID order by KYSIMUSID"));
    // There is no generator, because the key is the pair of survey and question, which is why a
    // question can appear in a survey only once.
    data::TData1::MakeEditable(q, QStringLiteral("KYSIKYSI"),
                               {QStringLiteral("KYSITLUSID"), QStringLiteral("KYSIMUSID")},
                               {QStringLiteral("KYSITLUSID"), QStringLiteral("KYSIMUSID")});
    q.setMasterSource(m_surveysSource.get());
    q.defineField(QStringLiteral("KYSITLUSID")).setVisible(false);
    q.defineField(QStringLiteral("KYSIMUSID")).setRequired(true);
    q.defineField(QStringLiteral("KYSIMUSNIMI"), fb::FieldKind::Text, Field::Kind::Computed).setDisplayWidth(50);
    label(q, "KYSIMUSID", "KüsimusID");
    label(q, "KYSIMUSNIMI", "Küsimus");
    detailRule(q);
    q.onNewRecord.push_back([this](DataSet &d) {
        d.field(QStringLiteral("KYSITLUSID")).setValue(m_surveys->field(QStringLiteral("KYSITLUSID")).value());
    });
    // Swapping a question for another loses its answers as surely as deleting it.
    auto answered = [this](DataSet &d) {
        // Editing a row without changing its question needs no check. Otherwise the check uses the
        // question that would lose its answers: the old id on an edit, the current id on a delete.
        // For example, changing question 5 to 9 in survey 7 checks for answers to (7, 5).
        const Field &question = d.field(QStringLiteral("KYSIMUSID"));
        if (d.state() == DataSet::State::Edit && data::SameFieldValue(question.oldValue(), question.value()))
            return;
        refuseWhenAnswered(QStringLiteral("KYSITLUSID = :P0 and KYSIMUSID = :P1"),
                           {d.field(QStringLiteral("KYSITLUSID")).value(),
                            d.state() == DataSet::State::Edit ? question.oldValue() : question.value()},
                           "Küsitluse küsimusel on vastuseid, seda ei saa kustutada !");
    };
    q.beforeDelete.push_back(answered);
    // Only an edit is checked before post, because a new row replaces no earlier question.
    q.beforePost.push_back([answered](DataSet &d) {
        if (d.state() == DataSet::State::Edit)
            answered(d);
    });
    // The commit is followed by a signal so that open interviews can reread the questions of the
    // survey.
    auto after = [this](DataSet &d) {
        commit(d);
        emit surveyQuestionsChanged();
    };
    q.afterPost.push_back(after);
    q.afterDelete.push_back(after);
    m_surveyQuestionsSource = std::make_unique<data::DataSource>(m_surveyQuestions.get());
}

void TdmKysitlused::setUpSurveyClients()
{
    m_surveyClients = std::make_unique<DataSet>(m_data.IBTransaction1(), QStringLiteral("taKysitlusKlient"));
    data::DataSetCaptions::Follow(*m_surveyClients, QStringLiteral("TdmKysitlused"));
    DataSet &c = *m_surveyClients;
    c.setSelectSql(QStringLiteral("select KYSITLKL.* from KYSITLKL where KYSITLUSID = :KYSITLUSID order by KLIKOOD"));
    // Besides the key pair of survey and client, the planned date, the done flag and the agent are
    // written. This is the flag and agent that interviewing updates as well.
    data::TData1::MakeEditable(c, QStringLiteral("KYSITLKL"),
                               {QStringLiteral("KYSITLUSID"), QStringLiteral("KLIKOOD"), QStringLiteral("KPLANKUUP"),
                                QStringLiteral("KYSITLUSTEHTUD"), QStringLiteral("AGENTKOOD")},
                               {QStringLiteral("KYSITLUSID"), QStringLiteral("KLIKOOD")});
    c.setMasterSource(m_surveysSource.get());
    c.defineField(QStringLiteral("KYSITLUSID")).setVisible(false);
    // The client code is set when clients are added to the survey and cannot be typed into the
    // grid.
    c.defineField(QStringLiteral("KLIKOOD")).setReadOnly(true);
    c.defineField(QStringLiteral("KLINIMI"), fb::FieldKind::Text, Field::Kind::Computed).setDisplayWidth(40);
    c.defineField(QStringLiteral("KPLANKUUP"));
    // A new row starts with the program's value for No, which means not yet interviewed.
    c.defineField(QStringLiteral("KYSITLUSTEHTUD")).setDefaultValue(QString::fromLatin1(data::TData1::No));
    c.defineField(QStringLiteral("AGENTKOOD")).setVisible(false);
    // The survey's name and comment are read with each row but stay hidden and are never written.
    for (const char *hidden : {"KYSITLUSNIMI", "KYSITLUSKOMMENT"})
        c.defineField(QString::fromLatin1(hidden), fb::FieldKind::Text, Field::Kind::Computed).setVisible(false);
    label(c, "KLIKOOD", "KliKood");
    label(c, "KLINIMI", "KliendiNimi");
    label(c, "KPLANKUUP", "PlaneertudKuup");
    label(c, "KYSITLUSTEHTUD", "KüsitlusTehtud");
    // The general rules for each field type are attached first, and then the specific rules for
    // the date and the done flag.
    data::AttachTextRulesByType(c);
    data::AttachTextRule(c, {QStringLiteral("KPLANKUUP")}, data::OnMyKuupSetText);
    data::AttachTextRule(c, {QStringLiteral("KYSITLUSTEHTUD")}, data::MyBoolFieldSetText);
    detailRule(c);
    c.onNewRecord.push_back([this](DataSet &d) {
        d.field(QStringLiteral("KYSITLUSID")).setValue(m_surveys->field(QStringLiteral("KYSITLUSID")).value());
    });
    // A client who has answers in this survey cannot be removed from it. Answers the client gave
    // in other surveys do not count.
    c.beforeDelete.push_back([this](DataSet &d) {
        refuseWhenAnswered(QStringLiteral("KYSITLUSID = :P0 and KLIKOOD = :P1"),
                           {d.field(QStringLiteral("KYSITLUSID")).value(), d.field(QStringLiteral("KLIKOOD")).value()},
                           "Kliendil on selles küsitluses vastuseid, rida ei saa kustutada !");
    });
    // A changed date or done flag is committed at once like every other change: held back, it
    // would lock the row against the interviewers and be lost if the program ended.
    auto after = [this](DataSet &d) {
        commit(d);
        emit surveyClientsChanged();
    };
    c.afterPost.push_back(after);
    c.afterDelete.push_back(after);
    m_surveyClientsSource = std::make_unique<data::DataSource>(m_surveyClients.get());
}

// The lookups are read-only sets on the same transaction. They show current data after each commit
// only when reread is called.
void TdmKysitlused::setUpLookups()
{
    fb::Transaction &tr = m_data.IBTransaction1();
    m_questionsL = std::make_unique<DataSet>(tr, QStringLiteral("taKysimusedL"));
    data::DataSetCaptions::Follow(*m_questionsL, QStringLiteral("TdmKysitlused"));
    m_questionsL->setSelectSql(QStringLiteral("select * from KYSIMUS order by KYSIMUSID"));
    m_questionsL->defineField(QStringLiteral("KYSIMUSID")).setDisplayLabel(Translate(s("KüsimusID")));
    m_questionsL->defineField(QStringLiteral("KYSIMUS")).setDisplayLabel(Translate(s("Küsimus")));
    m_questionsL->field(QStringLiteral("KYSIMUS")).setDisplayWidth(50);
    Field &type = m_questionsL->defineField(QStringLiteral("KVASTUSTYYP"));
    type.setDisplayLabel(Translate(s("VastuseTüüp")));
    // Unlike the editable question set, the lookup always shows the type's name, even for editing.
    type.onGetText = [](const Field &f, bool) {
        return f.isNull() ? QString() : AnswerValue::TypeText(static_cast<int>(f.asInt()));
    };
    m_questionsLSource = std::make_unique<data::DataSource>(m_questionsL.get());

    m_optionsL = std::make_unique<DataSet>(tr, QStringLiteral("taKysVastusVarL"));
    data::DataSetCaptions::Follow(*m_optionsL, QStringLiteral("TdmKysitlused"));
    m_optionsL->setSelectSql(
        QStringLiteral("select * from KYSVVAR where KYSIMUSID = :KYSIMUSID order by KVASTUSVARIANT"));
    // The options lookup follows the question lookup. allOptionsL holds every option ordered by
    // question and then by text.
    m_optionsL->setMasterSource(m_questionsLSource.get());
    m_allOptionsL = std::make_unique<DataSet>(tr, QStringLiteral("taKysVastusVarLL"));
    data::DataSetCaptions::Follow(*m_allOptionsL, QStringLiteral("TdmKysitlused"));
    m_allOptionsL->setSelectSql(QStringLiteral("select * from KYSVVAR order by KYSIMUSID, KVASTUSVARIANT"));
    for (DataSet *options : {m_optionsL.get(), m_allOptionsL.get()}) {
        options->defineField(QStringLiteral("KYSIMUSID")).setVisible(false);
        options->defineField(QStringLiteral("KVASTUSVARID")).setVisible(false);
        options->defineField(QStringLiteral("KVASTUSVARIANT")).setDisplayLabel(Translate(s("VastuseVariant")));
    }
    // The per-question option lookup opens and closes with the question lookup, as its parameter
    // needs that master.
    m_questionsL->afterOpen.push_back([this](DataSet &) { m_optionsL->open(); });
    m_questionsL->afterClose.push_back([this](DataSet &) { m_optionsL->close(); });

    m_surveysL = std::make_unique<DataSet>(tr, QStringLiteral("taKysitlusedL"));
    data::DataSetCaptions::Follow(*m_surveysL, QStringLiteral("TdmKysitlused"));
    // The survey lookup is ordered by name, unlike the editable surveys, which are ordered by id.
    m_surveysL->setSelectSql(QStringLiteral("select * from KYSITLUS order by KYSITLUSNIMI"));
    m_surveysL->defineField(QStringLiteral("KYSITLUSID")).setDisplayLabel(Translate(s("KüsitlusID")));
    m_surveysL->defineField(QStringLiteral("KYSITLUSNIMI")).setDisplayLabel(Translate(s("KüsitluseNimi")));
    m_surveysL->defineField(QStringLiteral("KYSITLUSKOMMENT")).setDisplayLabel(Translate(s("KüsitluseKommentaarid")));
}

void TdmKysitlused::OpenQuestions()
{
    // The set is opened only when it is closed, so repeated calls keep its current row.
    if (!m_questions->isActive())
        m_questions->open();
}

void TdmKysitlused::OpenSurveys()
{
    if (!m_surveys->isActive())
        m_surveys->open();
}

void TdmKysitlused::CloseQuestions()
{
    // An unsaved edit is cancelled first, and the cancel hook also cancels the open detail edits
    // before the close.
    if (m_questions->isEditing())
        m_questions->cancel();
    m_questions->close();
}

void TdmKysitlused::CloseSurveys()
{
    if (m_surveys->isEditing())
        m_surveys->cancel();
    m_surveys->close();
}

int TdmKysitlused::SurveyId() const
{
    // Returns 0 when the surveys are closed or have no rows, so callers can treat 0 as no survey.
    if (!m_surveys->isActive() || m_surveys->isEmpty())
        return 0;
    return data::IntOf(*m_surveys, "KYSITLUSID");
}

bool TdmKysitlused::LocateSurvey(int surveyId)
{
    // The surveys are opened first, so this also works before any screen has opened them. It
    // returns whether the id was found.
    OpenSurveys();
    return m_surveys->locate(QStringLiteral("KYSITLUSID"), surveyId);
}

bool TdmKysitlused::LocateQuestion(int questionId)
{
    OpenQuestions();
    return m_questions->locate(QStringLiteral("KYSIMUSID"), questionId);
}

int TdmKysitlused::AddClientsToSurvey(const offers::AddClientsRequest &request, const data::ClientListState &clientList)
{
    // The wait cursor is held until the function returns.
    data::WaitCursor wait(m_data.ui());
    // Returns -1 when the surveys are closed, and otherwise the number of clients added.
    if (!m_surveys->isActive())
        return -1;
    // The insert rules of the client list: the survey saved first, then the level.
    data::PostMasterBeforeDetChange(*m_surveyClients);
    CheckLevel();
    const int added = offers::AddClients(m_data, clientList,
                                         offers::AddClientsTarget::SurveyClients(SurveyId(), m_surveyClients.get()),
                                         request, SurveysCaption());
    // The change is signalled only when at least one client was actually added.
    if (added > 0)
        emit surveyClientsChanged();
    return added;
}

// Returns false only when the surveys are closed. A question that is already in the survey is
// located and reported as true, without being added a second time.
bool TdmKysitlused::AddQuestionToSurvey(int questionId)
{
    if (!m_surveys->isActive())
        return false;
    DataSet &q = *m_surveyQuestions;
    data::PostMasterBeforeDetChange(q);
    CheckLevel();
    // A pending edit is posted first, so that append does not start while another row is unsaved.
    if (q.isEditing())
        q.post();
    data::SqlStatement there(m_data.IBTransaction1());
    there.setSql(QStringLiteral("select first 1 1 from KYSIKYSI where KYSITLUSID = :KYSITLUSID and KYSIMUSID = "
                                ":KYSIMUSID"));
    there.setParam(QStringLiteral("KYSITLUSID"), SurveyId());
    there.setParam(QStringLiteral("KYSIMUSID"), questionId);
    // The check reads the database rather than the loaded rows, so it also sees pairs that were
    // committed elsewhere.
    if (there.scalar().isValid()) {
        q.locate(QStringLiteral("KYSIMUSID"), questionId);
        return true;
    }
    q.append();
    q.field(QStringLiteral("KYSIMUSID")).setValue(questionId);
    // The post runs the set's afterPost hook, which commits the row and signals
    // surveyQuestionsChanged.
    q.post();
    // In its place among the others by id.
    m_data.RereadList(q, QStringLiteral("KYSIMUSID"));
    q.locate(QStringLiteral("KYSIMUSID"), questionId);
    return true;
}

bool TdmKysitlused::AnswerChoices(int questionId, Choices &choices) const
{
    // The result is cleared first, so an unknown question returns false with empty choices.
    choices = Choices();
    data::SqlStatement q(m_data.IBTransaction1());
    q.setSql(QStringLiteral("select KVASTUSTYYP from KYSIMUS where KYSIMUSID = :KYSIMUSID"));
    q.setParam(QStringLiteral("KYSIMUSID"), questionId);
    q.exec();
    if (!q.next())
        return false;
    const QVariant type = q.value(0);
    // A null type becomes -1. IsChoice and Column then receive -1 for such a question.
    choices.type = type.isNull() ? -1 : type.toInt();
    choices.fromList = AnswerValue::IsChoice(choices.type);
    choices.column = AnswerValue::Column(choices.type);
    // A yes/no question offers the stored values "1" and "0" with the program's yes and no texts.
    if (choices.type == AnswerValue::YesNo) {
        choices.values = {QStringLiteral("1"), QStringLiteral("0")};
        choices.texts = {m_data.JahText, m_data.EiText};
    } else if (choices.type == AnswerValue::OneOption || choices.type == AnswerValue::ManyOptions) {
        data::SqlStatement o(m_data.IBTransaction1());
        o.setSql(QStringLiteral("select KVASTUSVARID, KVASTUSVARIANT from KYSVVAR where KYSIMUSID = :KYSIMUSID "
                                "order by KVASTUSVARIANT"));
        o.setParam(QStringLiteral("KYSIMUSID"), questionId);
        o.exec();
        while (o.next()) {
            choices.values << o.value(0).toString();
            choices.texts << o.value(1).toString();
        }
    }
    return true;
}

} // namespace surveys
