#include "ClientProductFilter.h"

#include <algorithm>
#include <vector>

#include <QDate>
#include <QRegularExpression>

#include "clients/ClientFilter.h"
#include "data/DataError.h"
#include "data/FieldText.h"
#include "data/FilterBuilder.h"
#include "data/SqlHelpers.h"
#include "data/Translate.h"
#include "fb/Numeric.h"

namespace reports {

namespace {

const QString AgentKood = QStringLiteral("AgentKood");
const QString KliKood = QStringLiteral("KliKood");
const QString KliTooteGr = QStringLiteral("KliTooteGr");
const QString KliToode = QStringLiteral("KliToode");
const QString KliToodeLisa = QStringLiteral("KliToodeLisa");
const QString KliToodeKuup = QStringLiteral("KliToodeKuup");
const QString KliToodeKogus = QStringLiteral("KliToodeKogus");

// More decimals than this are rounded: a quantity is counted in whole pieces or a few parts of one.
constexpr int MaxQuantityDecimals = 6;

using Atom = data::FilterAtom;
using clients::ClientFilter;

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(data::FieldText::dateFormat()) : QString();
}

QString quantityLabel()
{
    return Translate(QStringLiteral("Kogus"));
}

// The period of use as it overlaps the asked one. A row's missing end means it is still in use and
// a missing start that it was in use before; a row with neither date is in use at no known time, so
// it matches no period at all.
QString periodCondition(const QDate &from, const QDate &to)
{
    const QString s = data::SqlDateLiteral(from);
    const QString e = data::SqlDateLiteral(to);
    if (from.isValid() && to.isValid())
        return QStringLiteral("((KLITOODEKUNIKUUP>=") + s +
               QStringLiteral(" AND (KLITOODEALATESKUUP IS NULL OR KLITOODEALATESKUUP<=") + e +
               QStringLiteral(")) OR (KLITOODEALATESKUUP<=") + e +
               QStringLiteral(" AND (KLITOODEKUNIKUUP IS NULL OR KLITOODEKUNIKUUP>=") + s + QStringLiteral(")))");
    if (from.isValid())
        return QStringLiteral("(KLITOODEKUNIKUUP>=") + s +
               QStringLiteral(" OR (KLITOODEALATESKUUP IS NOT NULL AND KLITOODEKUNIKUUP IS NULL))");
    return QStringLiteral("(KLITOODEALATESKUUP<=") + e +
           QStringLiteral(" OR (KLITOODEALATESKUUP IS NULL AND KLITOODEKUNIKUUP IS NOT NULL))");
}

struct Plan
{
    std::vector<Atom> atoms;
    QStringList tables;
};

// Every condition worked out before the filter is touched: a value that does not parse stops the
// build with nothing changed.
Plan plan(const ClientProductFilterValues &v)
{
    Plan p;
    if (const QString agent = ClientFilter::KeyText(v.agentCode); !agent.isEmpty()) {
        p.atoms.push_back({AgentKood, agent, v.agentName,
                           QStringLiteral("KLIAGENT.KliKood=KLITOODE.KliKood and KLIAGENT.AGENTKOOD=") + agent});
        p.tables << QStringLiteral("KLIAGENT");
    }
    if (const QString client = ClientFilter::KeyText(v.clientCode); !client.isEmpty())
        p.atoms.push_back({KliKood, client, v.clientName, QStringLiteral("KLITOODE.KliKood=") + client});
    // A product or a refinement counts only under its group, as the panel chooses them.
    if (const QString group = ClientFilter::KeyText(v.groupId); !group.isEmpty()) {
        const QString product = ClientFilter::KeyText(v.productId);
        const QString refinement = ClientFilter::KeyText(v.refinementId);
        if (product.isEmpty() && refinement.isEmpty()) {
            p.atoms.push_back({KliTooteGr, group, v.groupName, QStringLiteral("KLITOODE.TooteGrID=") + group});
        } else {
            p.atoms.push_back({KliTooteGr, group, v.groupName, QString()});
            if (!product.isEmpty())
                p.atoms.push_back({KliToode, product, v.productName, QStringLiteral("KLITOODE.TooteID=") + product});
            if (!refinement.isEmpty())
                p.atoms.push_back(
                    {KliToodeLisa, refinement, v.refinementName, QStringLiteral("KLITOODE.TooteLisaID=") + refinement});
        }
    }
    const QDate from = data::ParseUserDate(v.dateFrom);
    const QDate to = data::ParseUserDate(v.dateTo);
    if (from.isValid() || to.isValid())
        p.atoms.push_back({KliToodeKuup, dateText(from), dateText(to), periodCondition(from, to)});
    if (!v.quantity.trimmed().isEmpty()) {
        const QString op = ClientProductFilter::QuantityOperator(v.quantityOperator);
        p.atoms.push_back(
            {KliToodeKogus, v.quantity.trimmed(), op,
             QStringLiteral("KLITOODE.KliToodeKogus") + op + ClientProductFilter::QuantityNumber(v.quantity)});
    }
    return p;
}

QString labelled(const char *label, const QString &text)
{
    return Translate(QString::fromUtf8(label)) + QStringLiteral(": '") + text + QLatin1Char('\'');
}

} // namespace

