// The product criterion of the client list on the private server: a client with several products of
// the group comes once.

#include <gtest/gtest.h>

#include "RecordingMain.h"
#include "ScriptedUserInterface.h"
#include "TestServer.h"
#include "clients/ClientFilter.h"
#include "data/DataSet.h"
#include "data/FilterBuilder.h"
#include "data/TData1.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

TEST(ClientFilterServerTest, AProductGroupListsEachClientOnce)
{
    // A database of its own, so the rows inserted below are the only groups, products and clients
    // the list can see.
    const QString database = TestServer::createDatabase(QStringLiteral("clientfilter.fdb"));
    {
        fb::Attachment att = fb::Attachment::attach(TestServer::sysdba(database));
        fb::Transaction tr(att);
        tr.start();
        // Client 1 holds both products of group 1, with product 1 on two rows. Client 2 holds
        // product 2, and client 3 holds nothing. Joining KLITOODE would list client 1 three times
        // for group 1.
        for (const char *sql : {
                 "insert into TOOTEGR (TOOTEGRID, TOOTEGRNIMI) values (1, 'Arvutid')",
                 "insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI) values (1, 1, 'Sulearvuti')",
                 "insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI) values (2, 1, 'Lauaarvuti')",
                 "insert into KLIENTK (KLIKOOD, KLINIMI) values (1, 'Kahe Arvutiga')",
                 "insert into KLIENTK (KLIKOOD, KLINIMI) values (2, 'Ühe Arvutiga')",
                 "insert into KLIENTK (KLIKOOD, KLINIMI) values (3, 'Arvutita')",
                 "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (1, 1, 1, 1)",
                 "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (2, 1, 1, 2)",
                 "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (3, 1, 1, 1)",
                 "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (4, 2, 1, 2)",
             })
            att.executeImmediate(tr, sql);
        // The rows are committed before the module connects, so the module's own connection can
        // read them.
        tr.commit();
    }

    data::ClearFilterRegistry();
    ScriptedUserInterface ui;
    RecordingMain mainWindow;
    data::Session session;
    session.Level = 5;
    data::TData1 module(&ui, &mainWindow, &session);
    module.Database1Params() = TestServer::sysdba(database);
    module.Connect();
    data::DataSet &list = *module.taKliendid();
    list.open();

    // Fetches every row and sorts the codes, so a client listed twice would show as a repeated
    // code. The order of the rows is not checked here.
    auto codes = [&list] {
        list.fetchAll();
        QList<int> c;
        for (int row = 0; row < list.fetchedCount(); ++row)
            c << list.valueAt(row, list.field(QStringLiteral("KLIKOOD")).index()).toInt();
        std::sort(c.begin(), c.end());
        return c;
    };
    clients::ClientFilterValues v;
    v.productGroupId = QStringLiteral("1");
    const clients::ClientFilterResult r = clients::ClientFilter::Apply(list, v);
    ASSERT_TRUE(r.applied);
    // Asked with EXISTS: no table joined, so no DISTINCT is needed.
    EXPECT_FALSE(r.distinct);
    EXPECT_EQ(r.extraTables, QString());
    EXPECT_TRUE(list.selectSql().contains(QStringLiteral("EXISTS (select 1 from KLITOODE")));
    // Client 1 comes once despite its three KLITOODE rows. Client 3 has no rows there and is left
    // out.
    EXPECT_EQ(codes(), (QList<int>{1, 2}));

    // The group stays 1. Only client 1 holds product 1, on two rows, and it still comes once.
    v.productId = QStringLiteral("1");
    ASSERT_TRUE(clients::ClientFilter::Apply(list, v).applied);
    EXPECT_EQ(codes(), QList<int>{1});

    // Without the product criterion the condition is gone.
    clients::ClientFilterValues none;
    // With default values there is no product clause, and client 3 comes back. Apply therefore
    // replaced the earlier condition rather than adding to it.
    const clients::ClientFilterResult plain = clients::ClientFilter::Apply(list, none);
    EXPECT_FALSE(plain.distinct);
    EXPECT_FALSE(list.selectSql().contains(QStringLiteral("KLITOODE"), Qt::CaseInsensitive));
    EXPECT_EQ(codes(), (QList<int>{1, 2, 3}));
    // The module disconnects before the check that the scripted interface saw everything it
    // expected.
    module.Disconnect();
    EXPECT_TRUE(ui.allSeen());
}

} // namespace
