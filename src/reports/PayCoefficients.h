#pragma once

#include <QDate>
#include <QString>

namespace data {
class DataSet;
}

namespace reports {

// Products of money and minutes, wider than any pay needs.
__extension__ typedef __int128 Wide;

// The agents' pay coefficients: the minutes an agent is expected to spend on contacts in a period
// (more, the less the agent sold in the previous turnover period), the share of them the agent's
// contacts cover, capped at one, and the base salary corrected by that share. Money is held in
// cents and every step is exact: a pay is never a cent off because of binary fractions.
class PayCoefficients
{
public:
    struct Inputs
    {
        qint64 baseCents = 0;    // base salary in effect at the period's start
        qint64 salesCents = 0;   // sales of the latest turnover period ending before the start
        qint64 planMinutes = 0;  // the work plan in effect at the start
        qint64 planMaxCents = 0; // its maximum sales
        qint64 doneUnits = 0;    // units of the agent's contacts in the period
    };
    struct Result
    {
        qint64 plannedUnits = 0;
        qint64 coefficientThousandths = 1000; // the coefficient to three decimals, halves to even
        qint64 correctedPay = 0;              // whole currency units, halves to even
    };

    static Result Compute(const Inputs &in);
    // Money read from the database's floating columns, as the cents it was typed with.
    static qint64 Cents(double value);
    // a / b rounded to the nearest integer, halves to even; b > 0.
    static qint64 RoundHalfEven(Wide a, Wide b);

    // The report's statement: one row per agent (or the chosen one) with what the figures come from.
    static QString Sql();
    // Binds the period and the choices to the statement's parameters.
    static void SetParameters(data::DataSet &result, const QDate &from, const QDate &to, int agent, bool onlyPerformed);
    // The figures of each row as calculated fields, with their captions and formats.
    static void DefineFields(data::DataSet &result);
    // The subtitle: the period, the agent, whether only performed contacts count.
    static QString Subtitle(const QDate &from, const QDate &to, const QString &agentName, bool onlyPerformed);
};

} // namespace reports
