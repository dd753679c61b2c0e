// The installation helper library against the private Firebird server, called the way an installer
// calls it: through dlopen, and through the sorvel1 front end.

#include <gtest/gtest.h>

#include <map>
#include <regex>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "QtPrinters.h"
#include "Sorvel1Library.h"
#include "TestServer.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

// The Sorvel1Library calls below take std::string, so the server name that TestServer gives as a
// QString is converted once here.
std::string serverName()
{
    return TestServer::server().toStdString();
}

// The administrator password of the test server, as a std::string for the library calls; the
// front-end tests pass the QString form directly.
std::string password()
{
    return TestServer::sysdbaPassword().toStdString();
}

// A path in the server's folder, where the server may read and write.
std::string serverPath(const QString &fileName)
{
    // Joins the server's root folder and the file name with '/': serverPath("none.fbk") gives the
    // root followed by "/none.fbk".
    return (TestServer::root() + QLatin1Char('/') + fileName).toStdString();
}

// A loopback port on which nothing listens: the system hands out a free one and it is closed again.
int unusedPort()
{
    // sin_port stays 0 from the value-initialisation below, so bind asks the system for any free
    // loopback port.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    // getsockname reads back the port the system chose, in network byte order; ntohs at the return
    // converts it to a plain number.
    getsockname(s, reinterpret_cast<sockaddr *>(&address), &length);
    // Closing before returning means nothing listens on the port, so a connection to it is
    // refused; the tests use this as an unreachable server.
    close(s);
    return ntohs(address.sin_port);
}

// Rows of every table of the database, by table name.
std::map<QString, qint64> rowCounts(const QString &database)
{
    fb::Attachment att = fb::Attachment::attach(TestServer::sysdba(database));
    std::map<QString, qint64> counts;
    {
        fb::Transaction tr(att);
        // Counts only user tables: system tables have RDB$SYSTEM_FLAG 1, and views carry view BLR.
        // trim drops the blanks that pad the fixed-width name column, so the keys compare equal to
        // "KLIENTK".
        fb::Statement tables(tr, "select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                 "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null");
        tables.execute();
        while (tables.fetch())
            counts[tables.getString(0)] = -1;
        // All names are fetched before any count runs, and the counts run in the same transaction.
        for (auto &[table, rows] : counts) {
            // The name is double-quoted so the count uses the exact name read from the catalogue
            // rather than an upper-cased form of it.
            fb::Statement count(tr, QStringLiteral("select count(*) from \"%1\"").arg(table));
            count.execute();
            rows = count.fetch() ? count.getInt(0) : -1;
        }
    }
    // Detaching happens only after the inner block has closed, when the transaction object no
    // longer exists.
    att.detach();
    return counts;
}

// The outcome of one run of the front end: its exit code and everything it wrote to standard
// error.
struct FrontEndRun
{
    // Stays -1 unless the process exits normally, as runFrontEnd sets it.
    int exitCode = -1;
    QString errorOutput;
};

// Starts the front end built as SORVEL1_PROGRAM. By default it gets the test's own environment;
// the local-server tests pass one with FIREBIRD pointing at their own configuration.
FrontEndRun runFrontEnd(const QStringList &arguments,
                        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SORVEL1_PROGRAM), arguments);
    // Waits at most 120000 ms, which is two minutes, for a run that may include a whole restore.
    p.waitForFinished(120000);
    // A crashed front end reports -1, which none of the expected codes (0, 1, 2, 64, 255) match,
    // so a crash always fails the check.
    return FrontEndRun{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                       QString::fromLocal8Bit(p.readAllStandardError())};
}

// The error text: the server's messages, the further ones on lines of their own beginning with "-",
// then the SQL code's text with the code in brackets.
const std::regex kErrorText("[^\r\n]+(\r\n-[^\r\n]+)*\r\n\r\nSQL error: [^\r\n]+ \\(-[0-9]+\\)");

// The fixture for the tests that load the library directly. Each test gets its own fixture, so
// client folders and messages never carry over from one test to the next.
class Sorvel1Test : public ::testing::Test
{
protected:
    // An ASSERT in SetUp stops the test before its body runs, and the library's own error text is
    // printed.
    void SetUp() override { ASSERT_TRUE(lib.loaded()) << lib.error(); }

    Sorvel1Library lib;
};

