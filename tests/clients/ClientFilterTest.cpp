// The client list's and the contact persons summary's filters on a real database: every criterion
// alone, typed text that must stay text, the restored panel and the words of the print subtitle.

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <QApplication>

#include "RecordingMain.h"
#include "ScriptedUserInterface.h"
#include "ClientsDatabase.h"
#include "TempDatabase.h"
#include "data/AgentClients.h"
#include "WindowDriver.h"
#include "clients/ClientFilter.h"
#include "clients/ContactPersonFilter.h"
#include "data/CaseFold.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"

namespace {

// Each test gets a fresh module connected to the clients database, with its own scripted interface
// and recording main window. TearDown expects the scripted interface to report every step as seen.
class ClientFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data::ClearFilterRegistry();
        session.Level = 5;
        session.AgentCode = 7;
        // The session's default agent filter stays off, so the lists open unfiltered. Agent code 7
        // matters only where a test asks for it.
        session.DefaultAgentFilter = false;
        module = std::make_unique<data::TData1>(&ui, &mainWindow, &session);
        module->Database1Params() = clientsDatabase().params();
        module->Connect();
        // The filter layer gets the scripted interface after Connect. TearDown takes it away
        // before the module is destroyed, in reverse order.
        data::SetFilterUserInterface(&ui);
    }
    void TearDown() override
    {
        data::SetFilterUserInterface(nullptr);
        module.reset();
        EXPECT_TRUE(ui.allSeen());
    }
    // Returns the chosen column as sorted integers, so comparisons ignore the list's order but
    // keep repeats: a client listed twice shows its code twice, as in {1, 5, 5}. A closed data set
    // is opened first.
    static QList<int> codes(data::DataSet &ds, const char *field = "KLIKOOD")
    {
        if (!ds.isActive())
            ds.open();
        ds.fetchAll();
        const int column = ds.field(QString::fromLatin1(field)).index();
        QList<int> result;
        for (int row = 0; row < ds.fetchedCount(); ++row)
            result << ds.valueAt(row, column).toInt();
        std::sort(result.begin(), result.end());
        return result;
    }

    ScriptedUserInterface ui;
    RecordingMain mainWindow;
    data::Session session;
    std::unique_ptr<data::TData1> module;
};

// The contact persons summary is filtered by hand through its filter entry: an agent condition
// plus KLIAGENT as an extra table, committed the way a panel would commit it.
TEST_F(ClientFilterTest, SummaryListsEveryPersonWithOnlyTheViewsColumns)
{
    data::DataSet &summary = *module->dataSet(QStringLiteral("taKliKontaktIsikudKoond"));
    summary.open();
    // The column count is taken before filtering, to show that the joined table adds no columns.
    const int columns = summary.fieldCount();
    // A person without a client is a contact person too.
    EXPECT_EQ(codes(summary, "KLIKISIKKOOD"), (QList<int>{1, 2, 3, 4, 5}));

    data::TMySQLDataSetFilter &filter = data::FilterFor(summary);
    data::BeginFilter(filter);
    // SetAtom takes the criterion's name, its value, its operator (empty here) and the SQL
    // condition. The condition ties KLIAGENT to the view by KliKood.
    data::SetAtom(filter, QStringLiteral("AgentKood"), QStringLiteral("7"), QString(),
                  QStringLiteral("KLIAGENT.KliKood=KLIKISIK_KOOND_VIEW.KliKood and KLIAGENT.AGENTKOOD=7"));
    data::AddTable(filter, QStringLiteral("KLIAGENT"));
    ASSERT_TRUE(data::CommitFilter(filter));
    // The agent's table joins in without adding columns to the grid.
    EXPECT_EQ(summary.fieldCount(), columns);
    // Person 3, who has no client, drops out, because the join needs a KLIAGENT row.
    EXPECT_EQ(codes(summary, "KLIKISIKKOOD"), (QList<int>{1, 5}));
}

using clients::ClientFilter;
using clients::ClientFilterValues;

