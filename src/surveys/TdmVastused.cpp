/*
 * Serves the survey answers: the answers list with the text each answer shows, narrowing that list
 * by agent, survey, client, date, question and typed answer, summaries that count answers or list
 * the clients who answered, each agent's progress on a survey, and a question picker. The
 * constructor opens two look-up lists and sets up the answers list, which takes back a filter kept
 * earlier in the session. ApplyListFilter writes its conditions as named atoms;
 * RegisteredListFilter reads them back by the same names, and ListDescription turns them into
 * text. BuildSummary makes a statement with bound values, and OpenSummary runs it and returns its
 * total. WithValues writes those values into the statement as text. Option texts are cached for
 * the answers list's calculated column.
 */
#include "TdmVastused.h"

#include <algorithm>

#include <QRegularExpression>

#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/DataSetCaptions.h"
#include "data/Field.h"
#include "data/FilterBuilder.h"
#include "data/UserInterface.h"
#include "data/SqlHelpers.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "fb/Numeric.h"
#include "surveys/AnswerValue.h"

using data::DataSet;
using data::Field;

namespace surveys {

namespace {

// Reads the literal as UTF-8 before translating, so texts with Estonian letters keep them.
QString tr8(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

// A code from a look-up's key: a whole number, or the filter is refused (a key is never text that
// could reach the statement).
int codeOf(const QString &key)
{
    // A key of " 42 " gives 42; "4a" or an empty key throws, so only a whole number is ever
    // written into a condition.
    bool ok = false;
    const int code = key.trimmed().toInt(&ok);
    if (!ok)
        throw data::DataError(tr8("'%1' ei ole kood").arg(key));
    return code;
}

// The SQL of a shown operator, or the run is refused: typed text never becomes an operator.
QString sqlOperator(const QString &shown)
{
    // An empty result means the shown operator is not in AnswerValue's fixed list.
    const std::optional<QString> op = AnswerValue::SqlOperator(shown);
    if (!op)
        throw data::DataError(tr8("Tundmatu võrdlustehe: '%1'").arg(shown));
    return *op;
}

// These two compare text, so their value is bound as trimmed text and not read by the question's
// type; the date filter refuses both.
bool isTextOperator(const QString &sql)
{
    return sql == QLatin1String("STARTING WITH") || sql == QLatin1String("CONTAINING");
}

// The captions the answers list gives its columns; summary results take them too.
const std::pair<const char *, const char *> Captions[] = {
    {"KYSITLUSNIMI", "Küsitlus"},   {"KYSIMUSNIMI", "Küsimus"}, {"KLIKOOD", "KliKood"},
    {"KLINIMI", "KliendiNimi"},     {"VASTUS", "Vastus"},       {"VASTUSKUUP", "Vastamise kuupäev"},
    {"VASTUSSELGITUS", "Selgitus"}, {"TEXTVASTUS", "Vastus"},   {"VASTUSTEARV", "Vastuste arv"},
};
// Parallel to Captions by index, nine entries each: the answers list uses the first seven, and
// OpenSummary uses all nine.
const int Widths[] = {30, 40, 8, 30, 30, 12, 30, 30, 10};

// Columns the calculated answer and the filters read but the list does not show.
const char *const Hidden[] = {"KYSITLUSID",  "KYSIMUSID",     "KVASTUSVARID", "KVASTUSTYYP", "TEXTVASTUS",
                              "JAHEIVASTUS", "INTEGERVASTUS", "FLOATVASTUS",  "KUUPVASTUS"};

} // namespace

// Both look-ups and the answers list run on the data module's first transaction.
TdmVastused::TdmVastused(data::TData1 &data, QObject *parent)
    : QObject(parent)
    , m_data(data)
{
    // Surveys by name, with the id kept in the row but hidden.
    m_surveys = std::make_unique<DataSet>(m_data.IBTransaction1(), QStringLiteral("taKysitlusedLV"));
    data::DataSetCaptions::Follow(*m_surveys, QStringLiteral("TdmVastused"));
    m_surveys->setSelectSql(QStringLiteral("select KYSITLUSID, KYSITLUSNIMI from KYSITLUS order by KYSITLUSNIMI"));
    m_surveys->defineField(QStringLiteral("KYSITLUSNIMI")).setDisplayLabel(tr8("Küsitlus"));
    m_surveys->defineField(QStringLiteral("KYSITLUSID")).setVisible(false);
    m_questions = std::make_unique<DataSet>(m_data.IBTransaction1(), QStringLiteral("taKysimusedLV"));
    data::DataSetCaptions::Follow(*m_questions, QStringLiteral("TdmVastused"));
    // The answer type is selected with each question and hidden like the id.
    m_questions->setSelectSql(QStringLiteral("select KYSIMUSID, KYSIMUS, KVASTUSTYYP from KYSIMUS order by KYSIMUS"));
    m_questions->defineField(QStringLiteral("KYSIMUS")).setDisplayLabel(tr8("Küsimus"));
    m_questions->defineField(QStringLiteral("KYSIMUSID")).setVisible(false);
    m_questions->defineField(QStringLiteral("KVASTUSTYYP")).setVisible(false);
    setUpAnswers();
}

TdmVastused::~TdmVastused() = default;

void TdmVastused::setUpAnswers()
{
    // The name the main data module presets the own agent's condition under at log-in.
    m_answers = std::make_unique<DataSet>(m_data.IBTransaction1(), QStringLiteral("taKysKliVastus"));
    data::DataSetCaptions::Follow(*m_answers, QStringLiteral("TdmVastused"));
    DataSet &a = *m_answers;
    // All answer columns are selected; the fields defined below only set captions, widths and
    // visibility.
    a.setSelectSql(QStringLiteral("select KVASTUS.* from KVASTUS"));
    // Skips the last two captions, TEXTVASTUS and VASTUSTEARV, which only summary results have:
    // seven fields, KYSITLUSNIMI to VASTUSSELGITUS, get a label and width. VASTUS among them is a
    // calculated text field and not a table column.
    for (size_t i = 0; i < std::size(Captions) - 2; ++i) {
        const QString name = QString::fromLatin1(Captions[i].first);
        Field &f = name == QLatin1String("VASTUS") ? a.defineField(name, fb::FieldKind::Text, Field::Kind::Calculated)
                                                   : a.defineField(name);
        f.setDisplayLabel(tr8(Captions[i].second));
        f.setDisplayWidth(Widths[i]);
    }
    for (const char *name : Hidden)
        a.defineField(QString::fromLatin1(name)).setVisible(false);
    // Fills VASTUS for each row from the column that the row's answer type uses.
    a.onCalcFields.push_back([this](DataSet &d) {
        const int type = d.field(QStringLiteral("KVASTUSTYYP")).value().toInt();
        QString shown;
        switch (type) {
        case AnswerValue::OneOption:
        case AnswerValue::ManyOptions: {
            // A missing id reads the whole option table again, so options added since the last
            // read are found; an id that is still missing shows empty text.
            const int id = d.field(QStringLiteral("KVASTUSVARID")).value().toInt();
            if (!m_options.contains(id))
                loadOptions();
            shown = m_options.value(id);
            break;
        }
        case AnswerValue::YesNo: {
            const QVariant v = d.field(QStringLiteral("JAHEIVASTUS")).value();
            // An empty yes/no answer shows nothing; a value above zero shows "Jah", zero or below
            // "Ei".
            if (!v.isNull())
                shown = v.toInt() > 0 ? tr8("Jah") : tr8("Ei");
            break;
        }
        case AnswerValue::Date: {
            const QDate day = d.field(QStringLiteral("KUUPVASTUS")).asDate();
            // An empty or invalid date shows as empty text, never as a formatted invalid date.
            shown = day.isValid() ? day.toString(QStringLiteral("dd.MM.yyyy")) : QString();
            break;
        }
        default:
            // Any other type shows its own column's text; a type without a column shows nothing.
            if (const QString column = AnswerValue::Column(type); !column.isEmpty())
                shown = d.field(column).text();
        }
        d.field(QStringLiteral("VASTUS")).setValue(shown);
    });
    data::TMySQLDataSetFilter &entry = data::FilterFor(a);
    // A list opened again later in the session takes the answer it was narrowed to.
    const ListFilter kept = RegisteredListFilter();
    // A kept filter binds its answer only when both the question and the answer are kept; if the
    // question no longer exists, nothing is bound.
    if (!kept.questionId.isEmpty() && !kept.answer.isEmpty()) {
        AnswerChoiceList choices;
        if (AnswerChoices(kept.questionId.toInt(), choices)) {
            QString error;
            // The kept answer is read by the question's type; with a text operator the trimmed
            // text is bound instead. An unknown operator counts as not a text operator.
            const QVariant v = AnswerValue::Read(choices.type, kept.answer, &error);
            const bool text = isTextOperator(AnswerValue::SqlOperator(kept.answerOperator).value_or(QString()));
            a.setParam(QStringLiteral("KYSVASTUS1"), text ? QVariant(kept.answer.trimmed()) : v);
        }
    }
    Q_UNUSED(entry);
}

// Fills the cache from every option of every question, keyed by option id.
void TdmVastused::loadOptions() const
{
    // Clearing before a new read drops options deleted since the last one; on the first read there
    // is nothing to clear.
    if (m_optionsRead && !m_options.isEmpty())
        m_options.clear();
    data::SqlStatement q(m_data.IBTransaction1());
    q.setSql(QStringLiteral("select KVASTUSVARID, KVASTUSVARIANT from KYSVVAR"));
    q.exec();
    while (q.next())
        m_options.insert(q.value(0).toInt(), q.value(1).toString());
    m_optionsRead = true;
}

bool TdmVastused::AnswerChoices(int questionId, AnswerChoiceList &choices) const
{
    // The output is reset first, so a false result leaves no values from an earlier call.
    choices = AnswerChoiceList{};
    data::SqlStatement q(m_data.IBTransaction1());
    q.setSql(QStringLiteral("select KVASTUSTYYP from KYSIMUS where KYSIMUSID = :ID"));
    q.setParam(QStringLiteral("ID"), questionId);
    const QVariant type = q.scalar();
    // An invalid scalar means no question row has this id.
    if (!type.isValid())
        return false;
    choices.type = type.toInt();
    choices.fromList = AnswerValue::IsChoice(choices.type);
    choices.column = AnswerValue::Column(choices.type);
    // Yes/no has a fixed pair; the list types read the question's options sorted by text, with
    // each option id as text in values.
    if (choices.type == AnswerValue::YesNo) {
        choices.values = QStringList{QStringLiteral("1"), QStringLiteral("0")};
        choices.texts = QStringList{tr8("Jah"), tr8("Ei")};
    } else if (choices.fromList) {
        data::SqlStatement o(m_data.IBTransaction1());
        o.setSql(QStringLiteral(
            "select KVASTUSVARID, KVASTUSVARIANT from KYSVVAR where KYSIMUSID = :ID order by KVASTUSVARIANT"));
        o.setParam(QStringLiteral("ID"), questionId);
        o.exec();
        while (o.next()) {
            choices.values << o.value(0).toString();
            choices.texts << o.value(1).toString();
        }
    }
    return true;
}

// Any error from AnswerValue::Read is thrown, so the caller stops before it changes the list or
// statement.
QVariant TdmVastused::readValue(int type, const QString &typed) const
{
    QString error;
    const QVariant v = AnswerValue::Read(type, typed, &error);
    if (!error.isEmpty())
        throw data::DataError(error);
    return v;
}

// Builds one atom per filled field: its name, the value shown, the name or operator shown, and the
// condition. With an agent code of "15", the condition joins KLIAGENT on the client with
// AGENTKOOD=15, and KLIAGENT is added to the tables.
QString TdmVastused::ApplyListFilter(const ListFilter &f)
{
    // Everything is read and checked before the list changes: a refusal leaves it as it was.
    std::vector<data::FilterAtom> atoms;
    QStringList tables;
    if (!f.agentCode.isEmpty()) {
        const int agent = codeOf(f.agentCode);
        atoms.push_back({QStringLiteral("AgentKood"), QString::number(agent), f.agentName,
                         QStringLiteral("KLIAGENT.KliKood=KVASTUS.KliKood and KLIAGENT.AGENTKOOD=%1").arg(agent)});
        tables << QStringLiteral("KLIAGENT");
    }
    if (!f.surveyId.isEmpty()) {
        const int survey = codeOf(f.surveyId);
        atoms.push_back({QStringLiteral("KysitlusID"), QString::number(survey), f.surveyName,
                         QStringLiteral("KVASTUS.KysitlusID=%1").arg(survey)});
    }
    if (!f.clientCode.isEmpty()) {
        const int client = codeOf(f.clientCode);
        atoms.push_back({QStringLiteral("KliKood"), QString::number(client), f.clientName,
                         QStringLiteral("KVASTUS.KliKood=%1").arg(client)});
    }
    // A date takes only comparison operators. With "<" or "<=" the condition becomes
    // "(KVASTUS.VastusKuup < date OR KVASTUS.VastusKuup IS NULL)".
    if (!f.date.trimmed().isEmpty()) {
        const QString op = sqlOperator(f.dateOperator);
        if (isTextOperator(op))
            throw data::DataError(tr8("Tundmatu võrdlustehe: '%1'").arg(f.dateOperator));
        const QDate day = readValue(AnswerValue::Date, f.date).toDate();
        // Answers without a date count as answered before any day.
        const bool orNull = op == QLatin1String("<=") || op == QLatin1String("<");
        atoms.push_back({QStringLiteral("VastusKuup"), day.toString(QStringLiteral("dd.MM.yyyy")), f.dateOperator,
                         QStringLiteral("(KVASTUS.VastusKuup %1 %2%3)")
                             .arg(op, data::SqlDateLiteral(day),
                                  orNull ? QStringLiteral(" OR KVASTUS.VastusKuup IS NULL") : QString())});
    }
    // The value stays null unless an answer condition is built, and it is bound on every call, so
    // an answer from an earlier filter does not stay bound.
    QVariant answer;
    if (!f.questionId.isEmpty()) {
        const int question = codeOf(f.questionId);
        atoms.push_back({QStringLiteral("KysimusID"), QString::number(question), f.questionText,
                         QStringLiteral("KVASTUS.KysimusID=%1").arg(question)});
        AnswerChoiceList choices;
        // An answer condition needs a typed answer, an existing question and a column for its
        // type; without them only the question narrows the list.
        if (!f.answer.trimmed().isEmpty() && AnswerChoices(question, choices) && !choices.column.isEmpty()) {
            // The typed value was once pasted into the statement between apostrophes; it is bound
            // now, read by the question's type, and the operator comes from the fixed list only.
            const QString op = sqlOperator(f.answerOperator);
            answer = isTextOperator(op) ? QVariant(f.answer.trimmed()) : readValue(choices.type, f.answer);
            atoms.push_back({QStringLiteral("KysimusVastus"), f.answer.trimmed(), f.answerOperator,
                             QStringLiteral("KVASTUS.%1 %2 :KYSVASTUS1").arg(choices.column, op)});
        }
    }
    m_answers->setParam(QStringLiteral("KYSVASTUS1"), answer);
    QString where;
    // Returns the where text that ApplyAtoms builds, and the list counts as filtered only while
    // there is at least one atom.
    data::ApplyAtoms(data::FilterFor(*m_answers), atoms, &where, tables);
    m_answers->setFiltered(!atoms.empty());
    // A closed list is opened here.
    if (!m_answers->isActive())
        m_answers->open();
    return where;
}

// Looks atoms up by the same names ApplyListFilter gives them. For the date and the answer, the
// second value found is the operator, which is copied only when the atom exists. answerShown is
// not restored.
TdmVastused::ListFilter TdmVastused::RegisteredListFilter() const
{
    const data::TMySQLDataSetFilter &entry = data::FilterFor(*m_answers);
    ListFilter f;
    data::FindAtom(entry, QStringLiteral("AgentKood"), &f.agentCode, &f.agentName);
    data::FindAtom(entry, QStringLiteral("KysitlusID"), &f.surveyId, &f.surveyName);
    data::FindAtom(entry, QStringLiteral("KliKood"), &f.clientCode, &f.clientName);
    QString op;
    if (data::FindAtom(entry, QStringLiteral("VastusKuup"), &f.date, &op))
        f.dateOperator = op;
    data::FindAtom(entry, QStringLiteral("KysimusID"), &f.questionId, &f.questionText);
    if (data::FindAtom(entry, QStringLiteral("KysimusVastus"), &f.answer, &op))
        f.answerOperator = op;
    return f;
}

// Parts come in a fixed order: survey, question with its answer, client, date and agent. A survey
// "A" and a client "B" give "Küsitlus: 'A' & Klient: 'B'" in translation. The answer's shown text
// is preferred over what was typed.
QString TdmVastused::ListDescription(const ListFilter &f)
{
    QStringList parts;
    if (!f.surveyId.isEmpty())
        parts << tr8("Küsitlus") + QStringLiteral(": '") + f.surveyName + QLatin1Char('\'');
    if (!f.questionId.isEmpty()) {
        QString q = tr8("Küsimus") + QStringLiteral(": '") + f.questionText + QLatin1Char('\'');
        if (!f.answer.trimmed().isEmpty())
            q += QStringLiteral(" & ") + tr8("Vastus") + QLatin1Char(' ') + f.answerOperator + QStringLiteral(" '") +
                 (f.answerShown.isEmpty() ? f.answer : f.answerShown) + QLatin1Char('\'');
        parts << q;
    }
    if (!f.clientCode.isEmpty())
        parts << tr8("Klient") + QStringLiteral(": '") + f.clientName + QLatin1Char('\'');
    if (!f.date.trimmed().isEmpty())
        parts << tr8("Kuupäev") + f.dateOperator + QLatin1Char('\'') + f.date.trimmed() + QLatin1Char('\'');
    if (!f.agentCode.isEmpty())
        parts << tr8("Agent") + QStringLiteral(": '") + f.agentName + QLatin1Char('\'');
    return parts.join(QStringLiteral(" & "));
}

TdmVastused::SummaryStatement TdmVastused::BuildSummary(const SummaryRequest &r) const
{
    SummaryStatement s;
    s.clients = r.clients;
    s.title =
        tr8("Küsitluste koond") + QStringLiteral(" - ") + (r.clients ? tr8("vastanud kliendid") : tr8("vastuste arv"));
    QStringList subtitle;
    if (r.surveyId > 0)
        subtitle << tr8("Küsitlus") + QStringLiteral(": '") + r.surveyName + QLatin1Char('\'');
    // The first row with a question is condition 1, whichever row it is.
    std::vector<const Condition *> conditions;
    for (const Condition &c : r.rows)
        if (c.questionId > 0)
            conditions.push_back(&c);
    // A count of answers uses only the first condition; the clients list chains them all.
    if (!r.clients && conditions.size() > 1)
        conditions.resize(1);
    // With no question, the result has a title and subtitle but an empty statement.
    if (conditions.empty()) {
        s.subtitle = subtitle.join(QStringLiteral(" & "));
        return s;
    }
    if (r.surveyId > 0)
        s.params.push_back({QStringLiteral("KYSITLUSID"), r.surveyId});

    struct Built
    {
        int type;
        QString column;
        QString op; // empty: any answer
        QVariant value;
    };
    std::vector<Built> built;
    for (size_t i = 0; i < conditions.size(); ++i) {
        const Condition &c = *conditions[i];
        AnswerChoiceList choices;
        // One missing question refuses the whole summary.
        if (!AnswerChoices(c.questionId, choices))
            throw data::DataError(tr8("Küsimust %1 ei ole").arg(c.questionId));
        Built b{choices.type, choices.column, QString(), QVariant()};
        QString part = QStringLiteral("'") + c.questionText + QLatin1Char('\'');
        // A value narrows the result only in the clients list; answer counts ignore typed values
        // and count every answer to the question.
        if (r.clients && !c.value.trimmed().isEmpty() && !choices.column.isEmpty()) {
            b.op = sqlOperator(c.op);
            b.value = isTextOperator(b.op) ? QVariant(c.value.trimmed()) : readValue(choices.type, c.value);
            part += QLatin1Char(' ') + c.op + QStringLiteral(" '") + (c.shown.isEmpty() ? c.value : c.shown) +
                    QLatin1Char('\'');
        }
        subtitle << part;
        built.push_back(b);
        // Parameters are numbered by place among the conditions, not by row: a question on the
        // third row, with the rows before it empty, still binds KYSIMUSID1.
        s.params.push_back({QStringLiteral("KYSIMUSID%1").arg(i + 1), c.questionId});
        if (!b.op.isEmpty())
            s.params.push_back({QStringLiteral("VASTUS%1").arg(i + 1), b.value});
    }
    // The first condition's type decides how OpenSummary shows the answer column.
    s.type = built.front().type;
    s.subtitle = subtitle.join(QStringLiteral(" & "));

    // For i = 1, alias KV2 and a chosen survey, this gives "KV2.KYSITLUSID = :KYSITLUSID AND
    // KV2.KYSIMUSID = :KYSIMUSID2", plus the value test when an operator was built.
    auto where = [&](size_t i, const QString &alias) {
        QString w;
        if (r.surveyId > 0)
            w += alias + QStringLiteral(".KYSITLUSID = :KYSITLUSID AND ");
        w += alias + QStringLiteral(".KYSIMUSID = :KYSIMUSID%1").arg(i + 1);
        // Values are bound; only the column and a listed operator are written.
        if (!built[i].op.isEmpty())
            w += QStringLiteral(" AND ") + alias + QLatin1Char('.') + built[i].column + QLatin1Char(' ') + built[i].op +
                 QStringLiteral(" :VASTUS%1").arg(i + 1);
        return w;
    };

    if (r.clients) {
        // Each further condition narrows the clients of the one before; grouping gives a client
        // who chose several options of a question once.
        QString sql = QStringLiteral("select KVASTUS.KLIKOOD, KVASTUS.KLINIMI from KVASTUS where ") +
                      where(0, QStringLiteral("KVASTUS"));
        QString close;
        QString outer = QStringLiteral("KVASTUS");
        // With three conditions the statement reads "... where c1 AND KVASTUS.KLIKOOD IN (select
        // KV2.KLIKOOD from KVASTUS KV2 where c2 AND KV2.KLIKOOD IN (select KV3.KLIKOOD ... where
        // c3))". One closing bracket is added per nested select.
        for (size_t i = 1; i < built.size(); ++i) {
            const QString alias = QStringLiteral("KV%1").arg(i + 1);
            sql += QStringLiteral(" AND %1.KLIKOOD IN (select %2.KLIKOOD from KVASTUS %2 where ").arg(outer, alias) +
                   where(i, alias);
            close += QLatin1Char(')');
            outer = alias;
        }
        s.sql = sql + close + QStringLiteral(" group by KVASTUS.KLIKOOD, KVASTUS.KLINIMI");
        return s;
    }

    // The question and the option are joined from the answer's side: an answer whose question or
    // option is gone still counts (under an empty text) instead of dropping out of the total.
    const bool options = s.type == AnswerValue::OneOption || s.type == AnswerValue::ManyOptions;
    // Option types show the option's text; a type without a column shows null; other types show
    // the answer column itself.
    const QString shown = options                          ? QStringLiteral("KYSVVAR.KVASTUSVARIANT")
                          : built.front().column.isEmpty() ? QStringLiteral("CAST(NULL AS VARCHAR(100))")
                                                           : QStringLiteral("KVASTUS.") + built.front().column;
    QString sql = QStringLiteral("select KYSIMUS.KYSIMUS as KYSIMUSNIMI, ") + shown +
                  QStringLiteral(" as TEXTVASTUS, COUNT(KVASTUS.KLIKOOD) as VASTUSTEARV from KVASTUS "
                                 "left join KYSIMUS on KYSIMUS.KYSIMUSID = KVASTUS.KYSIMUSID");
    if (options)
        sql += QStringLiteral(" left join KYSVVAR on KYSVVAR.KYSIMUSID = KVASTUS.KYSIMUSID"
                              " and KYSVVAR.KVASTUSVARID = KVASTUS.KVASTUSVARID");
    // Groups by question name and shown answer, so each distinct answer gets its own count.
    sql += QStringLiteral(" where ") + where(0, QStringLiteral("KVASTUS")) + QStringLiteral(" group by 1, 2");
    s.sql = sql;
    return s;
}

qint64 TdmVastused::OpenSummary(DataSet &result, const SummaryStatement &st)
{
    result.setSelectSql(st.sql);
    for (const auto &[name, value] : st.params)
        result.setParam(name, value);
    result.open();
    // Every row is fetched, so the row count and the sum below cover the whole result.
    result.fetchAll();
    // Labels and widths are set only for the caption fields that this result has.
    for (size_t i = 0; i < std::size(Captions); ++i)
        if (Field *f = result.findField(QString::fromLatin1(Captions[i].first))) {
            f->setDisplayLabel(tr8(Captions[i].second));
            f->setDisplayWidth(Widths[i]);
        }
    if (Field *answer = result.findField(QStringLiteral("TEXTVASTUS"))) {
        const int type = st.type;
        // Null shows "(määramata)". A number is shown with a comma as its decimal mark, so 2.5
        // reads "2,5".
        answer->onGetText = [type](const Field &f, bool) {
            const QVariant v = f.value();
            if (v.isNull())
                return tr8("(määramata)");
            if (type == AnswerValue::YesNo)
                return v.toInt() > 0 ? tr8("Jah") : tr8("Ei");
            if (type == AnswerValue::Date)
                return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
            if (type == AnswerValue::Number)
                return v.value<fb::Numeric>().toString().replace(QLatin1Char('.'), QLatin1Char(','));
            return v.toString();
        };
    }
    // The clients list is grouped by client, so its row count is the number of clients; counts are
    // summed instead, so rows of 3 and 5 give 8.
    if (st.clients)
        return result.fetchedCount();
    qint64 total = 0;
    const int count = result.field(QStringLiteral("VASTUSTEARV")).index();
    for (int row = 0; row < result.fetchedCount(); ++row)
        total += result.valueAt(row, count).toLongLong();
    return total;
}

QString TdmVastused::TotalText(bool clients, qint64 total)
{
    return (clients ? tr8("Klientide arv") : tr8("Vastuste koguarv")) + QStringLiteral(": ") + QString::number(total);
}

// Returns the statement with every parameter written in as a literal, for showing; the statement
// that runs keeps its bound values.
QString TdmVastused::WithValues(const SummaryStatement &st)
{
    QString sql = st.sql;
    auto params = st.params;
    // Longer names first, so that :VASTUS1 is not taken for a part of a longer name.
    std::sort(params.begin(), params.end(),
              [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    for (const auto &[name, v] : params) {
        QString literal;
        // Numbers are written as their text, dates through SqlDateLiteral and strings quoted by
        // SqlQuote; any other value, such as an id, as plain text.
        if (v.userType() == qMetaTypeId<fb::Numeric>())
            literal = v.value<fb::Numeric>().toString();
        else if (v.userType() == QMetaType::QDate)
            literal = data::SqlDateLiteral(v.toDate());
        else if (v.userType() == QMetaType::QString)
            literal = data::SqlQuote(v.toString());
        else
            literal = v.toString();
        // The word boundary keeps ":VASTUS1" from matching the start of ":VASTUS10".
        sql.replace(QRegularExpression(QLatin1Char(':') + name + QStringLiteral("\\b")), literal);
    }
    return sql;
}

// Counts each agent's done and open clients in a survey, taking the agent a client has as
// responsible. A flag other than 'Y', or none, counts as open. Clients with no responsible agent
// group under an empty name, shown as "(agendita)".
QList<TdmVastused::AgentProgress> TdmVastused::SurveyProgress(int surveyId) const
{
    QList<AgentProgress> list;
    data::SqlStatement q(m_data.IBTransaction1());
    q.setSql(QStringLiteral(
        "select TRIM(COALESCE(a.AGEESNIMI, '') || ' ' || COALESCE(a.AGPERENIMI, '')), "
        "SUM(IIF(s.KYSITLUSTEHTUD = 'Y', 1, 0)), SUM(IIF(s.KYSITLUSTEHTUD = 'Y', 0, 1)) "
        "from KYSITLKL s left join KLIAGENT g on g.KLIKOOD = s.KLIKOOD and g.AGENTVASTUTAV = 'Y' "
        "left join AGENTK a on a.AGENTKOOD = g.AGENTKOOD where s.KYSITLUSID = :S group by 1 order by 1"));
    q.setParam(QStringLiteral("S"), surveyId);
    q.exec();
    while (q.next()) {
        AgentProgress p;
        p.agent = q.value(0).toString();
        if (p.agent.isEmpty())
            p.agent = Translate(QStringLiteral("(agendita)"));
        p.done = q.value(1).toLongLong();
        p.open = q.value(2).toLongLong();
        list << p;
    }
    return list;
}

bool TdmVastused::PickQuestion(int forSurvey, const QString &currentQuestion, QString &questionId, QString &surveyId)
{
    data::UserInterface *ui = m_data.ui();
    // Without a user interface nothing is picked.
    if (!ui)
        return false;
    // The list is built on the first call and kept for later ones.
    if (!m_surveyQuestions) {
        m_surveyQuestions = std::make_unique<DataSet>(m_data.IBTransaction1(), QStringLiteral("taKysitlusKysimusL"));
        data::DataSetCaptions::Follow(*m_surveyQuestions, QStringLiteral("TdmVastused"));
        m_surveyQuestions->setSelectSql(QStringLiteral(
            "select KYSIKYSI.KYSITLUSID, KYSIKYSI.KYSIMUSID, KYSIKYSI.KYSIMUSNIMI, KYSITLUS.KYSITLUSNIMI "
            "from KYSIKYSI, KYSITLUS where KYSITLUS.KYSITLUSID=KYSIKYSI.KYSITLUSID\norder by KYSIKYSI.KYSIMUSNIMI"));
        m_surveyQuestions->defineField(QStringLiteral("KYSITLUSID")).setVisible(false);
        m_surveyQuestions->defineField(QStringLiteral("KYSIMUSID")).setVisible(false);
        m_surveyQuestions->defineField(QStringLiteral("KYSIMUSNIMI"))
            .setDisplayLabel(Translate(QStringLiteral("Küsimus")));
        m_surveyQuestions->defineField(QStringLiteral("KYSITLUSNIMI"))
            .setDisplayLabel(Translate(QStringLiteral("Küsitlus")));
    }
    data::DataSet &list = *m_surveyQuestions;
    // The where is cleared and the list read again, so each pick sees current questions.
    data::ApplyWhere(list, QString());
    data::ReopenDataSet(list);
    data::RecordChoice choice;
    choice.caption = Translate(QStringLiteral("Küsimuse valik"));
    choice.dataSet = &list;
    choice.keyField = QStringLiteral("KysimusID");
    choice.currentKey = currentQuestion;
    // With a survey, the picker starts narrowed to that survey's questions and has a toggle to
    // show all of them.
    if (forSurvey > 0) {
        choice.filterMode = true;
        choice.extraCondition = QStringLiteral("KYSIKYSI.KysitlusID=%1").arg(forSurvey);
        choice.filterOffCaption = Translate(QStringLiteral("&Näita kõiki"));
    }
    QString key;
    // A cancelled or empty choice returns false and leaves both outputs as they were.
    if (!ui->selectRecord(choice, key) || key.isEmpty())
        return false;
    questionId = key;
    // The survey id is read from the list's current row after the choice.
    surveyId = list.field(QStringLiteral("KYSITLUSID")).asString();
    return true;
}

} // namespace surveys
