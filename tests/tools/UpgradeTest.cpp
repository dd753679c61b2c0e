// "velkora1db upgrade" on a database made by the previous version's script: the rules the server
// holds are in place afterwards, the name indexes folded and the client name index with the code as
// its second column, and not one row of data has changed.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "data/DemoData.h"
#include "data/SchemaScript.h"
#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

fb::ConnectParams local(const QString &file, const QString &user = QStringLiteral("SYSDBA"),
                        const QString &role = QString())
{
    fb::ConnectParams p;
    p.database = file;
    p.user = user;
    p.password = QStringLiteral("x");
    p.role = role;
    return p;
}

// Every table's rows, each value as the server reads it, hashed per table in key order.
QMap<QString, QByteArray> checksums(const QString &file)
{
    fb::Attachment att = fb::Attachment::attach(local(file));
    fb::Transaction tr(att);
    QStringList tables;
    {
        fb::Statement st(tr, "select trim(RDB$RELATION_NAME) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                             "and RDB$VIEW_BLR is null order by 1");
        st.execute();
        while (st.fetch())
            tables << st.getString(0);
    }
    QMap<QString, QByteArray> sums;
    for (const QString &table : tables) {
        fb::Statement st(tr, QStringLiteral("select * from %1 order by 1").arg(table));
        st.execute();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        int rows = 0;
        while (st.fetch()) {
            ++rows;
            for (int c = 0; c < st.columnCount(); ++c)
                hash.addData((st.isNull(c) ? QStringLiteral("<null>") : st.getString(c)).toUtf8() + '\x1f');
            hash.addData("\n");
        }
        sums.insert(table, QByteArray::number(rows) + ' ' + hash.result().toHex());
    }
    return sums;
}

struct ToolResult
{
    int exitCode = -1;
    QString output;
};

ToolResult upgrade(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral(VELKORA1DB_PROGRAM), {"upgrade", file});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return ToolResult{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                      QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError())};
}

TEST(UpgradeTest, ADatabaseOfThePreviousScriptGetsEveryRuleAndKeepsEveryRow)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vana.fdb"));
    {
        QFile old(QStringLiteral(VELKORA1_PREVIOUS_SCRIPT));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        fb::Attachment att = fb::Attachment::create(local(file));
        data::SchemaScript::run(att, QString::fromUtf8(old.readAll()));
        data::DemoData::Options o;
        o.scale = 1;
        data::DemoData::fill(att, o);
        att.detach();
    }
    // Before: a beginner raises their own level.
    {
        fb::Attachment att =
            fb::Attachment::attach(local(file, QStringLiteral("ALGAJA"), QStringLiteral("VELKORA1USERS")));
        fb::Transaction tr(att);
        tr.start();
        EXPECT_NO_THROW(att.executeImmediate(tr, "update USERSK set NIVOO = 5 where KASKOOD = 'ALGAJA'"));
        tr.rollback();
    }
    const QMap<QString, QByteArray> before = checksums(file);
    ASSERT_GT(before.size(), 30);

    const ToolResult first = upgrade(file);
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    EXPECT_TRUE(first.output.contains(QStringLiteral("added trigger USERSK_RIGHTS"))) << first.output.toStdString();
    EXPECT_TRUE(first.output.contains(QStringLiteral("added procedure VELKORA1_SESSION")))
        << first.output.toStdString();
    EXPECT_TRUE(first.output.contains(QStringLiteral("replaced index IX_KLIENTK_KLINIMI_UP")))
        << first.output.toStdString();
    // The name index the client list walks when sorted by name takes the code as its second column.
    EXPECT_TRUE(first.output.contains(QStringLiteral("replaced index IX_KLIENTK_KLINIMI (KLINIMI)\n")))
        << first.output.toStdString();
    EXPECT_TRUE(first.output.contains(QStringLiteral("added index IX_KLIENTK_KLINIMI (KLINIMI, KLIKOOD)\n")))
        << first.output.toStdString();
    EXPECT_EQ(checksums(file), before);

    // After: the rules hold for every client of the database.
    {
        fb::Attachment att =
            fb::Attachment::attach(local(file, QStringLiteral("ALGAJA"), QStringLiteral("VELKORA1USERS")));
        fb::Transaction tr(att);
        tr.start();
        try {
            att.executeImmediate(tr, "update USERSK set NIVOO = 5 where KASKOOD = 'ALGAJA'");
            ADD_FAILURE() << "a beginner raised their own level";
        } catch (const fb::FbError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Kasutajate andmeid muudab vaid administraator !")))
                << e.message().toStdString();
        }
        tr.rollback();
    }
    // Once more: nothing left to do.
    const ToolResult second = upgrade(file);
    ASSERT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_TRUE(second.output.contains(QStringLiteral("the database was up to date"))) << second.output.toStdString();
    EXPECT_EQ(checksums(file), before);
}

} // namespace
