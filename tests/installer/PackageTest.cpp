// The Debian package unpacked into a temporary root (dpkg -x) and its programs started from there.

#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// One child process's outcome: its exit code and its printed text, where -1 stands for a run that
// timed out or crashed.
struct ProcessRun
{
    int exitCode = -1;
    QString output;
};

// Starts the program and waits up to two minutes (120000 ms). If it times out or does not exit
// normally, the result holds -1 and only the standard error read so far. Otherwise it holds the
// exit code, with standard output followed by standard error.
ProcessRun run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return ProcessRun{-1, QString::fromLocal8Bit(p.readAllStandardError())};
    // Output and error are read separately and joined in that order, so they are not interleaved
    // as the process printed them.
    return ProcessRun{p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError())};
}

class PackageTest : public ::testing::Test
{
protected:
    // Takes the first .deb in the package directory under QDir::Time sorting, which is the most
    // recently modified one. It unpacks that package once with dpkg -x into a temporary root that
    // every test of the suite reads.
    static void SetUpTestSuite()
    {
        const QFileInfoList debs = QDir(QStringLiteral(VELKORA1_PACKAGE_DIR))
                                       .entryInfoList({QStringLiteral("*.deb")}, QDir::Files, QDir::Time);
        ASSERT_FALSE(debs.isEmpty()) << "no package in " VELKORA1_PACKAGE_DIR;
        s_package = debs.first().absoluteFilePath();
        s_root = std::make_unique<QTemporaryDir>();
        const ProcessRun unpacked = run(QStringLiteral("dpkg"), {"-x", s_package, s_root->path()});
        ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output.toStdString();
    }

    // Resetting the pointer deletes the QTemporaryDir, which removes the unpacked tree.
    static void TearDownTestSuite() { s_root.reset(); }

    static QString installed(const QString &path) { return s_root->path() + QStringLiteral("/usr/") + path; }

    static QString s_package;
    // Held by unique_ptr so the unpacked tree lives from suite setup until teardown.
    static std::unique_ptr<QTemporaryDir> s_root;
};
QString PackageTest::s_package;
std::unique_ptr<QTemporaryDir> PackageTest::s_root;

TEST_F(PackageTest, HoldsTheProgramsTheLibraryTheDesktopEntryAndTheReadme)
{
    // Each path is checked with its own expectation, so one run reports every missing file, not
    // only the first.
    for (const QString &path :
         {QStringLiteral(INSTALL_BINDIR "/velkora1IB"), QStringLiteral(INSTALL_BINDIR "/velkora1db"),
          QStringLiteral(INSTALL_BINDIR "/sorvel1"), QStringLiteral(INSTALL_LIBDIR "/libSorvel1.so"),
          QStringLiteral("share/applications/velkora1IB.desktop"),
          QStringLiteral("share/icons/hicolor/scalable/apps/velkora1IB.svg"),
          QStringLiteral("share/doc/velkora1ib/README.md")})
        EXPECT_TRUE(QFile::exists(installed(path))) << path.toStdString();

    QFile entry(installed(QStringLiteral("share/applications/velkora1IB.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The keys are matched with a newline on both sides, so each must stand as a whole line and
    // not be the file's first line.
    const QString text = QString::fromUtf8(entry.readAll());
    // The menu starts the installed program and finds the installed icon by name.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=velkora1IB\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=velkora1IB\n")));
}

// The package says its licence where Debian looks for it: GPL-3.0-or-later, with the permission to
// link the Firebird client library, in the machine-readable form.
TEST_F(PackageTest, CopyrightFileNamesTheLicenceAndTheFirebirdPermission)
{
    QFile copyright(installed(QStringLiteral("share/doc/velkora1ib/copyright")));
    ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(copyright.readAll());
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nFiles: *\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nLicense: GPL-3+ with Firebird-client exception\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("either version 3 of the License, or (at your option) any later")));
    EXPECT_TRUE(text.contains(QStringLiteral("Additional permission under GNU GPL version 3 section 7")));
    EXPECT_TRUE(text.contains(QStringLiteral("with the Firebird client library (libfbclient)")));
    EXPECT_TRUE(text.contains(QStringLiteral("/usr/share/common-licenses/GPL-3")));
}

TEST_F(PackageTest, DatabaseToolStartsFromTheUnpackedTree)
{
    // Only a program that starts and parses its options from the unpacked tree prints this usage
    // line with exit code 0.
    const ProcessRun help = run(installed(QStringLiteral(INSTALL_BINDIR "/velkora1db")), {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains(QStringLiteral("velkora1db create DATABASE"))) << help.output.toStdString();
}

// The front end finds the library of its own tree; no libSorvel1.so is installed on the system.
TEST_F(PackageTest, InstallerFrontEndFindsItsLibraryInTheUnpackedTree)
{
    const ProcessRun check = run(installed(QStringLiteral(INSTALL_BINDIR "/sorvel1")), {QStringLiteral("verify-client")});
    // Exit code 1 is the only accepted result; a run that crashed or timed out would give -1 from
    // run.
    EXPECT_EQ(check.exitCode, 1) << check.output.toStdString();
}

TEST_F(PackageTest, DependsOnTheClientLibraryTheEngineAndQt)
{
    // dpkg-deb -f prints the package's Depends field. Each name is then found by substring, so a
    // longer package name containing it would also pass.
    const ProcessRun depends = run(QStringLiteral("dpkg-deb"), {"-f", s_package, "Depends"});
    ASSERT_EQ(depends.exitCode, 0) << depends.output.toStdString();
    for (const char *package : {"libfbclient2", "firebird3.0-server-core", "libqt6widgets6", "libqt6core6", "libc6"})
        EXPECT_TRUE(depends.output.contains(QLatin1String(package)))
            << package << " missing from: " << depends.output.toStdString();
}

} // namespace
