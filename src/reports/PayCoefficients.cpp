/*
 * Computes each agent's planned units, pay coefficient and corrected pay in integer cents, and
 * supplies the statement, parameters and calculated fields that feed that computation. Sql returns
 * one row per agent with the raw figures, and SetParameters binds the five named parameters it
 * uses. DefineFields hides the raw columns and registers a calculation that, for each row, turns
 * them into Inputs, runs Compute and fills the shown columns. Compute divides only through
 * RoundHalfEven, or through one truncating division for the planned units, on 128-bit products.
 */
#include "PayCoefficients.h"

#include <cmath>

#include "data/DataSet.h"
#include "data/Field.h"
#include "data/SqlHelpers.h"
#include "data/Translate.h"

namespace reports {

// llround rounds halves away from zero, so a double close to a cent value lands on that cent; for
// example, 1234.5 becomes 123450.
qint64 PayCoefficients::Cents(double value)
{
    return std::llround(value * 100.0);
}

// Signs are split off first, so the quotient and remainder are taken of magnitudes and rounding is
// symmetric. For example, 7/2 gives 4, 5/2 gives 2 and -7/2 gives -4: a quotient rounds up when
// the remainder is over half of b, or exactly half with an odd quotient.
qint64 PayCoefficients::RoundHalfEven(Wide a, Wide b)
{
    const bool negative = (a < 0) != (b < 0);
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    Wide q = a / b;
    const Wide r = a % b;
    if (2 * r > b || (2 * r == b && q % 2 == 1))
        ++q;
    return static_cast<qint64>(negative ? -q : q);
}

PayCoefficients::Result PayCoefficients::Compute(const Inputs &in)
{
    Result r;
    // A plan without a positive maximum plans nothing; sales at or above it plan nothing either.
    if (in.planMaxCents > 0 && in.salesCents < in.planMaxCents && in.planMinutes > 0)
        r.plannedUnits = static_cast<qint64>(static_cast<Wide>(in.planMinutes) * (in.planMaxCents - in.salesCents) /
                                             in.planMaxCents);
    // With nothing planned, or the plan met, the coefficient stays at 1.000 and the pay is the
    // base salary converted from cents to whole units, rounded half to even.
    if (r.plannedUnits <= 0 || in.doneUnits >= r.plannedUnits) {
        r.coefficientThousandths = 1000;
        r.correctedPay = RoundHalfEven(in.baseCents, 100);
        return r;
    }
    // A negative unit total counts as none. Pay comes from base times done over planned in one
    // division rather than from the rounded coefficient, so it is rounded only once. For example,
    // a base of 150000 cents with 300 units done of 450 planned gives a coefficient of 667
    // thousandths and a pay of 150000 * 300 / 45000 = 1000.
    const qint64 done = std::max<qint64>(0, in.doneUnits);
    r.coefficientThousandths = RoundHalfEven(static_cast<Wide>(done) * 1000, r.plannedUnits);
    r.correctedPay = RoundHalfEven(static_cast<Wide>(in.baseCents) * done, static_cast<Wide>(r.plannedUnits) * 100);
    return r;
}

QString PayCoefficients::Sql()
{
    // Selects the contacts of the row's agent in the period and is shared by the sum and the
    // count; arg fills both %1 places with it. With :AINULTTOIMUNUD set to 0, every contact
    // counts.
    const QString contacts = QStringLiteral(
        "FROM KONTAKT k WHERE k.AGENTKOOD = a.AGENTKOOD AND k.KONTAKTKUUP BETWEEN :PERALGUS AND :PERLOPP "
        "AND (:AINULTTOIMUNUD = 0 OR k.KONTAKTTOIMUS = 'Y')");
    // Each figure is a correlated subquery taking the newest row in effect at the period's start,
    // except that the turnover period must end strictly before the start. An agent with no
    // contacts gets a null TEHTUD, which the calculation reads as 0, and COUNT counts only
    // contacts whose units are not null.
    return QStringLiteral(
               "SELECT a.AGENTKOOD, a.AGEESNIMI, a.AGPERENIMI,\n"
               " (SELECT FIRST 1 p.POHIPALK FROM AGPPALK p WHERE p.AGENTKOOD = a.AGENTKOOD AND p.PALGUSKUUP <= "
               ":PERALGUS "
               "ORDER BY p.PALGUSKUUP DESC) AS POHIPALK,\n"
               " (SELECT FIRST 1 m.MYYGIKAIVE FROM AGMYKAIV m WHERE m.AGENTKOOD = a.AGENTKOOD AND m.PERLOPP < "
               ":PERALGUS "
               "ORDER BY m.PERLOPP DESC) AS MYYGIKAIVE,\n"
               " (SELECT FIRST 1 w.MINUTID FROM MINMAXM w WHERE w.MALGUSKUUP <= :PERALGUS ORDER BY w.MALGUSKUUP DESC) "
               "AS PLAANMINUTID,\n"
               " (SELECT FIRST 1 w.MAXMYYK FROM MINMAXM w WHERE w.MALGUSKUUP <= :PERALGUS ORDER BY w.MALGUSKUUP DESC) "
               "AS MAXMYYK,\n"
               " (SELECT CAST(SUM(CAST(k.KONTAKTYHIKUID AS BIGINT)) AS BIGINT) %1) AS TEHTUD,\n"
               " (SELECT COUNT(k.KONTAKTYHIKUID) %1) AS KONTAKTE\n"
               "FROM AGENTK a\n"
               "WHERE (a.AGENTKOOD = :P_AGENTKOOD\n"
               "  OR :ARVESTAAGENTI = 0)\n"
               "ORDER BY a.AGENTKOOD")
        .arg(contacts);
}

void PayCoefficients::SetParameters(data::DataSet &result, const QDate &from, const QDate &to, int agent,
                                    bool onlyPerformed)
{
    result.setParam(QStringLiteral("PERALGUS"), from);
    result.setParam(QStringLiteral("PERLOPP"), to);
    result.setParam(QStringLiteral("AINULTTOIMUNUD"), onlyPerformed ? 1 : 0);
    result.setParam(QStringLiteral("P_AGENTKOOD"), agent);
    // An agent of 0 or less sets ARVESTAAGENTI to 0, which lets the WHERE pass every agent;
    // P_AGENTKOOD is bound even then.
    result.setParam(QStringLiteral("ARVESTAAGENTI"), agent > 0 ? 1 : 0);
}

void PayCoefficients::DefineFields(data::DataSet &result)
{
    using data::Field;
    // These statement columns stay in the row for the calculation but are not shown.
    for (const char *hidden : {"AGENTKOOD", "AGEESNIMI", "AGPERENIMI", "POHIPALK", "MYYGIKAIVE", "PLAANMINUTID",
                               "MAXMYYK", "TEHTUD", "KONTAKTE"})
        result.defineField(QString::fromLatin1(hidden)).setVisible(false);
    struct Column
    {
        const char *name;
        const char *label;
        fb::FieldKind type;
        const char *format;
        int width;
    };
    const Column columns[] = {{"AGKOGUNIMI", "Agent", fb::FieldKind::Text, "", 30},
                              {"POHIPALK_", "PõhiPalk", fb::FieldKind::Double, "########0.00", 12},
                              {"MYYGIKAIVE_", "EelmPerMüük", fb::FieldKind::Double, "########0.00", 12},
                              {"PLAANYHIKUID", "PlaanÜhikuid", fb::FieldKind::BigInt, "", 10},
                              {"KONTAKTYHIKUID", "TehtudÜhikuid", fb::FieldKind::BigInt, "", 10},
                              {"KONTAKTIDEARV", "KontaktideArv", fb::FieldKind::BigInt, "", 10},
                              {"PALGAKOEF", "PalgaKoef", fb::FieldKind::Double, "########0.000", 10},
                              {"KORRIGPALK", "KorrigPalk", fb::FieldKind::BigInt, "########0.00", 12}};
    for (const Column &c : columns) {
        Field &f = result.defineField(QString::fromLatin1(c.name), c.type, Field::Kind::Calculated);
        f.setDisplayLabel(Translate(QString::fromUtf8(c.label)));
        f.setDisplayWidth(c.width);
        if (*c.format)
            f.setDisplayFormat(QString::fromLatin1(c.format));
    }
    // Runs for each row: null inputs become 0, and money passes through Cents. The shown base and
    // sales are the rounded cents divided back, so they print the values Compute used, and
    // KORRIGPALK already holds whole units.
    result.onCalcFields.push_back([](data::DataSet &d) {
        auto number = [&d](const char *name) {
            const Field &f = d.field(QString::fromLatin1(name));
            return f.isNull() ? 0.0 : f.value().toDouble();
        };
        auto whole = [&d](const char *name) {
            const Field &f = d.field(QString::fromLatin1(name));
            return f.isNull() ? qint64(0) : f.value().toLongLong();
        };
        Inputs in;
        in.baseCents = Cents(number("POHIPALK"));
        in.salesCents = Cents(number("MYYGIKAIVE"));
        in.planMinutes = whole("PLAANMINUTID");
        in.planMaxCents = Cents(number("MAXMYYK"));
        in.doneUnits = whole("TEHTUD");
        const Result r = Compute(in);
        d.field(QStringLiteral("AGKOGUNIMI"))
            .setValue(d.field(QStringLiteral("AGEESNIMI")).asString() + QLatin1Char(' ') +
                      d.field(QStringLiteral("AGPERENIMI")).asString());
        d.field(QStringLiteral("POHIPALK_")).setValue(static_cast<double>(in.baseCents) / 100.0);
        d.field(QStringLiteral("MYYGIKAIVE_")).setValue(static_cast<double>(in.salesCents) / 100.0);
        d.field(QStringLiteral("PLAANYHIKUID")).setValue(r.plannedUnits);
        d.field(QStringLiteral("KONTAKTYHIKUID")).setValue(in.doneUnits);
        d.field(QStringLiteral("KONTAKTIDEARV")).setValue(whole("KONTAKTE"));
        d.field(QStringLiteral("PALGAKOEF")).setValue(static_cast<double>(r.coefficientThousandths) / 1000.0);
        d.field(QStringLiteral("KORRIGPALK")).setValue(r.correctedPay);
    });
}

// Puts the period first, then the agent after " & ", then the note on performed contacts.
QString PayCoefficients::Subtitle(const QDate &from, const QDate &to, const QString &agentName, bool onlyPerformed)
{
    QString s = data::PeriodText(QString(), from, to);
    if (!agentName.isEmpty()) {
        if (!s.isEmpty())
            s += QStringLiteral(" & ");
        s += Translate(QStringLiteral("Agent")) + QStringLiteral(": '") + agentName + QLatin1Char('\'');
    }
    if (onlyPerformed) {
        if (!s.isEmpty())
            s += QLatin1Char(' ');
        s += QStringLiteral(" (") + Translate(QStringLiteral("ainult toimunud kontaktid")) + QLatin1Char(')');
    }
    return s;
}

} // namespace reports
