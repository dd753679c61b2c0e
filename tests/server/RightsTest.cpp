// The access levels and the own-client rule as the server holds them: each user connects plainly,
// as a person with isql-fb would, past every check of the program.

#include <gtest/gtest.h>

#include "OtherWorkstation.h"
#include "TestServer.h"
#include "data/DataSet.h"
#include "data/DatabaseErrorText.h"
#include "data/Session.h"
#include "data/TData1.h"
#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Services.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

// One test login: its name, the NIVOO level written to its USERSK row, and the AGENTKOOD linked to
// it.
struct DemoUser
{
    const char *name;
    int level;
    int agent;
};

// Agent 2 is Jaan's, agent 3 another agent's; client 10 is Jaan's (and Mari's, agent 1), client 20
// the other agent's.
const DemoUser kUsers[] = {{"ALGAJA", 0, 4}, {"MARI", 1, 1}, {"JAAN", 2, 2}, {"TIIU", 3, 5}, {"JUHT", 5, 6}};

// Every test in the suite shares one database created once in SetUpTestSuite, and each test
// connects as a chosen user. Whatever one test commits is seen by the later tests, so tests put
// back what they change.
class RightsTest : public ::testing::Test
{
protected:
    // Runs once per suite. It recreates each server login, then as SYSDBA in one transaction
    // inserts agents 1–6, a USERSK row for each user, a contact type, two clients with their
    // agents and persons, and confirmed contact 1.
    static void SetUpTestSuite()
    {
        s_database = TestServer::createDatabase(QStringLiteral("rights.fdb"));
        fb::Services svc = fb::Services::attach(TestServer::server(), "SYSDBA", TestServer::sysdbaPassword());
        for (const DemoUser &u : kUsers) {
            try {
                // deleteUser throws when the login does not exist; the error is ignored so that
                // addUser always starts clean.
                svc.deleteUser(QString::fromLatin1(u.name));
            } catch (const fb::FbError &) {
                // not there from an earlier run
            }
            // The password follows password(): the lower-cased name plus 'pw', the same value as()
            // connects with.
            svc.addUser(fb::UserAccount{QString::fromLatin1(u.name), {}, {}, {}, false}, password(u.name));
        }
        fb::Attachment att = fb::Attachment::attach(TestServer::sysdba(s_database));
        fb::Transaction tr(att);
        tr.start();
        // Agents 1–6 cover every agent a user row or client link refers to.
        for (int agent = 1; agent <= 6; ++agent)
            att.executeImmediate(tr, QStringLiteral("insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI) values (%1, "
                                                    "'Agent', 'Nr %1')")
                                         .arg(agent));
        for (const DemoUser &u : kUsers) {
            // Each user gets the role that as() connects with, and a USERSK row holding their
            // level and agent.
            att.executeImmediate(tr, QStringLiteral("GRANT VELKORA1USERS TO %1").arg(QLatin1String(u.name)));
            att.executeImmediate(tr, QStringLiteral("insert into USERSK (KASKOOD, KASNIMI, NIVOO, AGENTKOOD, "
                                                    "USERSETTINGS1) values ('%1', '%1', %2, %3, 'algne')")
                                         .arg(QLatin1String(u.name))
                                         .arg(u.level)
                                         .arg(u.agent));
        }
        att.executeImmediate(tr, "insert into KONTLIIK (KONTAKTLIIKKOOD, KONTAKTLIIKNIMI) values (1, 'Kõne')");
        att.executeImmediate(tr, "insert into KLIENTK (KLIKOOD, KLINIMI) values (10, 'Jaani Klient')");
        att.executeImmediate(tr, "insert into KLIENTK (KLIKOOD, KLINIMI) values (20, 'Teise Klient')");
        // Client 10 has agents 2 and 1, so both agent 2's level-2 user and agent 1's level-1 user
        // own it. Client 20 belongs only to agent 3, and no login maps to agent 3.
        att.executeImmediate(tr, "insert into KLIAGENT (KLIKOOD, AGENTKOOD) values (10, 2)");
        att.executeImmediate(tr, "insert into KLIAGENT (KLIKOOD, AGENTKOOD) values (10, 1)");
        att.executeImmediate(tr, "insert into KLIAGENT (KLIKOOD, AGENTKOOD) values (20, 3)");
        att.executeImmediate(
            tr, "insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI) values (10, 10, 'Oma Isik')");
        att.executeImmediate(
            tr, "insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI) values (20, 20, 'Teise Isik')");
        // Contact 1 belongs to agent 1 and client 10 and is confirmed ('Y'); the level tests try
        // to change and delete it.
        att.executeImmediate(tr, "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTKELL, "
                                 "KONTAKTLIIK, KONTAKTTOIMUS) values (1, 1, 10, '2026-12-01', '10:00', 1, 'Y')");
        tr.commit();
    }