// Every clause alone, on all clients (active or not) unless the clause is the activity itself.
TEST_F(ClientFilterTest, EachCriterionAloneFindsItsClients)
{
    data::DataSet &list = *module->taKliendid();
    list.open();
    // A name for failure messages, a setter applied to fresh values, and the sorted codes
    // expected, repeats included.
    struct Case
    {
        const char *what;
        std::function<void(ClientFilterValues &)> set;
        QList<int> expected;
    };
    // Agent 3 with noAgent still gives agent 3's clients. A relation type not on the list, or a
    // classifier or product without its group, leaves all five clients. Quoted text matches as
    // text, so "x' OR '1'='1" finds client 2 only. "<" and ">=" on one date split all five clients
    // between them, so clients without a date fall to "<". Dates with dots, dashes, slashes,
    // commas or colons all read as day, month, year.
    const std::vector<Case> cases = {
        {"nothing", [](ClientFilterValues &) {}, {1, 2, 3, 4, 5}},
        {"agent", [](ClientFilterValues &v) { v.agentCode = "7"; }, {1, 5}},
        {"agent wins over no agent", [](ClientFilterValues &v) { v.agentCode = "3", v.noAgent = true; }, {2, 5}},
        {"no agent", [](ClientFilterValues &v) { v.noAgent = true; }, {3, 4}},
        {"name with apostrophe", [](ClientFilterValues &v) { v.name = "O'Brien"; }, {1}},
        {"name that tries to change the statement", [](ClientFilterValues &v) { v.name = "x' OR '1'='1"; }, {2}},
        {"relation partner", [](ClientFilterValues &v) { v.relationType = "11"; }, {2}},
        {"relation client", [](ClientFilterValues &v) { v.relationType = "1"; }, {1, 3, 4, 5}},
        {"relation not on the list", [](ClientFilterValues &v) { v.relationType = "1 OR 1=1"; }, {1, 2, 3, 4, 5}},
        {"address, also the second one", [](ClientFilterValues &v) { v.address = "O'Brien"; }, {3}},
        {"address that tries to change the statement", [](ClientFilterValues &v) { v.address = "x' OR '1'='1"; }, {2}},
        {"classifier group alone lists a client once per classifier",
         [](ClientFilterValues &v) { v.classifierGroupId = "1"; },
         {1, 5, 5}},
        {"classifier", [](ClientFilterValues &v) { v.classifierGroupId = "1", v.classifierId = "2"; }, {5}},
        {"classifier without its group", [](ClientFilterValues &v) { v.classifierId = "2"; }, {1, 2, 3, 4, 5}},
        {"regular client", [](ClientFilterValues &v) { v.regular = "Y"; }, {1}},
        {"not a regular client", [](ClientFilterValues &v) { v.regular = "N"; }, {2, 3, 4, 5}},
        {"rating missing", [](ClientFilterValues &v) { v.rating = "NULL"; }, {2, 5}},
        {"rating good", [](ClientFilterValues &v) { v.rating = "1"; }, {1}},
        {"rating average", [](ClientFilterValues &v) { v.rating = "0"; }, {4}},
        {"rating bad", [](ClientFilterValues &v) { v.rating = "-1"; }, {3}},
        {"active", [](ClientFilterValues &v) { v.active = "Y"; }, {1, 2, 3, 5}},
        {"inactive", [](ClientFilterValues &v) { v.active = "N"; }, {4}},
        {"place, also the second one", [](ClientFilterValues &v) { v.placeId = "1"; }, {1, 2}},
        {"employees at least a decimal number with a thousands blank",
         [](ClientFilterValues &v) { v.employeesOperator = ">=", v.employees = "1 000,50"; },
         {2}},
        {"employees below", [](ClientFilterValues &v) { v.employeesOperator = "<", v.employees = "1 000,50"; }, {1, 5}},
        {"employees not equal", [](ClientFilterValues &v) { v.employeesOperator = "<>", v.employees = "10"; }, {2, 5}},
        {"turnover above", [](ClientFilterValues &v) { v.turnoverOperator = ">", v.turnover = "1000"; }, {1, 5}},
        {"turnover equal", [](ClientFilterValues &v) { v.turnoverOperator = "=", v.turnover = "1000.0"; }, {2}},
        {"turnover at most", [](ClientFilterValues &v) { v.turnoverOperator = "<=", v.turnover = "1001"; }, {2, 5}},
        {"product group lists a client once", [](ClientFilterValues &v) { v.productGroupId = "1"; }, {5}},
        {"product", [](ClientFilterValues &v) { v.productGroupId = "2", v.productId = "3"; }, {3}},
        {"refinement", [](ClientFilterValues &v) { v.productGroupId = "1", v.refinementId = "1"; }, {5}},
        {"product and refinement",
         [](ClientFilterValues &v) { v.productGroupId = "1", v.productId = "2", v.refinementId = "1"; },
         {}},
        {"product without its group", [](ClientFilterValues &v) { v.productId = "3"; }, {1, 2, 3, 4, 5}},
        {"added before includes clients without a date",
         [](ClientFilterValues &v) { v.dateOperator = "<", v.dateAdded = "05.03.2004"; },
         {1, 3}},
        {"added at most", [](ClientFilterValues &v) { v.dateOperator = "<=", v.dateAdded = "5-3-2004"; }, {1, 2, 3}},
        {"added since excludes clients without a date",
         [](ClientFilterValues &v) { v.dateOperator = ">=", v.dateAdded = "05/03/2004"; },
         {2, 4, 5}},
        {"added on", [](ClientFilterValues &v) { v.dateOperator = "=", v.dateAdded = "10,01,2004"; }, {1}},
        {"added after, colons", [](ClientFilterValues &v) { v.dateOperator = ">", v.dateAdded = "01:06:2010"; }, {5}},
    };
    // Each case starts from fresh values, so no criterion carries over. The list stays open, and
    // each Apply replaces the previous filter: "no agent" gives {3, 4} right after the agent
    // cases.
    for (const Case &c : cases) {
        ClientFilterValues v;
        // Values start with active set to 'Y', as the where clause in the next test shows.
        // Clearing it lets inactive client 4 appear, so every clause is tried on all clients.
        v.active.clear();
        c.set(v);
        ASSERT_TRUE(ClientFilter::Apply(list, v).applied) << c.what;
        EXPECT_EQ(codes(list), c.expected) << c.what;
    }
}

