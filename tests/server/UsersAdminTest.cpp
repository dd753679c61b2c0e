// Server accounts of the program's users: added, granted the role, re-passworded and removed through
// the account service, with the administrator-credential rule.

#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "ScriptedUserInterface.h"
#include "TestServer.h"
#include "data/SessionLogIn.h"
#include "data/TdmUsersAdmin1.h"
#include "data/Session.h"
#include "data/TData1.h"
#include "fb/FbError.h"
#include "fb/Services.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

// Stands in for the credentials dialog. It records each caption, always fills in SYSDBA's
// credentials and returns answer, so a test can act out cancelling. When ui is set, it also
// records how many messages had been shown, which proves the refusal came before the request.
struct AdminPrompt : CredentialsPrompt
{
    QStringList captions;
    bool answer = true;
    // How many messages the person had seen when asked.
    const ScriptedUserInterface *ui = nullptr;
    QList<qsizetype> messagesSeen;
    bool askCredentials(const QString &caption, QString &user, QString &password) override
    {
        captions << caption;
        if (ui)
            messagesSeen << ui->shown().size();
        user = QStringLiteral("SYSDBA");
        password = TestServer::sysdbaPassword();
        return answer;
    }
};

// The database and the accounts are shared by the whole suite, while ui, prompt, session and
// module are fresh in each test. Each test leaves no NEWAGENT account, which the next one needs.
class UsersAdminTest : public ::testing::Test
{
protected:
    // Runs once: creates users.fdb, deletes any NEWAGENT left from an earlier run and recreates
    // PLAIN1 with a known password. PLAIN1 is given no role here.
    static void SetUpTestSuite()
    {
        s_database = TestServer::createDatabase(QStringLiteral("users.fdb"));
        fb::Services svc = fb::Services::attach(TestServer::server(), "SYSDBA", TestServer::sysdbaPassword());
        for (const char *name : {"NEWAGENT", "PLAIN1"})
            try {
                svc.deleteUser(QString::fromLatin1(name));
            } catch (const fb::FbError &) {
            }
        svc.addUser(fb::UserAccount{"PLAIN1", {}, {}, {}, false}, "plain1pw");
    }

    // The session flags are set before the module is built because the module receives the
    // session's address. Each call replaces the previous module and connects with the role.
    void connectAs(const QString &user, const QString &password, bool admin)
    {
        session.IsDbAdmin = admin;
        session.Level = admin ? 5 : 3;
        module = std::make_unique<data::TData1>(&ui, nullptr, &session);
        module->Database1Params().database = s_database;
        module->Database1Params().user = user;
        module->Database1Params().password = password;
        module->Database1Params().role = QStringLiteral("VELKORA1USERS");
        module->Connect();
    }

    // Opens a separate connection as the given user with the role. count(*) always yields one row,
    // so the result is true exactly when the login and the read both succeed. Any FbError, whether
    // a wrong password or a missing right, gives false.
    bool canReadClients(const QString &user, const QString &password)
    {
        fb::ConnectParams p = TestServer::sysdba(s_database);
        p.user = user;
        p.password = password;
        p.role = QStringLiteral("VELKORA1USERS");
        try {
            fb::Attachment att = fb::Attachment::attach(p);
            fb::Transaction tr(att);
            fb::Statement st(tr, "select count(*) from KLIENTK");
            st.execute();
            return st.fetch();
        } catch (const fb::FbError &) {
            return false;
        }
    }

    static QString s_database;
    ScriptedUserInterface ui;
    AdminPrompt prompt;
    data::Session session;
    std::unique_ptr<data::TData1> module;
};
QString UsersAdminTest::s_database;