// verifyClient returns 1 for a usable client, 0 when no client library is found and -1 when a
// library lacks a required call.
TEST_F(Sorvel1Test, TellsAUsableClientLibraryFromAMissingOrIncompleteOne)
{
    EXPECT_EQ(lib.verifyClient(), 1) << "the system's libfbclient.so.2";

    QTemporaryDir empty;
    // An empty temporary folder gives the "not found" case, 0.
    lib.setClientDir(empty.path().toStdString());
    EXPECT_EQ(lib.verifyClient(), 0) << "a folder without a client library";

    // CLIENT_INCOMPLETE_DIR holds a library that can be loaded but lacks isc_drop_database.
    lib.setClientDir(CLIENT_INCOMPLETE_DIR);
    EXPECT_EQ(lib.verifyClient(), -1) << "a library without isc_drop_database";

    // The calls of an attachment are all there, the services are not: the client counts as
    // installed, but nothing that needs the server can be done with it.
    lib.setClientDir(CLIENT_ATTACHONLY_DIR "/");
    EXPECT_EQ(lib.verifyClient(), 1);
    // With services missing, the login check gives 0, the same as an unreachable server.
    EXPECT_EQ(lib.verifyServerLogin(serverName(), "SYSDBA", password()), 0);
    EXPECT_EQ(lib.restore(serverName(), "SYSDBA", password(), serverPath("none.fbk"), serverPath("none.fdb"), true), 0);
    // Neither failing call adds a message.
    EXPECT_TRUE(lib.messages.empty());
}

TEST_F(Sorvel1Test, KeepsTheCallersWorkingDirectory)
{
    QTemporaryDir workDir;
    // Changing into a fresh folder first means any directory change that verifyClient makes and
    // does not undo would show up as a different current path.
    ASSERT_TRUE(QDir::setCurrent(workDir.path()));
    lib.setClientDir(CLIENT_ATTACHONLY_DIR);
    EXPECT_EQ(lib.verifyClient(), 1);
    EXPECT_EQ(QDir::currentPath(), workDir.path());
}

TEST_F(Sorvel1Test, ServerLogInAcceptedRefusedOrUnreachableWithoutMessages)
{
    // The three results of verifyServerLogin: 2 when the login is accepted, 1 when it is refused,
    // 0 when the server cannot be reached.
    EXPECT_EQ(lib.verifyServerLogin(serverName(), "SYSDBA", password()), 2);
    EXPECT_EQ(lib.verifyServerLogin(serverName(), "SYSDBA", "wrong" + password()), 1);
    EXPECT_EQ(lib.verifyServer(serverName()), 1) << "the server's administrator has a password of its own";
    // Uses the "host/port" server form with a closed port, which gives the unreachable result, 0.
    EXPECT_EQ(lib.verifyServerLogin("127.0.0.1/" + std::to_string(unusedPort()), "SYSDBA", password()), 0);
    // None of the three outcomes adds a message.
    EXPECT_TRUE(lib.messages.empty());
}

