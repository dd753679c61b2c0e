// The planned and performed contacts lists' filters and datasets on a real database: typed dates in
// every accepted form, text that must stay text, the deadline's operators, a flag never set, the
// restored panels, the level that keeps the agent, and the rows re-read after changes elsewhere.

#include <gtest/gtest.h>

#include "ContactListsDatabase.h"
#include "RecordingMain.h"
#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "contacts/ContactFilter.h"
#include "contacts/ContactListCommands.h"
#include "contacts/PlannedContactFilter.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "data/TData1.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "ui/DateRange.h"

using contacts::ContactFilter;
using contacts::ContactFilterValues;
using contacts::ContactListCommands;
using contacts::PlannedContactFilter;
using contacts::PlannedContactFilterValues;

namespace {

// Each test builds its own data module on the shared contact-lists database. The session starts at
// level 5 with agent 7 and no default agent filter. Tests that commit changes from another
// connection undo them before they end.
class ContactListFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared first so that no filter left by an earlier test is in the registry when this one
        // starts.
        data::ClearFilterRegistry();
        session.Level = 5;
        session.AgentCode = 7;
        session.DefaultAgentFilter = false;
        // The session is filled before the module is built, since the module is given a pointer to
        // it. The database parameters are assigned before Connect is called.
        module = std::make_unique<data::TData1>(&ui, &mainWindow, &session);
        module->Database1Params() = contactListsDatabase().params();
        module->Connect();
        data::SetFilterUserInterface(&ui);
    }
    void TearDown() override
    {
        data::SetFilterUserInterface(nullptr);
        // The module is destroyed before allSeen is checked, so anything it does with the
        // interface while it is torn down is part of the check.
        module.reset();
        EXPECT_TRUE(ui.allSeen());
    }
    // Found by name on each call and dereferenced unchecked, so the name must be one the module
    // knows.
    data::DataSet &plans() { return *module->dataSet(QStringLiteral("taTanasedKliKontaktid")); }
    data::DataSet &contactRows() { return *module->taKontaktid(); }
    // The keys of the rows in the order the list shows them.
    static QList<int> keys(data::DataSet &ds, const char *field)
    {
        // Opens the set only when it is closed, so a filter already applied is read as it stands.
        // fetchAll makes fetchedCount cover every row, not only those read so far. The rows keep
        // the set's own order, which is why plan tests compare order and contact tests use
        // sortedKeys.
        if (!ds.isActive())
            ds.open();
        ds.fetchAll();
        const int column = ds.field(QString::fromLatin1(field)).index();
        QList<int> result;
        for (int row = 0; row < ds.fetchedCount(); ++row)
            result << ds.valueAt(row, column).toInt();
        return result;
    }
    // For lists whose order the tests do not check, the keys are sorted ascending: {6, 1, 2}
    // becomes {1, 2, 6}.
    static QList<int> sortedKeys(data::DataSet &ds, const char *field)
    {
        QList<int> k = keys(ds, field);
        std::sort(k.begin(), k.end());
        return k;
    }
    // The default level 5 matches the fixture's session. An Apply that returns applied false is
    // reported, yet the keys are still read so the test goes on.
    QList<int> planned(const PlannedContactFilterValues &v, int level = 5)
    {
        EXPECT_TRUE(PlannedContactFilter::Apply(plans(), v, level).applied);
        return keys(plans(), "JKONTAKTID");
    }
    QList<int> performed(const ContactFilterValues &v)
    {
        EXPECT_TRUE(ContactFilter::Apply(contactRows(), v).applied);
        return sortedKeys(contactRows(), "KONTAKTID");
    }
    // The text of a field of the plan with that key.
    QString planText(int planId, const char *field)
    {
        // locate moves the plans' current row, so a later read of the current row sees the last
        // plan asked for. A failed locate is reported, but the field is still read from whatever
        // row is current.
        data::DataSet &p = plans();
        EXPECT_TRUE(p.locate(QStringLiteral("JKONTAKTID"), planId));
        return p.field(QString::fromLatin1(field)).text();
    }
    // A change made by another workstation: its own connection, committed.
    static void elsewhere(const char *sql) { contactListsDatabase().execute({sql}); }

    ScriptedUserInterface ui;
    RecordingMain mainWindow;
    data::Session session;
    // Held by pointer so TearDown can destroy the module before checking the scripted interface.
    std::unique_ptr<data::TData1> module;
};