TEST_F(UsersAdminTest, AdministratorActivatesChangesAndDeactivatesAUser)
{
    connectAs("SYSDBA", TestServer::sysdbaPassword(), true);
    TdmUsersAdmin1 admin(*module, session, &ui, &prompt);
    // Account names match regardless of case: the account is created as newagent, listed as
    // NEWAGENT and found as NewAgent.
    EXPECT_FALSE(admin.IsActive("newagent"));
    ASSERT_TRUE(admin.Activate("newagent", "first"));
    EXPECT_TRUE(admin.ListAccounts(true).contains(QStringLiteral("NEWAGENT")));
    QString fullName;
    EXPECT_TRUE(admin.IsActive("NewAgent", &fullName));
    EXPECT_TRUE(fullName.startsWith(QStringLiteral("NEWAGENT (")));
    EXPECT_TRUE(canReadClients("NEWAGENT", "first"));
    // Activating an account that already exists returns true but keeps the first password, as the
    // next login shows.
    EXPECT_TRUE(admin.Activate("NEWAGENT", "ignored")); // an existing account is kept as it is
    EXPECT_TRUE(canReadClients("NEWAGENT", "first"));

    // CheckPassword reports whether a login with that password succeeded and, separately, whether
    // the account has the rights.
    auto check = admin.CheckPassword("NEWAGENT", "wrong");
    EXPECT_FALSE(check.connected);
    check = admin.CheckPassword("NEWAGENT", "first");
    EXPECT_TRUE(check.connected);
    EXPECT_TRUE(check.hasRights);

    // The password dialog's values go to the account; the current one is not checked.
    EXPECT_TRUE(admin.ChangePassword("NEWAGENT", true, [](const QString &user, QString &current, QString &fresh) {
        EXPECT_EQ(user, QStringLiteral("NEWAGENT"));
        current = QStringLiteral("not checked");
        fresh = QStringLiteral("second");
        return true;
    }));
    EXPECT_FALSE(canReadClients("NEWAGENT", "first"));
    EXPECT_TRUE(canReadClients("NEWAGENT", "second"));
    // When the dialog callback returns false, nothing changes and the call reports false.
    EXPECT_FALSE(admin.ChangePassword("NEWAGENT", false, [](const QString &, QString &, QString &) { return false; }));

    ASSERT_TRUE(admin.Deactivate("NEWAGENT", false)); // the role goes, the account stays
    EXPECT_FALSE(canReadClients("NEWAGENT", "second"));
    EXPECT_TRUE(admin.CheckPassword("NEWAGENT", "second").connected);
    ASSERT_TRUE(admin.Deactivate("NEWAGENT", true));
    EXPECT_FALSE(admin.IsActive("NEWAGENT"));
    // The next ChangePassword, on the account that no longer exists, must show this message under
    // the caption Kasutajad and fail.
    ui.expectMessage("Kasutaja 'NEWAGENT' aktiveerimata !", "Kasutajad");
    EXPECT_FALSE(admin.ChangePassword("NEWAGENT", true, [](const QString &, QString &, QString &) { return true; }));
    EXPECT_TRUE(prompt.captions.isEmpty()); // the administrator's own credentials sufficed
}

TEST_F(UsersAdminTest, OrdinaryUserIsAskedForAdministratorCredentialsOnce)
{
    // PLAIN1 connects as an ordinary user, so account changes are first refused under its own
    // credentials.
    connectAs("PLAIN1", "plain1pw", false);
    TdmUsersAdmin1 admin(*module, session, &ui, &prompt);
    prompt.ui = &ui;
    // The refusal under the user's own credentials is shown before the administrator's are asked for.
    QString refusal;
    ui.expectMessageText("Kasutajad", &refusal);
    // The refusal is captured first, then the prompt is asked exactly once, after one message had
    // been shown.
    ASSERT_TRUE(admin.AddAccount("NEWAGENT", "pw"));
    EXPECT_EQ(prompt.captions, QStringList{"Login as administrator"});
    EXPECT_EQ(prompt.messagesSeen, QList<qsizetype>{1});
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_TRUE(admin.hasTypedAdminCredentials());
    ASSERT_TRUE(admin.GrantRole("NEWAGENT"));
    EXPECT_TRUE(canReadClients("NEWAGENT", "pw"));
    ASSERT_TRUE(admin.DeleteAccount("NEWAGENT"));
    EXPECT_EQ(prompt.captions.size(), 1); // typed credentials stay for the run

    // Refusing to type them leaves everything as it was.
    TdmUsersAdmin1 again(*module, session, &ui, &prompt);
    // The new object must ask again. With the prompt cancelled, AddAccount fails after showing the
    // refusal.
    prompt.answer = false;
    ui.expectMessageText("Kasutajad", &refusal);
    EXPECT_FALSE(again.AddAccount("NEWAGENT", "pw"));
    prompt.answer = true;
    TdmUsersAdmin1 check(*module, session, &ui, &prompt);
    // A third object lists the accounts to show that the cancelled add created nothing.
    EXPECT_FALSE(check.ListAccounts().contains(QStringLiteral("NEWAGENT")));
}