    static QString password(const char *user) { return QString::fromLatin1(user).toLower() + QStringLiteral("pw"); }

    static fb::ConnectParams as(const char *user)
    {
        fb::ConnectParams p;
        p.database = s_database;
        p.user = QString::fromLatin1(user);
        p.password = password(user);
        // Every login connects with the VELKORA1USERS role, so the rights under test are the ones
        // that role carries.
        p.role = QStringLiteral("VELKORA1USERS");
        return p;
    }

    // Runs the statement as the user and commits; the server's refusal text, empty when it landed.
    static QString run(const char *user, const QString &sql)
    {
        fb::Attachment att = fb::Attachment::attach(as(user));
        fb::Transaction tr(att);
        tr.start();
        try {
            att.executeImmediate(tr, sql);
            tr.commit();
            return QString();
        } catch (const fb::FbError &e) {
            // A refused statement is rolled back, so nothing of it stays in the shared database.
            tr.rollback();
            return e.message();
        }
    }

    static QString value(const QString &sql)
    {
        fb::Attachment att = fb::Attachment::attach(TestServer::sysdba(s_database));
        fb::Transaction tr(att);
        fb::Statement st(tr, sql);
        st.execute();
        return st.fetch() ? st.getString(0) : QStringLiteral("<none>");
    }

    static QString s_database;
};
QString RightsTest::s_database;

// Passes only when the refusal text contains the expected message, so extra server text around the
// message is allowed.
#define EXPECT_REFUSED(user, sql, message)                                                                             \
    do {                                                                                                               \
        const QString refusal = run(user, sql);                                                                        \
        EXPECT_TRUE(refusal.contains(QStringLiteral(message))) << user << ": " << refusal.toStdString();               \
    } while (false)

// Passes only when run reports no refusal, meaning the statement committed.
#define EXPECT_LANDS(user, sql)                                                                                        \
    do {                                                                                                               \
        const QString refusal = run(user, sql);                                                                        \
        EXPECT_TRUE(refusal.isEmpty()) << user << ": " << refusal.toStdString();                                       \
    } while (false)

