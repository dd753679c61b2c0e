// The survey rights as the server holds them, for a user who connects plainly past every check of
// the program: below level 3 a survey is started but not changed, deleted or filled; the
// interview's columns of an assignment and the answers change only for the agent's own clients.

#include <gtest/gtest.h>

#include "TestServer.h"
#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Services.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

// One login the suite creates, with the level written to USERSK.NIVOO and the agent code written
// to USERSK.AGENTKOOD for it.
struct SurveyUser
{
    const char *name;
    int level;
    int agent;
};

// Agent 2 is KYSJAAN's (level 2), agent 5 KYSTIIU's (level 3). Client 10 is agent 2's, client 20
// agent 3's. Survey 1 has question 1 and both clients.
const SurveyUser kUsers[] = {{"KYSJAAN", 2, 2}, {"KYSTIIU", 3, 5}};

// All tests share one database that is built once per suite. Every statement under test opens its
// own attachment as the named user and is rolled back afterwards, so no test sees another's
// changes.
class SurveyRightsTest : public ::testing::Test
{
protected:
    // The order matters. Accounts are dropped and re-added so the password is always the one
    // password() gives. Agents 1 to 5 are inserted before the USERSK and KLIAGENT rows that name
    // agents 2, 3 and 5.
    static void SetUpTestSuite()
    {
        s_database = TestServer::createDatabase(QStringLiteral("surveyrights.fdb"));
        fb::Services svc = fb::Services::attach(TestServer::server(), "SYSDBA", TestServer::sysdbaPassword());
        for (const SurveyUser &u : kUsers) {
            // Deleting first makes the suite re-runnable on a server that still has the account
            // from a previous run.
            try {
                svc.deleteUser(QString::fromLatin1(u.name));
            } catch (const fb::FbError &) {
                // not there from an earlier run
            }
            // The password comes from password(), which is also the password as() logs in with.
            svc.addUser(fb::UserAccount{QString::fromLatin1(u.name), {}, {}, {}, false}, password(u.name));
        }
        fb::Attachment att = fb::Attachment::attach(TestServer::sysdba(s_database));
        // Every setup row goes into this single SYSDBA transaction. None of it is visible to the
        // user attachments until the commit at the end.
        fb::Transaction tr(att);
        tr.start();
        for (int agent = 1; agent <= 5; ++agent)
            att.executeImmediate(tr, QStringLiteral("insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI) values (%1, "
                                                    "'Agent', 'Nr %1')")
                                         .arg(agent));
        for (const SurveyUser &u : kUsers) {
            // as() connects with this role, so each user needs the grant before its statements can
            // act through the role.
            att.executeImmediate(tr, QStringLiteral("GRANT VELKORA1USERS TO %1").arg(QLatin1String(u.name)));
            // These rows hold the level and agent that every expected refusal in the tests depends
            // on, for example KYSJAAN with level 2 and agent 2.
            att.executeImmediate(tr, QStringLiteral("insert into USERSK (KASKOOD, KASNIMI, NIVOO, AGENTKOOD) values "
                                                    "('%1', '%1', %2, %3)")
                                         .arg(QLatin1String(u.name))
                                         .arg(u.level)
                                         .arg(u.agent));
        }
        // Client 20 belongs to agent 3, whom neither user represents, so KYSJAAN owns only client
        // 10. Question 2 is not in survey 1, which lets inserting KYSIKYSI (1, 2) add a new link.
        // Question 1 has only option 11, so option 12 is free to insert.
        for (const char *sql :
             {"insert into KLIENTK (KLIKOOD, KLINIMI) values (10, 'Jaani Klient')",
              "insert into KLIENTK (KLIKOOD, KLINIMI) values (20, 'Teise Klient')",
              "insert into KLIAGENT (KLIKOOD, AGENTKOOD) values (10, 2)",
              "insert into KLIAGENT (KLIKOOD, AGENTKOOD) values (20, 3)",
              "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (1, 'Värv?', 5)",
              "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (2, 'Nimi?', 0)",
              "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (1, 11, 'Sinine')",
              "insert into KYSITLUS (KYSITLUSID, KYSITLUSNIMI) values (1, 'Kevad')",
              "insert into KYSIKYSI (KYSITLUSID, KYSIMUSID) values (1, 1)",
              "insert into KYSITLKL (KYSITLUSID, KLIKOOD) values (1, 10)",
              "insert into KYSITLKL (KYSITLUSID, KLIKOOD) values (1, 20)"})
            att.executeImmediate(tr, QString::fromUtf8(sql));
        tr.commit();
    }