TEST_F(UsersAdminTest, RoleIsGrantedAndRevokedUnderTheCredentialRule)
{
    {
        // NEWAGENT is created directly through the service, so only the role handling goes through
        // TdmUsersAdmin1. The service goes out of scope at the end of the block.
        fb::Services svc = fb::Services::attach(TestServer::server(), "SYSDBA", TestServer::sysdbaPassword());
        svc.addUser(fb::UserAccount{"NEWAGENT", {}, {}, {}, false}, "pw");
    }
    connectAs("PLAIN1", "plain1pw", false);
    TdmUsersAdmin1 admin(*module, session, &ui, &prompt);
    prompt.ui = &ui;
    // A user without the right to grant is told so and then asked for the administrator's credentials.
    QString refusal;
    ui.expectMessageText("Kasutajad", &refusal);
    ASSERT_TRUE(admin.GrantRole("NEWAGENT"));
    EXPECT_EQ(prompt.captions, QStringList{"Login as administrator"});
    EXPECT_EQ(prompt.messagesSeen, QList<qsizetype>{1});
    EXPECT_TRUE(canReadClients("NEWAGENT", "pw"));
    // The typed credentials stay for the next operation.
    ASSERT_TRUE(admin.RevokeRole("NEWAGENT"));
    EXPECT_FALSE(canReadClients("NEWAGENT", "pw"));
    EXPECT_EQ(prompt.captions.size(), 1);

    // Refusing to type them grants nothing.
    TdmUsersAdmin1 refused(*module, session, &ui, &prompt);
    prompt.answer = false;
    ui.expectMessageText("Kasutajad", &refusal);
    EXPECT_FALSE(refused.GrantRole("NEWAGENT"));
    EXPECT_FALSE(canReadClients("NEWAGENT", "pw"));
    prompt.answer = true;
    fb::Services svc = fb::Services::attach(TestServer::server(), "SYSDBA", TestServer::sysdbaPassword());
    // Removes the account so later tests can create NEWAGENT again.
    svc.deleteUser("NEWAGENT");
}

// Who holds the role, as the server recorded the grants.
QStringList roleHolders(const QString &database, const QString &role)
{
    fb::Attachment att = fb::Attachment::attach(TestServer::sysdba(database));
    QStringList holders;
    {
        fb::Transaction tr(att);
        // Role memberships are stored with privilege M and the role name in RDB$RELATION_NAME.
        // trim removes the trailing padding of the name column.
        fb::Statement st(tr, QStringLiteral("select trim(RDB$USER) from RDB$USER_PRIVILEGES where RDB$RELATION_NAME = '%1' "
                                            "and RDB$PRIVILEGE = 'M' order by 1")
                                 .arg(role));
        st.execute();
        while (st.fetch())
            holders << st.getString(0);
    }
    // The inner block ends the statement and transaction before the detach.
    att.detach();
    return holders;
}

TEST_F(UsersAdminTest, TheConfiguredRoleIsANameNeverStatementText)
{
    connectAs("SYSDBA", TestServer::sysdbaPassword(), true);
    TdmUsersAdmin1 admin(*module, session, &ui, &prompt);
    // The role text holds words that would change a GRANT statement if pasted into it. The test
    // expects it to be handled as one unknown role name.
    module->Database1Params().role = QStringLiteral("RDB$ADMIN TO PUBLIC --");
    // The server knows no role of that name: refused under the session's own credentials and again
    // under the administrator's.
    QString refusal, again;
    ui.expectMessageText("Kasutajad", &refusal);
    ui.expectMessageText("Kasutajad", &again);
    // Two refusals are expected, first under the session's credentials and then under the
    // administrator's. The first must quote the role text.
    EXPECT_FALSE(admin.GrantRole("PLAIN1"));
    EXPECT_TRUE(refusal.contains(QStringLiteral("RDB$ADMIN TO PUBLIC --"))) << refusal.toStdString();
    ui.expectMessageText("Kasutajad", &refusal);
    EXPECT_FALSE(admin.RevokeRole("PLAIN1"));
    // Proves that no grant of RDB$ADMIN to PUBLIC was carried out.
    EXPECT_FALSE(roleHolders(s_database, QStringLiteral("RDB$ADMIN")).contains(QStringLiteral("PUBLIC")));

    // A role written in small letters is the same role as in capitals.
    module->Database1Params().role = QStringLiteral("velkora1users");
    // The membership is recorded under the capitalised name.
    ASSERT_TRUE(admin.GrantRole("PLAIN1"));
    EXPECT_TRUE(roleHolders(s_database, QStringLiteral("VELKORA1USERS")).contains(QStringLiteral("PLAIN1")));
    ASSERT_TRUE(admin.RevokeRole("PLAIN1"));
    EXPECT_FALSE(roleHolders(s_database, QStringLiteral("VELKORA1USERS")).contains(QStringLiteral("PLAIN1")));
}

TEST_F(UsersAdminTest, ActivationWhoseGrantFailsRemovesTheNewAccount)
{
    connectAs("SYSDBA", TestServer::sysdbaPassword(), true);
    TdmUsersAdmin1 admin(*module, session, &ui, &prompt);
    // An unknown role makes the grant step of Activate fail after the account has been added.
    module->Database1Params().role = QStringLiteral("NO_SUCH_ROLE");
    QString refusal, again;
    ui.expectMessageText("Kasutajad", &refusal);
    ui.expectMessageText("Kasutajad", &again);
    // Activate must report failure and delete the account it had just created, so the account is
    // absent from the list.
    EXPECT_FALSE(admin.Activate("NEWAGENT", "pw"));
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_FALSE(admin.ListAccounts(true).contains(QStringLiteral("NEWAGENT")));
}

} // namespace