// Apply returns the where text, the extra tables and whether DISTINCT is needed. These are checked
// against the statement the list ends up sending.
TEST_F(ClientFilterTest, TheFilterGivesItsConditionTablesAndDistinct)
{
    data::DataSet &list = *module->taKliendid();
    list.open();
    ClientFilterValues v;
    v.agentCode = "7";
    v.productGroupId = "1";
    v.productId = "1";
    v.refinementId = "1";
    // The products are asked with EXISTS; the agent, who has few clients, joins its table, which
    // repeats no client: no DISTINCT needed either way.
    const clients::ClientFilterResult r = ClientFilter::Apply(list, v);
    ASSERT_TRUE(r.applied);
    // The agent join comes first, then the default activity clause, then one EXISTS on KLITOODE by
    // product and refinement. The group id adds no clause once a product is chosen.
    EXPECT_EQ(r.where, QStringLiteral("KLIAGENT.KliKood=KLIENTK.KliKood and KLIAGENT.AGENTKOOD=7 AND "
                                      "KLIENTK.KlientAktiivne='Y' AND EXISTS (select 1 "
                                      "from KLITOODE where KLITOODE.KliKood = KLIENTK.KliKood and KLITOODE.TooteID=1 "
                                      "AND KLITOODE.TooteLisaID=1)"));
    // Only KLIAGENT is listed, because KLITOODE is reached through EXISTS and needs no place in
    // FROM.
    EXPECT_EQ(r.extraTables, QStringLiteral("KLIAGENT"));
    EXPECT_FALSE(r.distinct);
    EXPECT_FALSE(list.selectSql().contains(QStringLiteral("DISTINCT"), Qt::CaseInsensitive));
    EXPECT_EQ(codes(list), QList<int>{5});
    {
        // An agent of many clients is asked with EXISTS.
        const int few = data::AgentClients::FewLimit();
        // The scope guard puts the saved limit back even when an ASSERT leaves the block early, so
        // later tests start from the limit they expect.
        const auto restore = qScopeGuard([few] { data::AgentClients::SetFewLimit(few); });
        // With the limit at 0, agent 7's condition moves into EXISTS and no extra table is listed.
        // The rows stay {5}.
        data::AgentClients::SetFewLimit(0);
        const clients::ClientFilterResult many = ClientFilter::Apply(list, v);
        ASSERT_TRUE(many.applied);
        EXPECT_EQ(many.where,
                  QStringLiteral("EXISTS (select 1 from KLIAGENT where KLIAGENT.KliKood=KLIENTK.KliKood and "
                                 "KLIAGENT.AGENTKOOD=7) AND KLIENTK.KlientAktiivne='Y' AND EXISTS (select 1 "
                                 "from KLITOODE where KLITOODE.KliKood = KLIENTK.KliKood and KLITOODE.TooteID=1 "
                                 "AND KLITOODE.TooteLisaID=1)"));
        EXPECT_EQ(many.extraTables, QString());
        EXPECT_FALSE(many.distinct);
        EXPECT_EQ(codes(list), QList<int>{5});
    }

    // The classifier group alone joins its table (a client comes once per classifier of the group).
    ClientFilterValues g;
    g.classifierGroupId = "1";
    const clients::ClientFilterResult r2 = ClientFilter::Apply(list, g);
    EXPECT_FALSE(r2.distinct);
    EXPECT_EQ(r2.extraTables, QStringLiteral("KL1KLI"));
    EXPECT_FALSE(list.selectSql().contains(QStringLiteral("DISTINCT"), Qt::CaseInsensitive));

    // No agent becomes NOT EXISTS on KLIAGENT. Activity keeps its default 'Y' because it was not
    // cleared.
    ClientFilterValues none;
    none.noAgent = true;
    EXPECT_EQ(ClientFilter::Apply(list, none).where,
              QStringLiteral("NOT EXISTS (select 1 from KLIAGENT where KLIAGENT.KliKood=KLIENTK.KliKood) AND "
                             "KLIENTK.KlientAktiivne='Y'"));
}