    // The name is lower-cased with "pw" appended, e.g. "KYSJAAN" gives "kysjaanpw".
    static QString password(const char *user) { return QString::fromLatin1(user).toLower() + QStringLiteral("pw"); }

    // The database is the suite's s_database, and the role is VELKORA1USERS, which SetUpTestSuite
    // grants to each user.
    static fb::ConnectParams as(const char *user)
    {
        fb::ConnectParams p;
        p.database = s_database;
        p.user = QString::fromLatin1(user);
        p.password = password(user);
        p.role = QStringLiteral("VELKORA1USERS");
        return p;
    }

    // Runs the statement as the user, then undoes it; the server's refusal text, empty when it landed.
    static QString run(const char *user, const QString &sql)
    {
        fb::Attachment att = fb::Attachment::attach(as(user));
        fb::Transaction tr(att);
        tr.start();
        try {
            att.executeImmediate(tr, sql);
            // Even a statement that succeeds is rolled back. This is why the insert of survey 50,
            // or KYSTIIU deleting client 20's assignment, leaves the fixture intact for later
            // checks.
            tr.rollback();
            return QString();
        } catch (const fb::FbError &e) {
            // The rollback happens before the message is returned, so a refused statement also
            // leaves its transaction closed.
            tr.rollback();
            return e.message();
        }
    }

    // Set once in SetUpTestSuite and read by as() for every connection.
    static QString s_database;
};
QString SurveyRightsTest::s_database;

// The check uses contains rather than equality, so extra text the server adds around the message
// does not matter. A statement that landed returns an empty refusal, and that fails the check.
#define EXPECT_REFUSED(user, sql, message)                                                                             \
    do {                                                                                                               \
        const QString refusal = run(user, QString::fromUtf8(sql));                                                     \
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(message)))                                                      \
            << user << ": " << sql << ": " << refusal.toStdString();                                                   \
    } while (false)

// An empty refusal means executeImmediate raised no FbError.
#define EXPECT_LANDS(user, sql)                                                                                        \
    do {                                                                                                               \
        const QString refusal = run(user, QString::fromUtf8(sql));                                                     \
        EXPECT_TRUE(refusal.isEmpty()) << user << ": " << sql << ": " << refusal.toStdString();                        \
    } while (false)

} // namespace