TEST_F(RightsTest, AUserChangesOnlyTheSettingsOfTheirOwnRowAndTheAdministratorTheRest)
{
    // Each user below the administrator tries five changes: raising their own level, changing
    // their own agent, changing another row's settings, inserting a row and deleting a row. All
    // five are refused, yet the user's own USERSETTINGS1 change lands.
    for (const char *user : {"ALGAJA", "MARI", "JAAN", "TIIU"}) {
        EXPECT_REFUSED(user,
                       QStringLiteral("update USERSK set NIVOO = 5 where KASKOOD = '%1'").arg(QLatin1String(user)),
                       "Kasutajate andmeid muudab vaid administraator !");
        EXPECT_REFUSED(user,
                       QStringLiteral("update USERSK set AGENTKOOD = 3 where KASKOOD = '%1'").arg(QLatin1String(user)),
                       "Kasutajate andmeid muudab vaid administraator !");
        EXPECT_REFUSED(user, "update USERSK set USERSETTINGS1 = 'võõras' where KASKOOD = 'JUHT'",
                       "Kasutajate andmeid muudab vaid administraator !");
        EXPECT_REFUSED(user, "insert into USERSK (KASKOOD, NIVOO) values ('UUS', 5)",
                       "Kasutajate andmeid muudab vaid administraator !");
        EXPECT_REFUSED(user, "delete from USERSK where KASKOOD = 'JUHT'",
                       "Kasutajate andmeid muudab vaid administraator !");
        EXPECT_LANDS(
            user,
            QStringLiteral("update USERSK set USERSETTINGS1 = 'oma' where KASKOOD = '%1'").arg(QLatin1String(user)));
    }
    // The reads as SYSDBA show that the refused changes left nothing: levels, agent and the other
    // row's settings are as inserted, the user's own settings changed, and there are still 5 rows.
    EXPECT_EQ(value("select NIVOO from USERSK where KASKOOD = 'ALGAJA'"), QStringLiteral("0"));
    EXPECT_EQ(value("select AGENTKOOD from USERSK where KASKOOD = 'TIIU'"), QStringLiteral("5"));
    EXPECT_EQ(value("select USERSETTINGS1 from USERSK where KASKOOD = 'JUHT'"), QStringLiteral("algne"));
    EXPECT_EQ(value("select USERSETTINGS1 from USERSK where KASKOOD = 'MARI'"), QStringLiteral("oma"));
    EXPECT_EQ(value("select count(*) from USERSK"), QStringLiteral("5"));
    // The administrator changes any row.
    EXPECT_LANDS("JUHT", "update USERSK set NIVOO = 1 where KASKOOD = 'ALGAJA'");
    EXPECT_EQ(value("select NIVOO from USERSK where KASKOOD = 'ALGAJA'"), QStringLiteral("1"));
    // The level goes back to 0 so later tests see the user as inserted.
    EXPECT_LANDS("JUHT", "update USERSK set NIVOO = 0 where KASKOOD = 'ALGAJA'");

    // A holder of the server's administrator role is an administrator whatever their row says; the
    // right is the server's, never anything the client sends.
    const auto grant = [](const char *sql) {
        fb::Attachment att = fb::Attachment::attach(TestServer::sysdba(s_database));
        fb::Transaction tr(att);
        tr.start();
        att.executeImmediate(tr, sql);
        tr.commit();
    };
    grant("GRANT RDB$ADMIN TO TIIU");
    // With the role granted, a level-3 user passes the administrator check.
    EXPECT_LANDS("TIIU", "update USERSK set NIVOO = 2 where KASKOOD = 'ALGAJA'");
    grant("REVOKE RDB$ADMIN FROM TIIU");
    // After the revoke the same user is refused again, and NIVOO is still 2 from the change made
    // while the role was held.
    EXPECT_REFUSED("TIIU", "update USERSK set NIVOO = 0 where KASKOOD = 'ALGAJA'",
                   "Kasutajate andmeid muudab vaid administraator !");
    EXPECT_EQ(value("select NIVOO from USERSK where KASKOOD = 'ALGAJA'"), QStringLiteral("2"));
    // Put back to 0 for the later tests.
    EXPECT_LANDS("JUHT", "update USERSK set NIVOO = 0 where KASKOOD = 'ALGAJA'");
}

