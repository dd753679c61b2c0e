// The client list's product criterion asks with EXISTS, its agent criterion joins the agents' table
// for an agent of few clients and asks with EXISTS for one of many, and the list sorted by name walks
// the name index. The rows and their order are those of the statements the list used to send (the agent's
// and the products' tables joined in, DISTINCT against a client with several products), compared row
// by row, every column, on clients with several agents and products, with names shared by several
// clients and rows stored in another order than their codes. (Client names are never empty: the
// column is NOT NULL.)

#include <gtest/gtest.h>

#include <QScopeGuard>

#include "RecordingMain.h"
#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "data/AgentClients.h"
#include "clients/ClientFilter.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "data/TData1.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

// Agents 3 and 7. Clients stored in another order than their codes: "Sama" five times (1 and 12
// not active), "Alfa" three times (12 not active), "Beeta" twice, "alfa" and "Zeta" once. Client 9
// has agents 7 and 3, three products of group 1 (product 1 twice) and two classifiers of group 1;
// client 2 has product 1 twice; 5 has a product of each group. Clients 6 and 13 have no agent.
TempDatabase &orderDatabase()
{
    static TempDatabase *db = [] {
        auto *d = new TempDatabase(QStringLiteral("clientorder.fdb"));
        d->execute({
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI) values (3, 'Kati', 'Karu')",
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI) values (7, 'Jaan', 'Juurikas')",
            "insert into TOOTEGR (TOOTEGRID, TOOTEGRNIMI) values (1, 'Arvutid')",
            "insert into TOOTEGR (TOOTEGRID, TOOTEGRNIMI) values (2, 'Mööbel')",
            "insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI) values (1, 1, 'Sulearvuti')",
            "insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI) values (2, 1, 'Lauaarvuti')",
            "insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI) values (3, 2, 'Laud')",
            "insert into TOOTELISA (TOOTELISAID, TOOTEGRID, TOOTELISANIMI) values (1, 1, 'Garantiiga')",
            "insert into KL1GR (KL1GRID, KL1GRNIMI) values (1, 'Suurus')",
            "insert into KLASSIF1 (KL1ID, KL1GRID, KL1NIMI) values (1, 1, 'Suur')",
            "insert into KLASSIF1 (KL1ID, KL1GRID, KL1NIMI) values (2, 1, 'Keskmine')",
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLIAADRESS) values (9, 'Sama', 'Pikk 9')",
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLIAADRESS) values (2, 'Sama', 'Pikk 2')",
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLIENTAKTIIVNE) values (12, 'Alfa', 'N')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (5, 'Sama')",
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLIENTAKTIIVNE) values (1, 'Sama', 'N')",
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLIAADRESS) values (7, 'Alfa', 'Lai 7')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (3, 'Sama')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (8, 'Alfa')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (11, 'Beeta')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (4, 'Beeta')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (6, 'Zeta')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (10, 'alfa')",
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLIENTAKTIIVNE) values (13, 'Sama', 'N')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (3, 7, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (5, 7, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (1, 7, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (9, 3, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (9, 7, 'N')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (2, 7, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (8, 3, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (8, 7, 'N')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (7, 7, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (12, 7, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (11, 3, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (4, 7, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (10, 7, 'Y')",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (1, 3, 1, 2)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID, TOOTELISAID) values (2, 9, 1, 1, 1)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (3, 1, 1, 1)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (4, 9, 1, 2)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (5, 2, 1, 1)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (6, 5, 2, 3)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (7, 9, 1, 1)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (8, 2, 1, 1)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (9, 5, 1, 1)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID, TOOTELISAID) values (10, 4, 1, 1, 1)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (11, 13, 1, 1)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (12, 8, 1, 2)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (13, 11, 2, 3)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (14, 7, 1, 2)",
            "insert into KL1KLI (KLIKOOD, KL1GRID, KL1ID) values (9, 1, 2)",
            "insert into KL1KLI (KLIKOOD, KL1GRID, KL1ID) values (3, 1, 1)",
            "insert into KL1KLI (KLIKOOD, KL1GRID, KL1ID) values (9, 1, 1)",
            "insert into KL1KLI (KLIKOOD, KL1GRID, KL1ID) values (6, 1, 1)",
        });
        return d;
    }();
    return *db;
}

// A row of a statement: every column as the server gives it, the value it is sorted by and its code.
struct Row
{
    std::string text;
    QString key;
    int code = 0;
};
using Rows = std::vector<Row>;

class ClientListOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data::ClearFilterRegistry();
        session.Level = 5;
        session.AgentCode = 7;
        session.DefaultAgentFilter = false;
        module = std::make_unique<data::TData1>(&ui, &mainWindow, &session);
        module->Database1Params() = orderDatabase().params();
        module->Connect();
    }
    void TearDown() override
    {
        module.reset();
        data::ClearFilterRegistry();
        EXPECT_TRUE(ui.allSeen());
    }

    Rows rowsOf(const QString &sql, const QString &sortedBy)
    {
        fb::Statement st(module->IBTransaction1(), sql);
        st.execute();
        const int key = st.columnIndex(sortedBy);
        const int code = st.columnIndex(QStringLiteral("KLIKOOD"));
        Rows rows;
        while (st.fetch()) {
            QStringList values;
            for (int c = 0; c < st.columnCount(); ++c)
                values << st.column(c).name + QLatin1Char('=') +
                              (st.isNull(c) ? QStringLiteral("<null>") : st.getString(c));
            rows.push_back(
                Row{values.join(QLatin1Char('|')).toStdString(), st.getString(key), static_cast<int>(st.getInt(code))});
        }
        return rows;
    }
    // The codes in the order the list shows them.
    static QList<int> listed(data::DataSet &list)
    {
        list.fetchAll();
        const int column = list.field(QStringLiteral("KLIKOOD")).index();
        QList<int> codes;
        for (int row = 0; row < list.fetchedCount(); ++row)
            codes << list.valueAt(row, column).toInt();
        return codes;
    }
    // The list's statement against the one it sent before, every row and column: the same rows in
    // the same places. Of rows with the same sort value (clients of one name) the earlier statement
    // left the order to the engine's sort, so there the same rows are asked for in any order. The
    // list shows the rows of its statement in their order.
    void expectSameRows(data::DataSet &list, const char *earlier, const char *what, bool distinct,
                        const QString &sortedBy)
    {
        SCOPED_TRACE(what);
        const QString now = list.selectSql();
        EXPECT_EQ(now.contains(QStringLiteral("DISTINCT"), Qt::CaseInsensitive), distinct) << now.toStdString();
        const Rows expected = rowsOf(QString::fromLatin1(earlier), sortedBy);
        const Rows got = rowsOf(now, sortedBy);
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(got.size(), expected.size()) << now.toStdString();
        for (size_t from = 0; from < expected.size();) {
            size_t to = from + 1;
            while (to < expected.size() && expected[to].key == expected[from].key)
                ++to;
            std::vector<std::string> wanted, found;
            for (size_t r = from; r < to; ++r)
                wanted.push_back(expected[r].text), found.push_back(got[r].text);
            std::sort(wanted.begin(), wanted.end());
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, wanted) << "rows " << from << " to " << to - 1 << " of " << now.toStdString();
            from = to;
        }
        QList<int> codes;
        for (const Row &r : got)
            codes << r.code;
        EXPECT_EQ(listed(list), codes);
    }

    ScriptedUserInterface ui;
    RecordingMain mainWindow;
    data::Session session;
    std::unique_ptr<data::TData1> module;
};

using clients::ClientFilter;
using clients::ClientFilterValues;

struct Case
{
    const char *what;
    std::function<void(ClientFilterValues &)> set;
    const char *byCode;    // the statement the list sent, in the order of the codes
    const char *byName;    // the same sorted by name
    bool distinct = false; // whether the rows are still made distinct
};

// The statements as the list built them before: the criterion's table joined in and, for products,
// the rows made distinct.
const std::vector<Case> &cases()
{
    static const std::vector<Case> all = {
        {"agent", [](ClientFilterValues &v) { v.agentCode = "7"; },
         "select KLIENTK.* from KLIENTK\n, KLIAGENT WHERE KLIAGENT.KliKood=KLIENTK.KliKood and KLIAGENT.AGENTKOOD=7\n"
         "order by KLIENTK.KLIKOOD\n",
         "select KLIENTK.* from KLIENTK\n, KLIAGENT WHERE KLIAGENT.KliKood=KLIENTK.KliKood and KLIAGENT.AGENTKOOD=7\n"
         "ORDER BY KLIENTK.KLINIMI\n"},
        {"agent, active", [](ClientFilterValues &v) { v.agentCode = "7", v.active = "Y"; },
         "select KLIENTK.* from KLIENTK\n, KLIAGENT WHERE KLIAGENT.KliKood=KLIENTK.KliKood and KLIAGENT.AGENTKOOD=7 "
         "AND KLIENTK.KlientAktiivne='Y'\norder by KLIENTK.KLIKOOD\n",
         "select KLIENTK.* from KLIENTK\n, KLIAGENT WHERE KLIAGENT.KliKood=KLIENTK.KliKood and KLIAGENT.AGENTKOOD=7 "
         "AND KLIENTK.KlientAktiivne='Y'\nORDER BY KLIENTK.KLINIMI\n"},
        {"product group", [](ClientFilterValues &v) { v.productGroupId = "1"; },
         "select DISTINCT KLIENTK.* from KLIENTK\n, KLITOODE WHERE KLITOODE.KliKood = KLIENTK.KliKood and "
         "KLITOODE.TooteGrID=1\norder by KLIENTK.KLIKOOD\n",
         "select DISTINCT KLIENTK.* from KLIENTK\n, KLITOODE WHERE KLITOODE.KliKood = KLIENTK.KliKood and "
         "KLITOODE.TooteGrID=1\nORDER BY KLIENTK.KLINIMI\n"},
        {"product", [](ClientFilterValues &v) { v.productGroupId = "1", v.productId = "1"; },
         "select DISTINCT KLIENTK.* from KLIENTK\n, KLITOODE WHERE KLITOODE.KliKood = KLIENTK.KliKood and "
         "KLITOODE.TooteID=1\norder by KLIENTK.KLIKOOD\n",
         "select DISTINCT KLIENTK.* from KLIENTK\n, KLITOODE WHERE KLITOODE.KliKood = KLIENTK.KliKood and "
         "KLITOODE.TooteID=1\nORDER BY KLIENTK.KLINIMI\n"},
        {"refinement", [](ClientFilterValues &v) { v.productGroupId = "1", v.refinementId = "1"; },
         "select DISTINCT KLIENTK.* from KLIENTK\n, KLITOODE WHERE KLITOODE.KliKood = KLIENTK.KliKood and "
         "KLITOODE.TooteLisaID=1\norder by KLIENTK.KLIKOOD\n",
         "select DISTINCT KLIENTK.* from KLIENTK\n, KLITOODE WHERE KLITOODE.KliKood = KLIENTK.KliKood and "
         "KLITOODE.TooteLisaID=1\nORDER BY KLIENTK.KLINIMI\n"},
        {"product and refinement",
         [](ClientFilterValues &v) { v.productGroupId = "1", v.productId = "1", v.refinementId = "1"; },
         "select DISTINCT KLIENTK.* from KLIENTK\n, KLITOODE WHERE KLITOODE.KliKood = KLIENTK.KliKood and "
         "KLITOODE.TooteID=1 AND KLITOODE.TooteLisaID=1\norder by KLIENTK.KLIKOOD\n",
         "select DISTINCT KLIENTK.* from KLIENTK\n, KLITOODE WHERE KLITOODE.KliKood = KLIENTK.KliKood and "
         "KLITOODE.TooteID=1 AND KLITOODE.TooteLisaID=1\nORDER BY KLIENTK.KLINIMI\n"},
        {"agent, active and product group",
         [](ClientFilterValues &v) { v.agentCode = "7", v.active = "Y", v.productGroupId = "1"; },
         "select DISTINCT KLIENTK.* from KLIENTK\n, KLIAGENT, KLITOODE WHERE KLIAGENT.KliKood=KLIENTK.KliKood and "
         "KLIAGENT.AGENTKOOD=7 AND KLIENTK.KlientAktiivne='Y' AND KLITOODE.KliKood = KLIENTK.KliKood and "
         "KLITOODE.TooteGrID=1\norder by KLIENTK.KLIKOOD\n",
         "select DISTINCT KLIENTK.* from KLIENTK\n, KLIAGENT, KLITOODE WHERE KLIAGENT.KliKood=KLIENTK.KliKood and "
         "KLIAGENT.AGENTKOOD=7 AND KLIENTK.KlientAktiivne='Y' AND KLITOODE.KliKood = KLIENTK.KliKood and "
         "KLITOODE.TooteGrID=1\nORDER BY KLIENTK.KLINIMI\n"},
        // The classifier group still lists a client once per classifier of the group.
        {"agent and classifier group", [](ClientFilterValues &v) { v.agentCode = "7", v.classifierGroupId = "1"; },
         "select KLIENTK.* from KLIENTK\n, KLIAGENT, KL1KLI WHERE KLIAGENT.KliKood=KLIENTK.KliKood and "
         "KLIAGENT.AGENTKOOD=7 AND KL1KLI.KliKood = KLIENTK.KliKood and KL1KLI.Kl1GRID=1\n"
         "order by KLIENTK.KLIKOOD\n",
         "select KLIENTK.* from KLIENTK\n, KLIAGENT, KL1KLI WHERE KLIAGENT.KliKood=KLIENTK.KliKood and "
         "KLIAGENT.AGENTKOOD=7 AND KL1KLI.KliKood = KLIENTK.KliKood and KL1KLI.Kl1GRID=1\n"
         "ORDER BY KLIENTK.KLINIMI\n"},
        // With a product criterion too, a client came once however many classifiers it has.
        {"classifier group and product group",
         [](ClientFilterValues &v) { v.classifierGroupId = "1", v.productGroupId = "1"; },
         "select DISTINCT KLIENTK.* from KLIENTK\n, KL1KLI, KLITOODE WHERE KL1KLI.KliKood = KLIENTK.KliKood and "
         "KL1KLI.Kl1GRID=1 AND KLITOODE.KliKood = KLIENTK.KliKood and KLITOODE.TooteGrID=1\n"
         "order by KLIENTK.KLIKOOD\n",
         "select DISTINCT KLIENTK.* from KLIENTK\n, KL1KLI, KLITOODE WHERE KL1KLI.KliKood = KLIENTK.KliKood and "
         "KL1KLI.Kl1GRID=1 AND KLITOODE.KliKood = KLIENTK.KliKood and KLITOODE.TooteGrID=1\n"
         "ORDER BY KLIENTK.KLINIMI\n",
         true},
    };
    return all;
}

TEST_F(ClientListOrderTest, EachCriterionGivesTheRowsAndOrderOfTheJoinedStatement)
{
    data::DataSet &list = *module->taKliendid();
    list.open();
    // An agent of few clients is joined in, one of many asked with EXISTS: the same rows either way.
    const int few = data::AgentClients::FewLimit();
    const auto restore = qScopeGuard([few] { data::AgentClients::SetFewLimit(few); });
    for (const int limit : {few, 0}) {
        data::AgentClients::SetFewLimit(limit);
        for (const Case &c : cases()) {
            SCOPED_TRACE(limit == 0 ? "agent asked with EXISTS" : "agent joined");
            ClientFilterValues v;
            v.active.clear();
            c.set(v);
            const clients::ClientFilterResult r = ClientFilter::Apply(list, v);
            ASSERT_TRUE(r.applied) << c.what;
            EXPECT_EQ(r.distinct, c.distinct) << c.what;
            expectSameRows(list, c.byCode, c.what, c.distinct, QStringLiteral("KLIKOOD"));
            ASSERT_TRUE(data::ApplyOrder(list, QStringLiteral("KLIENTK.KLINIMI"))) << c.what;
            expectSameRows(list, c.byName, c.what, c.distinct, QStringLiteral("KLINIMI"));
            ASSERT_TRUE(data::ApplyOrder(list, QString())) << c.what;
            if (QString::fromLatin1(c.what).startsWith(QLatin1String("agent"))) {
                ClientFilter::Apply(list, v);
                EXPECT_EQ(list.selectSql().contains(QStringLiteral("EXISTS (select 1 from KLIAGENT")), limit == 0)
                    << list.selectSql().toStdString();
            }
        }
    }
}

// The list sorted by name walks the name index, which holds the code after the name: clients of one
// name come in the order of their codes, whatever order the rows were stored in (the statement the
// list sent before left their order to the engine's sort). With the product criterion a client of
// several products comes once.
TEST_F(ClientListOrderTest, ClientsOfOneNameComeInTheOrderOfTheirCodes)
{
    data::DataSet &list = *module->taKliendid();
    list.open();
    const int few = data::AgentClients::FewLimit();
    const auto restore = qScopeGuard([few] { data::AgentClients::SetFewLimit(few); });
    for (const int limit : {few, 0}) {
        SCOPED_TRACE(limit == 0 ? "agent asked with EXISTS" : "agent joined");
        data::AgentClients::SetFewLimit(limit);
        ASSERT_TRUE(data::ApplyOrder(list, QString()));
        ClientFilterValues v;
        v.active.clear();
        v.agentCode = QStringLiteral("7");
        ASSERT_TRUE(ClientFilter::Apply(list, v).applied);
        ASSERT_TRUE(data::ApplyOrder(list, QStringLiteral("KLIENTK.KLINIMI")));
        EXPECT_EQ(listed(list), (QList<int>{7, 8, 12, 4, 1, 2, 3, 5, 9, 10}));
        v.productGroupId = QStringLiteral("1");
        ASSERT_TRUE(ClientFilter::Apply(list, v).applied);
        EXPECT_EQ(listed(list), (QList<int>{7, 8, 4, 1, 2, 3, 5, 9}));
        EXPECT_NE(list.selectSql().indexOf(QStringLiteral("ORDER BY KLIENTK.KLINIMI, KLIENTK.KLIKOOD")), -1);
    }
}

// The list as the log-in opens it for an agent (the session's own filter), then sorted by name.
TEST_F(ClientListOrderTest, TheSessionsAgentFilterSortedByNameGivesTheRowsOfTheJoinedStatement)
{
    session.DefaultAgentFilter = true;
    module->SetSessionFilters();
    data::DataSet &list = *module->taKliendid();
    list.open();
    expectSameRows(list,
                   "select KLIENTK.* from KLIENTK\n, KLIAGENT WHERE KLIAGENT.KliKood=KLIENTK.KliKood and "
                   "KLIAGENT.AGENTKOOD=7 AND KlientAktiivne='Y'\norder by KLIENTK.KLIKOOD\n",
                   "session filter", false, QStringLiteral("KLIKOOD"));
    ASSERT_TRUE(data::ApplyOrder(list, QStringLiteral("KLIENTK.KLINIMI")));
    expectSameRows(list,
                   "select KLIENTK.* from KLIENTK\n, KLIAGENT WHERE KLIAGENT.KliKood=KLIENTK.KliKood and "
                   "KLIAGENT.AGENTKOOD=7 AND KlientAktiivne='Y'\nORDER BY KLIENTK.KLINIMI\n",
                   "session filter by name", false, QStringLiteral("KLINIMI"));
    EXPECT_EQ(listed(list), (QList<int>{7, 8, 4, 2, 3, 5, 9, 10}));
    // The panel restored from the session's filter and applied shows the same. Agent 7 has few
    // clients: its table is joined in.
    EXPECT_TRUE(list.selectSql().contains(QStringLiteral(", KLIAGENT"))) << list.selectSql().toStdString();
    ASSERT_TRUE(ClientFilter::Apply(list, ClientFilter::Restore(data::FilterFor(list))).applied);
    EXPECT_EQ(listed(list), (QList<int>{7, 8, 4, 2, 3, 5, 9, 10}));
}

} // namespace
