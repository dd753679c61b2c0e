// The client card's data module on a real database: the pool, the pages and their filters, the rights,
// saving and deleting, and the documents.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ClientCardFixture.h"
#include "clients/TdmKlientEdit1.h"
#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/DocumentPaths.h"
#include "data/ProgramParameters.h"
#include "data/Translate.h"
#include "fb/FbError.h"

using data::DataSet;
using Answer = data::UserInterface::Answer;

namespace {

class ClientCardData : public ClientCardFixture
{
protected:
    // Acquires a card module from the pool for the owner `card` and opens client `code` on it. A
    // failed open is only reported by EXPECT_TRUE. The module is still returned, and the caller
    // must still Release it.
    TdmKlientEdit1 *openCard(int code, QObject *card)
    {
        TdmKlientEdit1 *m = TdmKlientEdit1::Acquire(*module, card);
        EXPECT_TRUE(m->OpenClient(code));
        return m;
    }
    // Collects the field's value of every row as text, in the dataset's own row order. An inactive
    // dataset gives an empty list, so comparing a closed page against expected names fails as a
    // mismatch instead of throwing.
    static QStringList column(DataSet &ds, const char *field)
    {
        QStringList values;
        if (!ds.isActive())
            return values;
        for (int r = 0; r < ds.recordCount(); ++r)
            values << ds.textAt(r, ds.field(QString::fromLatin1(field)).index(), false);
        return values;
    }
    // Two distinct owners. Cards acquired for cardA and cardB while both are held are different
    // modules, as the two-cards test asserts with ASSERT_NE.
    QObject cardA, cardB;
};

TEST_F(ClientCardData, NewClientsAgentRowIsWrittenWithTheClientOrNotAtAll)
{
    // The session's agent is unknown to the database: its row cannot be written, and then neither
    // may the client be, or its level-2 creator could never change it.
    session.AgentCode = 99;
    // Agent 99 is not in the database. Posting through the main module's client list must throw
    // FbError, and both counting helpers must then find no client row.
    DataSet &clients = *module->taKliendid();
    clients.open();
    clients.append();
    clients.field("KLINIMI").setText("Orb Klient");
    EXPECT_THROW(clients.post(), fb::FbError);
    EXPECT_EQ(committedCount("select count(*) from KLIENTK where KLINIMI = 'Orb Klient'"), 0);
    EXPECT_EQ(count("select count(*) from KLIENTK where KLINIMI = 'Orb Klient'"), 0);

    // The same from a card.
    TdmKlientEdit1 *card = TdmKlientEdit1::Acquire(*module, &cardA);
    // OpenNew starts an unsaved client on a pooled card. The failing post must leave no committed
    // client, and Release still returns the module to the pool afterwards.
    card->OpenNew();
    card->taKlient()->field("KLINIMI").setText("Orb Kaardilt");
    EXPECT_THROW(card->taKlient()->post(), fb::FbError);
    EXPECT_EQ(committedCount("select count(*) from KLIENTK where KLINIMI = 'Orb Kaardilt'"), 0);
    card->Release();
}

TEST_F(ClientCardData, NewClientGetsExactlyOneAgentRowAndNoneWithoutAnAgent)
{
    TdmKlientEdit1 *card = TdmKlientEdit1::Acquire(*module, &cardA);
    card->OpenNew();
    // Before the first post the caption is the new-client form with an empty name.
    EXPECT_EQ(card->Caption(), QStringLiteral("Uus klient -  "));
    card->taKlient()->field("KLINIMI").setText("  Uus Firma ");
    // A new client defaults to today's date and the active flag "Y".
    EXPECT_EQ(card->taKlient()->field("KLILISAMKUUP").asDate(), QDate::currentDate());
    EXPECT_EQ(card->taKlient()->field("KLIENTAKTIIVNE").asString(), "Y");
    // After the post the card holds the generated code, at least 100 here, and is no longer new.
    // The caption drops the leading spaces but keeps the trailing one: "  Uus Firma " shows as
    // "Uus Firma ".
    card->taKlient()->post();
    const int code = card->ClientCode();
    EXPECT_GE(code, 100);
    EXPECT_FALSE(card->IsNew());
    EXPECT_EQ(card->Caption(), QStringLiteral("Klient - Uus Firma "));
    // The post commits exactly one agent row, for session agent 7, marked responsible with 'Y'. No
    // other agent row exists for the new code.
    EXPECT_EQ(committedCount(QStringLiteral("select count(*) from KLIAGENT where KLIKOOD = %1 and AGENTKOOD = 7 "
                                            "and AGENTVASTUTAV = 'Y'")
                                 .arg(code)),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KLIAGENT where KLIKOOD = %1").arg(code)), 1);
    // The agents page shows it.
    EXPECT_EQ(column(*card->taKliendiAgendid(), "AGENTKOOD"), QStringList{"7"});
    card->Release();

    // AgentCode 0 means the session has no agent, so posting the new client writes no KLIAGENT row
    // at all.
    session.AgentCode = 0;
    card = TdmKlientEdit1::Acquire(*module, &cardA);
    card->OpenNew();
    card->taKlient()->field("KLINIMI").setText("Agendita Firma");
    card->taKlient()->post();
    EXPECT_EQ(count(QStringLiteral("select count(*) from KLIAGENT where KLIKOOD = %1").arg(card->ClientCode())), 0);
    card->Release();
}

TEST_F(ClientCardData, DeletingFromACardTakesTheClientOutOfTheOpenClientList)
{
    // Client 60 and its agent-7 row are inserted directly, so the main list opened next can locate
    // it.
    exec("insert into KLIENTK (KLIKOOD, KLINIMI) values (60, 'Lahkuv')");
    exec("insert into KLIAGENT (KLIKOOD, AGENTKOOD) values (60, 7)");
    DataSet &list = *module->taKliendid();
    list.open();
    // The list is moved back to its first row, so client 60 is not its current row. The card's
    // delete must still take 60 out of the open list.
    ASSERT_TRUE(list.locate("KLIKOOD", 60));
    list.first();

    TdmKlientEdit1 *card = openCard(60, &cardA);
    // Deleting a client first asks for confirmation. Yes lets the remove reach the database.
    ui.expectQuestion("Kustutame aktiivse kliendi ?", "Kliendid", Answer::Yes);
    card->taKlient()->remove();
    EXPECT_EQ(committedCount("select count(*) from KLIENTK where KLIKOOD = 60"), 0);
    // The main module's list loses row 60 without being reopened.
    EXPECT_FALSE(list.locate("KLIKOOD", 60));
    card->Release();
}

TEST_F(ClientCardData, DeletingAClientWithContactsPlansOrSalesIsRefusedByTheDatabase)
{
    // Level 3 passes the rights checks on any client, so every refusal below comes from the
    // database as FbError.
    session.Level = 3;
    DataSet &list = *module->taKliendid();
    list.open();
    // Clients 3, 4 and 5 each have dependent rows. Each remove throws, and the client, its agent
    // row, the card's row and the list row all stay.
    for (int code : {3, 4, 5}) {
        TdmKlientEdit1 *card = openCard(code, &cardA);
        ui.expectQuestion("Kustutame aktiivse kliendi ?", "Kliendid", Answer::Yes);
        EXPECT_THROW(card->taKlient()->remove(), fb::FbError) << code;
        EXPECT_EQ(committedCount(QStringLiteral("select count(*) from KLIENTK where KLIKOOD = %1").arg(code)), 1);
        EXPECT_EQ(committedCount(QStringLiteral("select count(*) from KLIAGENT where KLIKOOD = %1").arg(code)), 1);
        EXPECT_FALSE(card->taKlient()->isEmpty());
        EXPECT_TRUE(list.locate("KLIKOOD", code));
        card->Release();
    }
    // Contact persons, agents and the like go with the client.
    TdmKlientEdit1 *card = openCard(6, &cardA);
    ui.expectQuestion("Kustutame aktiivse kliendi ?", "Kliendid", Answer::Yes);
    card->taKlient()->remove();
    EXPECT_EQ(committedCount("select count(*) from KLIENTK where KLIKOOD = 6"), 0);
    EXPECT_EQ(committedCount("select count(*) from KLIKISIK where KLIKOOD = 6"), 0);
    EXPECT_FALSE(list.locate("KLIKOOD", 6));
    card->Release();
}

TEST_F(ClientCardData, PooledModuleShowsTheNextClientOnEveryPage)
{
    TdmKlientEdit1 *a = openCard(1, &cardA);
    // Showing every page opens each page's dataset for client 1.
    for (int page = 0; page < TdmKlientEdit1::PageCount; ++page)
        a->PageShown(page);
    EXPECT_EQ(column(*a->taKliKontaktIsikud(), "KONTAKTISIKNIMI"), (QStringList{"Mari Maasikas", "Vana Isik"}));
    EXPECT_EQ(column(*a->taKlassif1Kli(), "KL1NIMI"), (QStringList{"Suur", "Ehitus"}));
    // Release closes the card's datasets. The module can then go back into the pool without
    // holding client 1's rows.
    a->Release();
    EXPECT_FALSE(a->taKlient()->isActive());
    EXPECT_FALSE(a->taKliKontaktIsikud()->isActive());
    // The pool size after release is remembered. Reacquiring must reuse the module instead of
    // adding one.
    const size_t poolSize = module->ClientCardModules().size();

    // The card acquired for another owner is the same released module. Each page reopened for
    // client 5 may hold only rows whose KLIKOOD is 5.
    TdmKlientEdit1 *b = openCard(5, &cardB);
    EXPECT_EQ(b, a);
    EXPECT_EQ(module->ClientCardModules().size(), poolSize);
    for (int page = 0; page < TdmKlientEdit1::PageCount; ++page) {
        b->PageShown(page);
        DataSet &ds = *b->pageDataSet(page);
        ASSERT_TRUE(ds.isActive()) << page;
        for (int r = 0; r < ds.recordCount(); ++r)
            EXPECT_EQ(ds.valueAt(r, ds.field("KLIKOOD").index()).toInt(), 5) << page;
    }
    // Sales amounts are shown as text with two decimals, here "100.00".
    EXPECT_EQ(column(*b->taKliPerMyyk(), "PERMYYKSUMMA"), QStringList{"100.00"});
    EXPECT_EQ(b->Caption(), QStringLiteral("Klient - Müügiga "));
    b->Release();
}

TEST_F(ClientCardData, TwoCardsKeepTheirOwnRowsAndFiltersApartFromTheMainModule)
{
    // The main module's persons follow its own current client, which is moved to client 2 before
    // the cards open.
    DataSet &mainPersons = *module->taKliKontaktIsikud();
    DataSet &mainClients = *module->taKliendid();
    mainClients.open();
    ASSERT_TRUE(mainClients.locate("KLIKOOD", 2));
    mainPersons.open();
    TdmKlientEdit1 *a = openCard(1, &cardA);
    TdmKlientEdit1 *b = openCard(2, &cardB);
    ASSERT_NE(a, b);
    // The active-only filter on card a hides client 1's inactive person. Card b, its select SQL
    // and the main module are unaffected.
    a->SetActivePersonsOnly(true);
    EXPECT_EQ(column(*a->taKliKontaktIsikud(), "KONTAKTISIKNIMI"), QStringList{"Mari Maasikas"});
    EXPECT_EQ(column(*b->taKliKontaktIsikud(), "KONTAKTISIKNIMI"), QStringList{"Jaan Saar"});
    EXPECT_EQ(column(mainPersons, "KONTAKTISIKNIMI"), QStringList{"Jaan Saar"});
    EXPECT_EQ(b->taKliKontaktIsikud()->selectSql().contains("KONTAKTISIKAKTIIVNE"), false);

    // A person added on one card is that card's client's.
    a->taKliKontaktIsikud()->append();
    a->taKliKontaktIsikud()->field("KONTAKTISIKNIMI").setText("Uus Isik");
    a->taKliKontaktIsikud()->post();
    EXPECT_EQ(count("select KLIKOOD from KLIKISIK where KONTAKTISIKNIMI = 'Uus Isik'"), 1);
    EXPECT_EQ(column(*b->taKliKontaktIsikud(), "KONTAKTISIKNIMI"), QStringList{"Jaan Saar"});
    // The state is the session's: the next card opens with it.
    a->Release();
    b->Release();
    TdmKlientEdit1 *c = openCard(1, &cardA);
    EXPECT_EQ(column(*c->taKliKontaktIsikud(), "KONTAKTISIKNIMI"), (QStringList{"Mari Maasikas", "Uus Isik"}));
    c->SetActivePersonsOnly(false);
    c->Release();
    exec("delete from KLIKISIK where KONTAKTISIKNIMI = 'Uus Isik'");
}

TEST_F(ClientCardData, UnknownCodeIsSaidAndThePoolDoesNotGrow)
{
    const size_t before = module->ClientCardModules().size();
    // The failed open reports the code in quotes and returns false. Release(true) after it must
    // leave the pool no larger than before.
    TdmKlientEdit1 *card = TdmKlientEdit1::Acquire(*module, &cardA);
    ui.expectMessage("Ei leia klienti '4711' !", "Viga");
    EXPECT_FALSE(card->OpenClient(4711));
    card->Release(true);
    EXPECT_EQ(module->ClientCardModules().size(), before);
}

TEST_F(ClientCardData, PastContactsFollowTheirFiltersAndAreReadAgainWhenShown)
{
    TdmKlientEdit1 *card = openCard(1, &cardA);
    // With both filters off, the contacts page lists the contacts of both agents on client 1.
    card->SetContactFilters(false, false);
    card->PageShown(TdmKlientEdit1::Contacts);
    EXPECT_EQ(column(*card->taKontaktidKliendil(), "KONTAKTTEEMA"), (QStringList{"Teise kõne", "Oma kõne"}));
    // Showing another page closes the contacts dataset. The next showing reads it again and so
    // sees the contact inserted meanwhile.
    card->PageShown(TdmKlientEdit1::Main);
    EXPECT_FALSE(card->taKontaktidKliendil()->isActive());
    // The first flag narrows to the session agent's contacts (agent 7). "Teise kõne" drops out and
    // the newly inserted contact of agent 7 appears.
    card->SetContactFilters(true, false);
    exec("insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTTEEMA) "
         "values (50, 7, 1, '05.11.2026', 1, 'Vahepeal')");
    card->PageShown(TdmKlientEdit1::Contacts);
    EXPECT_EQ(column(*card->taKontaktidKliendil(), "KONTAKTTEEMA"), (QStringList{"Vahepeal", "Oma kõne"}));
    // With project 1 active, the second flag adds the project term. The two terms are joined with
    // AND, and the list reloads at once, with no PageShown needed.
    session.ActiveProjectId = 1;
    card->SetContactFilters(true, true);
    EXPECT_EQ(card->ContactsCondition(), QStringLiteral("(ProjID=1) AND (AgentKood=7)"));
    EXPECT_EQ(column(*card->taKontaktidKliendil(), "KONTAKTTEEMA"), QStringList{"Oma kõne"});

    // Without an agent of the session "own only" narrows nothing, as on the plans page.
    session.AgentCode = 0;
    session.ActiveProjectId = 0;
    card->SetContactFilters(true, false);
    card->SetOwnPlansOnly(true);
    EXPECT_EQ(card->ContactsCondition(), QString());
    EXPECT_EQ(column(*card->taKontaktidKliendil(), "KONTAKTTEEMA"),
              (QStringList{"Vahepeal", "Teise kõne", "Oma kõne"}));
    // The plans are read when their page is shown, not with the card.
    EXPECT_FALSE(card->taKliJargmKontaktid()->isActive());
    card->PageShown(TdmKlientEdit1::Plans);
    EXPECT_EQ(column(*card->taKliJargmKontaktid(), "JKONTAKTTEEMA"), (QStringList{"Oma plaan", "Teise plaan"}));
    // With agent 7 back, the own-plans filter keeps only agent 7's plan.
    session.AgentCode = 7;
    card->SetOwnPlansOnly(true);
    EXPECT_EQ(column(*card->taKliJargmKontaktid(), "JKONTAKTTEEMA"), QStringList{"Oma plaan"});
    // A plan made elsewhere shows once the card hears of it.
    exec("insert into KLIJKONT (JKONTAKTID, KLIKOOD, AGENTKOOD, JKONTAKTKUUP, JKONTAKTLIIK, JKONTAKTTEEMA) "
         "values (50, 1, 7, '04.12.2026', 1, 'Uus plaan')");
    EXPECT_EQ(column(*card->taKliJargmKontaktid(), "JKONTAKTTEEMA"), QStringList{"Oma plaan"});
    card->RefreshContactPages();
    EXPECT_EQ(column(*card->taKliJargmKontaktid(), "JKONTAKTTEEMA"), (QStringList{"Oma plaan", "Uus plaan"}));
    // Both filters are reset and the inserted rows removed, so the session and the data match the
    // fixture again.
    exec("delete from KLIJKONT where JKONTAKTID = 50");
    card->SetOwnPlansOnly(false);
    card->SetContactFilters(false, false);
    card->Release();
    exec("delete from KONTAKT where KONTAKTID = 50");
}

// What a user of a level may do with an own and another agent's client.
TEST_F(ClientCardData, RightsByLevelOnOwnAndOtherClients)
{
    // Caption expected with the column-lock messages. The not-own and no-delete messages come with
    // "Kliendid" instead.
    const QString caption = QStringLiteral("Lumora-Contact");
    const QString notOwn = QStringLiteral("Agendil lubatud muuta vaid oma kliente !");
    const QString noDelete = QStringLiteral("Kliendi kustutamine keelatud !");
    const QString ownRows = QStringLiteral("Agendil lubatud muuta vaid oma andmeid !");
    const QString nameLocked = QStringLiteral("Veergu 'Nimi' keelatud muuta !");
    const QString codeLocked = QStringLiteral("Veergu 'Kood' keelatud muuta !");
    // Expected message per action (empty: allowed); "?" for delete means the question comes.
    struct Row
    {
        int level;
        bool own;
        QString edit, rename, code, remove, person, otherAgent;
    };
    const QString ask = QStringLiteral("?");
    // Levels 0 and 1 may edit an own client but not rename it, change its code or delete it. Level
    // 2 may also rename and reach the delete question. Levels 3 and 5 may do everything on any
    // client. Below level 3, every action on another agent's client is refused.
    const std::vector<Row> rows = {
        {0, true, {}, nameLocked, codeLocked, noDelete, {}, ownRows},
        {0, false, notOwn, notOwn, notOwn, noDelete, notOwn, notOwn},
        {1, true, {}, nameLocked, codeLocked, noDelete, {}, ownRows},
        {1, false, notOwn, notOwn, notOwn, noDelete, notOwn, notOwn},
        {2, true, {}, {}, codeLocked, ask, {}, ownRows},
        {2, false, notOwn, notOwn, notOwn, notOwn, notOwn, notOwn},
        {3, true, {}, {}, {}, ask, {}, {}},
        {3, false, {}, {}, {}, ask, {}, {}},
        {5, true, {}, {}, {}, ask, {}, {}},
        {5, false, {}, {}, {}, ask, {}, {}},
    };
    // Client 2 gets a row for agent 4. Each card then has another agent's row to remove: agent 3
    // on client 1 and agent 4 on client 2.
    exec("insert into KLIAGENT (KLIKOOD, AGENTKOOD) values (2, 4)");
    for (const Row &r : rows) {
        SCOPED_TRACE(QStringLiteral("level %1 %2").arg(r.level).arg(r.own ? "own" : "other").toStdString());
        session.Level = r.level;
        // Client 1 belongs to the session agent, client 2 to another agent.
        const int code = r.own ? 1 : 2;
        const int otherAgent = r.own ? 3 : 4;
        TdmKlientEdit1 *card = openCard(code, &cardA);
        DataSet &client = *card->taKlient();
        // An empty expectation means the action must not throw. Otherwise the message must be
        // shown and data::Abort thrown.
        auto attempt = [&](const QString &expected, const QString &expectedCaption,
                           const std::function<void()> &action) {
            if (expected.isEmpty()) {
                EXPECT_NO_THROW(action());
            } else {
                ui.expectMessage(expected, expectedCaption);
                EXPECT_THROW(action(), data::Abort);
            }
        };
        attempt(r.edit, "Kliendid", [&] { client.edit(); });
        // Each attempt is followed by cancel, so the next one starts from browsing.
        client.cancel();
        attempt(r.rename, r.rename == notOwn ? "Kliendid" : caption, [&] {
            if (!client.isEditing())
                client.edit();
            client.field("KLINIMI").setText(r.own ? "Oma Klient Uus" : "Võõras Klient Uus");
        });
        client.cancel();
        attempt(r.code, r.code == notOwn ? "Kliendid" : caption, [&] {
            if (!client.isEditing())
                client.edit();
            client.field("KLIKOOD").setValue(r.own ? 901 : 902);
        });
        client.cancel();
        // CanDelete(true) is true exactly where deletion is allowed or reaches the confirmation
        // question.
        EXPECT_EQ(card->CanDelete(true), r.remove == ask || r.remove.isEmpty());
        if (r.remove == ask) {
            // Answering No to the question aborts the delete, so the client stays for the next
            // rows.
            ui.expectQuestion("Kustutame aktiivse kliendi ?", "Kliendid", Answer::No);
            EXPECT_THROW(client.remove(), data::Abort);
        } else {
            attempt(r.remove, "Kliendid", [&] { client.remove(); });
        }
        attempt(r.person, "Kliendid", [&] { card->taKliKontaktIsikud()->append(); });
        card->taKliKontaktIsikud()->cancel();
        card->PageShown(TdmKlientEdit1::Agents);
        DataSet &agents = *card->taKliendiAgendid();
        // The card's agents page must hold the other agent's row before its removal is tried.
        ASSERT_TRUE(agents.locate("AGENTKOOD", otherAgent));
        attempt(r.otherAgent, "Kliendid", [&] { agents.remove(); });
        // Where the removal succeeded, the row is inserted again, so the following table rows
        // still find it.
        if (r.otherAgent.isEmpty())
            exec(QStringLiteral("insert into KLIAGENT (KLIKOOD, AGENTKOOD) values (%1, %2)").arg(code).arg(otherAgent));
        // No level may have deleted client 1 or 2.
        EXPECT_EQ(count(QStringLiteral("select count(*) from KLIENTK where KLIKOOD in (1, 2)")), 2);
        card->Release();
    }
}

TEST_F(ClientCardData, LevelTwoMayAddAnAgentRowToAnOwnClientButNotChangeAnother)
{
    TdmKlientEdit1 *card = openCard(1, &cardA);
    card->PageShown(TdmKlientEdit1::Agents);
    DataSet &agents = *card->taKliendiAgendid();
    // Adding a row for agent 5 to an own client is allowed.
    agents.append();
    agents.field("AGENTKOOD").setValue(5);
    agents.post();
    EXPECT_EQ(count("select count(*) from KLIAGENT where KLIKOOD = 1 and AGENTKOOD = 5"), 1);
    // Editing another agent's row on the same client is refused.
    ASSERT_TRUE(agents.locate("AGENTKOOD", 3));
    ui.expectMessage("Agendil lubatud muuta vaid oma andmeid !", "Kliendid");
    EXPECT_THROW(agents.edit(), data::Abort);
    // The card's client decides, not the main module's current client.
    DataSet &list = *module->taKliendid();
    list.open();
    ASSERT_TRUE(list.locate("KLIKOOD", 2));
    ASSERT_TRUE(agents.locate("AGENTKOOD", 7));
    // The own row is edited twice, to "N" and then to "J", and both posts are accepted.
    agents.edit();
    agents.field("AGENTVASTUTAV").setText("N");
    agents.post();
    agents.edit();
    agents.field("AGENTVASTUTAV").setText("J");
    agents.post();
    // The row for agent 5, though added by this session, belongs to agent 5 and cannot be removed.
    // The test deletes it directly.
    ASSERT_TRUE(agents.locate("AGENTKOOD", 5));
    ui.expectMessage("Agendil lubatud muuta vaid oma andmeid !", "Kliendid");
    EXPECT_THROW(agents.remove(), data::Abort);
    exec("delete from KLIAGENT where KLIKOOD = 1 and AGENTKOOD = 5");
    card->Release();
}

TEST_F(ClientCardData, TelephoneSearchColumnsFollowTheNumbers)
{
    TdmKlientEdit1 *card = openCard(1, &cardA);
    DataSet &client = *card->taKlient();
    // Punctuation alone: the search column is not written.
    exec("update KLIENTK set KLITELTRIM = 'kept' where KLIKOOD = 1");
    client.refresh();
    client.edit();
    // Changing the number rewrites the search column even though it held 'kept'. "05 123 456"
    // becomes "5123456": spaces and the leading zero are dropped.
    client.field("KLITEL").setText("05 123 456");
    client.post();
    EXPECT_EQ(one("select KLITELTRIM from KLIENTK where KLIKOOD = 1").toString(), "5123456");
    // With the search column already at "5123456", the punctuated "(05) 123-456" gives the same
    // digits. The field is set before the post, and the stored phone keeps its punctuation.
    exec("update KLIENTK set KLITELTRIM = '5123456' where KLIKOOD = 1");
    client.refresh();
    client.edit();
    client.field("KLITEL").setText("(05) 123-456");
    EXPECT_EQ(client.field("KLITELTRIM").asString(), "5123456");
    client.post();
    EXPECT_EQ(one("select KLITEL from KLIENTK where KLIKOOD = 1").toString(), "(05) 123-456");
    // Cleared: the search column is null.
    client.edit();
    // Clearing KLITEL nulls its search column, while "6 222 333" in KLITEL2 becomes "6222333".
    client.field("KLITEL").setText("");
    client.field("KLITEL2").setText("6 222 333");
    client.post();
    EXPECT_TRUE(one("select KLITELTRIM from KLIENTK where KLIKOOD = 1").isNull());
    EXPECT_EQ(one("select KLITEL2TRIM from KLIENTK where KLIKOOD = 1").toString(), "6222333");
    client.edit();
    // "(0)5 123-456" also becomes "5123456", because the bracketed zero is dropped.
    client.field("KLITEL").setText("(0)5 123-456");
    client.field("KLITEL2").setText("");
    client.post();
    EXPECT_EQ(one("select KLITELTRIM from KLIENTK where KLIKOOD = 1").toString(), "5123456");
    EXPECT_TRUE(one("select KLITEL2TRIM from KLIENTK where KLIKOOD = 1").isNull());
    card->Release();
}

TEST_F(ClientCardData, DuplicateNameIsAskedAboutBothWaysButNotForTheOwnName)
{
    // Level 3 may rename any client, so only the duplicate check can interfere.
    session.Level = 3;
    TdmKlientEdit1 *card = openCard(1, &cardA);
    DataSet &client = *card->taKlient();
    client.edit();
    // The own name in another case asks nothing.
    client.field("KLINIMI").setText("OMA KLIENT");
    EXPECT_EQ(client.field("KLINIMI").asString(), "OMA KLIENT");
    // No keeps the previous value.
    ui.expectQuestion("Klient 'võõras klient' on juba olemas, tühistame ja näitame olemasolevat ?", "Kliendid",
                      Answer::No);
    EXPECT_THROW(client.field("KLINIMI").setText(" võõras klient "), data::Abort);
    EXPECT_EQ(client.field("KLINIMI").asString(), "OMA KLIENT");
    client.cancel();
    card->Release();

    // Yes on a new card drops the row, asks the card to close and opens the existing client.
    card = TdmKlientEdit1::Acquire(*module, &cardA);
    card->OpenNew();
    int closeRequests = 0;
    QObject::connect(card, &TdmKlientEdit1::closeRequested, [&] { ++closeRequests; });
    ui.expectQuestion("Klient 'Võõras Klient' on juba olemas, tühistame ja näitame olemasolevat ?", "Kliendid",
                      Answer::Yes);
    EXPECT_THROW(card->taKlient()->field("KLINIMI").setText("Võõras Klient"), data::Abort);
    EXPECT_EQ(closeRequests, 1);
    EXPECT_EQ(mainWindow.openedCards, (QList<QPair<int, int>>{{2, 0}}));
    card->Release();
    // The lambda captures the local closeRequests. It is disconnected so the pooled module cannot
    // call it after the test ends.
    QObject::disconnect(card, nullptr, nullptr, nullptr);
}

TEST_F(ClientCardData, CountryProductAndClassifierChangesClearWhatDependsOnThem)
{
    session.Level = 3;
    TdmKlientEdit1 *card = openCard(1, &cardA);
    DataSet &client = *card->taKlient();
    client.edit();
    // Picking a country by name sets its id, 2 here, and clears the municipality code and name
    // that belonged to the old country.
    client.field("RIIGINIMI").setText("Läti");
    EXPECT_EQ(client.field("RIIKID").asInt(), 2);
    EXPECT_TRUE(client.field("LINNVALDKOOD").isNull());
    EXPECT_TRUE(client.field("LINNVALDNIMI").isNull());
    client.cancel();

    card->PageShown(TdmKlientEdit1::Products);
    DataSet &products = *card->taTootedKliendil();
    products.edit();
    // Picking a product group by name sets its id and clears the product. Picking a product by
    // name then sets the product id.
    products.field("TOOTEGRNIMI").setText("Mööbel");
    EXPECT_EQ(products.field("TOOTEGRID").asInt(), 2);
    EXPECT_TRUE(products.field("TOOTEID").isNull());
    products.field("TOOTENIMI").setText("Kirjutuslaud");
    EXPECT_EQ(products.field("TOOTEID").asInt(), 2);
    products.cancel();

    card->PageShown(TdmKlientEdit1::Classifiers);
    DataSet &classifiers = *card->taKlassif1Kli();
    // Classifier group 2 narrows the page to "Ehitus". Group 0 shows all rows again.
    card->SetClassifierGroup(2);
    EXPECT_EQ(column(classifiers, "KL1NIMI"), QStringList{"Ehitus"});
    card->SetClassifierGroup(0);
    classifiers.first();
    classifiers.edit();
    // Changing a row's classifier group name clears its classifier id and name.
    classifiers.field("KL1GRNIMI").setText("Valdkond");
    EXPECT_TRUE(classifiers.field("KL1ID").isNull());
    EXPECT_TRUE(classifiers.field("KL1NIMI").isNull());
    classifiers.cancel();
    card->Release();
}

TEST_F(ClientCardData, SalesTakeTheAgentAndProjectAndAnEndDate)
{
    session.ActiveProjectId = 1;
    session.ActiveProjectName = QStringLiteral("Kevad");
    TdmKlientEdit1 *card = openCard(5, &cardA);
    card->PageShown(TdmKlientEdit1::Sales);
    DataSet &sales = *card->taKliPerMyyk();
    // A new sales row takes session agent 7, active project 1 and PARITOLU 0.
    sales.append();
    EXPECT_EQ(sales.field("AGENTKOOD").asInt(), 7);
    EXPECT_EQ(sales.field("PROJID").asInt(), 1);
    EXPECT_EQ(sales.field("PARITOLU").asInt(), 0);
    sales.field("PERALGUS").setText("01.02.2026");
    sales.field("PERMYYKSUMMA").setText("250");
    sales.post();
    // The end date is filled on post. For this row the stored PERLOPP equals the start date.
    EXPECT_EQ(one("select PERLOPP from PERMYYK where KLIKOOD = 5 and PERALGUS = '01.02.2026'").toDate(),
              QDate(2026, 2, 1));
    exec("delete from PERMYYK where KLIKOOD = 5 and PERALGUS = '01.02.2026'");
    card->Release();
}

TEST_F(ClientCardData, DocumentsAreStoredUnderTheRootAndOpenedSafely)
{
    // A root "docs" holding a/b.pdf, and a sibling "docs2" whose name begins with the root's name.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("docs/a"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("docs2"));
    const QString root = dir.path() + "/docs";
    for (const QString &f : {root + "/a/b.pdf", dir.path() + "/docs2/c.pdf"}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The documents root is set with a trailing slash. Joins below must not double it.
    ASSERT_TRUE(module->SetParameter(QString::fromLatin1(ProgramParameters::DocumentsRootDirectory), root + "/"));

    TdmKlientEdit1 *card = openCard(1, &cardA);
    // A file under the root is stored relative as "a/b.pdf". A file outside the root, a relative
    // path and a web address are all stored as given.
    EXPECT_EQ(card->StoreDocumentPath(root + "/a/b.pdf", "file"), QStringLiteral("a/b.pdf"));
    EXPECT_EQ(card->StoreDocumentPath(dir.path() + "/docs2/c.pdf", ""), dir.path() + "/docs2/c.pdf");
    EXPECT_EQ(card->StoreDocumentPath("a/b.pdf", "file"), QStringLiteral("a/b.pdf"));
    EXPECT_EQ(card->StoreDocumentPath("https://oma.ee/x", "web"), QStringLiteral("https://oma.ee/x"));
    // Resolving joins the root and the stored path. An empty path resolves to the root with its
    // slash.
    EXPECT_EQ(card->ResolveDocumentPath("a/b.pdf", "file"), root + "/a/b.pdf");
    EXPECT_EQ(card->ResolveDocumentPath("", "file"), root + "/");
    // Join keeps one backslash between a UNC root and a path that starts with one, and adds a
    // slash where neither side has one. A drive path and a leading slash count as full paths; a
    // relative backslash path does not.
    EXPECT_EQ(data::DocumentPaths::Join("\\\\srv\\docs\\", "\\a\\b.pdf"), QStringLiteral("\\\\srv\\docs\\a\\b.pdf"));
    EXPECT_EQ(data::DocumentPaths::Join("/x/docs", "a.pdf"), QStringLiteral("/x/docs/a.pdf"));
    EXPECT_TRUE(data::DocumentPaths::IsFullPath("C:\\a.pdf"));
    EXPECT_TRUE(data::DocumentPaths::IsFullPath("/a.pdf"));
    EXPECT_FALSE(data::DocumentPaths::IsFullPath("a\\b.pdf"));

    card->PageShown(TdmKlientEdit1::Documents);
    DataSet &docs = *card->taKliendiDokum();
    // A new document row defaults to type "file". The absolute path entered is stored relative to
    // the root.
    docs.append();
    EXPECT_EQ(docs.field("KLIDOKTYYP").asString(), "file");
    docs.field("KLIDOKFILENAME").setText(root + "/a/b.pdf");
    docs.post();
    EXPECT_EQ(one("select KLIDOKFILENAME from KLIDOKUM where KLIKOOD = 1 and KLIDOKTYYP = 'file'").toString(),
              "a/b.pdf");
    // Opening resolves the stored path to the absolute file. Mailing attaches that file and takes
    // the client's address and name.
    card->OpenCurrentDocument();
    EXPECT_EQ(ui.openedDocuments(), QStringList{root + "/a/b.pdf"});
    // Mail takes the file along.
    card->SendEMail(false, true);
    ASSERT_EQ(ui.composedMails().size(), 1);
    EXPECT_EQ(ui.composedMails().first().attachments, QStringList{root + "/a/b.pdf"});
    EXPECT_EQ(ui.composedMails().first().address, "info@oma.ee");
    EXPECT_EQ(ui.composedMails().first().name, "Oma Klient AS");

    // A sibling folder whose name begins like the root's is not under it.
    docs.edit();
    docs.field("KLIDOKFILENAME").setText(dir.path() + "/docs2/c.pdf");
    docs.post();
    EXPECT_EQ(docs.field("KLIDOKFILENAME").asString(), dir.path() + "/docs2/c.pdf");

    // A file that is gone.
    docs.edit();
    // For a missing file, the message carries the resolved path and the system error, under the
    // card's caption.
    docs.field("KLIDOKFILENAME").setText("a/gone.pdf");
    docs.post();
    ui.expectMessage("Cannot open file '" + root + "/a/gone.pdf'\nNo such file or directory (errorcode 2)",
                     "Klient - Oma Klient AS");
    card->OpenCurrentDocument();

    // Type rule: trimmed and lower-cased; an unknown type changes nothing.
    docs.edit();
    // The type is trimmed and lower-cased: " WEB " becomes "web".
    docs.field("KLIDOKTYYP").setText(" WEB ");
    EXPECT_EQ(docs.field("KLIDOKTYYP").asString(), "web");
    // A type the program does not know is refused, not silently ignored.
    EXPECT_THROW(docs.field("KLIDOKTYYP").setText("ftp"), data::DataError);
    EXPECT_EQ(docs.field("KLIDOKTYYP").asString(), "web");
    // A web row with a file address is neither opened nor attached.
    docs.field("KLIDOKFILENAME").setText("file:///etc/passwd");
    docs.post();
    EXPECT_EQ(docs.field("KLIDOKFILENAME").asString(), "file:///etc/passwd");
    ui.expectMessage("Cannot open file 'file:///etc/passwd'\nOnly http, https and mailto addresses are opened",
                     "Klient - Oma Klient AS");
    card->OpenCurrentDocument();
    card->SendEMail(false, true);
    EXPECT_TRUE(ui.composedMails().last().attachments.isEmpty());
    EXPECT_EQ(ui.openedDocuments().size(), 1);
    EXPECT_TRUE(ui.openedUrls().isEmpty());
    docs.edit();
    // An https address on a web row is opened as a URL. The row and the root parameter are then
    // removed for later tests.
    docs.field("KLIDOKFILENAME").setText("https://oma.ee/hinnakiri");
    docs.post();
    card->OpenCurrentDocument();
    EXPECT_EQ(ui.openedUrls(), QStringList{"https://oma.ee/hinnakiri"});
    docs.remove();
    module->SetParameter(QString::fromLatin1(ProgramParameters::DocumentsRootDirectory), QString());
    card->Release();
}

TEST_F(ClientCardData, CommandsReachTheMainWindowMailAndTelephoneForOwnClientsOnly)
{
    TdmKlientEdit1 *card = openCard(1, &cardA);
    // Recording a contact hands client 1 to the main window.
    card->RecordContact(false);
    EXPECT_EQ(mainWindow.registeredContacts, QList<int>{1});
    // Dialling the client uses its phone and name. With a person located, Dial(true, true, false)
    // uses the person's number, labelled "person - client".
    card->Dial(false, false, false);
    ASSERT_EQ(ui.dialled().size(), 1);
    EXPECT_EQ(ui.dialled().first(), (QPair<QString, QString>{"(0)5 123-456", "Oma Klient"}));
    ASSERT_TRUE(card->taKliKontaktIsikud()->locate("KONTAKTISIKNIMI", "Mari Maasikas"));
    card->Dial(true, true, false);
    EXPECT_EQ(ui.dialled().last(), (QPair<QString, QString>{"5555 111", "Mari Maasikas - Oma Klient"}));
    // SendEMail(true, false) addresses the current contact person by address and name.
    card->SendEMail(true, false);
    EXPECT_EQ(ui.composedMails().last().address, "mari@oma.ee");
    EXPECT_EQ(ui.composedMails().last().name, "Mari Maasikas");
    card->Release();

    // Client 2 is another agent's. Mail, dialling and printing are each refused with the same
    // message, and the dial count stays at 2.
    card = openCard(2, &cardA);
    ui.expectMessage("Agendile lubatud vaid omad kliendid !", "Klient - Võõras Klient ");
    EXPECT_THROW(card->SendEMail(false, false), data::Abort);
    ui.expectMessage("Agendile lubatud vaid omad kliendid !", "Klient - Võõras Klient ");
    EXPECT_THROW(card->Dial(false, false, false), data::Abort);
    ui.expectMessage("Agendile lubatud vaid omad kliendid !", "Klient - Võõras Klient ");
    EXPECT_THROW(card->PrintCard(), data::Abort);
    EXPECT_EQ(ui.dialled().size(), 2);
    card->Release();
}

TEST_F(ClientCardData, MotherCompanyIsChosenFromAllClients)
{
    TdmKlientEdit1 *card = openCard(1, &cardA);
    // The scripted selection answers the mother-company dialog. The chosen code is posted with the
    // client and its name is looked up, and the column is cleared afterwards.
    ui.expectRecordSelection("Emafirma valik", true, 0);
    ASSERT_TRUE(card->ChooseMotherCompany());
    const int mother = card->MotherCompany();
    EXPECT_GT(mother, 0);
    card->taKlient()->post();
    EXPECT_EQ(one("select EMAFIRMAKOOD from KLIENTK where KLIKOOD = 1").toInt(), mother);
    EXPECT_FALSE(card->taKlient()->field("EMAFIRMANIMI").asString().isEmpty());
    exec("update KLIENTK set EMAFIRMAKOOD = null where KLIKOOD = 1");
    card->Release();
}

TEST_F(ClientCardData, CardCaptionsFollowTheLanguageUnderTheModulesOwnKeys)
{
    // Two cards name their datasets apart; a translation reaches both under one key.
    TdmKlientEdit1 *a = openCard(1, &cardA);
    TdmKlientEdit1 *b = openCard(2, &cardB);
    const QString original = a->taKlient()->field("KLINIMI").displayLabel();
    SetTextTranslations({{QStringLiteral("TdmKlientEdit1.taKlientKLINIMI.DisplayLabel"), QStringLiteral("Name")}});
    SetMessageTranslations({{QStringLiteral("Jah"), QStringLiteral("Yes")}});
    EXPECT_EQ(a->taKlient()->field("KLINIMI").displayLabel(), QStringLiteral("Name"));
    EXPECT_EQ(b->taKlient()->field("KLINIMI").displayLabel(), QStringLiteral("Name"));
    // Opened again while the language is loaded, and back to Estonian.
    a->taKlient()->reopen();
    EXPECT_EQ(a->taKlient()->field("KLINIMI").displayLabel(), QStringLiteral("Name"));
    SetTextTranslations({});
    SetMessageTranslations({});
    EXPECT_EQ(a->taKlient()->field("KLINIMI").displayLabel(), original);
    EXPECT_EQ(b->taKlient()->field("KLINIMI").displayLabel(), original);
    a->Release();
    b->Release();
}

} // namespace
