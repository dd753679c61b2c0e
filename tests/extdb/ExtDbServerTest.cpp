// The external company register on the private server: a wrong password or a server that is not
// there is said once and logged, and the register opens with the right password.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "RecordingMain.h"
#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "TestServer.h"
#include "data/FilterBuilder.h"
#include "data/IniText.h"
#include "data/Session.h"
#include "data/TData1.h"
#include "extdb/ExtRegister.h"
#include "extdb/TdmExtPBk1.h"

namespace {

TEST(ExtDbServerTest, WrongPasswordAndAbsentServerAreSaidAndLoggedAndTheRightPasswordOpens)
{
    // Filter values can outlast a module within the session, so the registry is cleared first.
    // Otherwise an earlier test's filter could apply here.
    data::ClearFilterRegistry();
    const QString name = TestServer::databaseName(QStringLiteral("extphonebk1.fdb"));
    {
        fb::ConnectParams p = TestServer::sysdba(name);
        // Any register left by an earlier run is dropped. If the attach throws, there is nothing
        // to drop and the error is ignored. A fresh register with 10 companies is then created.
        try {
            fb::Attachment old = fb::Attachment::attach(p);
            old.dropDatabase();
        } catch (const std::exception &) {
        }
        extdb::ExtRegister::create(p, 10);
    }
    TempDatabase own(QStringLiteral("own.fdb"));
    ScriptedUserInterface ui;
    RecordingMain main;
    data::Session session;
    session.Level = 3;
    data::TData1 module(&ui, &main, &session);
    module.Database1Params() = own.params();
    module.Connect();
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("velkora1IB.ini"));
    auto writeIni = [&](const QString &database, const QString &password) {
        data::IniText text;
        const QString section = QString::fromLatin1(extdb::TdmExtPBk1::Section);
        text.setValue(section, QStringLiteral("database"), database);
        text.setValue(section, QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
        text.setValue(section, QStringLiteral("password"), password);
        ASSERT_TRUE(text.save(ini));
        // The file is left readable by its owner only. A password file that others can read is
        // itself logged (see ExtDbTest), which would throw off the log counts below.
        QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    extdb::TdmExtPBk1 ext(module);
    ext.setIniPath(ini);
    QStringList logged;
    ext.setErrorLog([&logged](const std::exception &e) { logged << QString::fromLocal8Bit(e.what()); });

    writeIni(name, QStringLiteral("vale parool"));
    // Each failed open shows this message once and logs one exception, so the log grows to 1 here
    // and to 2 after the unreachable server.
    ui.expectMessage(QStringLiteral("Väline kliendibaas installeerimata"), QStringLiteral("Väline kliendibaas"));
    EXPECT_FALSE(ext.OpenCompanies());
    ASSERT_EQ(logged.size(), 1);

    // A port nothing listens on (the wait for an answer is bounded by the connection's time-out).
    writeIni(QStringLiteral("127.0.0.1/1:/nothing.fdb"), TestServer::sysdbaPassword());
    ui.expectMessage(QStringLiteral("Väline kliendibaas installeerimata"), QStringLiteral("Väline kliendibaas"));
    EXPECT_FALSE(ext.OpenCompanies());
    EXPECT_EQ(logged.size(), 2);

    writeIni(name, TestServer::sysdbaPassword());
    ASSERT_TRUE(ext.OpenCompanies());
    // The count is exactly the 10 companies created above, which shows the right database was
    // opened.
    EXPECT_EQ(ext.taRegBaas()->recordCount(), 10);
    EXPECT_TRUE(ui.allSeen());
    ext.Disconnect();
}

} // namespace