TEST_F(RightsTest, BelowLevelThreeOnlyTheOwnClientsAndTheirDetailsChange)
{
    // A level-0 user whose agent 4 owns no client, and the level-2 user of agent 2, are each
    // refused every change that touches client 20.
    for (const char *user : {"ALGAJA", "JAAN"}) {
        EXPECT_REFUSED(user, "update KLIENTK set KLINIMI = 'Võetud' where KLIKOOD = 20",
                       "Agendil lubatud muuta vaid oma kliente !");
        EXPECT_REFUSED(user, "update KLIKISIK set KONTAKTISIKNIMI = 'Võetud' where KLIKISIKKOOD = 20",
                       "Agendil lubatud muuta vaid oma kliente !");
        EXPECT_REFUSED(user, "insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI) values (21, 20, 'Uus')",
                       "Agendil lubatud muuta vaid oma kliente !");
        // Taking another agent's client by adding oneself as its agent is the same refusal.
        EXPECT_REFUSED(user, "insert into KLIAGENT (KLIKOOD, AGENTKOOD) values (20, 2)",
                       "Agendil lubatud muuta vaid oma kliente !");
        // Moving an own client's person to another agent's client too.
        EXPECT_REFUSED(user, "update KLIKISIK set KLIKOOD = 20 where KLIKISIKKOOD = 10",
                       "Agendil lubatud muuta vaid oma kliente !");
    }
    // Deleting another agent's client gets the same refusal.
    EXPECT_REFUSED("JAAN", "delete from KLIENTK where KLIKOOD = 20", "Agendil lubatud muuta vaid oma kliente !");
    // The reads as SYSDBA show that client 20, its person, its single agent link and person 10's
    // client are all unchanged.
    EXPECT_EQ(value("select KLINIMI from KLIENTK where KLIKOOD = 20"), QStringLiteral("Teise Klient"));
    EXPECT_EQ(value("select KONTAKTISIKNIMI from KLIKISIK where KLIKISIKKOOD = 20"), QStringLiteral("Teise Isik"));
    EXPECT_EQ(value("select count(*) from KLIAGENT where KLIKOOD = 20"), QStringLiteral("1"));
    EXPECT_EQ(value("select KLIKOOD from KLIKISIK where KLIKISIKKOOD = 10"), QStringLiteral("10"));

    // The own client and its persons change.
    EXPECT_LANDS("JAAN", "update KLIENTK set KLIKOMMENT = 'oma' where KLIKOOD = 10");
    EXPECT_LANDS("JAAN", "update KLIKISIK set KONTAKTISIKNIMI = 'Oma Isik 2' where KLIKISIKKOOD = 10");
    EXPECT_EQ(value("select KONTAKTISIKNIMI from KLIKISIK where KLIKISIKKOOD = 10"), QStringLiteral("Oma Isik 2"));
    // A new client takes the own agent as its first, and is then the user's own.
    EXPECT_LANDS("JAAN", "insert into KLIENTK (KLIKOOD, KLINIMI) values (30, 'Uus Klient')");
    // Adding oneself as agent of a client that has no agent lands, unlike the same insert for
    // client 20, which already has agent 3.
    EXPECT_LANDS("JAAN", "insert into KLIAGENT (KLIKOOD, AGENTKOOD) values (30, 2)");
    EXPECT_LANDS("JAAN", "update KLIENTK set KLIKOMMENT = 'uus' where KLIKOOD = 30");
    // Level 3 changes any client.
    EXPECT_LANDS("TIIU", "update KLIENTK set KLIKOMMENT = 'tiiu' where KLIKOOD = 20");
    // A level-3 user whose agent 5 is not client 20's agent still changes it.
    EXPECT_EQ(value("select KLIKOMMENT from KLIENTK where KLIKOOD = 20"), QStringLiteral("tiiu"));
}

