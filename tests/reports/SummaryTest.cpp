// The contact summary and the pay coefficients, every figure against the rules worked out by hand
// from the data of the fixture.

#include <QStringList>

#include "ReportsFixture.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "reports/ContactSummary.h"
#include "reports/PayCoefficients.h"
#include "ui/TableReport.h"

using reports::ContactSummary;
using C = ContactSummary::Column;

namespace {

ContactSummary::Parameters november()
{
    // The tests change only the fields they need on top of these November 2026 parameters; every
    // other field keeps its Parameters default.
    ContactSummary::Parameters p;
    p.from = QDate(2026, 11, 1);
    p.to = QDate(2026, 11, 30);
    return p;
}

// Every row as "value|value|..." with empty for null.
QStringList rowsOf(data::DataSet &ds, const QStringList &fields)
{
    QStringList rows;
    // The loop below stops at fetchedCount, so every row is fetched first; a result with no rows
    // gives an empty list.
    ds.fetchAll();
    for (int r = 0; r < ds.fetchedCount(); ++r) {
        QStringList values;
        for (const QString &f : fields) {
            // Fields are looked up by name, so the list must name only columns the statement
            // returns; the Joined/Computed test filters its list with findField before calling
            // this.
            const QVariant v = ds.valueAt(r, ds.field(f).index());
            // Dates are printed as ISO text such as 2026-11-02, so expectations do not depend on
            // locale; a null prints as nothing, so in the expectations '||' means SQL null, not
            // zero.
            values << (v.isNull()                       ? QString()
                       : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                        : v.toString());
        }
        // The values A, null and 5 become 'A||5'.
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

// Builds the summary statement from parameters and opens it on the fixture's transaction. The
// statement and the DataSet of the last run stay as members, so a test can check the subtitle,
// groups and SQL text next to the rows.
class ContactSummaryTest : public ReportsFixture
{
protected:
    // Each call replaces both members and destroys the earlier DataSet, so a reference returned by
    // one call must not be used after the next call.
    data::DataSet &run(const ContactSummary::Parameters &p)
    {
        statement = ContactSummary::Build(p);
        result = std::make_unique<data::DataSet>(module->IBTransaction1(), QStringLiteral("qKoondAru"));
        result->setSelectSql(statement.sql);
        result->open();
        return *result;
    }
    ContactSummary::Statement statement;
    std::unique_ptr<data::DataSet> result;
};

TEST_F(ContactSummaryTest, TheDefaultLevelsCountUnitsContactsAndWholeMinutesOfEachAgentAndType)
{
    // The default levels group by agent, then contact type. Units and minutes are summed
    // separately: agent 1's two calls give 30+30 = 60 units over 60 minutes, but the visit gives
    // 60 units over 75 minutes.
    data::DataSet &r = run(november());
    // Null units (contact 14) are not counted; its missing end adds no minutes; 23:45 to 00:15 is 30.
    EXPECT_EQ(rowsOf(r, {"AGENTNIMI", "KONTAKTLIIKNIMI", "KONTAKTYHIKUID", "KONTAKTE", "TEGELIK_KESTUS"}),
              (QStringList{"Anu Aas|Kõne|60|2|60", "Anu Aas|Visiit|60|1|75", "Berit Bee|Kõne||0|",
                           "Berit Bee|Visiit|20|1|20"}));
    EXPECT_EQ(statement.subtitle, QStringLiteral("Kuupäev 01.11.2026...30.11.2026"));
    // The defaults ask for no subtotal, so there are no group columns, and the grand total is on.
    EXPECT_TRUE(statement.groups.isEmpty());
    EXPECT_TRUE(statement.grandTotal);
}

TEST_F(ContactSummaryTest, OnlyPerformedContactsAndTheSubtitleSayingSo)
{
    ContactSummary::Parameters p = november();
    p.onlyPerformed = true;
    p.agent = {1, QStringLiteral("Anu Aas")};
    // The visit counted in the default run is gone here, so the performed filter removed it; the
    // agent filter removed the second agent.
    data::DataSet &r = run(p);
    EXPECT_EQ(rowsOf(r, {"AGENTNIMI", "KONTAKTLIIKNIMI", "KONTAKTYHIKUID", "KONTAKTE", "TEGELIK_KESTUS"}),
              (QStringList{"Anu Aas|Kõne|60|2|60"}));
    // Each filter adds to the subtitle: the agent after ' & ' and the performed flag in
    // parentheses after two spaces.
    EXPECT_EQ(statement.subtitle,
              QStringLiteral("Kuupäev 01.11.2026...30.11.2026 & Agent: 'Anu Aas'  (ainult toimunud kontaktid)"));
}

TEST_F(ContactSummaryTest, ClientThenAgentKeepsTwoClientsOfOneNameApart)
{
    ContactSummary::Parameters p = november();
    p.levels[0] = C::Client;
    p.levels[1] = C::Agent;
    data::DataSet &r = run(p);
    // The two clients share a name but have codes 1 and 2, so their 90 and 30 units stay in
    // separate rows and are not merged into one row of 120. The rows run by name, then by code.
    EXPECT_EQ(
        rowsOf(r, {"KLINIMI", "KLIKOOD", "AGENTNIMI", "KONTAKTYHIKUID", "KONTAKTE", "TEGELIK_KESTUS"}),
        (QStringList{"Kolmas|3|Berit Bee|20|1|20", "Sama Nimi|1|Anu Aas|90|2|105", "Sama Nimi|2|Anu Aas|30|1|30"}));
}

TEST_F(ContactSummaryTest, AllLevelsNoneGiveOneRowOfTheWholePeriodAndAnEmptyPeriodNothing)
{
    ContactSummary::Parameters p = november();
    for (C &level : p.levels)
        level = C::None;
    data::DataSet &r = run(p);
    // With no grouping column the whole period becomes one row: 60+60+20 = 140 units, 2+1+0+1 = 4
    // counted contacts, and 60+75+20 = 155 minutes.
    EXPECT_EQ(rowsOf(r, {"KONTAKTYHIKUID", "KONTAKTE", "TEGELIK_KESTUS"}), QStringList{"140|4|155"});
    p.from = QDate(2030, 1, 1);
    p.to = QDate(2030, 1, 31);
    // An aggregate without GROUP BY still returns one row when nothing matches: the sums are null
    // and the count is 0, which gives '|0|'.
    EXPECT_EQ(rowsOf(run(p), {"KONTAKTYHIKUID", "KONTAKTE", "TEGELIK_KESTUS"}), QStringList{"|0|"});
    p.levels[0] = C::Agent;
    // Once a level groups, the same empty period gives no rows at all.
    EXPECT_TRUE(rowsOf(run(p), {"AGENTNIMI"}).isEmpty());
}

TEST_F(ContactSummaryTest, OneColumnChosenOnTwoLevelsIsUsedOnceWithTheFirstLevelsSubtotal)
{
    ContactSummary::Parameters p = november();
    p.levels[0] = C::Agent;
    p.levels[1] = C::Agent;
    // The second Agent level repeats the first and is dropped along with its subtotal flag, so
    // groups stays empty even though subtotals[1] is set.
    p.subtotals[1] = true;
    data::DataSet &r = run(p);
    // Agent 1's calls and visit merge: 60+60 = 120 units and 60+75 = 135 minutes.
    EXPECT_EQ(rowsOf(r, {"AGENTNIMI", "KONTAKTYHIKUID", "KONTAKTE", "TEGELIK_KESTUS"}),
              (QStringList{"Anu Aas|120|3|135", "Berit Bee|20|1|20"}));
    EXPECT_TRUE(statement.groups.isEmpty());
    // Counting the alias in the SQL shows the column is selected once, which matching rows alone
    // would not prove.
    EXPECT_EQ(statement.sql.count(QStringLiteral(" AS AgentNimi")), 1);
}

TEST_F(ContactSummaryTest, DetailsListEachContactInGroupOrderWithItsOwnMinutes)
{
    ContactSummary::Parameters p = november();
    p.details = true;
    // Each contact becomes its own row with a count of 1 and its own units and minutes, in group
    // order and then by date. The contact with null units still shows a count of 1 here, although
    // the summary counted it as 0.
    data::DataSet &r = run(p);
    EXPECT_EQ(rowsOf(r, {"AGENTNIMI", "KONTAKTLIIKNIMI", "KONTAKTKUUP", "KLIKOOD", "KONTAKTYHIKUID", "KONTAKTE",
                         "TEGELIK_KESTUS"}),
              (QStringList{"Anu Aas|Kõne|2026-11-02|1|30|1|30", "Anu Aas|Kõne|2026-11-03|2|30|1|30",
                           "Anu Aas|Visiit|2026-11-05|1|60|1|75", "Berit Bee|Kõne|2026-11-06|3||1|",
                           "Berit Bee|Visiit|2026-11-30|3|20|1|20"}));
    // The date as the first level is not listed twice, and orders alone.
    p.levels[0] = C::Date;
    p.levels[1] = C::None;
    data::DataSet &byDate = run(p);
    EXPECT_EQ(rowsOf(byDate, {"KONTAKTKUUP", "AGENTNIMI"}),
              (QStringList{"2026-11-02|Anu Aas", "2026-11-03|Anu Aas", "2026-11-05|Anu Aas", "2026-11-06|Berit Bee",
                           "2026-11-30|Berit Bee"}));
    // The SQL selects the date column under this alias only once.
    EXPECT_EQ(statement.sql.count(QStringLiteral(" AS KontaktKuup")), 1);
}

TEST_F(ContactSummaryTest, ASubtotalPrintsTheGrandTotalEvenWithoutLoppsummaAndTheSumsAreExact)
{
    ContactSummary::Parameters p = november();
    // The grand total is switched off here, yet the statement turns it back on because a subtotal
    // is requested.
    p.grandTotal = false;
    p.subtotals[0] = true;
    data::DataSet &r = run(p);
    EXPECT_TRUE(statement.grandTotal);
    // Each requested subtotal level adds its column's field name to groups.
    EXPECT_EQ(statement.groups, QStringList{QStringLiteral("AGENTNIMI")});
    TableReport::Options o;
    o.groups = statement.groups;
    o.sums = statement.sums;
    o.grandTotal = statement.grandTotal;
    // The report is built from the statement's groups, sums and grandTotal, so the printed totals
    // are checked and not only the SQL rows.
    TableReport report(r, o);
    report.build();
    QStringList totals;
    // Each total line is written as level:group values:sums. Level 0 is the first group and -1 is
    // the grand total, which has no group values.
    for (const TableReport::TotalLine &t : report.totals())
        totals << QStringLiteral("%1:%2:%3")
                      .arg(t.level)
                      .arg(t.groupValues.join(QLatin1Char('/')), t.sums.join(QLatin1Char('/')));
    // The sums have two decimals, and the grand total 120+20 = 140, 3+1 = 4 and 135+20 = 155
    // matches the run with every level None.
    EXPECT_EQ(totals,
              (QStringList{"0:Anu Aas:120.00/3.00/135.00", "0:Berit Bee:20.00/1.00/20.00", "-1::140.00/4.00/155.00"}))
        << totals.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ContactSummaryTest, OnlyAnEndGivesContactsUpToItAndTheSubtitleSaysSo)
{
    // Only the end date is set; the start keeps its default, and the result holds the one contact
    // up to 31 October.
    ContactSummary::Parameters p;
    p.to = QDate(2026, 10, 31);
    // With level 1 cleared, the rows group by agent alone.
    p.levels[1] = C::None;
    data::DataSet &r = run(p);
    EXPECT_EQ(rowsOf(r, {"AGENTNIMI", "KONTAKTYHIKUID", "KONTAKTE", "TEGELIK_KESTUS"}), QStringList{"Anu Aas|10|1|10"});
    // Without a start date the subtitle reads '<=' followed by the end date, with no range.
    EXPECT_EQ(statement.subtitle, QStringLiteral("Kuupäev<=31.10.2026"));
}

TEST_F(ContactSummaryTest, NamesByJoinsGiveTheSameRowsAsTheNamesTheDatabaseComputes)
{
    const QStringList fields = {"AGENTNIMI",       "KLIKOOD",     "KLINIMI",       "KONTAKTLIIKNIMI",
                                "KONTAKTISIKNIMI", "TOOTEGRNIMI", "TOOTENIMI",     "KONTAKTKUUP",
                                "KONTAKTYHIKUID",  "KONTAKTE",    "TEGELIK_KESTUS"};
    // Each call opens its own DataSet. Only the listed fields that the statement returns are read,
    // because not every combination of levels and detail returns every column in the list.
    auto rows = [&](const ContactSummary::Parameters &p, ContactSummary::Names names) {
        data::DataSet ds(module->IBTransaction1(), QStringLiteral("qKoondAru"));
        ds.setSelectSql(ContactSummary::Build(p, names).sql);
        ds.open();
        QStringList present;
        for (const QString &f : fields)
            if (ds.findField(f))
                present << f;
        return rowsOf(ds, present);
    };
    ContactSummary::Parameters p;
    p.levels[0] = C::Agent;
    p.levels[1] = C::Client;
    p.levels[2] = C::Person;
    p.levels[3] = C::Product;
    // Summary and detail runs must both agree. EXPECT_FALSE stops two empty results from passing
    // as equal.
    for (bool details : {false, true}) {
        p.details = details;
        const QStringList joined = rows(p, ContactSummary::Names::Joined);
        EXPECT_FALSE(joined.isEmpty());
        EXPECT_EQ(joined, rows(p, ContactSummary::Names::Computed)) << details;
    }
    p = november();
    // The second case groups by type and date under an agent filter, which covers the date and
    // agent filter in both naming modes.
    p.levels[0] = C::ContactType;
    p.levels[1] = C::Date;
    p.agent = {1, QStringLiteral("Anu Aas")};
    EXPECT_EQ(rows(p, ContactSummary::Names::Joined), rows(p, ContactSummary::Names::Computed));
}

TEST(ContactSummaryPeriod, ThePreviousMonthOfJanuaryIsDecemberOfTheYearBefore)
{
    // January steps back across the year to 1–31 December 2026. March 2024 gives 1–29 February
    // because 2024 is a leap year.
    EXPECT_EQ(ContactSummary::PreviousMonth(QDate(2027, 1, 15)),
              std::make_pair(QDate(2026, 12, 1), QDate(2026, 12, 31)));
    EXPECT_EQ(ContactSummary::PreviousMonth(QDate(2024, 3, 1)), std::make_pair(QDate(2024, 2, 1), QDate(2024, 2, 29)));
}

class PayCoefficientsTest : public ReportsFixture
{
protected:
    // The order is fixed: set the SQL, define the fields, set the parameters, then open. The
    // period is always December 2026, and the default agent 0 returns every agent in the test
    // below. Each row comes back as display texts joined with '|'.
    QStringList run(bool onlyPerformed, int agent = 0)
    {
        result = std::make_unique<data::DataSet>(module->IBTransaction1(), QStringLiteral("qKoondAru"));
        result->setSelectSql(reports::PayCoefficients::Sql());
        reports::PayCoefficients::DefineFields(*result);
        reports::PayCoefficients::SetParameters(*result, QDate(2026, 12, 1), QDate(2026, 12, 31), agent, onlyPerformed);
        result->open();
        QStringList rows;
        result->fetchAll();
        for (int r = 0; r < result->fetchedCount(); ++r) {
            QStringList v;
            for (const char *f : {"AGKOGUNIMI", "POHIPALK_", "MYYGIKAIVE_", "PLAANYHIKUID", "KONTAKTYHIKUID",
                                  "KONTAKTIDEARV", "PALGAKOEF", "KORRIGPALK"})
                v << result->textAt(r, result->field(QString::fromLatin1(f)).index());
            rows << v.join(QLatin1Char('|'));
        }
        return rows;
    }
    std::unique_ptr<data::DataSet> result;
};

TEST_F(PayCoefficientsTest, EachAgentsPlanUnitsCoefficientAndPayAreExact)
{
    // Pay is rounded to whole units from the exact ratio, not from the three-decimal coefficient:
    // 8000 × 0.815 would give 6520, but 8000 × 1100 / 1350 = 6518.52 gives 6519.
    EXPECT_EQ(run(false),
              (QStringList{// P = 3000 x 45000 / 100000 = 1350 (in doubles 1349); K = 1100/1350; 8000 x K = 6518.52
                           "Anu Aas|8000.00|55000.00|1350|1100|2|0.815|6519.00",
                           // No salary, no sales, no contacts: the whole plan undone.
                           "Berit Bee|0.00|0.00|3000|0|0|0.000|0.00",
                           // Sales over the maximum: no plan, the salary whole (5000.50 to even: 5000).
                           "Cärol Cee|5000.50|150000.00|0|0|0|1.000|5000.00",
                           // More units than planned: 1.000, never more.
                           "Dan Dee|7000.00|0.00|3000|3500|1|1.000|7000.00",
                           // Half the plan of 1800: 4000.5, halves to even.
                           "Eve Ess|8001.00|40000.00|1800|900|1|0.500|4000.00",
                           // 1350 x 2999 / 3000 = 1349.55.
                           "Ülle Üks|1350.00|0.00|3000|2999|1|1.000|1350.00"}));
}

TEST_F(PayCoefficientsTest, OnlyPerformedContactsAndOneAgent)
{
    // With only performed contacts, agent 1 keeps 1000 units in 1 contact: 1000/1350 = 0.7407
    // gives 0.741, and 8000 × 1000 / 1350 = 5925.93 gives 5926.
    EXPECT_EQ(run(true, 1), QStringList{"Anu Aas|8000.00|55000.00|1350|1000|1|0.741|5926.00"});
}

TEST(PayCoefficientsArithmetic, ExactWhereDoublesAreNotAndNeverDividingByZero)
{
    using reports::PayCoefficients;
    PayCoefficients::Inputs in;
    in.planMinutes = 3000;
    in.planMaxCents = 10000000;
    in.salesCents = 5500000;
    // The integer form 3000 × (10000000 − 5500000) / 10000000 gives exactly 1350.
    EXPECT_EQ(PayCoefficients::Compute(in).plannedUnits, 1350);
    // The same in doubles is one short.
    EXPECT_EQ(static_cast<qint64>((1.0 - 55000.0 / 100000.0) * 3000.0), 1349);
    in.planMinutes = 10;
    in.planMaxCents = 1000;
    in.salesCents = 200; // 10 x (1 - 0.2)
    // 10 × 800 / 1000 = 8.
    EXPECT_EQ(PayCoefficients::Compute(in).plannedUnits, 8);
    // A plan of no maximum, and negative sales against it, plan nothing and pay the salary.
    in.planMaxCents = 0;
    in.salesCents = -500;
    in.baseCents = 123456;
    const PayCoefficients::Result r = PayCoefficients::Compute(in);
    EXPECT_EQ(r.plannedUnits, 0);
    EXPECT_EQ(r.coefficientThousandths, 1000);
    // 123456 cents is 1234.56; with a coefficient of 1000 thousandths, the pay rounds to the whole
    // unit 1235.
    EXPECT_EQ(r.correctedPay, 1235);
    // Halves go to the even neighbour: 5/2 = 2.5 gives 2, 7/2 = 3.5 gives 4, and −5/2 = −2.5 gives
    // −2.
    EXPECT_EQ(PayCoefficients::RoundHalfEven(5, 2), 2);
    EXPECT_EQ(PayCoefficients::RoundHalfEven(7, 2), 4);
    EXPECT_EQ(PayCoefficients::RoundHalfEven(-5, 2), -2);
    // Cents turns the salary 5000.50 into 500050 cents; this is the value that rounds half-even to
    // 5000 in the table above.
    EXPECT_EQ(PayCoefficients::Cents(5000.50), 500050);
}