const QStringList &ClientProductFilter::QuantityOperators()
{
    return ClientFilter::Operators();
}

// Typed text pasted into the statement could change the statement, and a quantity without a
// comparison would leave the condition without an operator. So the text must be a number (with the
// user's decimal comma, or a point), the statement gets the number as the program writes it, the
// comparison comes only from the fixed list, and no comparison means "=".
QString ClientProductFilter::QuantityNumber(const QString &text)
{
    QString t = text;
    t.removeIf([](QChar c) { return c.isSpace(); });
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    bool ok = number.match(t).hasMatch();
    fb::Numeric value;
    if (ok) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        const qsizetype point = t.indexOf(QLatin1Char('.'));
        const int decimals =
            point < 0 ? 0 : static_cast<int>(std::min<qsizetype>(t.size() - point - 1, MaxQuantityDecimals));
        value = fb::Numeric::fromString(t, decimals, &ok);
    }
    if (!ok)
        throw data::DataError(quantityLabel() + QStringLiteral(": '") + text + QStringLiteral("' ") +
                              Translate(QStringLiteral("ei ole arv !")));
    return value.toString();
}

QString ClientProductFilter::QuantityOperator(const QString &op)
{
    const QString o = op.trimmed();
    if (o.isEmpty())
        return QStringLiteral("=");
    if (!QuantityOperators().contains(o))
        throw data::DataError(quantityLabel() + QStringLiteral(": '") + op + QStringLiteral("' ") +
                              Translate(QStringLiteral("ei ole lubatud võrdlus !")));
    return o;
}

ClientProductFilterResult ClientProductFilter::Apply(data::DataSet &products, const ClientProductFilterValues &values)
{
    const Plan p = plan(values);
    ClientProductFilterResult result;
    result.applied = data::ApplyAtoms(data::FilterFor(products), p.atoms, &result.where, p.tables);
    return result;
}

ClientProductFilterValues ClientProductFilter::Restore(const data::TMySQLDataSetFilter &entry)
{
    ClientProductFilterValues v;
    QString value, shown;
    auto find = [&](const QString &key) { return data::FindAtom(entry, key, &value, &shown); };
    if (find(AgentKood))
        v.agentCode = value, v.agentName = shown;
    if (find(KliKood))
        v.clientCode = value, v.clientName = shown;
    if (find(KliTooteGr))
        v.groupId = value, v.groupName = shown;
    if (find(KliToode))
        v.productId = value, v.productName = shown;
    if (find(KliToodeLisa))
        v.refinementId = value, v.refinementName = shown;
    if (find(KliToodeKuup))
        v.dateFrom = value, v.dateTo = shown;
    if (find(KliToodeKogus))
        v.quantity = value, v.quantityOperator = QuantityOperators().contains(shown) ? shown : QStringLiteral("=");
    return v;
}

QString ClientProductFilter::Description(const ClientProductFilterValues &v)
{
    QStringList parts;
    if (!ClientFilter::KeyText(v.agentCode).isEmpty())
        parts << labelled("Agent", v.agentName);
    if (!ClientFilter::KeyText(v.clientCode).isEmpty())
        parts << labelled("Klient", v.clientName);
    if (!ClientFilter::KeyText(v.groupId).isEmpty()) {
        if (!ClientFilter::KeyText(v.productId).isEmpty())
            parts << labelled("Toode", v.productName);
        else
            parts << labelled("Tootegrupp", v.groupName);
        if (!ClientFilter::KeyText(v.refinementId).isEmpty())
            parts << labelled("Toote täpsustus", v.refinementName);
    }
    if (!v.quantity.trimmed().isEmpty()) {
        const QString op = v.quantityOperator.trimmed().isEmpty() ? QStringLiteral("=") : v.quantityOperator.trimmed();
        parts << quantityLabel() + op + QLatin1Char('\'') + v.quantity.trimmed() + QLatin1Char('\'');
    }
    // A range comes with a blank before it: after the colon one blank is enough.
    const QString period =
        data::PeriodText(QString(), data::FieldText::parseDate(v.dateFrom), data::FieldText::parseDate(v.dateTo));
    if (!period.isEmpty())
        parts << Translate(QStringLiteral("Kuupäev")) + QStringLiteral(": ") + period.trimmed();
    return parts.join(QStringLiteral(" & "));
}

} // namespace reports