// Level 2 may only add a survey. Every change to existing surveys, their question and client
// links, question texts and options gets the level text. The level 3 user makes the same kinds of
// change without refusal.
TEST_F(SurveyRightsTest, BelowLevelThreeASurveyIsStartedButNotChangedDeletedOrFilled)
{
    const char *low = "Kasutajanivoo liiga madal !";
    // Survey 50 is not in the fixture, so this insert cannot collide with survey 1.
    EXPECT_LANDS("KYSJAAN", "insert into KYSITLUS (KYSITLUSID, KYSITLUSNIMI) values (50, 'Uus')");
    EXPECT_REFUSED("KYSJAAN", "update KYSITLUS set KYSITLUSNIMI = 'Muu' where KYSITLUSID = 1", low);
    EXPECT_REFUSED("KYSJAAN", "delete from KYSITLUS where KYSITLUSID = 1", low);
    EXPECT_REFUSED("KYSJAAN", "insert into KYSIKYSI (KYSITLUSID, KYSIMUSID) values (1, 2)", low);
    EXPECT_REFUSED("KYSJAAN", "delete from KYSIKYSI where KYSITLUSID = 1", low);
    // The row (1, 10) already exists, yet the expected refusal is the level text.
    EXPECT_REFUSED("KYSJAAN", "insert into KYSITLKL (KYSITLUSID, KLIKOOD) values (1, 10)", low);
    EXPECT_REFUSED("KYSJAAN", "delete from KYSITLKL where KYSITLUSID = 1 and KLIKOOD = 10", low);
    EXPECT_REFUSED("KYSJAAN", "insert into KYSIMUS (KYSIMUSID, KYSIMUS) values (9, 'Uus?')", low);
    EXPECT_REFUSED("KYSJAAN", "update KYSIMUS set KYSIMUS = 'Muu?' where KYSIMUSID = 1", low);
    EXPECT_REFUSED("KYSJAAN", "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (1, 12, 'X')", low);
    EXPECT_REFUSED("KYSJAAN", "delete from KYSVVAR where KVASTUSVARID = 11", low);

    EXPECT_LANDS("KYSTIIU", "update KYSITLUS set KYSITLUSNIMI = 'Muu' where KYSITLUSID = 1");
    EXPECT_LANDS("KYSTIIU", "insert into KYSIKYSI (KYSITLUSID, KYSIMUSID) values (1, 2)");
    EXPECT_LANDS("KYSTIIU", "delete from KYSITLKL where KYSITLUSID = 1 and KLIKOOD = 20");
    EXPECT_LANDS("KYSTIIU", "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (1, 12, 'X')");
}

// KYSJAAN is agent 2 at level 2. Client 10 is agent 2's and client 20 is agent 3's.
TEST_F(SurveyRightsTest, TheInterviewChangesAnAssignmentOnlyOfTheAgentsOwnClientBelowLevelThree)
{
    // The done flag, agent and planned date of an assignment for the agent's own client may be set
    // below level 3.
    EXPECT_LANDS("KYSJAAN", "update KYSITLKL set KYSITLUSTEHTUD = 'Y', AGENTKOOD = 2, KPLANKUUP = '2027-02-01' "
                            "where KYSITLUSID = 1 and KLIKOOD = 10");
    EXPECT_REFUSED("KYSJAAN", "update KYSITLKL set KYSITLUSTEHTUD = 'Y' where KYSITLUSID = 1 and KLIKOOD = 20",
                   "Agendil lubatud muuta vaid oma kliente !");
    // Changing the client code itself is not allowed and draws the level text, even for the
    // agent's own client 10.
    EXPECT_REFUSED("KYSJAAN", "update KYSITLKL set KLIKOOD = 20 where KYSITLUSID = 1 and KLIKOOD = 10",
                   "Kasutajanivoo liiga madal !");
    EXPECT_LANDS("KYSTIIU", "update KYSITLKL set KYSITLUSTEHTUD = 'Y' where KYSITLUSID = 1 and KLIKOOD = 20");
}

// The third argument is the only one that differs between these calls: client 10 is agent 2's and
// client 20 is agent 3's.
TEST_F(SurveyRightsTest, BelowLevelThreeAnswersAreWrittenOnlyForTheAgentsOwnClients)
{
    EXPECT_LANDS("KYSJAAN", "execute procedure KVASTUS_APPENDUPDATE(1, 1, 10, 11, current_date, 5, null, null, null, "
                            "null, null, null, 0)");
    EXPECT_REFUSED("KYSJAAN",
                   "execute procedure KVASTUS_APPENDUPDATE(1, 1, 20, 11, current_date, 5, null, null, null, "
                   "null, null, null, 0)",
                   "Agendil lubatud muuta vaid oma kliente !");
    EXPECT_LANDS("KYSTIIU", "execute procedure KVASTUS_APPENDUPDATE(1, 1, 20, 11, current_date, 5, null, null, null, "
                            "null, null, null, 0)");
}