// Typed numbers and dates either parse or stop the filter with a message; what the list showed stays.
TEST_F(ClientFilterTest, TextThatIsNoNumberOrDateChangesNothing)
{
    data::DataSet &list = *module->taKliendid();
    list.open();
    ClientFilterValues before;
    before.agentCode = "7";
    // Agent 7's filter goes first, so each refusal can be checked against a known statement, where
    // text and row set {1, 5}.
    ASSERT_TRUE(ClientFilter::Apply(list, before).applied);
    const QString statement = list.selectSql();
    const QString where = data::FilterFor(list).appliedWhere;

    // Applies the values, and on a DataError checks that the statement, the applied where and the
    // rows are unchanged before returning the message. If nothing is thrown, it returns
    // "<applied>", which fails the comparison with the expected message.
    auto refused = [&](const std::function<void(ClientFilterValues &)> &set) {
        ClientFilterValues v;
        set(v);
        try {
            ClientFilter::Apply(list, v);
        } catch (const data::DataError &e) {
            EXPECT_EQ(list.selectSql(), statement);
            EXPECT_EQ(data::FilterFor(list).appliedWhere, where);
            EXPECT_EQ(codes(list), (QList<int>{1, 5}));
            return e.message();
        }
        return QStringLiteral("<applied>");
    };
    // A number followed by SQL is refused whole rather than cut at the first non-digit.
    EXPECT_EQ(refused([](ClientFilterValues &v) { v.employees = "10 OR 1=1"; }),
              QStringLiteral("Töötajate_arv: '10 OR 1=1' ei ole arv !"));
    EXPECT_EQ(refused([](ClientFilterValues &v) { v.turnover = "abc"; }), QStringLiteral("Käive: 'abc' ei ole arv !"));
    // With the comma as decimal mark, two commas make the text no number.
    EXPECT_EQ(refused([](ClientFilterValues &v) { v.turnover = "1,000,5"; }),
              QStringLiteral("Käive: '1,000,5' ei ole arv !"));
    // 31 February splits into day, month and year but is no real date. It is refused, not rolled
    // over into March.
    EXPECT_EQ(refused([](ClientFilterValues &v) { v.dateAdded = "31.02.2004"; }),
              QStringLiteral("'31.02.2004' is not a valid date"));
    // The message quotes the typed text unchanged, quote and all.
    EXPECT_EQ(refused([](ClientFilterValues &v) { v.dateAdded = "05.03.2004' OR 1=1 --"; }),
              QStringLiteral("'05.03.2004' OR 1=1 --' is not a valid date"));

    // ParseNumber drops the thousands blank and turns the decimal comma into a point, so "1
    // 000,50" gives "1000.50". Blanks around " -7 " go too, and the sign stays.
    EXPECT_EQ(ClientFilter::ParseNumber("1 000,50", "x"), QStringLiteral("1000.50"));
    EXPECT_EQ(ClientFilter::ParseNumber(" -7 ", "x"), QStringLiteral("-7"));
}