TEST_F(ContactListFilterTest, PlansComeInDateAndTimeOrderWithTheClientsAndPersonsValues)
{
    // Plans 4 and 2 come before 1 and 3, so the list follows date and time, not key order.
    EXPECT_EQ(keys(plans(), "JKONTAKTID"), (QList<int>{4, 2, 1, 3}));
    // The client with its legal form; the address with its place.
    EXPECT_EQ(planText(1, "KLIENDINIMI"), QStringLiteral("O'Brien Ltd AS"));
    EXPECT_EQ(planText(2, "KLIENDINIMI"), QStringLiteral("Tartu Kivi"));
    EXPECT_EQ(planText(1, "AADRESS"), QStringLiteral("Pikk 1, Tallinn"));
    EXPECT_EQ(planText(2, "AADRESS"), QStringLiteral("Tallinn"));
    EXPECT_EQ(planText(3, "AADRESS"), QStringLiteral("Lai 3"));
    // The person's numbers where the person has them, the client's otherwise.
    EXPECT_EQ(planText(1, "TELEFON"), QStringLiteral("5111 1111"));
    EXPECT_EQ(planText(1, "FAX"), QStringLiteral("600 1112"));
    EXPECT_EQ(planText(1, "EMAIL"), QStringLiteral("sean@obrien.ee"));
    EXPECT_EQ(planText(2, "TELEFON"), QStringLiteral("700 2222"));
    EXPECT_EQ(planText(2, "EMAIL"), QStringLiteral("kivi@tartu.ee"));
    EXPECT_EQ(planText(3, "TELEFON"), QStringLiteral("733 3333"));
    EXPECT_EQ(planText(4, "TELEFON"), QStringLiteral("600 1111"));
    // Names the database gives beside the codes, and times without seconds.
    EXPECT_EQ(planText(1, "KONTAKTISIKNIMI"), QStringLiteral("Sean O'Brien"));
    EXPECT_EQ(planText(2, "JKONTAKTLIIKNIMI"), QStringLiteral("Visiit"));
    EXPECT_EQ(planText(2, "REGAGENTNIMI"), QStringLiteral("Kati Karu"));
    EXPECT_EQ(planText(1, "PROJNIMI"), QStringLiteral("Kevad"));
    EXPECT_EQ(planText(3, "JKONTAKTKELL"), QStringLiteral("11:30"));
    // The plans read no look-up list of their own: the window's controls read those they show.
    for (const char *list : {"taKliendidL", "taProjektidL", "taTavaKontaktiLiigid"})
        EXPECT_FALSE(module->dataSet(QString::fromLatin1(list))->isActive()) << list;
}

TEST_F(ContactListFilterTest, EveryWayOfTypingADateGivesTheSameRows)
{
    PlannedContactFilterValues v;
    QList<QList<int>> found;
    // The four forms differ in separator and leading zeros. Each is read day first, so all mean 1
    // February 2024 and, as both bounds, select plans 2 and 1.
    for (const char *typed : {"1-2-2024", "1/2/2024", "01.02.2024", "1.2.2024"}) {
        v.dateFrom = v.dateTo = QString::fromLatin1(typed);
        found << planned(v);
    }
    for (const QList<int> &rows : found)
        EXPECT_EQ(rows, (QList<int>{2, 1}));

    ContactFilterValues c;
    c.dateFrom = QStringLiteral("2/2/2024");
    c.dateTo = QStringLiteral("2-2-2024");
    // Mixed separators in one range are accepted too: 2/2/2024 to 2-2-2024 is the single day 2
    // February, contacts 2 and 3.
    EXPECT_EQ(performed(c), (QList<int>{2, 3}));
}

