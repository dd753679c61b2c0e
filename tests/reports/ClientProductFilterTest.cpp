// The products-on-clients summary's conditions on the shared dataset of the main data module: the
// overlap of periods, the quantity and its comparison, groups, products and refinements, agents
// and clients, the filter in words and the panel as the registry keeps it.

#include <gtest/gtest.h>

#include <algorithm>

#include "ProductsOnClientsDatabase.h"
#include "QtPrinters.h"
#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "data/TData1.h"
#include "reports/ClientProductFilter.h"

using reports::ClientProductFilter;
using reports::ClientProductFilterValues;

namespace {

class ClientProductFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data::ClearFilterRegistry();
        session.Level = 5;
        module = std::make_unique<data::TData1>(&ui, nullptr, &session);
        module->Database1Params() = productsOnClientsDatabase().params();
        module->Connect();
        data::SetFilterUserInterface(&ui);
        products = module->dataSet(QStringLiteral("taKliToodeKoond"));
        ASSERT_NE(products, nullptr);
        products->open();
    }
    void TearDown() override
    {
        data::SetFilterUserInterface(nullptr);
        module.reset();
        EXPECT_TRUE(ui.allSeen());
    }
    // The client products the filter leaves, by their ids.
    QList<int> rowsOf(const ClientProductFilterValues &v)
    {
        const auto result = ClientProductFilter::Apply(*products, v);
        EXPECT_TRUE(result.applied);
        return ids();
    }
    QList<int> ids()
    {
        products->fetchAll();
        QList<int> l;
        const int f = products->field(QStringLiteral("KLITOODEID")).index();
        for (int row = 0; row < products->fetchedCount(); ++row)
            l << products->valueAt(row, f).toInt();
        std::sort(l.begin(), l.end());
        return l;
    }
    static ClientProductFilterValues period(const QString &from, const QString &to)
    {
        ClientProductFilterValues v;
        v.dateFrom = from;
        v.dateTo = to;
        return v;
    }
    static ClientProductFilterValues quantity(const QString &op, const QString &q)
    {
        ClientProductFilterValues v;
        v.quantityOperator = op;
        v.quantity = q;
        return v;
    }

    ScriptedUserInterface ui;
    data::Session session;
    std::unique_ptr<data::TData1> module;
    data::DataSet *products = nullptr;
};

TEST_F(ClientProductFilterTest, EveryClientProductIsOneRowWithItsClientsNameAndForm)
{
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(products->locate(QStringLiteral("KLITOODEID"), 1));
    EXPECT_EQ(products->field(QStringLiteral("KLIENDINIMI")).asString(), QStringLiteral("O'Brien Ltd AS"));
    EXPECT_EQ(products->field(QStringLiteral("TOOTEGRNIMI")).asString(), QStringLiteral("Aknad"));
    EXPECT_EQ(products->field(QStringLiteral("TOOTENIMI")).asString(), QStringLiteral("Puitaken"));
    EXPECT_EQ(products->field(QStringLiteral("TOOTELISATIITEL")).asString(), QStringLiteral("Värv"));
    EXPECT_EQ(products->field(QStringLiteral("TOOTELISANIMI")).asString(), QStringLiteral("Valge"));
    // Without a legal form the name stands alone.
    ASSERT_TRUE(products->locate(QStringLiteral("KLITOODEID"), 3));
    EXPECT_EQ(products->field(QStringLiteral("KLIENDINIMI")).asString(), QStringLiteral("Tartu Kivi"));
    // Opening it reads no look-up list: the window's controls read those they show.
    EXPECT_FALSE(module->dataSet(QStringLiteral("taKliendidL"))->isActive());
    EXPECT_FALSE(module->dataSet(QStringLiteral("taTooteGrupidL"))->isActive());
}

