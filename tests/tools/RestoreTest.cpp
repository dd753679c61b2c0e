// A restore through the database tool and through the installation helper's front end, on the private
// server and embedded, from a good backup, from one cut to half its size and from a file that is no
// backup: a restore that fails leaves the old database as it was and says why.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "TestServer.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

// The two enums are combined by INSTANTIATE_TEST_SUITE_P into four cases: each tool, both on the
// server and embedded.
enum class Tool { DatabaseTool, InstallerFrontEnd };
enum class Place { Server, Embedded };

// The replace test cuts the old database to 100 clients, so a count of 120 proves the backup's
// data and 100 proves the old data.
constexpr int kClients = 120;

struct Outcome
{
    // This stays false when the process timed out, crashed or exited with another code.
    bool restored = false;
    QString errorOutput;
};

class RestoreTest : public ::testing::TestWithParam<std::tuple<Tool, Place>>
{
protected:
    // The source database gets 120 clients. The database tool backs it up into good.fbk, then a
    // copy cut to half the bytes and a text file with a .fbk name are written beside it.
    static void SetUpTestSuite()
    {
        QDir().mkpath(serverDir());
        const QString source = TestServer::createDatabase(QStringLiteral("restore_source.fdb"));
        {
            fb::Attachment att = fb::Attachment::attach(TestServer::sysdba(source));
            fb::Transaction tr(att);
            tr.start();
            for (int i = 1; i <= kClients; ++i)
                att.executeImmediate(
                    tr, QStringLiteral("insert into KLIENTK (KLIKOOD, KLINIMI) values (%1, 'Klient %1')").arg(i));
            tr.commit();
            // The attachment is detached so the file is not held open while it is backed up and
            // later copied by putOldDatabase.
            att.detach();
        }
        // This is the plain file path that putOldDatabase copies to make the old database.
        s_sourceFile = TestServer::root() + QStringLiteral("/restore_source.fdb");
        QFile::remove(goodBackup());
        QProcess tool;
        tool.start(QStringLiteral(VELKORA1DB_PROGRAM),
                   {"backup", source, goodBackup(), "--user", "SYSDBA", "--password", TestServer::sysdbaPassword()});
        // Two minutes are allowed for the backup. A timeout or a non-zero exit stops the suite
        // setup with the tool's error output.
        ASSERT_TRUE(tool.waitForFinished(120000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

        QFile good(goodBackup());
        ASSERT_TRUE(good.open(QIODevice::ReadOnly));
        const QByteArray bytes = good.readAll();
        QFile half(halfBackup());
        ASSERT_TRUE(half.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // For example, a 400,000-byte good backup gives a 200,000-byte half.fbk.
        half.write(bytes.left(bytes.size() / 2));
        QFile text(notABackup());
        ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file has a .fbk name, so leftovers() never counts it even though it is no backup.
        text.write("velkora1 contacts export\r\n1;Balti Puit\r\n");
    }

    // The server directory is shared across all cases and runs. Removing every file that starts
    // with "target" means each case begins with no old database and no leftovers.
    void SetUp() override
    {
        ASSERT_TRUE(m_local.isValid());
        for (const QString &name : QDir(dir()).entryList(QDir::Files))
            if (name.startsWith(QLatin1String("target")))
                QFile::remove(dir() + QLatin1Char('/') + name);
    }

    static QString serverDir() { return TestServer::root() + QStringLiteral("/restore"); }
    static QString goodBackup() { return serverDir() + QStringLiteral("/good.fbk"); }
    static QString halfBackup() { return serverDir() + QStringLiteral("/half.fbk"); }
    static QString notABackup() { return serverDir() + QStringLiteral("/notabackup.fbk"); }

    Tool tool() const { return std::get<0>(GetParam()); }
    Place place() const { return std::get<1>(GetParam()); }
    // Server cases work in the shared directory under the server root. Embedded cases work in a
    // temporary directory that is new for each test.
    QString dir() const { return place() == Place::Server ? serverDir() : m_local.path(); }
    QString target() const { return dir() + QStringLiteral("/target.fdb"); }

    // The old database: the source's file with its clients.
    void putOldDatabase() const
    {
        QFile::remove(target());
        ASSERT_TRUE(QFile::copy(s_sourceFile, target()));
    }

    qint64 clients() const
    {
        // An embedded case opens the file directly, while a server case prefixes the server name.
        // The result is -1 when the count returns no row.
        fb::ConnectParams p = TestServer::sysdba(target());
        if (place() == Place::Server)
            p.database = TestServer::server() + QLatin1Char(':') + target();
        fb::Attachment att = fb::Attachment::attach(p);
        qint64 n = -1;
        {
            // The transaction sits in its own scope so that it ends before the attachment is
            // detached.
            fb::Transaction tr(att);
            fb::Statement count(tr, "select count(*) from KLIENTK");
            count.execute();
            if (count.fetch())
                n = count.getInt(0);
        }
        att.detach();
        return n;
    }

    // Files a restore left beside the target.
    QStringList leftovers() const
    {
        QStringList names = QDir(dir()).entryList(QDir::Files);
        names.removeIf(
            [](const QString &n) { return n == QLatin1String("target.fdb") || n.endsWith(QLatin1String(".fbk")); });
        return names;
    }

    // Runs with standard input an open pipe that never gets data: nothing may wait for the terminal.
    Outcome restore(const QString &backup, bool replace) const
    {
        // An empty server selects the embedded form for both tools. The database tool then gets
        // the plain target path, and the front end gets an empty server argument.
        const QString server = place() == Place::Server ? TestServer::server() : QString();
        QStringList args;
        QString program;
        if (tool() == Tool::DatabaseTool) {
            program = QStringLiteral(VELKORA1DB_PROGRAM);
            args << "restore" << backup << (server.isEmpty() ? target() : server + QLatin1Char(':') + target())
                 << "--user"
                 << "SYSDBA"
                 << "--password" << TestServer::sysdbaPassword();
        } else {
            program = QStringLiteral(SORVEL1_PROGRAM);
            // The front end takes server, user, password, backup and target as positional
            // arguments.
            args << "restore" << server << "SYSDBA" << TestServer::sysdbaPassword() << backup << target();
        }
        if (replace)
            args << "--replace";
        QProcess p;
        p.start(program, args);
        // After three minutes the process is killed and reaped. The default Outcome returned then
        // reports not restored.
        if (!p.waitForFinished(180000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "the restore still waited after three minutes";
            return {};
        }
        Outcome o;
        // The front end reports success with exit code 1 and the database tool with 0. Any other
        // code counts as not restored.
        const int expected = tool() == Tool::DatabaseTool ? 0 : 1;
        o.restored = p.exitStatus() == QProcess::NormalExit && p.exitCode() == expected;
        o.errorOutput = QString::fromLocal8Bit(p.readAllStandardError());
        if (p.exitStatus() != QProcess::NormalExit)
            ADD_FAILURE() << "the restore crashed";
        return o;
    }

    QTemporaryDir m_local;
    static QString s_sourceFile;
};
QString RestoreTest::s_sourceFile;

TEST_P(RestoreTest, GoodBackupMakesANewDatabase)
{
    const Outcome o = restore(goodBackup(), false);
    ASSERT_TRUE(o.restored) << o.errorOutput.toStdString();
    EXPECT_EQ(clients(), kClients);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_P(RestoreTest, GoodBackupReplacesAnOldDatabaseOnlyWhenTold)
{
    putOldDatabase();
    {
        // Deleting clients above 100 leaves 100 of the 120. After the refused restore the count
        // must still be 100, and after the replace it must be 120.
        fb::ConnectParams p =
            TestServer::sysdba(place() == Place::Server ? TestServer::server() + ':' + target() : target());
        fb::Attachment att = fb::Attachment::attach(p);
        fb::Transaction tr(att);
        tr.start();
        att.executeImmediate(tr, "delete from KLIENTK where KLIKOOD > 100");
        tr.commit();
        att.detach();
    }
    const Outcome refused = restore(goodBackup(), false);
    EXPECT_FALSE(refused.restored);
    EXPECT_FALSE(refused.errorOutput.trimmed().isEmpty());
    EXPECT_EQ(clients(), 100);

    const Outcome replaced = restore(goodBackup(), true);
    ASSERT_TRUE(replaced.restored) << replaced.errorOutput.toStdString();
    EXPECT_EQ(clients(), kClients);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_P(RestoreTest, DamagedBackupLeavesTheOldDatabaseAsItWas)
{
    // There are four runs: each damaged backup with and without --replace. Each run starts from a
    // fresh copy of the old database with 120 clients.
    for (const QString &backup : {halfBackup(), notABackup()}) {
        for (bool replace : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 replace %2").arg(backup).arg(replace).toStdString());
            putOldDatabase();
            const Outcome o = restore(backup, replace);
            EXPECT_FALSE(o.restored);
            EXPECT_FALSE(o.errorOutput.trimmed().isEmpty());
            EXPECT_EQ(clients(), kClients);
            EXPECT_EQ(leftovers(), QStringList());
        }
    }
}

TEST_P(RestoreTest, DamagedBackupMakesNoNewDatabase)
{
    for (const QString &backup : {halfBackup(), notABackup()}) {
        SCOPED_TRACE(backup.toStdString());
        const Outcome o = restore(backup, false);
        EXPECT_FALSE(o.restored);
        EXPECT_FALSE(o.errorOutput.trimmed().isEmpty());
        // With no old database, a failed restore must not leave any target file behind.
        EXPECT_FALSE(QFile::exists(target()));
        EXPECT_EQ(leftovers(), QStringList());
    }
}

// Builds the case name, e.g. InstallerFrontEnd with Embedded gives "InstallerFrontEndEmbedded".
std::string caseName(const ::testing::TestParamInfo<std::tuple<Tool, Place>> &info)
{
    const auto [tool, place] = info.param;
    return std::string(tool == Tool::DatabaseTool ? "DatabaseTool" : "InstallerFrontEnd") +
           (place == Place::Server ? "OnTheServer" : "Embedded");
}

INSTANTIATE_TEST_SUITE_P(ToolsAndPlaces, RestoreTest,
                         ::testing::Combine(::testing::Values(Tool::DatabaseTool, Tool::InstallerFrontEnd),
                                            ::testing::Values(Place::Server, Place::Embedded)),
                         caseName);

} // namespace