// Operators come only from the fixed list, whatever a stored condition says.
TEST_F(ClientFilterTest, OperatorsComeFromTheFixedList)
{
    data::DataSet &list = *module->taKliendid();
    list.open();
    ClientFilterValues v;
    v.active.clear();
    v.employeesOperator = "=0 OR KLIENTK.KLIKOOD>";
    v.employees = "10";
    // The operator text is not on the fixed list, so "=" is used instead. The result {1} is the
    // client with 10 employees, the one the "<>" case leaves out.
    ASSERT_TRUE(ClientFilter::Apply(list, v).applied);
    EXPECT_EQ(codes(list), QList<int>{1});

    // A stored atom whose operator is not on the list comes back as "=".
    data::TMySQLDataSetFilter &entry = data::FilterFor(list);
    data::BeginFilter(entry);
    data::SetAtom(entry, "TootajateArv", "1500", ">= 0 OR 1=1 OR KLIENTK.TootajateArv>", "KLIENTK.TootajateArv>=1500");
    data::SetAtom(entry, "KliKaive", "1000", "<=", "KLIENTK.KliKaive<=1000");
    // A date atom with neither operator nor condition.
    data::SetAtom(entry, "KliLisamKuup", "05.03.2004", "", "");
    ASSERT_TRUE(data::CommitFilter(entry));
    const ClientFilterValues restored = ClientFilter::Restore(entry);
    // An unknown operator and an empty one both come back as "=". A listed one such as "<=" is
    // kept.
    EXPECT_EQ(restored.employeesOperator, QStringLiteral("="));
    EXPECT_EQ(restored.turnoverOperator, QStringLiteral("<="));
    EXPECT_EQ(restored.dateOperator, QStringLiteral("="));
    ASSERT_TRUE(ClientFilter::Apply(list, restored).applied);
    // At least 1500 employees, turnover at most 1000 and added on 05.03.2004 all hold only for
    // client 2, as the single-criterion cases above show.
    EXPECT_EQ(codes(list), QList<int>{2});
}

// Apply then Restore must give back every field of the panel. This includes the names shown next
// to ids, and typed numbers as typed ("1 000", "5,5") rather than in parsed form.
TEST_F(ClientFilterTest, TheRestoredPanelIsThePanelThatWasApplied)
{
    data::DataSet &list = *module->taKliendid();
    list.open();
    ClientFilterValues v;
    v.agentCode = "7";
    v.agentName = "Jaan Juurikas";
    v.name = "O'Brien";
    v.relationType = "1";
    v.address = "x' OR '1'='1";
    v.classifierGroupId = "1";
    v.classifierGroupName = "Suurus";
    v.classifierId = "2";
    v.classifierName = "Keskmine";
    v.regular = "N";
    v.rating = "NULL";
    v.active = "N";
    v.placeId = "1";
    v.placeText = "Tallinn, Eesti";
    v.employeesOperator = "<>";
    v.employees = "1 000";
    v.turnoverOperator = "<";
    v.turnover = "5,5";
    v.productGroupId = "1";
    v.productGroupName = "Arvutid";
    v.productId = "2";
    v.productName = "Lauaarvuti";
    v.refinementId = "1";
    v.refinementName = "Garantiiga";
    v.dateOperator = "<=";
    v.dateAdded = "05.03.2004";
    ASSERT_TRUE(ClientFilter::Apply(list, v).applied);
    const ClientFilterValues r = ClientFilter::Restore(data::FilterFor(list));
    EXPECT_EQ(r.agentCode, v.agentCode);
    EXPECT_EQ(r.agentName, v.agentName);
    // noAgent was false and stays false alongside the agent.
    EXPECT_FALSE(r.noAgent);
    for (auto [got, want] : std::vector<std::pair<QString, QString>>{{r.name, v.name},
                                                                     {r.relationType, v.relationType},
                                                                     {r.address, v.address},
                                                                     {r.classifierGroupId, v.classifierGroupId},
                                                                     {r.classifierGroupName, v.classifierGroupName},
                                                                     {r.classifierId, v.classifierId},
                                                                     {r.classifierName, v.classifierName},
                                                                     {r.regular, v.regular},
                                                                     {r.rating, v.rating},
                                                                     {r.active, v.active},
                                                                     {r.placeId, v.placeId},
                                                                     {r.placeText, v.placeText},
                                                                     {r.employeesOperator, v.employeesOperator},
                                                                     {r.employees, v.employees},
                                                                     {r.turnoverOperator, v.turnoverOperator},
                                                                     {r.turnover, v.turnover},
                                                                     {r.productGroupId, v.productGroupId},
                                                                     {r.productGroupName, v.productGroupName},
                                                                     {r.productId, v.productId},
                                                                     {r.productName, v.productName},
                                                                     {r.refinementId, v.refinementId},
                                                                     {r.refinementName, v.refinementName},
                                                                     {r.dateOperator, v.dateOperator},
                                                                     {r.dateAdded, v.dateAdded}})
        EXPECT_EQ(got, want);

    // "All" of the activity list is kept as a choice of its own.
    ClientFilterValues all;
    // An empty activity choice must survive Restore as empty, not come back as the default 'Y'.
    all.active.clear();
    all.noAgent = true;
    ASSERT_TRUE(ClientFilter::Apply(list, all).applied);
    const ClientFilterValues r2 = ClientFilter::Restore(data::FilterFor(list));
    EXPECT_TRUE(r2.active.isEmpty());
    EXPECT_TRUE(r2.noAgent);
}