// Worked out by hand from the table in ProductsOnClientsDatabase.h.
TEST_F(ClientProductFilterTest, PeriodsOverlapTheRowsPeriodOfUseAndDatelessRowsNeverMatch)
{
    // March: row 1 (January to March) and row 3 (until April); row 5 ended in February, row 2
    // begins in May, row 6 in June, row 4 has no dates.
    EXPECT_EQ(rowsOf(period("01.03.2024", "31.03.2024")), (QList<int>{1, 3}));
    // May: only row 2, still in use; row 3 ended in April.
    EXPECT_EQ(rowsOf(period("1.5.2024", "31/05/2024")), QList<int>{2});
    // One day in February: rows 1, 3 and 5.
    EXPECT_EQ(rowsOf(period("15.02.2024", "15.02.2024")), (QList<int>{1, 3, 5}));
    // A period after everything that ended: the rows still in use.
    EXPECT_EQ(rowsOf(period("01.01.2025", "31.12.2025")), QList<int>{2});
    // No dates at all: every row, the dateless one too.
    EXPECT_EQ(rowsOf(period("", "")), (QList<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ClientProductFilterTest, AStartOnlyPeriodKeepsOpenEndedRowsAndLeavesOutDatelessOnes)
{
    // From April on: row 2 (started, no end), row 3 (ends 30 April) and row 6; not row 4, which has
    // no dates, nor rows 1 and 5, which ended before.
    EXPECT_EQ(rowsOf(period("01.04.2024", "")), (QList<int>{2, 3, 6}));
    // Until January: row 1 (began in January) and row 3 (no start, but an end); not row 4.
    EXPECT_EQ(rowsOf(period("", "31.01.2024")), (QList<int>{1, 3}));
    const auto where = ClientProductFilter::Apply(*products, period("01.04.2024", "")).where;
    EXPECT_EQ(where, QStringLiteral("(KLITOODEKUNIKUUP>='01.04.2024' OR (KLITOODEALATESKUUP IS NOT NULL AND "
                                    "KLITOODEKUNIKUUP IS NULL))"));
}

TEST_F(ClientProductFilterTest, AQuantityWithADecimalCommaFilters)
{
    // Quantities are 1, 2, 3, 5, 1 and 4.
    EXPECT_EQ(rowsOf(quantity(">=", "1,5")), (QList<int>{2, 3, 4, 6}));
    EXPECT_EQ(rowsOf(quantity("<", "1,5")), (QList<int>{1, 5}));
    EXPECT_EQ(rowsOf(quantity("<", "1.5")), (QList<int>{1, 5}));
    // The statement gets the number as the program writes it, not the typed text.
    const auto result = ClientProductFilter::Apply(*products, quantity(">", " 1,50 "));
    EXPECT_EQ(result.where, QStringLiteral("KLITOODE.KliToodeKogus>1.50"));
    EXPECT_EQ(ids(), (QList<int>{2, 3, 4, 6}));
}

TEST_F(ClientProductFilterTest, EveryComparisonAndAnEmptyOneMeaningEquals)
{
    EXPECT_EQ(rowsOf(quantity("<=", "3")), (QList<int>{1, 2, 3, 5}));
    EXPECT_EQ(rowsOf(quantity("=", "1")), (QList<int>{1, 5}));
    EXPECT_EQ(rowsOf(quantity(">=", "4")), (QList<int>{4, 6}));
    EXPECT_EQ(rowsOf(quantity("<", "2")), (QList<int>{1, 5}));
    EXPECT_EQ(rowsOf(quantity(">", "4")), QList<int>{4});
    EXPECT_EQ(rowsOf(quantity("<>", "1")), (QList<int>{2, 3, 4, 6}));
    EXPECT_EQ(rowsOf(quantity("", "5")), QList<int>{4});
    EXPECT_EQ(ClientProductFilter::Apply(*products, quantity("", "5")).where,
              QStringLiteral("KLITOODE.KliToodeKogus=5"));
    EXPECT_EQ(rowsOf(quantity(">", "-1")), (QList<int>{1, 2, 3, 4, 5, 6}));
    // No quantity: no comparison, whatever is chosen.
    EXPECT_EQ(rowsOf(quantity("<", "")), (QList<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ClientProductFilterTest, TextThatIsNoNumberOrNoComparisonChangesNothing)
{
    ClientProductFilter::Apply(*products, quantity(">=", "4"));
    const QString statement = products->selectSql();
    for (const char *typed : {"1,5,5", "1 OR 1=1", "4; drop table KLITOODE", "x", ",", "99999999999999999999"}) {
        try {
            ClientProductFilter::Apply(*products, quantity(">=", QString::fromLatin1(typed)));
            ADD_FAILURE() << typed << " was taken";
        } catch (const data::DataError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Kogus: '%1' ei ole arv !").arg(QString::fromLatin1(typed)));
        }
    }
    for (const char *op : {"=>", "LIKE", "= 1 OR 1 ="}) {
        try {
            ClientProductFilter::Apply(*products, quantity(QString::fromLatin1(op), "1"));
            ADD_FAILURE() << op << " was taken";
        } catch (const data::DataError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Kogus: '%1' ei ole lubatud võrdlus !").arg(QString::fromLatin1(op)));
        }
    }
    EXPECT_EQ(products->selectSql(), statement);
    EXPECT_EQ(ids(), (QList<int>{4, 6}));
}

TEST_F(ClientProductFilterTest, GroupsProductsRefinementsAgentsAndClients)
{
    ClientProductFilterValues v;
    v.groupId = "1";
    EXPECT_EQ(rowsOf(v), (QList<int>{1, 3, 4, 6}));
    v.productId = "10";
    EXPECT_EQ(rowsOf(v), (QList<int>{1, 4}));
    v.refinementId = "101";
    EXPECT_EQ(rowsOf(v), QList<int>{4});
    v.productId.clear();
    EXPECT_EQ(rowsOf(v), (QList<int>{3, 4}));
    // A product or refinement without its group adds nothing.
    ClientProductFilterValues loose;
    loose.productId = "10";
    loose.refinementId = "200";
    EXPECT_EQ(rowsOf(loose), (QList<int>{1, 2, 3, 4, 5, 6}));

    ClientProductFilterValues agent;
    agent.agentCode = "7";
    EXPECT_EQ(rowsOf(agent), (QList<int>{1, 2, 3, 4}));
    agent.agentCode = "3";
    EXPECT_EQ(rowsOf(agent), (QList<int>{5, 6}));
    EXPECT_EQ(data::FilterFor(*products).appliedTables, QStringLiteral("KLIAGENT"));
    ClientProductFilterValues client;
    client.clientCode = "2";
    EXPECT_EQ(rowsOf(client), (QList<int>{3, 4}));
    // Everything at once: agent 7's client 1, its windows in white in March, at least one.
    ClientProductFilterValues all = period("01.03.2024", "31.03.2024");
    all.agentCode = "7";
    all.clientCode = "1";
    all.groupId = "1";
    all.productId = "10";
    all.refinementId = "100";
    all.quantityOperator = ">=";
    all.quantity = "1";
    EXPECT_EQ(rowsOf(all), QList<int>{1});
}

TEST_F(ClientProductFilterTest, TheFilterInWordsAndThePanelAsTheRegistryKeepsIt)
{
    ClientProductFilterValues v = period("01.03.2024", "31.03.2024");
    v.agentCode = "7";
    v.agentName = "Jaan Juurikas";
    v.clientCode = "1";
    v.clientName = "O'Brien Ltd";
    v.groupId = "1";
    v.groupName = "Aknad";
    v.productId = "10";
    v.productName = "Puitaken";
    v.refinementId = "100";
    v.refinementName = "Valge";
    v.quantityOperator = ">=";
    v.quantity = "1,5";
    EXPECT_EQ(ClientProductFilter::Description(v),
              QStringLiteral("Agent: 'Jaan Juurikas' & Klient: 'O'Brien Ltd' & Toode: 'Puitaken' & Toote täpsustus: "
                             "'Valge' & Kogus>='1,5' & Kuupäev: 01.03.2024...31.03.2024"));
    ASSERT_TRUE(ClientProductFilter::Apply(*products, v).applied);
    const ClientProductFilterValues back = ClientProductFilter::Restore(data::FilterFor(*products));
    EXPECT_EQ(back.agentCode, "7");
    EXPECT_EQ(back.agentName, "Jaan Juurikas");
    EXPECT_EQ(back.clientCode, "1");
    EXPECT_EQ(back.clientName, "O'Brien Ltd");
    EXPECT_EQ(back.groupId, "1");
    EXPECT_EQ(back.groupName, "Aknad");
    EXPECT_EQ(back.productId, "10");
    EXPECT_EQ(back.productName, "Puitaken");
    EXPECT_EQ(back.refinementId, "100");
    EXPECT_EQ(back.refinementName, "Valge");
    EXPECT_EQ(back.dateFrom, "01.03.2024");
    EXPECT_EQ(back.dateTo, "31.03.2024");
    EXPECT_EQ(back.quantityOperator, ">=");
    EXPECT_EQ(back.quantity, "1,5");

    // A group without a product is named as the group; an empty comparison reads as "=".
    ClientProductFilterValues g;
    g.groupId = "2";
    g.groupName = "Uksed";
    g.quantityOperator = "";
    g.quantity = "2";
    g.dateFrom = "01.05.2024";
    EXPECT_EQ(ClientProductFilter::Description(g),
              QStringLiteral("Tootegrupp: 'Uksed' & Kogus='2' & Kuupäev: >=01.05.2024"));
    EXPECT_TRUE(ClientProductFilter::Description({}).isEmpty());
}

} // namespace