TEST_F(RightsTest, LevelOneDeletesNoClientAndKeepsAConfirmedContactAsPaid)
{
    // Level 1 may not delete a client, not even client 10, which is agent 1's own.
    EXPECT_REFUSED("MARI", "delete from KLIENTK where KLIKOOD = 10", "Kliendi kustutamine keelatud !");
    EXPECT_EQ(value("select count(*) from KLIENTK where KLIKOOD = 10"), QStringLiteral("1"));
    // Contact 1 is confirmed and belongs to agent 1. At level 1 its time and its performed flag
    // are both refused.
    EXPECT_REFUSED("MARI", "update KONTAKT set KONTAKTKELL = '11:00' where KONTAKTID = 1",
                   "Agendil lubatud muuta kinnitatud kontaktil vaid kommentaari veergu !");
    EXPECT_REFUSED("MARI", "update KONTAKT set KONTAKTTOIMUS = 'N' where KONTAKTID = 1",
                   "Agendil lubatud muuta kinnitatud kontaktil vaid kommentaari veergu !");
    // The time is read back as minutes since midnight: 10:00 gives 10 × 60 + 0 = 600, so it is
    // unchanged.
    EXPECT_EQ(value("select extract(hour from KONTAKTKELL) * 60 + extract(minute from KONTAKTKELL) from KONTAKT "
                    "where KONTAKTID = 1"),
              QStringLiteral("600"));
    // The comment and KONTAKTTEEMA both land, so the topic is among the columns allowed on a
    // confirmed contact.
    EXPECT_LANDS("MARI", "update KONTAKT set KONTAKTKOMMENT = 'märkus', KONTAKTTEEMA = 'teema' where KONTAKTID = 1");
    EXPECT_EQ(value("select KONTAKTTEEMA from KONTAKT where KONTAKTID = 1"), QStringLiteral("teema"));
    // Nor is it deleted, by anyone below level 2; another agent's contact not below level 3.
    EXPECT_REFUSED("MARI", "delete from KONTAKT where KONTAKTID = 1",
                   "Kinnitatud kontakti muutmiseks / kustutamiseks vajalik kõrgem kasutajanivoo !");
    // The level-2 user is agent 2, not agent 1, so they get the own-contacts refusal rather than
    // the level refusal.
    EXPECT_REFUSED("JAAN", "delete from KONTAKT where KONTAKTID = 1",
                   "Agendil lubatud muuta / kustutada vaid oma kontakte!");
    EXPECT_EQ(value("select count(*) from KONTAKT where KONTAKTID = 1"), QStringLiteral("1"));
    // Level 3 may change the time.
    EXPECT_LANDS("TIIU", "update KONTAKT set KONTAKTKELL = '10:30' where KONTAKTID = 1");
}

TEST_F(RightsTest, BelowLevelThreeAContactIsWrittenInTheOwnNameAndReferenceDataNeedsLevelThree)
{
    // The level-2 user may not register a contact for agent 3, so agent 3 still has 0 contacts.
    EXPECT_REFUSED("JAAN",
                   "insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK) values (3, 10, '2026-12-02', 1)",
                   "Agendil lubatud kontakte registreerida vaid enda nimel !");
    EXPECT_EQ(value("select count(*) from KONTAKT where AGENTKOOD = 3"), QStringLiteral("0"));
    // Registering the contact in their own agent 2's name lands, and the contact stays for later
    // tests.
    EXPECT_LANDS("JAAN",
                 "insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK) values (2, 10, '2026-12-02', 1)");
    EXPECT_EQ(value("select count(*) from KONTAKT where AGENTKOOD = 2"), QStringLiteral("1"));
    // A plan for another agent only when that agent is one of the client's.
    EXPECT_REFUSED(
        "JAAN",
        "insert into KLIJKONT (JKONTAKTID, KLIKOOD, AGENTKOOD, JKONTAKTKUUP, JKONTAKTLIIK) values (1, 10, 3, "
        "'2026-12-20', 1)",
        "Agendil lubatud planeerida vaid enda voi kliendi agentide kontakte !");
    // Planning for agent 1 lands because agent 1 is also an agent of client 10, whereas agent 3 is
    // not.
    EXPECT_LANDS("JAAN",
                 "insert into KLIJKONT (JKONTAKTID, KLIKOOD, AGENTKOOD, JKONTAKTKUUP, JKONTAKTLIIK) values (2, 10, "
                 "1, '2026-12-20', 1)");

    // Contact types, agents and projects all need level 3; the changes are refused at levels 2 and
    // 0.
    EXPECT_REFUSED("JAAN", "update KONTLIIK set KONTAKTLIIKNIMI = 'Helistamine' where KONTAKTLIIKKOOD = 1",
                   "Kasutajanivoo liiga madal !");
    EXPECT_REFUSED("JAAN", "update AGENTK set AGTEL = '555' where AGENTKOOD = 2", "Kasutajanivoo liiga madal !");
    EXPECT_REFUSED("ALGAJA", "insert into PROJEKT (PROJID, PROJNIMI) values (1, 'Projekt')",
                   "Kasutajanivoo liiga madal !");
    EXPECT_EQ(value("select KONTAKTLIIKNIMI from KONTLIIK where KONTAKTLIIKKOOD = 1"), QStringLiteral("Kõne"));
    // Level 3 renames the type and then puts the name back, so other tests read the original.
    EXPECT_LANDS("TIIU", "update KONTLIIK set KONTAKTLIIKNIMI = 'Helistamine' where KONTAKTLIIKKOOD = 1");
    EXPECT_EQ(value("select KONTAKTLIIKNIMI from KONTLIIK where KONTAKTLIIKKOOD = 1"), QStringLiteral("Helistamine"));
    EXPECT_LANDS("TIIU", "update KONTLIIK set KONTAKTLIIKNIMI = 'Kõne' where KONTAKTLIIKKOOD = 1");
}