// Description builds the print subtitle from display texts, not ids. Name and address get % around
// them, a classifier shows as group name = classifier name, and a product shows by its name
// without its group.
TEST_F(ClientFilterTest, TheDescriptionNamesEveryCriterion)
{
    ClientFilterValues v;
    v.agentCode = "7";
    v.agentName = "Jaan Juurikas";
    v.noAgent = true;
    v.name = "O'Brien";
    v.relationType = "11";
    v.relationText = "Partner";
    v.address = "Pikk";
    v.classifierGroupId = "1";
    v.classifierGroupName = "Suurus";
    v.classifierId = "2";
    v.classifierName = "Keskmine";
    v.regular = "Y";
    v.regularText = "Jah";
    v.rating = "NULL";
    v.ratingText = "Puudub";
    v.activeText = "Jah";
    v.placeId = "1";
    v.placeText = "Tallinn, Eesti";
    v.employeesOperator = ">=";
    v.employees = "10";
    v.turnoverOperator = "<";
    v.turnover = "1 000,50";
    v.productGroupId = "1";
    v.productGroupName = "Arvutid";
    v.productId = "2";
    v.productName = "Lauaarvuti";
    v.refinementId = "1";
    v.refinementName = "Garantiiga";
    v.dateOperator = "<";
    v.dateAdded = "05.03.2004";
    // noAgent is set too, but only the agent name appears, the same precedence as in filtering.
    EXPECT_EQ(
        ClientFilter::Description(v),
        QStringLiteral("Agent: 'Jaan Juurikas' & KliendiNimi: '%O'Brien%' & Suhe: 'Partner' & Aadress: '%Pikk%' & "
                       "Suurus='Keskmine' & Püsiklient: 'Jah' & Hinnang: 'Puudub' & Aktiivne: 'Jah' & "
                       "Linn-vald: 'Tallinn, Eesti' & Töötajate_arv>='10' & Käive<'1 000,50' & Toode: 'Lauaarvuti' & "
                       "Toote täpsustus: 'Garantiiga' & Klient lisatud<'05.03.2004'"));

    // A group chosen without an item names the group itself, and noAgent without an agent is
    // described on its own.
    ClientFilterValues w;
    w.noAgent = true;
    w.classifierGroupId = "1";
    w.classifierGroupName = "Suurus";
    w.productGroupId = "2";
    w.productGroupName = "Mööbel";
    EXPECT_EQ(ClientFilter::Description(w),
              QStringLiteral("Agent määramata & Klassif.grupp='Suurus' & Tootegrupp: 'Mööbel'"));
    // Default values give an empty subtitle although active defaults to 'Y', so activity is
    // described from activeText, which is empty here.
    EXPECT_EQ(ClientFilter::Description(ClientFilterValues()), QString());
}

