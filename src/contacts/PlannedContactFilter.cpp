/*
 * Builds, applies, restores and describes the planned contacts list's filter conditions on
 * KLIJKONT. Apply settles the agent the user may see, turns the values into atoms with plan, then
 * hands all atoms to ApplyAtoms in one go. Each atom keeps a key, a value and a shown text beside
 * its SQL condition; Restore reads the value and shown text back into the panel's fields by the
 * same keys. Description builds the printed subtitle from the panel values alone.
 */
#include "PlannedContactFilter.h"

#include <vector>

#include <QDate>

#include "clients/ClientFilter.h"
#include "data/DataError.h"
#include "data/FieldText.h"
#include "data/FilterBuilder.h"
#include "data/SqlHelpers.h"
#include "data/Translate.h"

namespace contacts {

namespace {

// Atom keys shared by plan and Restore; a key changed in one place only would make Restore miss
// that condition.
const QString AgentKood = QStringLiteral("AgentKood");
const QString KliKood = QStringLiteral("KliKood");
const QString JKontaktLiik = QStringLiteral("JKontaktLiik");
const QString JKontaktKokkulepe = QStringLiteral("JKontaktKokkulepe");
const QString JKontaktKuup = QStringLiteral("JKontaktKuup");
const QString JKontTahtaeg = QStringLiteral("JKontTahtaeg");

using Atom = data::FilterAtom;

QString dateText(const QDate &date)
{
    // An invalid date gives empty text, so an open end of a date range is stored as empty.
    return date.isValid() ? date.toString(data::FieldText::dateFormat()) : QString();
}

// The deadline's operator as chosen: empty counts as "=", anything not offered is refused.
QString deadlineOperator(const QString &op)
{
    // Only the trimmed text is checked and returned, but the untrimmed text is what the error
    // message shows.
    const QString o = op.trimmed();
    if (o.isEmpty())
        return QStringLiteral("=");
    if (!PlannedContactFilter::DeadlineOperators().contains(o))
        throw data::DataError(Translate(QStringLiteral("Tähtaeg")) + QStringLiteral(": '") + op + QStringLiteral("' ") +
                              Translate(QStringLiteral("ei ole lubatud võrdlus !")));
    return o;
}

// Every condition worked out before the filter is touched: a value that does not parse stops the
// build with nothing changed.
std::vector<Atom> plan(const PlannedContactFilterValues &v)
{
    std::vector<Atom> atoms;
    const QString table = QStringLiteral("KLIJKONT");
    // An atom is added only when KeyText gives non-empty text; the name goes into the atom's shown
    // text, never into the condition.
    if (const QString agent = clients::ClientFilter::KeyText(v.agentCode); !agent.isEmpty())
        atoms.push_back({AgentKood, agent, v.agentName, table + QStringLiteral(".AgentKood=") + agent});
    if (const QString client = clients::ClientFilter::KeyText(v.clientCode); !client.isEmpty())
        atoms.push_back({KliKood, client, v.clientName, table + QStringLiteral(".KliKood=") + client});
    if (const QString type = clients::ClientFilter::KeyText(v.typeCode); !type.isEmpty())
        atoms.push_back({JKontaktLiik, type, v.typeName, table + QStringLiteral(".JKontaktLiik=") + type});
    // The agreement is quoted into the condition only when it is one of the three fixed signs, so
    // no typed text reaches the statement this way.
    if (PlannedContactFilter::Agreements().contains(v.agreement))
        atoms.push_back({JKontaktKokkulepe, v.agreement, QString(),
                         table + QStringLiteral(".JKontaktKokkulepe='") + v.agreement + QLatin1Char('\'')});
    const QDate from = data::ParseUserDate(v.dateFrom);
    const QDate to = data::ParseUserDate(v.dateTo);
    // One atom for the range: the start date as value, the end date as shown text, which Restore
    // reads back as dateFrom and dateTo. Either end may be open.
    if (from.isValid() || to.isValid())
        atoms.push_back(
            {JKontaktKuup, dateText(from), dateText(to), data::SqlDateRange(QStringLiteral("JKontaktKuup"), from, to)});
    if (const QDate deadline = data::ParseUserDate(v.deadline); deadline.isValid()) {
        // Checked only when a deadline parses, so an unknown operator with an empty deadline is
        // not refused.
        const QString op = deadlineOperator(v.deadlineOperator);
        QString condition = QStringLiteral("(JKontTahtaeg") + op + data::SqlDateLiteral(deadline);
        // A plan without a deadline is never overdue: it counts as due later than any date.
        if (op == QLatin1String(">=") || op == QLatin1String(">"))
            condition += QStringLiteral(" OR JKontTahtaeg IS NULL");
        // The operator is stored as the atom's shown text, which Restore reads back as
        // deadlineOperator.
        atoms.push_back({JKontTahtaeg, dateText(deadline), op, condition + QLatin1Char(')')});
    }
    return atoms;
}

QString labelled(const char *label, const QString &text)
{
    // The label is translated, the text is not; example: the label Agent and the name N give
    // Agent: 'N' before translation.
    return Translate(QString::fromUtf8(label)) + QStringLiteral(": '") + text + QLatin1Char('\'');
}

} // namespace

const QStringList &PlannedContactFilter::DeadlineOperators()
{
    // The deadline uses the same operator list as the client filter, so both panels offer the same
    // comparisons.
    return clients::ClientFilter::Operators();
}

const QStringList &PlannedContactFilter::Agreements()
{
    static const QStringList values = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("?")};
    return values;
}