TEST_F(RightsTest, TheProgramShowsTheServersRefusalAsItsOwnAndKeepsWhatWasTyped)
{
    {
        fb::Attachment att = fb::Attachment::attach(TestServer::sysdba(s_database));
        fb::Transaction tr(att);
        tr.start();
        // 'update or insert … matching' makes client 40 agent 2's whether or not the rows already
        // exist.
        att.executeImmediate(tr, "update or insert into KLIENTK (KLIKOOD, KLINIMI) values (40, 'Ajutiselt Oma') "
                                 "matching (KLIKOOD)");
        att.executeImmediate(tr, "update or insert into KLIAGENT (KLIKOOD, AGENTKOOD) values (40, 2) "
                                 "matching (KLIKOOD, AGENTKOOD)");
        tr.commit();
    }
    // A second program session for the level-2 user, whose clients table is opened and positioned
    // on client 40.
    OtherWorkstation jaan(as("JAAN"), 2, 2);
    data::DataSet &clients = *jaan.module->taKliendid();
    clients.open();
    ASSERT_TRUE(clients.locate("KLIKOOD", 40));
    clients.edit(); // the program's own check: an own client
    clients.field("KLIKOMMENT").setText(QStringLiteral("Jaani märkus"));
    // Meanwhile the client goes to another agent.
    {
        fb::Attachment att = fb::Attachment::attach(TestServer::sysdba(s_database));
        fb::Transaction tr(att);
        tr.start();
        // Between edit and post the client moves to agent 3, so the program's own check has passed
        // but the server's check will not.
        att.executeImmediate(tr, "update KLIAGENT set AGENTKOOD = 3 where KLIKOOD = 40");
        tr.commit();
    }
    try {
        clients.post();
        // ADD_FAILURE runs only if post does not throw.
        ADD_FAILURE() << "the server let another agent's client change";
    } catch (const std::exception &e) {
        // Told as the program's own check tells it: its message, under its caption, not an error.
        EXPECT_EQ(data::ErrorText(e), QStringLiteral("Agendil lubatud muuta vaid oma kliente !"));
        QString caption;
        // IsServerRuleRefusal recognises a rights rule and returns the caption 'Kliendid'.
        EXPECT_TRUE(data::IsServerRuleRefusal(e, &caption));
        EXPECT_EQ(caption, QStringLiteral("Kliendid"));
    }
    // After the refusal the record is still in Edit with the typed text, so it can still be
    // cancelled or posted again.
    EXPECT_EQ(clients.state(), data::DataSet::State::Edit);
    EXPECT_EQ(clients.field("KLIKOMMENT").asString(), QStringLiteral("Jaani märkus"));
    clients.cancel();
    // Cancel sends nothing: the stored comment is still null, which coalesce reads as empty.
    EXPECT_EQ(value("select coalesce(KLIKOMMENT, '') from KLIENTK where KLIKOOD = 40"), QString());
    // Any other refusal of the server is no rule of the rights.
    try {
        fb::Attachment att = fb::Attachment::attach(TestServer::sysdba(s_database));
        fb::Transaction tr(att);
        tr.start();
        // The server refuses this person row for client 12345, but IsServerRuleRefusal must not
        // take that refusal for a rights rule.
        att.executeImmediate(tr, "insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD) values (99, 12345)");
        ADD_FAILURE() << "a person of no client was written";
    } catch (const fb::FbError &e) {
        EXPECT_FALSE(data::IsServerRuleRefusal(e));
    }
}

} // namespace