TEST_F(ContactListFilterTest, EqualDatesAreOneDayAndOnlyAToDateIncludesThatDay)
{
    PlannedContactFilterValues v;
    v.dateFrom = v.dateTo = QStringLiteral("1.2.2024");
    const auto same = PlannedContactFilter::Apply(plans(), v, 5);
    // The typed 1.2.2024 reaches the WHERE text normalised to 01.02.2024, and equal bounds still
    // give a BETWEEN rather than an equality.
    EXPECT_EQ(same.where, QStringLiteral("JKontaktKuup BETWEEN '01.02.2024' AND '01.02.2024'"));
    // With equal bounds the description shows one date with '=' instead of a range.
    EXPECT_EQ(PlannedContactFilter::Description(v), QStringLiteral("Kuupäev=01.02.2024"));

    v.dateFrom.clear();
    v.dateTo = QStringLiteral("01.02.2024");
    // With only an upper bound the day itself is kept: plan 4, dated earlier, and plans 2 and 1 of
    // 1 February. Plan 3 is later.
    EXPECT_EQ(planned(v), (QList<int>{4, 2, 1}));
    EXPECT_EQ(PlannedContactFilter::Description(v), QStringLiteral("Kuupäev<=01.02.2024"));
    v.dateFrom = QStringLiteral("01.02.2024");
    v.dateTo.clear();
    // With only a lower bound plans 2, 1 and 3 remain, so plan 4 lies before 1 February.
    EXPECT_EQ(planned(v), (QList<int>{2, 1, 3}));
    v.dateTo = QStringLiteral("02.02.2024");
    EXPECT_EQ(PlannedContactFilter::Description(v), QStringLiteral("Kuupäev 01.02.2024...02.02.2024"));

    ContactFilterValues c;
    c.dateTo = QStringLiteral("02.02.2024");
    // An upper bound of 2 February keeps four of the six contacts, including 2 and 3 of that very
    // day.
    EXPECT_EQ(performed(c), (QList<int>{1, 2, 3, 6}));
}