PlannedContactFilterResult PlannedContactFilter::Apply(data::DataSet &plans, const PlannedContactFilterValues &values,
                                                       int level, int sessionAgent, const QString &sessionAgentName)
{
    data::TMySQLDataSetFilter &entry = data::FilterFor(plans);
    // A copy, so the agent override below does not change the caller's values.
    PlannedContactFilterValues v = values;
    if (!AgentChoiceAllowed(level)) {
        v.agentCode.clear();
        v.agentName.clear();
        if (sessionAgent > 0) {
            v.agentCode = QString::number(sessionAgent);
            v.agentName = sessionAgentName;
        } else {
            // With no session agent, whatever agent condition the filter already holds is carried
            // over instead of the cleared one.
            data::FindAtom(entry, AgentKood, &v.agentCode, &v.agentName);
        }
    }
    // All atoms are built before the filter entry is touched, so an exception from plan leaves the
    // previous filter in place.
    const std::vector<Atom> atoms = plan(v);
    PlannedContactFilterResult result;
    // ApplyAtoms also writes the resulting where text into the result.
    result.applied = data::ApplyAtoms(entry, atoms, &result.where);
    return result;
}

PlannedContactFilterValues PlannedContactFilter::Restore(const data::TMySQLDataSetFilter &entry)
{
    PlannedContactFilterValues v;
    QString value, shown;
    // Every lookup writes into the same value and shown pair; each branch copies them out before
    // the next find.
    auto find = [&](const QString &key) { return data::FindAtom(entry, key, &value, &shown); };
    if (find(AgentKood))
        v.agentCode = value, v.agentName = shown;
    if (find(KliKood))
        v.clientCode = value, v.clientName = shown;
    if (find(JKontaktLiik))
        v.typeCode = value, v.typeName = shown;
    // A stored agreement outside the fixed list is dropped.
    if (find(JKontaktKokkulepe) && Agreements().contains(value))
        v.agreement = value;
    if (find(JKontaktKuup))
        v.dateFrom = value, v.dateTo = shown;
    if (find(JKontTahtaeg))
        v.deadline = value, v.deadlineOperator = DeadlineOperators().contains(shown) ? shown : QStringLiteral("=");
    return v;
}

// Works only from the panel values and does not check them against the applied filter. Restore
// leaves agreementText empty, so the agreement is named only once a caller fills in that text.
QString PlannedContactFilter::Description(const PlannedContactFilterValues &v)
{
    using clients::ClientFilter;
    QStringList parts;
    // A part is added only when the code gives key text, so a name with no code is not shown.
    if (!ClientFilter::KeyText(v.agentCode).isEmpty())
        parts << labelled("Agent", v.agentName);
    if (!ClientFilter::KeyText(v.clientCode).isEmpty())
        parts << labelled("Klient", v.clientName);
    if (!ClientFilter::KeyText(v.typeCode).isEmpty())
        parts << labelled("Kontaktiliik", v.typeName);
    const QString period =
        data::PeriodText(Translate(QStringLiteral("Kuupäev")), data::FieldText::parseDate(v.dateFrom),
                         data::FieldText::parseDate(v.dateTo));
    if (!period.isEmpty())
        parts << period;
    if (!v.deadline.trimmed().isEmpty()) {
        // An empty operator shows as "=", matching what plan applies for it.
        const QString op = v.deadlineOperator.trimmed().isEmpty() ? QStringLiteral("=") : v.deadlineOperator.trimmed();
        parts << Translate(QStringLiteral("Tähtaeg")) + op + QLatin1Char('\'') + v.deadline.trimmed() +
                     QLatin1Char('\'');
    }
    if (Agreements().contains(v.agreement) && !v.agreementText.isEmpty())
        parts << Translate(QStringLiteral("Kokkulepe")) + QStringLiteral(": ") + v.agreementText;
    // Example: an agent and a deadline give Agent: 'N' & Tähtaeg<='d' before translation.
    return parts.join(QStringLiteral(" & "));
}

} // namespace contacts