TEST_F(RightsTest, AMassOfferAndItsLinesChangeOnlyForItsAgentsAndAConfirmedOfferIsFrozenAtLevelOne)
{
    // Runs one statement as SYSDBA and commits it; it is used for setup and cleanup around the
    // users' checks.
    auto admin = [](const QString &sql) {
        fb::Attachment att = fb::Attachment::attach(TestServer::sysdba(s_database));
        fb::Transaction tr(att);
        tr.start();
        att.executeImmediate(tr, sql);
        tr.commit();
    };
    // Offers: 100 Jaan's, 200 another agent's, 300 Mari's and confirmed, 400 another agent's that Jaan
    // registered. Each has a line for client 10.
    const struct
    {
        int id;
        int agent;
        const char *registrar;
        const char *confirmed;
    } offersMade[] = {{100, 2, "null", "N"}, {200, 3, "null", "N"}, {300, 1, "null", "Y"}, {400, 3, "2", "N"}};
    // Each offer is a KONTAKT row with no client and KONTAKTIDGRUPP 0. Its line has the next id,
    // client 10 and the offer's id as its group. The registrar is written as literal SQL, either
    // 'null' or an agent code.
    for (const auto &o : offersMade) {
        admin(QStringLiteral(
                  "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTTOIMUS, "
                  "KONTAKTIDGRUPP, REGAGENTKOOD) values (%1, %2, null, '2026-12-01', 1, '%3', 0, %4)")
                  .arg(o.id)
                  .arg(o.agent)
                  .arg(QLatin1String(o.confirmed), QLatin1String(o.registrar)));
        admin(QStringLiteral(
                  "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTTOIMUS, "
                  "KONTAKTIDGRUPP) values (%1, %2, 10, '2026-12-01', 1, 'N', %3)")
                  .arg(o.id + 1)
                  .arg(o.agent)
                  .arg(o.id));
    }

    // Another agent's offer: no line added, confirmed, cancelled or deleted, the offer not changed.
    EXPECT_REFUSED("JAAN",
                   "insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTIDGRUPP) "
                   "values (3, 20, '2026-12-01', 1, 200)",
                   "Agendil lubatud muuta vaid oma pakkumisi !");
    EXPECT_REFUSED("JAAN", "update KONTAKT set KONTAKTTOIMUS = 'Y' where KONTAKTIDGRUPP = 200",
                   "Agendil lubatud muuta vaid oma pakkumisi !");
    // Contact 201 is offer 200's line.
    EXPECT_REFUSED("JAAN", "delete from KONTAKT where KONTAKTID = 201", "Agendil lubatud muuta vaid oma pakkumisi !");
    EXPECT_REFUSED("JAAN", "update KONTAKT set KONTAKTTEEMA = 'minu' where KONTAKTID = 200",
                   "Agendil lubatud muuta vaid oma pakkumisi !");
    // Deleting the offer together with its lines in one statement is refused too.
    EXPECT_REFUSED("JAAN", "delete from KONTAKT where KONTAKTID = 200 or KONTAKTIDGRUPP = 200",
                   "Agendil lubatud muuta vaid oma pakkumisi !");
    // Level 3 is not enough for another agent's offer; level 4 and up is.
    EXPECT_REFUSED("TIIU", "update KONTAKT set KONTAKTTOIMUS = 'Y' where KONTAKTIDGRUPP = 200",
                   "Agendil lubatud muuta vaid oma pakkumisi !");
    // The refused attempts confirmed no line of offer 200.
    EXPECT_EQ(value("select count(*) from KONTAKT where KONTAKTIDGRUPP = 200 and KONTAKTTOIMUS = 'Y'"),
              QStringLiteral("0"));
    // The level-5 user confirms offer 200's lines.
    EXPECT_LANDS("JUHT", "update KONTAKT set KONTAKTTOIMUS = 'Y' where KONTAKTIDGRUPP = 200");

    // The own offer, and the one Jaan registered: lines added (in the offer's agent's name) and confirmed.
    EXPECT_LANDS("JAAN", "insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTIDGRUPP) "
                         "values (2, 20, '2026-12-01', 1, 100)");
    // Offer 400 belongs to agent 3 but was registered by agent 2, so the level-2 user may add a
    // line to it in agent 3's name.
    EXPECT_LANDS("JAAN", "insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTIDGRUPP) "
                         "values (3, 20, '2026-12-01', 1, 400)");
    EXPECT_LANDS("JAAN", "update KONTAKT set KONTAKTTOIMUS = 'Y' where KONTAKTIDGRUPP in (100, 400)");
    // 4 = offers 100 and 400 with two lines each: the line made in setup and the one added above.
    EXPECT_EQ(value("select count(*) from KONTAKT where KONTAKTIDGRUPP in (100, 400) and KONTAKTTOIMUS = 'Y'"),
              QStringLiteral("4"));
    // Saving the offer copies its values into the lines.
    EXPECT_LANDS("JAAN", "update KONTAKT set KONTAKTTEEMA = 'Talv' where KONTAKTID = 100 or KONTAKTIDGRUPP = 100");
    // A client is on an offer once.
    EXPECT_FALSE(run("JAAN", "insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTIDGRUPP) "
                             "values (2, 20, '2026-12-01', 1, 100)")
                     .isEmpty());
    // The duplicate line for client 20 was refused, so offer 100 still has 2 lines: 101 for client
    // 10 and the line added for client 20.
    EXPECT_EQ(value("select count(*) from KONTAKT where KONTAKTIDGRUPP = 100"), QStringLiteral("2"));

    // A confirmed offer at level 1: frozen with its lines, also against cancelling every line at once.
    EXPECT_REFUSED("MARI",
                   "insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTIDGRUPP) "
                   "values (1, 20, '2026-12-01', 1, 300)",
                   "Kinnitatud pakkumist ei saa enam muuta !");
    // Offer 300 is confirmed and belongs to agent 1. At level 1 no line can be added, confirmed or
    // deleted, and the offer itself cannot change.
    EXPECT_REFUSED("MARI", "update KONTAKT set KONTAKTTOIMUS = 'Y' where KONTAKTIDGRUPP = 300",
                   "Kinnitatud pakkumist ei saa enam muuta !");
    EXPECT_REFUSED("MARI", "delete from KONTAKT where KONTAKTID = 301", "Kinnitatud pakkumist ei saa enam muuta !");
    EXPECT_REFUSED("MARI", "update KONTAKT set KONTAKTTEEMA = 'uus' where KONTAKTID = 300",
                   "Kinnitatud pakkumist ei saa enam muuta !");
    EXPECT_EQ(value("select count(*) from KONTAKT where KONTAKTIDGRUPP = 300"), QStringLiteral("1"));
    // Level 1 takes no confirmation back, on any offer's lines.
    admin(QStringLiteral("update KONTAKT set AGENTKOOD = 1, KONTAKTTOIMUS = 'N' where KONTAKTID = 300"));
    admin(QStringLiteral("update KONTAKT set AGENTKOOD = 1, KONTAKTTOIMUS = 'Y' where KONTAKTID = 301"));
    EXPECT_REFUSED("MARI", "update KONTAKT set KONTAKTTOIMUS = 'N' where KONTAKTIDGRUPP = 300",
                   "Agendil lubatud muuta kinnitatud kontaktil vaid kommentaari veergu !");
    EXPECT_EQ(value("select KONTAKTTOIMUS from KONTAKT where KONTAKTID = 301"), QStringLiteral("Y"));
    // The other cases count contacts: the offers go.
    admin(QStringLiteral("delete from KONTAKT where KONTAKTIDGRUPP in (100, 200, 300, 400)"));
    admin(QStringLiteral("delete from KONTAKT where KONTAKTID in (100, 200, 300, 400)"));
}
