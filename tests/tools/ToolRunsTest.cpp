// The database tool run as a program: an embedded backup again and again, and user accounts whose
// names need quoting or whose role cannot be granted.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "TestServer.h"
#include "data/SchemaScript.h"
#include "fb/FbError.h"
#include "fb/Services.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

// Outcome of one run of the tool program: whether it ended abnormally or ran out of time, its exit
// code, and what it wrote to standard error.
struct ToolRun
{
    bool crashed = false;
    int exitCode = -1;
    QString errorOutput;
};

// Starts the program built in as VELKORA1DB_PROGRAM with the given arguments followed by SYSDBA
// credentials, so no test has to pass them itself.
ToolRun runTool(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral(VELKORA1DB_PROGRAM),
            arguments + QStringList{"--user", "SYSDBA", "--password", TestServer::sysdbaPassword()});
    // Waits up to 120000 ms. On a timeout the process is killed and waited for again, and the run
    // is reported as crashed with exit code -1, so a hanging run fails the test instead of
    // stalling it.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return ToolRun{true, -1, QStringLiteral("still running after two minutes")};
    }
    // crashed is true for any abnormal exit status. The exit code is read either way, and standard
    // error is decoded in the local 8-bit encoding for the failure messages.
    return ToolRun{p.exitStatus() != QProcess::NormalExit, p.exitCode(),
                   QString::fromLocal8Bit(p.readAllStandardError())};
}

// Walks the server's user list through the services manager and compares names exactly. The caller
// must therefore pass the name in the form the server stores it, which is upper case in these
// tests.
bool accountExists(const QString &name)
{
    fb::Services svc = fb::Services::attach(TestServer::server(), "SYSDBA", TestServer::sysdbaPassword());
    for (const fb::UserAccount &u : svc.users())
        if (u.name == name)
            return true;
    return false;
}

void deleteAccount(const QString &name)
{
    fb::Services svc = fb::Services::attach(TestServer::server(), "SYSDBA", TestServer::sysdbaPassword());
    // Any fb::FbError from the deletion is swallowed, so this can clear leftovers before a test
    // whether or not the account is there.
    try {
        svc.deleteUser(name);
    } catch (const fb::FbError &) {
    }
}

// Who holds the role, as the server recorded the grants.
QStringList roleHolders(const QString &database, const QString &role)
{
    fb::Attachment att = fb::Attachment::attach(TestServer::sysdba(database));
    QStringList holders;
    {
        fb::Transaction tr(att);
        // The rows with privilege 'M' for the role's relation name are its members. trim drops the
        // padding of the fixed-width name column so the names compare as plain strings.
        fb::Statement st(tr,
                         QStringLiteral("select trim(RDB$USER) from RDB$USER_PRIVILEGES where RDB$RELATION_NAME = '%1' "
                                        "and RDB$PRIVILEGE = 'M' order by 1")
                             .arg(role));
        st.execute();
        while (st.fetch())
            holders << st.getString(0);
    }
    // The statement and transaction were ended by the inner block before the attachment is
    // detached.
    att.detach();
    return holders;
}

TEST(ToolRunsTest, EmbeddedBackupEndsCleanlyEveryTime)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("loop.fdb"));
    // The tool first makes a new database in the temporary directory, and every later run in this
    // test works on that file.
    const ToolRun created = runTool({"create", database});
    ASSERT_EQ(created.exitCode, 0) << created.errorOutput.toStdString();
    const QString backup = dir.filePath(QStringLiteral("loop.fbk"));
    // Fifty backups in a row, each to a file removed just before, so a run that fails to end
    // cleanly on any pass is caught and reported with its index.
    for (int i = 0; i < 50; ++i) {
        QFile::remove(backup);
        const ToolRun run = runTool({"backup", database, backup});
        ASSERT_FALSE(run.crashed) << "run " << i << ": " << run.errorOutput.toStdString();
        ASSERT_EQ(run.exitCode, 0) << "run " << i << ": " << run.errorOutput.toStdString();
    }
    // Twelve restores of the same backup to one target file. --replace lets each pass overwrite
    // the database that the pass before it left.
    for (int i = 0; i < 12; ++i) {
        const ToolRun run = runTool({"restore", backup, dir.filePath(QStringLiteral("again.fdb")), "--replace"});
        ASSERT_FALSE(run.crashed) << "restore " << i << ": " << run.errorOutput.toStdString();
        ASSERT_EQ(run.exitCode, 0) << "restore " << i << ": " << run.errorOutput.toStdString();
    }
}

TEST(ToolRunsTest, AddedUserIsGrantedTheRoleUnderTheNameCreated)
{
    const QString database = TestServer::createDatabase(QStringLiteral("tool_users.fdb"));
    // The name as the server should store it: upper case, with the double quote kept as part of
    // the name.
    const QString name = QStringLiteral("O\"NEIL");
    deleteAccount(name);
    // The tool is given the name in lower case with the quote inside it. The checks below expect
    // it upper-cased, with the quote neither dropped nor doubled.
    const ToolRun run = runTool({"adduser", database, QStringLiteral("o\"neil"), "pw1"});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();
    EXPECT_TRUE(accountExists(name));
    // Keeping only the holders that contain NEIL leaves out every other grantee, so exactly one
    // entry, under the stored name, must remain.
    EXPECT_EQ(roleHolders(database, QStringLiteral("VELKORA1USERS")).filter(QStringLiteral("NEIL")), QStringList{name});

    fb::ConnectParams p = TestServer::sysdba(database);
    // To log in as this user, the name is written as a quoted identifier, with its inner quote
    // doubled.
    p.user = QStringLiteral("\"O\"\"NEIL\"");
    p.password = QStringLiteral("pw1");
    p.role = QStringLiteral("VELKORA1USERS");
    fb::Attachment att = fb::Attachment::attach(p);
    fb::Transaction tr(att);
    // Reading KLIENTK under the role shows that the grant took effect for the new account.
    fb::Statement st(tr, "select count(*) from KLIENTK");
    EXPECT_NO_THROW(st.execute());
    deleteAccount(name);
}

TEST(ToolRunsTest, AccountIsNotLeftBehindWhenTheRoleCannotBeGranted)
{
    // A database without the program's role.
    QFile::remove(TestServer::root() + QStringLiteral("/tool_bare.fdb"));
    // A new, empty database is created here, so it has none of the program's objects, including
    // the role that the tool grants.
    const QString bare = TestServer::databaseName(QStringLiteral("tool_bare.fdb"));
    fb::Attachment::create(TestServer::sysdba(bare)).detach();
    deleteAccount(QStringLiteral("TOOLNOROLE"));

    // When the grant fails, the run must end with a nonzero exit code and an error message, and no
    // account may be left on the server.
    const ToolRun run = runTool({"adduser", bare, "toolnorole", "pw"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(run.errorOutput.isEmpty());
    EXPECT_FALSE(accountExists(QStringLiteral("TOOLNOROLE")));

    // A database file that was never created must fail in the same way and must again leave no
    // account behind.
    const ToolRun missing =
        runTool({"adduser", TestServer::databaseName(QStringLiteral("tool_none.fdb")), "toolnorole", "pw"});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_FALSE(accountExists(QStringLiteral("TOOLNOROLE")));
}

} // namespace
