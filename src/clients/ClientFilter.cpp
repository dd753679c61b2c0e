/*
 * Turns the client list's filter panel into SQL condition atoms, registers them as the dataset's
 * filter, reads them back into panel values and puts them in words. plan does every parse and
 * builds every condition first, so a bad number or date throws before the filter is touched. Apply
 * then passes the atoms, the extra tables and the distinct flag to data::ApplyAtoms. Each atom
 * keeps a key, the raw value, a shown text (a name, or an operator for numbers and dates) and its
 * condition, and Restore reads them back by the same keys.
 */
#include "ClientFilter.h"

#include <algorithm>

#include <QRegularExpression>

#include "data/AgentClients.h"
#include "data/CaseFold.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "data/SqlHelpers.h"
#include "data/Translate.h"

namespace clients {

namespace {

// Atom keys written by plan and read by Restore; an atom stored under a key that is later changed
// here is no longer found.
const QString AgentKood = QStringLiteral("AgentKood");
const QString AgentPuudub = QStringLiteral("AgentPuudub");
const QString KliNimi = QStringLiteral("KliNimi");
const QString SuhteTyyp = QStringLiteral("KLISUHTETYYP");
const QString KliAadress = QStringLiteral("KliAadress");
const QString KliKlassif1Gr = QStringLiteral("KliKlassif1Gr");
const QString KliKlassif1 = QStringLiteral("KliKlassif1");
const QString KliPysi = QStringLiteral("KliPysi");
const QString KliKvaliteet = QStringLiteral("KliKvaliteet");
const QString KlientAktiivne = QStringLiteral("KlientAktiivne");
const QString LinnValdKood = QStringLiteral("LinnValdKood");
const QString TootajateArv = QStringLiteral("TootajateArv");
const QString KliKaive = QStringLiteral("KliKaive");
const QString KliTooteGr = QStringLiteral("KliTooteGr");
const QString KliToode = QStringLiteral("KliToode");
const QString KliToodeLisa = QStringLiteral("KliToodeLisa");
const QString KliLisamKuup = QStringLiteral("KliLisamKuup");

// A value of a drop-down with a fixed list; anything else (a stored condition of another version)
// counts as nothing chosen.
QString oneOf(const QString &value, std::initializer_list<const char *> allowed)
{
    // Exact, case-sensitive match: "y" against {"Y", "N"} gives an empty string.
    for (const char *a : allowed)
        if (value == QLatin1String(a))
            return value;
    return QString();
}

QString equalsOrNull(const QString &column, const QString &value)
{
    // The value goes in unquoted, so callers pass only values oneOf has checked. "NULL" gives
    // "column IS NULL"; "-1" gives "column=-1".
    return value == QLatin1String("NULL") ? column + QStringLiteral(" IS NULL") : column + QLatin1Char('=') + value;
}

using Atom = data::FilterAtom;

// Everything the filter needs, worked out before the filter is touched: a value that does not parse
// stops the build with nothing changed.
struct Plan
{
    std::vector<Atom> atoms;
    // Extra tables the conditions join in; only the agent and classifier criteria add one.
    QStringList tables;
    bool distinct = false;
};

// clients is used only for its transaction, which the agent look-up queries. Every value is
// checked here, so a throw leaves the filter as it was.
Plan plan(const ClientFilterValues &v, data::DataSet &clients)
{
    Plan p;
    auto add = [&p](const QString &key, const QString &value, const QString &shown, const QString &condition) {
        p.atoms.push_back({key, value, shown, condition});
    };

    // KeyText normalises the key: " 007" becomes "7", and text that is not a whole number becomes
    // empty, so the criterion is skipped.
    const QString agent = ClientFilter::KeyText(v.agentCode);
    if (!agent.isEmpty()) {
        const data::AgentClients own = data::AgentClients::For(clients.transaction(), agent.toLongLong());
        // The agent atom's condition and its table both come from AgentClients; the table is added
        // only when it names one.
        add(AgentKood, agent, v.agentName, own.where);
        if (!own.table.isEmpty())
            p.tables << own.table;
    } else if (v.noAgent) {
        add(AgentPuudub, QString(), QString(),
            QStringLiteral("NOT EXISTS (select 1 from KLIAGENT where KLIAGENT.KliKood=KLIENTK.KliKood)"));
    }
    if (!v.name.isEmpty())
        add(KliNimi, v.name, QString(), data::CaseFold::Containing(QStringLiteral("KLIENTK.KliNimi"), v.name));
    if (const QString r = oneOf(v.relationType, {"1", "11", "NULL"}); !r.isEmpty())
        add(SuhteTyyp, r, QString(), equalsOrNull(QStringLiteral("KLIENTK.KLISUHTETYYP"), r));
    if (!v.address.isEmpty()) {
        // Matches either address column; the parentheses keep the OR together when atoms are
        // joined with AND.
        add(KliAadress, v.address, QString(),
            QLatin1Char('(') + data::CaseFold::Containing(QStringLiteral("KLIENTK.KliAadress"), v.address) +
                QStringLiteral(" OR ") + data::CaseFold::Containing(QStringLiteral("KLIENTK.KliAadress2"), v.address) +
                QLatin1Char(')'));
    }
    if (const QString group = ClientFilter::KeyText(v.classifierGroupId); !group.isEmpty()) {
        // The join condition ties KL1KLI to the client. KL1KLI is added to the tables whichever
        // branch runs.
        const QString join = QStringLiteral("KL1KLI.KliKood = KLIENTK.KliKood and ");
        if (const QString c = ClientFilter::KeyText(v.classifierId); !c.isEmpty()) {
            // With a classifier chosen, the group atom carries no condition and is kept only so
            // that Restore and the panel get the group back; the classifier atom carries the test.
            add(KliKlassif1Gr, group, v.classifierGroupName, QString());
            add(KliKlassif1, c, v.classifierName, join + QStringLiteral("KL1KLI.Kl1ID=") + c);
        } else {
            add(KliKlassif1Gr, group, v.classifierGroupName, join + QStringLiteral("KL1KLI.Kl1GRID=") + group);
        }
        p.tables << QStringLiteral("KL1KLI");
    }
    if (const QString r = oneOf(v.regular, {"Y", "N"}); !r.isEmpty())
        add(KliPysi, r, QString(), QStringLiteral("KLIENTK.KliPysi='") + r + QLatin1Char('\''));
    if (const QString r = oneOf(v.rating, {"1", "0", "-1", "NULL"}); !r.isEmpty())
        add(KliKvaliteet, r, QString(), equalsOrNull(QStringLiteral("KLIENTK.KliKvaliteet"), r));
    // Kept also when empty, so that a reopened list knows the user chose "all".
    const QString active = oneOf(v.active, {"Y", "N"});
    add(KlientAktiivne, active, QString(),
        active.isEmpty() ? QString() : QStringLiteral("KLIENTK.KlientAktiivne='") + active + QLatin1Char('\''));
    // Matches either place column: placeId 14 gives (KLIENTK.LinnValdKood=14 OR
    // KLIENTK.LinnValdKood2=14).
    if (const QString place = ClientFilter::KeyText(v.placeId); !place.isEmpty())
        add(LinnValdKood, place, v.placeText,
            QStringLiteral("(KLIENTK.LinnValdKood=") + place + QStringLiteral(" OR KLIENTK.LinnValdKood2=") + place +
                QLatin1Char(')'));
    if (!v.employees.trimmed().isEmpty()) {
        // Here the shown slot holds the operator, which Restore reads back as the operator. A
        // blank field adds no atom, and a non-number throws DataError.
        const QString op = ClientFilter::CheckedOperator(v.employeesOperator);
        add(TootajateArv, v.employees, op,
            QStringLiteral("KLIENTK.TootajateArv") + op +
                ClientFilter::ParseNumber(v.employees, Translate(QStringLiteral("Töötajate_arv"))));
    }
    if (!v.turnover.trimmed().isEmpty()) {
        const QString op = ClientFilter::CheckedOperator(v.turnoverOperator);
        add(KliKaive, v.turnover, op,
            QStringLiteral("KLIENTK.KliKaive") + op +
                ClientFilter::ParseNumber(v.turnover, Translate(QStringLiteral("Käive"))));
    }
    if (const QString group = ClientFilter::KeyText(v.productGroupId); !group.isEmpty()) {
        const QString product = ClientFilter::KeyText(v.productId);
        const QString refinement = ClientFilter::KeyText(v.refinementId);
        // A client with several such products is one row: the list reads its clients in its own
        // order and asks only whether each has one, so the first screen comes without reading the rest.
        auto having = [](const QString &test) {
            return QStringLiteral("EXISTS (select 1 from KLITOODE where KLITOODE.KliKood = KLIENTK.KliKood and ") +
                   test + QLatin1Char(')');
        };
        // The group atom tests the group only when neither product nor refinement is chosen;
        // otherwise the narrower test goes on another atom.
        add(KliTooteGr, group, v.productGroupName,
            product.isEmpty() && refinement.isEmpty() ? having(QStringLiteral("KLITOODE.TooteGrID=") + group)
                                                      : QString());
        if (!product.isEmpty() || !refinement.isEmpty()) {
            QStringList tests;
            if (!product.isEmpty())
                tests << QStringLiteral("KLITOODE.TooteID=") + product;
            if (!refinement.isEmpty())
                tests << QStringLiteral("KLITOODE.TooteLisaID=") + refinement;
            // One EXISTS covers both tests, so a single product row must match both. Product 5 and
            // refinement 9 give TooteID=5 AND TooteLisaID=9 inside it.
            const QString condition = having(tests.join(QStringLiteral(" AND ")));
            if (!product.isEmpty())
                add(KliToode, product, v.productName, condition);
            // The combined condition is carried once: by the product atom when there is one, else
            // by the refinement atom.
            if (!refinement.isEmpty())
                add(KliToodeLisa, refinement, v.refinementName, product.isEmpty() ? condition : QString());
        }
        // With the classifiers' table joined in as well, the list with a product criterion has always
        // shown a client once, however many classifiers of the group it has.
        // (An agent is named once per client: its table joined in repeats no client.)
        p.distinct = std::any_of(p.tables.cbegin(), p.tables.cend(),
                                 [](const QString &t) { return t != QLatin1String("KLIAGENT"); });
    }
    // A date that does not parse throws the conversion's own message; an empty field adds nothing.
    if (const QDate date = data::ParseUserDate(v.dateAdded); date.isValid()) {
        // The atom keeps the date as dd.MM.yyyy and the operator as its shown text. Any operator
        // outside the fixed list becomes "=".
        const QString op = ClientFilter::CheckedOperator(v.dateOperator);
        QString condition = QStringLiteral("(KLIENTK.KLILISAMKUUP") + op + data::SqlDateLiteral(date);
        // A client whose date was never recorded was added before anything with a date.
        if (op == QLatin1String("<=") || op == QLatin1String("<"))
            condition += QStringLiteral(" OR KLIENTK.KLILISAMKUUP IS NULL");
        add(KliLisamKuup, date.toString(QStringLiteral("dd.MM.yyyy")), op, condition + QLatin1Char(')'));
    }
    return p;
}

// Translated label, then the text in quotes: labelled("Agent", name) gives the translated label
// followed by ": 'name'".
QString labelled(const char *label, const QString &text)
{
    return Translate(QString::fromUtf8(label)) + QStringLiteral(": '") + text + QLatin1Char('\'');
}

} // namespace

// Fixed list shared by the panel and CheckedOperator; an operator reaches SQL only if it is one of
// these six.
const QStringList &ClientFilter::Operators()
{
    static const QStringList ops = {QStringLiteral("<="), QStringLiteral("="), QStringLiteral(">="),
                                    QStringLiteral("<"),  QStringLiteral(">"), QStringLiteral("<>")};
    return ops;
}

QString ClientFilter::CheckedOperator(const QString &op)
{
    return Operators().contains(op) ? op : QStringLiteral("=");
}

// Whitespace is removed and a comma becomes the decimal point before the pattern check. "1 000,50"
// becomes "1000.50", "12." becomes "12" and ".5" stays ".5". "1,000.5" becomes "1.000.5" and
// throws. The message quotes the text as typed.
QString ClientFilter::ParseNumber(const QString &text, const QString &label)
{
    QString t = text;
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!number.match(t).hasMatch())
        throw data::DataError(label + QStringLiteral(": '") + text + QStringLiteral("' ") +
                              Translate(QStringLiteral("ei ole arv !")));
    // A trailing point, which the pattern allows, is dropped so the SQL gets a plain integer.
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

// Trims first and renders the parsed number, so leading zeros and a plus sign disappear. "0" and
// negative keys give non-empty text and are not treated as none.
QString ClientFilter::KeyText(const QString &key)
{
    bool ok = false;
    const qlonglong k = key.trimmed().toLongLong(&ok);
    return ok ? QString::number(k) : QString();
}

// plan may throw before FilterFor is called, so the filter stays untouched. ApplyAtoms writes the
// joined condition into result.where.
ClientFilterResult ClientFilter::Apply(data::DataSet &clients, const ClientFilterValues &values)
{
    const Plan p = plan(values, clients);
    data::TMySQLDataSetFilter &entry = data::FilterFor(clients);
    ClientFilterResult result;
    result.applied = data::ApplyAtoms(entry, p.atoms, &result.where, p.tables, p.distinct);
    // A statement the server refused has been reported; the list keeps what it showed.
    if (!result.applied)
        return result;
    // Tables and the distinct flag are read back from the entry as applied, not taken from the
    // plan.
    result.extraTables = entry.appliedTables;
    result.distinct = entry.appliedDistinct;
    return result;
}

// Keys missing from the entry leave the ClientFilterValues defaults, so a fresh entry gives active
// "Y" and operators ">=". The no-agent atom is looked for first and wins over an agent atom.
// Operators pass through CheckedOperator again, and texts such as relationText stay empty.
ClientFilterValues ClientFilter::Restore(const data::TMySQLDataSetFilter &entry)
{
    ClientFilterValues v;
    QString value, shown;
    auto find = [&](const QString &key) { return data::FindAtom(entry, key, &value, &shown); };
    if (find(AgentPuudub))
        v.noAgent = true;
    else if (find(AgentKood))
        v.agentCode = value, v.agentName = shown;
    if (find(KliNimi))
        v.name = value;
    if (find(SuhteTyyp))
        v.relationType = value;
    if (find(KliAadress))
        v.address = value;
    if (find(KliKlassif1Gr))
        v.classifierGroupId = value, v.classifierGroupName = shown;
    if (find(KliKlassif1))
        v.classifierId = value, v.classifierName = shown;
    if (find(KliPysi))
        v.regular = value;
    if (find(KliKvaliteet))
        v.rating = value;
    if (find(KlientAktiivne))
        v.active = value;
    if (find(LinnValdKood))
        v.placeId = value, v.placeText = shown;
    if (find(TootajateArv))
        v.employees = value, v.employeesOperator = CheckedOperator(shown);
    if (find(KliKaive))
        v.turnover = value, v.turnoverOperator = CheckedOperator(shown);
    if (find(KliTooteGr))
        v.productGroupId = value, v.productGroupName = shown;
    if (find(KliToode))
        v.productId = value, v.productName = shown;
    if (find(KliToodeLisa))
        v.refinementId = value, v.refinementName = shown;
    if (find(KliLisamKuup))
        v.dateAdded = value, v.dateOperator = CheckedOperator(shown);
    return v;
}

// Built from the panel values, not from the atoms, with keys tested by KeyText as in plan. Name
// and address are shown between % signs, and the parts are joined with " & ".
QString ClientFilter::Description(const ClientFilterValues &v)
{
    QStringList parts;
    if (!KeyText(v.agentCode).isEmpty())
        parts << labelled("Agent", v.agentName);
    else if (v.noAgent)
        parts << Translate(QStringLiteral("Agent määramata"));
    if (!v.name.isEmpty())
        parts << Translate(QStringLiteral("KliendiNimi")) + QStringLiteral(": '%") + v.name + QStringLiteral("%'");
    if (!v.relationText.isEmpty())
        parts << labelled("Suhe", v.relationText);
    if (!v.address.isEmpty())
        parts << Translate(QStringLiteral("Aadress")) + QStringLiteral(": '%") + v.address + QStringLiteral("%'");
    if (!KeyText(v.classifierGroupId).isEmpty()) {
        if (!KeyText(v.classifierId).isEmpty())
            parts << v.classifierGroupName + QStringLiteral("='") + v.classifierName + QLatin1Char('\'');
        else
            parts << Translate(QStringLiteral("Klassif.grupp")) + QStringLiteral("='") + v.classifierGroupName +
                         QLatin1Char('\'');
    }
    if (!v.regularText.isEmpty())
        parts << labelled("Püsiklient", v.regularText);
    if (!v.ratingText.isEmpty())
        parts << labelled("Hinnang", v.ratingText);
    if (!v.activeText.isEmpty())
        parts << labelled("Aktiivne", v.activeText);
    if (!KeyText(v.placeId).isEmpty())
        parts << labelled("Linn-vald", v.placeText);
    if (!v.employees.trimmed().isEmpty())
        parts << Translate(QStringLiteral("Töötajate_arv")) + CheckedOperator(v.employeesOperator) + QLatin1Char('\'') +
                     v.employees + QLatin1Char('\'');
    if (!v.turnover.trimmed().isEmpty())
        parts << Translate(QStringLiteral("Käive")) + CheckedOperator(v.turnoverOperator) + QLatin1Char('\'') +
                     v.turnover + QLatin1Char('\'');
    if (!KeyText(v.productGroupId).isEmpty()) {
        if (!KeyText(v.productId).isEmpty())
            parts << labelled("Toode", v.productName);
        else
            parts << labelled("Tootegrupp", v.productGroupName);
        if (!KeyText(v.refinementId).isEmpty())
            parts << labelled("Toote täpsustus", v.refinementName);
    }
    // The date is shown as typed and trimmed, not as parsed.
    if (!v.dateAdded.trimmed().isEmpty())
        parts << Translate(QStringLiteral("Klient lisatud")) + CheckedOperator(v.dateOperator) + QLatin1Char('\'') +
                     v.dateAdded.trimmed() + QLatin1Char('\'');
    return parts.join(QStringLiteral(" & "));
}

} // namespace clients