// The client configured so that its local service manager is the private server (the Loopback
// provider reaches "service_mgr" without a host name over TCP).
TEST(Sorvel1LocalServerTest, EmptyServerNameAsksTheLocalServiceManager)
{
    // The client reads firebird.conf from the folder named by the FIREBIRD variable set below, so
    // this folder stands for the client's installation.
    QTemporaryDir clientRoot;
    // Each call rewrites the configuration from scratch (Truncate). The QFile closes, and so
    // flushes, when the lambda returns, before the next run of the front end.
    auto configure = [&](int port) {
        QFile conf(clientRoot.filePath(QStringLiteral("firebird.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write(QStringLiteral("Providers = Loopback\nRemoteServicePort = %1\n").arg(port).toLatin1());
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), clientRoot.path());
    // FIREBIRD_MSG points the client's message lookup at the test server's conf folder.
    env.insert(QStringLiteral("FIREBIRD_MSG"), TestServer::root() + QStringLiteral("/conf"));

    configure(TestServer::server().section(QLatin1Char('/'), -1).toInt());
    // These three argument forms all ask the local server: no arguments, an empty server name with
    // an account, and an account alone. With no account the default one is used and refused,
    // giving 1.
    EXPECT_EQ(runFrontEnd({"verify-server"}, env).exitCode, 1) << "the default account is refused";
    EXPECT_EQ(runFrontEnd({"verify-server", "", "SYSDBA", TestServer::sysdbaPassword()}, env).exitCode, 2);
    EXPECT_EQ(runFrontEnd({"verify-server", "SYSDBA", TestServer::sysdbaPassword()}, env).exitCode, 2);

    // Switching to a closed port makes the local service manager unreachable: exit code 0 and
    // nothing on standard error.
    configure(unusedPort());
    const FrontEndRun unreachable = runFrontEnd({"verify-server", "SYSDBA", TestServer::sysdbaPassword()}, env);
    EXPECT_EQ(unreachable.exitCode, 0);
    EXPECT_EQ(unreachable.errorOutput, QString());
}

// The client library installed with its embedded engine, and no server on this computer: the engine
// checks no password, so only a server may answer for "the local server".
TEST(Sorvel1LocalServerTest, EmptyServerNameIsNeverAnsweredByTheEmbeddedEngine)
{
    QTemporaryDir clientRoot;
    QFile conf(clientRoot.filePath(QStringLiteral("firebird.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // There is no Providers line, so the client uses its default providers. The service port is a
    // closed one, so no server can answer.
    conf.write(QStringLiteral("RemoteServicePort = %1\n").arg(unusedPort()).toLatin1());
    conf.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), clientRoot.path());

    // All three forms give 0, even with a password that no engine checks here.
    EXPECT_EQ(runFrontEnd({"verify-server"}, env).exitCode, 0);
    EXPECT_EQ(runFrontEnd({"verify-server", "", "SYSDBA", "any password"}, env).exitCode, 0);
    EXPECT_EQ(runFrontEnd({"verify-server", "SYSDBA", "any password"}, env).exitCode, 0);
}

TEST(Sorvel1FrontEndTest, ClientCheckAndWrongArguments)
{
    EXPECT_EQ(runFrontEnd({"verify-client"}).exitCode, 1);
    EXPECT_EQ(runFrontEnd({"--client-dir", CLIENT_INCOMPLETE_DIR, "verify-client"}).exitCode, 255);
    EXPECT_EQ(runFrontEnd({"--client-dir", "/nonexistent", "verify-client"}).exitCode, 0);
    // Too few arguments for restore give exit code 64.
    EXPECT_EQ(runFrontEnd({"restore", "a", "b"}).exitCode, 64);
    EXPECT_EQ(runFrontEnd({"--help"}).exitCode, 0);
}

// A database on the server with clients in it, and its backup written by the database tool.
class Sorvel1RestoreTest : public Sorvel1Test
{
protected:
    // Runs once for the whole suite: it creates the source database, adds three rows and writes
    // the backup. Every test then restores from that one backup file.
    static void SetUpTestSuite()
    {
        s_source = TestServer::createDatabase(QStringLiteral("installer_source.fdb"));
        fb::Attachment att = fb::Attachment::attach(TestServer::sysdba(s_source));
        {
            fb::Transaction tr(att);
            tr.start();
            att.executeImmediate(tr, "insert into KLIENTK (KLIKOOD, KLINIMI) values (1, 'Balti Puit')");
            att.executeImmediate(tr, "insert into KLIENTK (KLIKOOD, KLINIMI) values (2, 'Tartu Kivi')");
            att.executeImmediate(tr, "insert into KLIENTK (KLIKOOD, KLINIMI) values (3, 'Parnu Kala')");
            tr.commit();
        }
        att.detach();
        // An earlier run's backup is removed first, so only the tool's own successful run can
        // leave the file in place.
        QFile::remove(QString::fromStdString(backupFile()));
        QProcess tool;
        tool.start(QStringLiteral(VELKORA1DB_PROGRAM),
                   {"backup", s_source, QString::fromStdString(backupFile()), "--user", "SYSDBA", "--password",
                    TestServer::sysdbaPassword()});
        tool.waitForFinished(120000);
        // A failed backup stops the suite's setup, and the tool's standard error is printed.
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }

    // The backup lies in the server's folder, because the server itself reads it during a restore.
    static std::string backupFile() { return serverPath(QStringLiteral("installer.fbk")); }

    // A fresh target file name in the server's folder.
    static std::string target(const QString &fileName)
    {
        // Removing the file first means a restore without replace starts from a new file.
        QFile::remove(QString::fromStdString(serverPath(fileName)));
        return serverPath(fileName);
    }

    // Restores the suite's backup as SYSDBA onto the given database path.
    int restore(const std::string &database, bool replace)
    {
        return lib.restore(serverName(), "SYSDBA", password(), backupFile(), database, replace);
    }

    // The source database's connection string, set once in SetUpTestSuite and read by every test
    // of the suite.
    static QString s_source;
};
QString Sorvel1RestoreTest::s_source;

TEST_F(Sorvel1RestoreTest, RestoresTheBackupWithTheSameRows)
{
    const std::string database = target(QStringLiteral("installer_restored.fdb"));
    ASSERT_EQ(restore(database, false), 1);
    EXPECT_TRUE(lib.messages.empty());
    const auto restored = rowCounts(TestServer::server() + QLatin1Char(':') + QString::fromStdString(database));
    // The restored database must have the same user tables as the source, each with the same row
    // count.
    EXPECT_EQ(restored, rowCounts(s_source));
    EXPECT_EQ(restored.at(QStringLiteral("KLIENTK")), 3);
}

TEST_F(Sorvel1RestoreTest, CreatesOnlyANewFileUnlessToldToReplace)
{
    const std::string database = target(QStringLiteral("installer_existing.fdb"));
    ASSERT_EQ(restore(database, false), 1);

    // A second restore onto the same file without replace fails with 0 and adds exactly one
    // message, with the caption "Error".
    EXPECT_EQ(restore(database, false), 0);
    ASSERT_EQ(lib.messages.size(), 1u);
    EXPECT_EQ(lib.messages[0].caption, "Error");
    EXPECT_TRUE(std::regex_match(lib.messages[0].text, kErrorText)) << lib.messages[0].text;
    // rfind with start position 0 only matches at the very beginning, so this checks that the text
    // starts with the "already exists" line.
    EXPECT_EQ(lib.messages[0].text.rfind("database " + database + " already exists", 0), 0u) << lib.messages[0].text;

    lib.messages.clear();
    EXPECT_EQ(restore(database, true), 1);
    EXPECT_TRUE(lib.messages.empty());
}

TEST_F(Sorvel1RestoreTest, AFileThatIsNoBackupIsReported)
{
    // target() is used for the input file too, so any copy left from an earlier run is removed
    // before writing.
    const std::string notABackup = target(QStringLiteral("installer_notabackup.fbk"));
    QFile file(QString::fromStdString(notABackup));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("velkora1 contacts export\r\n1;Balti Puit\r\n");
    file.close();

    // A text file given as the backup makes the restore fail with 0 and one message in the
    // kErrorText form.
    EXPECT_EQ(lib.restore(serverName(), "SYSDBA", password(), notABackup, target("installer_fromtext.fdb"), false), 0);
    ASSERT_EQ(lib.messages.size(), 1u);
    EXPECT_EQ(lib.messages[0].caption, "Error");
    EXPECT_TRUE(std::regex_match(lib.messages[0].text, kErrorText)) << lib.messages[0].text;
}

TEST_F(Sorvel1RestoreTest, FrontEndRestoresAndPrintsTheErrorOnStandardError)
{
    const QString database = QString::fromStdString(target(QStringLiteral("installer_frontend.fdb")));
    const QStringList args{
        "restore", TestServer::server(), "SYSDBA", TestServer::sysdbaPassword(), QString::fromStdString(backupFile()),
        database};
    // The first run creates the file (1). The second run, without --replace, fails (0) and writes
    // the error to standard error.
    EXPECT_EQ(runFrontEnd(args).exitCode, 1);

    const FrontEndRun again = runFrontEnd(args);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.errorOutput.startsWith(QStringLiteral("Error: "))) << again.errorOutput.toStdString();
    // On standard error the blank line before "SQL error: " is two bare '\n' characters, unlike
    // the "\r\n" line ends in the library's message texts.
    EXPECT_TRUE(again.errorOutput.contains(QStringLiteral("\n\nSQL error: "))) << again.errorOutput.toStdString();

    // --replace is accepted after the positional arguments and makes the same restore succeed.
    EXPECT_EQ(runFrontEnd(args + QStringList{"--replace"}).exitCode, 1);
}

} // namespace