TEST_F(ContactListFilterTest, TextThatIsNoDateIsRefusedAndChangesNothing)
{
    PlannedContactFilterValues v;
    v.agentCode = QStringLiteral("7");
    // The agent filter is applied first, so there is a WHERE text that the refused attempts must
    // leave in place.
    ASSERT_EQ(planned(v), (QList<int>{2, 1}));
    const QString applied = data::FilterFor(plans()).appliedWhere;

    const QString injected = QStringLiteral("01.01.2024' OR '1'='1");
    // There are two texts: a day that does not exist, and a date followed by a quote and an OR
    // clause. Each is tried in the three date fields in turn, and all six attempts must throw a
    // DataError that quotes the text as typed.
    for (const QString &typed : {QStringLiteral("32.01.2024"), injected}) {
        for (int field = 0; field < 3; ++field) {
            PlannedContactFilterValues bad;
            (field == 0 ? bad.dateFrom : field == 1 ? bad.dateTo : bad.deadline) = typed;
            try {
                PlannedContactFilter::Apply(plans(), bad, 5);
                // Reached only when Apply returns instead of throwing.
                ADD_FAILURE() << "accepted " << qPrintable(typed);
            } catch (const data::DataError &e) {
                EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid date").arg(typed));
            }
        }
    }
    // The agent's plans are still what the list shows.
    EXPECT_EQ(data::FilterFor(plans()).appliedWhere, applied);
    EXPECT_EQ(keys(plans(), "JKONTAKTID"), (QList<int>{2, 1}));

    ContactFilterValues c;
    c.dateTo = injected;
    // The performed list refuses the same text by throwing. Afterwards it still shows all six
    // contacts, since no filter was applied to it in this test.
    EXPECT_THROW(ContactFilter::Apply(contactRows(), c), data::DataError);
    EXPECT_EQ(sortedKeys(contactRows(), "KONTAKTID"), (QList<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ContactListFilterTest, DeadlineOperatorsAndPlansWithoutADeadline)
{
    PlannedContactFilterValues v;
    v.deadline = QStringLiteral("05.02.2024");
    // From the results below: plan 1 is due on 5 February, plan 4 earlier and plan 3 later, and
    // plan 2 has no deadline. A missing deadline passes '>=' and '>' but not '<=', '<>' or the
    // same-day test.
    v.deadlineOperator = QStringLiteral(">=");
    // A plan without a deadline is never overdue.
    EXPECT_EQ(planned(v), (QList<int>{2, 1, 3}));
    // The date is normalised and quoted. The NULL case is joined with OR inside parentheses, so it
    // stays one condition when other criteria are added with AND.
    EXPECT_EQ(PlannedContactFilter::Apply(plans(), v, 5).where,
              QStringLiteral("(JKontTahtaeg>='05.02.2024' OR JKontTahtaeg IS NULL)"));
    v.deadlineOperator = QStringLiteral(">");
    EXPECT_EQ(planned(v), (QList<int>{2, 3}));
    v.deadlineOperator = QStringLiteral("<=");
    EXPECT_EQ(planned(v), (QList<int>{4, 1}));
    // The description quotes the deadline, unlike the dates of the date range.
    EXPECT_EQ(PlannedContactFilter::Description(v), QStringLiteral("Tähtaeg<='05.02.2024'"));
    v.deadlineOperator = QStringLiteral("<>");
    EXPECT_EQ(planned(v), (QList<int>{4, 3}));
    // No operator: the same day.
    v.deadlineOperator.clear();
    EXPECT_EQ(planned(v), (QList<int>{1}));
    EXPECT_EQ(PlannedContactFilter::Description(v), QStringLiteral("Tähtaeg='05.02.2024'"));

    // Anything else is refused before the filter changes.
    for (const char *op : {"=>", "LIKE", "= 1 OR 1", "<= '01.01.2000') OR (1=1"}) {
        // Each refused operator, from '=>' to one carrying a closing parenthesis and OR, must
        // produce the message that names it.
        v.deadlineOperator = QString::fromLatin1(op);
        try {
            PlannedContactFilter::Apply(plans(), v, 5);
            ADD_FAILURE() << "accepted " << op;
        } catch (const data::DataError &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Tähtaeg: '%1' ei ole lubatud võrdlus !").arg(QString::fromLatin1(op)));
        }
    }
    // The list still holds plan 1 from the last accepted same-day filter, so no refused operator
    // reached the query.
    EXPECT_EQ(keys(plans(), "JKONTAKTID"), (QList<int>{1}));
    // Without a date the operator does not matter.
    v.deadline.clear();
    // v.deadlineOperator still holds the last refused text here, yet with no deadline it is
    // ignored and all four plans return.
    EXPECT_EQ(planned(v), (QList<int>{4, 2, 1, 3}));
}

TEST_F(ContactListFilterTest, PlannedCriteriaAloneWithNamesOnlyInTheDescription)
{
    PlannedContactFilterValues v;
    v.clientCode = QStringLiteral("1");
    v.clientName = QStringLiteral("O'Brien Ltd");
    EXPECT_EQ(planned(v), (QList<int>{4, 1}));
    // Only the code enters the WHERE text, qualified with the table name. The client name appears
    // only in the description.
    EXPECT_EQ(PlannedContactFilter::Apply(plans(), v, 5).where, QStringLiteral("KLIJKONT.KliKood=1"));
    EXPECT_EQ(PlannedContactFilter::Description(v), QStringLiteral("Klient: 'O'Brien Ltd'"));

    v = {};
    v.agentCode = QStringLiteral("3");
    v.agentName = QStringLiteral("Kati Karu");
    // Plans 4 and 3 are agent 3's. Adding type 1 and agreement '?' narrows them to plan 3.
    EXPECT_EQ(planned(v), (QList<int>{4, 3}));
    v.typeCode = QStringLiteral("1");
    v.typeName = QStringLiteral("Telefonikõne");
    v.agreement = QStringLiteral("?");
    v.agreementText = QStringLiteral("?");
    EXPECT_EQ(planned(v), (QList<int>{3}));
    // Parts are joined with ' & ' in the order agent, contact type, agreement, and show names
    // rather than codes.
    EXPECT_EQ(PlannedContactFilter::Description(v),
              QStringLiteral("Agent: 'Kati Karu' & Kontaktiliik: 'Telefonikõne' & Kokkulepe: ?"));

    v = {};
    v.agreement = QStringLiteral("+");
    EXPECT_EQ(planned(v), (QList<int>{4, 1}));
    // A key that is no number and an agreement not in the list are no condition.
    v.agreement = QStringLiteral("' OR '1'='1");
    v.clientCode = QStringLiteral("1 OR 1=1");
    // Both values are dropped rather than refused, so nothing is thrown and all four plans show.
    EXPECT_EQ(planned(v), (QList<int>{4, 2, 1, 3}));
}

TEST_F(ContactListFilterTest, TheRestoredPlannedPanelIsThePanelThatWasApplied)
{
    PlannedContactFilterValues v;
    v.agentCode = QStringLiteral("7");
    v.agentName = QStringLiteral("Jaan Juurikas");
    v.clientCode = QStringLiteral("2");
    v.clientName = QStringLiteral("Tartu Kivi");
    v.typeCode = QStringLiteral("2");
    v.typeName = QStringLiteral("Visiit");
    v.agreement = QStringLiteral("-");
    v.dateFrom = QStringLiteral("1-2-2024");
    v.dateTo = QStringLiteral("3/2/2024");
    v.deadlineOperator = QStringLiteral(">");
    v.deadline = QStringLiteral("4.2.2024");
    // Every panel field is set, with dates typed in three different forms, and only plan 2 matches
    // them all.
    EXPECT_EQ(planned(v), (QList<int>{2}));
    // Restore reads the values back from the filter kept for the plans list, not from v.
    const PlannedContactFilterValues r = PlannedContactFilter::Restore(data::FilterFor(plans()));
    EXPECT_EQ(r.agentCode, v.agentCode);
    EXPECT_EQ(r.agentName, v.agentName);
    EXPECT_EQ(r.clientCode, v.clientCode);
    EXPECT_EQ(r.clientName, v.clientName);
    EXPECT_EQ(r.typeCode, v.typeCode);
    EXPECT_EQ(r.typeName, v.typeName);
    EXPECT_EQ(r.agreement, v.agreement);
    // Codes and names return as typed, but dates come back as dd.mm.yyyy: 1-2-2024 becomes
    // 01.02.2024 and 4.2.2024 becomes 04.02.2024.
    EXPECT_EQ(r.dateFrom, QStringLiteral("01.02.2024"));
    EXPECT_EQ(r.dateTo, QStringLiteral("03.02.2024"));
    EXPECT_EQ(r.deadlineOperator, QStringLiteral(">"));
    EXPECT_EQ(r.deadline, QStringLiteral("04.02.2024"));
    // Applied again from what was restored, the list is the same.
    EXPECT_EQ(planned(r), (QList<int>{2}));
}

TEST_F(ContactListFilterTest, BelowLevelTwoTheSessionsAgentStays)
{
    session.Level = 1;
    session.DefaultAgentFilter = true;
    // With level 1 and the default agent filter on, SetSessionFilters leaves the plans list
    // filtered to the session's agent 7, which Restore then reports.
    module->SetSessionFilters();
    EXPECT_FALSE(PlannedContactFilter::AgentChoiceAllowed(1));
    EXPECT_TRUE(PlannedContactFilter::AgentChoiceAllowed(2));

    PlannedContactFilterValues v = PlannedContactFilter::Restore(data::FilterFor(plans()));
    ASSERT_EQ(v.agentCode, QStringLiteral("7"));
    v.agentCode = QStringLiteral("3");
    // At level 1 the typed agent 3 is overridden, and agent 7's plans 2 and 1 show.
    EXPECT_EQ(planned(v, 1), (QList<int>{2, 1}));
    v.agentCode.clear();
    v.agreement = QStringLiteral("+");
    // Clearing the agent at level 1 keeps agent 7 too. Of the '+' plans, 4 and 1, only plan 1 is
    // agent 7's.
    EXPECT_EQ(planned(v, 1), (QList<int>{1}));
    // At level two the agent may be changed and cleared.
    v.agentCode = QStringLiteral("3");
    // The '+' agreement is still set, so agent 3 at level 2 yields plan 4 alone.
    EXPECT_EQ(planned(v, 2), (QList<int>{4}));
    v.agentCode.clear();
    EXPECT_EQ(planned(v, 2), (QList<int>{4, 1}));
}

TEST_F(ContactListFilterTest, PerformedCriteriaAloneAndAFlagNeverSetCountsAsNotPerformed)
{
    ContactFilterValues v;
    EXPECT_EQ(performed(v), (QList<int>{1, 2, 3, 4, 5, 6}));
    v.performed = QStringLiteral("N");
    // The WHERE text adds IS NULL to 'N', so a flag never set counts as not performed. The 'N'
    // rows 2 and 3 and the 'Y' rows 1, 4, 5 and 6 together cover all six.
    EXPECT_EQ(performed(v), (QList<int>{2, 3}));
    EXPECT_EQ(ContactFilter::Apply(contactRows(), v).where,
              QStringLiteral("(KontaktToimus='N' OR KontaktToimus IS NULL)"));
    v.performed = QStringLiteral("Y");
    EXPECT_EQ(performed(v), (QList<int>{1, 4, 5, 6}));

    // Starts from empty values each call, so each line tests one criterion alone instead of adding
    // to the ones before.
    auto one = [this](auto set) {
        ContactFilterValues c;
        set(c);
        return performed(c);
    };
    EXPECT_EQ(one([](ContactFilterValues &c) { c.agentCode = "7"; }), (QList<int>{1, 2, 6}));
    EXPECT_EQ(one([](ContactFilterValues &c) { c.clientCode = "1"; }), (QList<int>{1, 3}));
    EXPECT_EQ(one([](ContactFilterValues &c) { c.personCode = "1"; }), (QList<int>{1}));
    EXPECT_EQ(one([](ContactFilterValues &c) { c.typeCode = "3"; }), (QList<int>{4, 5}));
    EXPECT_EQ(one([](ContactFilterValues &c) { c.projectId = "1"; }), (QList<int>{1}));
    EXPECT_EQ(one([](ContactFilterValues &c) { c.regAgentCode = "3"; }), (QList<int>{2, 3, 4, 5}));
    // A client code that is no number is dropped, as on the plans list, and all six contacts show.
    EXPECT_EQ(one([](ContactFilterValues &c) { c.clientCode = "1 OR 1=1"; }), (QList<int>{1, 2, 3, 4, 5, 6}));

    // All criteria together, restored as they were applied.
    v = {};
    v.agentCode = "7";
    v.agentName = "Jaan Juurikas";
    v.clientCode = "2";
    v.clientName = "Tartu Kivi";
    v.personCode = "2";
    v.personName = "Mari Maasikas";
    v.typeCode = "2";
    v.typeName = "Visiit";
    v.regAgentCode = "3";
    v.regAgentName = "Kati Karu";
    v.performed = "N";
    v.dateFrom = "1.2.2024";
    v.dateTo = "2/2/2024";
    // All criteria at once match only contact 2.
    EXPECT_EQ(performed(v), (QList<int>{2}));
    const ContactFilterValues r = ContactFilter::Restore(data::FilterFor(contactRows()));
    EXPECT_EQ(r.agentCode, v.agentCode);
    EXPECT_EQ(r.agentName, v.agentName);
    EXPECT_EQ(r.clientCode, v.clientCode);
    EXPECT_EQ(r.personCode, v.personCode);
    EXPECT_EQ(r.personName, v.personName);
    EXPECT_EQ(r.typeCode, v.typeCode);
    EXPECT_EQ(r.regAgentCode, v.regAgentCode);
    EXPECT_EQ(r.regAgentName, v.regAgentName);
    // The project was never set, so Restore leaves it empty.
    EXPECT_TRUE(r.projectId.isEmpty());
    EXPECT_EQ(r.performed, v.performed);
    EXPECT_EQ(r.dateFrom, QStringLiteral("01.02.2024"));
    EXPECT_EQ(r.dateTo, QStringLiteral("02.02.2024"));
}

TEST_F(ContactListFilterTest, ThePastPeriodsOfTheDateMenu)
{
    // 7 January 2026 is a Wednesday. Tag -1 gives yesterday, and -7 the previous Monday-to-Sunday
    // week (29 December to 4 January, across the year end). Tag -31 gives the previous calendar
    // month and -356 the previous calendar year, each as an inclusive pair.
    const QDate wednesday(2026, 1, 7);
    EXPECT_EQ(DateRangeForTag(-1, wednesday), std::make_pair(QDate(2026, 1, 6), QDate(2026, 1, 6)));
    EXPECT_EQ(DateRangeForTag(-7, wednesday), std::make_pair(QDate(2025, 12, 29), QDate(2026, 1, 4)));
    EXPECT_EQ(DateRangeForTag(-31, wednesday), std::make_pair(QDate(2025, 12, 1), QDate(2025, 12, 31)));
    EXPECT_EQ(DateRangeForTag(-356, wednesday), std::make_pair(QDate(2025, 1, 1), QDate(2025, 12, 31)));
    // On a Monday last week ends yesterday; on the first of March last month is February.
    EXPECT_EQ(DateRangeForTag(-7, QDate(2024, 3, 4)), std::make_pair(QDate(2024, 2, 26), QDate(2024, 3, 3)));
    // A leap year: February 2024 ends on the 29th.
    EXPECT_EQ(DateRangeForTag(-31, QDate(2024, 3, 1)), std::make_pair(QDate(2024, 2, 1), QDate(2024, 2, 29)));
    // On 1 January, yesterday falls in the previous year.
    EXPECT_EQ(DateRangeForTag(-1, QDate(2024, 1, 1)), std::make_pair(QDate(2023, 12, 31), QDate(2023, 12, 31)));
}

TEST_F(ContactListFilterTest, ASavedPlanIsReadAgainInPlace)
{
    data::DataSet &p = plans();
    ASSERT_EQ(keys(p, "JKONTAKTID"), (QList<int>{4, 2, 1, 3}));
    // With the order 4, 2, 1, 3, row 2 counted from zero holds plan 1.
    p.moveTo(2);
    ASSERT_EQ(p.field(QStringLiteral("JKONTAKTID")).asInt(), 1);
    // Kept to show that re-reading one plan neither reopens nor refetches the list.
    const int opened = p.fetchedCount();
    // Plans 1 and 2 and plan 1's person are changed on another connection and committed, so only a
    // fresh read can see the change.
    elsewhere("update KLIJKONT set JKONTAKTTEEMA = 'Uus teema' where JKONTAKTID in (1, 2)");
    elsewhere("update KLIKISIK set KONTAKTISIKFAX = '5222 2222' where KLIKISIKKOOD = 1");
    // Only plan 1's key is passed, and the current row stays at 2.
    module->PlanSaved(1);
    EXPECT_EQ(p.currentRow(), 2);
    EXPECT_EQ(p.field(QStringLiteral("JKONTAKTTEEMA")).asString(), QStringLiteral("Uus teema"));
    // The person's number comes with the plan: the joined columns are read again too.
    EXPECT_EQ(p.field(QStringLiteral("FAX")).asString(), QStringLiteral("5222 2222"));
    // Only that row: the plan beside it still shows what the list read.
    EXPECT_EQ(p.valueAt(1, p.field(QStringLiteral("JKONTAKTTEEMA")).index()).toString(), QStringLiteral("Visiit"));
    EXPECT_EQ(p.fetchedCount(), opened);

    // The committed values are put back for the other tests on the same database. The ASSERTs
    // above all run before any change, so a failure there leaves nothing to undo.
    elsewhere("update KLIJKONT set JKONTAKTTEEMA = 'Visiit' where JKONTAKTID = 2");
    elsewhere("update KLIJKONT set JKONTAKTTEEMA = 'Pakkumine' where JKONTAKTID = 1");
    elsewhere("update KLIKISIK set KONTAKTISIKFAX = null where KLIKISIKKOOD = 1");
}

TEST_F(ContactListFilterTest, ListsReadAgainAfterChangesKeepTheirFilterAndRow)
{
    PlannedContactFilterValues v;
    v.agentCode = QStringLiteral("7");
    ASSERT_EQ(planned(v), (QList<int>{2, 1}));
    // Row 1 holds plan 1 at this point.
    plans().moveTo(1);
    ContactFilterValues c;
    c.agentCode = QStringLiteral("7");
    ASSERT_EQ(performed(c), (QList<int>{1, 2, 6}));
    contactRows().moveTo(1);
    // Kept to check the contact list's row after the re-read.
    const qint64 contactStood = contactRows().field(QStringLiteral("KONTAKTID")).asInt();

    // The 50 rows belong to agent 7 and the 51 rows to agent 3, all dated 15 January 2024. Plan 50
    // therefore sorts ahead of plans 2 and 1.
    elsewhere("insert into KLIJKONT (JKONTAKTID, KLIKOOD, AGENTKOOD, JKONTAKTKUUP, JKONTAKTLIIK) "
              "values (50, 1, 7, '15.01.2024', 1)");
    elsewhere("insert into KLIJKONT (JKONTAKTID, KLIKOOD, AGENTKOOD, JKONTAKTKUUP, JKONTAKTLIIK) "
              "values (51, 1, 3, '15.01.2024', 1)");
    elsewhere("insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK) "
              "values (50, 7, 1, '15.01.2024', 1)");
    elsewhere("insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK) "
              "values (51, 3, 1, '15.01.2024', 1)");
    // Both lists are read again with their agent filter kept, so the agent 3 rows numbered 51 stay
    // out.
    module->PlansChanged();
    module->ContactsChanged();
    // The row position is kept rather than the key: row 1 held plan 1 before and holds plan 2 now
    // that plan 50 sorts in front.
    EXPECT_EQ(plans().field(QStringLiteral("JKONTAKTID")).asInt(), 2);
    EXPECT_EQ(contactRows().field(QStringLiteral("KONTAKTID")).asInt(), contactStood);
    EXPECT_EQ(keys(plans(), "JKONTAKTID"), (QList<int>{50, 2, 1}));
    EXPECT_EQ(sortedKeys(contactRows(), "KONTAKTID"), (QList<int>{1, 2, 6, 50}));

    // These ASSERTs come before the inserts, so this cleanup runs whenever rows were added.
    elsewhere("delete from KLIJKONT where JKONTAKTID in (50, 51)");
    elsewhere("delete from KONTAKT where KONTAKTID in (50, 51)");
}

TEST_F(ContactListFilterTest, CommandsHandTheRowToTheMainWindow)
{
    data::DataSet &p = plans();
    // Opened here because locate is called before any keys call would open the set.
    p.open();
    ASSERT_TRUE(p.locate(QStringLiteral("JKONTAKTID"), 1));
    ContactListCommands::OpenPlan(*module, p);
    ContactListCommands::RegisterContact(*module, p);
    ContactListCommands::ShowClient(*module, p);
    // Each command on plan 1 records once. The card pair's first value matches the row's client
    // code, 1.
    EXPECT_EQ(mainWindow.openedNextContacts, QList<int>{1});
    EXPECT_EQ(mainWindow.registeredContacts, QList<int>{1});
    EXPECT_EQ(mainWindow.openedCards, (QList<QPair<int, int>>{{1, 0}}));

    data::DataSet &c = contactRows();
    c.open();
    // The offer and its line both open the offer.
    for (int id : {4, 5}) {
        ASSERT_TRUE(c.locate(QStringLiteral("KONTAKTID"), id));
        ContactListCommands::OpenContact(*module, c, &ui);
    }
    // Contacts 4 and 5 both record mass offer 4.
    EXPECT_EQ(mainWindow.openedMassOffers, (QList<int>{4, 4}));
    // The offer's own row has no client to show.
    ASSERT_TRUE(c.locate(QStringLiteral("KONTAKTID"), 4));
    ContactListCommands::ShowClient(*module, c);
    ASSERT_TRUE(c.locate(QStringLiteral("KONTAKTID"), 2));
    ContactListCommands::OpenContact(*module, c, &ui);
    ContactListCommands::ShowClient(*module, c);
    EXPECT_EQ(mainWindow.openedContacts, QList<int>{2});
    EXPECT_EQ(mainWindow.openedMassOffers, (QList<int>{4, 4}));
    // A plain contact goes to openedContacts and adds no mass offer. Its client card {2, 0}
    // follows plan 1's.
    EXPECT_EQ(mainWindow.openedCards, (QList<QPair<int, int>>{{1, 0}, {2, 0}}));

    // An empty list opens nothing.
    ContactFilterValues none;
    none.clientCode = QStringLiteral("999");
    ASSERT_TRUE(performed(none).isEmpty());
    // No contact has client 999, so the list is empty here and nothing more is recorded.
    ContactListCommands::OpenContact(*module, c, &ui);
    EXPECT_EQ(mainWindow.openedContacts, QList<int>{2});
}

} // namespace