TEST_F(ClientFilterTest, SummaryCriteriaAloneAndRestored)
{
    using clients::ContactPersonFilter;
    using clients::ContactPersonFilterValues;
    data::DataSet &summary = *module->dataSet(QStringLiteral("taKliKontaktIsikudKoond"));
    summary.open();
    struct Case
    {
        const char *what;
        std::function<void(ContactPersonFilterValues &)> set;
        QList<int> expected;
    };
    // The defaults keep active persons of active clients, giving {1, 2}, and clearing both gives
    // all five. Person 3 has no client and needs clientActive cleared: the default 'Y' leaves it
    // out, while its own activity does not.
    const std::vector<Case> cases = {
        {"active persons of active clients", [](ContactPersonFilterValues &) {}, {1, 2}},
        {"all", [](ContactPersonFilterValues &v) { v.personActive.clear(), v.clientActive.clear(); }, {1, 2, 3, 4, 5}},
        {"inactive clients", [](ContactPersonFilterValues &v) { v.personActive.clear(), v.clientActive = "N"; }, {4}},
        {"inactive persons", [](ContactPersonFilterValues &v) { v.personActive = "N", v.clientActive.clear(); }, {5}},
        {"agent", [](ContactPersonFilterValues &v) { v.agentCode = "7", v.personActive.clear(); }, {1, 5}},
        {"client", [](ContactPersonFilterValues &v) { v.clientCode = "2"; }, {2}},
        {"position", [](ContactPersonFilterValues &v) { v.positionId = "1"; }, {1}},
        {"name with apostrophe", [](ContactPersonFilterValues &v) { v.name = "O'Brien"; }, {1}},
        {"name that tries to change the statement", [](ContactPersonFilterValues &v) { v.name = "x' OR '1'='1"; }, {2}},
        {"person without a client",
         [](ContactPersonFilterValues &v) { v.clientActive.clear(), v.name = "kliendita"; },
         {3}},
    };
    for (const Case &c : cases) {
        ContactPersonFilterValues v;
        c.set(v);
        bool applied = false;
        // Apply reports through the pointer whether the filter was applied. Its return value is
        // the where text checked below.
        ContactPersonFilter::Apply(summary, v, &applied);
        ASSERT_TRUE(applied) << c.what;
        EXPECT_EQ(codes(summary, "KLIKISIKKOOD"), c.expected) << c.what;
    }

    ContactPersonFilterValues v;
    v.agentCode = "7";
    v.agentName = "Jaan Juurikas";
    v.clientCode = "1";
    v.clientName = "O'Brien Ltd";
    v.positionId = "1";
    v.positionName = "Juhataja";
    // With person activity cleared no clause for it appears, while client activity keeps its
    // default and adds KlientAktiivne='Y'.
    v.personActive.clear();
    v.name = "Sean";
    // The clauses come in the order agent join, client, position, client activity, then name. The
    // name part is built with CaseFold::Containing, so the expected text follows whatever that
    // helper produces.
    EXPECT_EQ(ContactPersonFilter::Apply(summary, v),
              QStringLiteral("KLIAGENT.KliKood=KLIKISIK_KOOND_VIEW.KliKood and KLIAGENT.AGENTKOOD=7 AND "
                             "KLIKISIK_KOOND_VIEW.KliKood=1 AND AMETID=1 AND KlientAktiivne='Y' AND ") +
                  data::CaseFold::Containing(QStringLiteral("KontaktIsikNimi"), QStringLiteral("Sean")));
    const ContactPersonFilterValues r = ContactPersonFilter::Restore(data::FilterFor(summary));
    EXPECT_EQ(r.agentCode, v.agentCode);
    EXPECT_EQ(r.clientCode, v.clientCode);
    EXPECT_EQ(r.clientName, v.clientName);
    EXPECT_EQ(r.positionId, v.positionId);
    // Restore keeps the cleared person activity empty and the client activity at 'Y', as applied.
    EXPECT_EQ(r.personActive, QString());
    EXPECT_EQ(r.clientActive, QStringLiteral("Y"));
    EXPECT_EQ(r.name, v.name);
}

} // namespace

int main(int argc, char **argv)
{
    // useOffscreenWindows runs before QApplication is created. InitGoogleTest then reads its own
    // options from the arguments.
    useOffscreenWindows();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
