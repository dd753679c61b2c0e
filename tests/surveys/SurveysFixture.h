/*
 * Builds one interview database per test process and gives every test a fresh module on it.
 * surveysDatabase fills the fixed rows the first time it is called and keeps that database until
 * the process ends. SetUp puts the session in place as agent 1 at level 2, connects a new TData1,
 * deletes all answers and reassigns clients 1 to 3 as not done. Tests then write through run(),
 * read through one() in the module's own transaction, and read through seenElsewhere() on a second
 * connection. TearDown destroys the module before checking that every scripted message and choice
 * was used.
 */
#pragma once

// What the interview tests share: one survey with a question of every answer type, its options, two
// clients of agent 1 and one of agent 2 assigned to it, and the main data module on the database.

#include <memory>

#include <gtest/gtest.h>

#include "OtherWorkstation.h"
#include "RecordingMain.h"
#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "data/FilterBuilder.h"
#include "data/Session.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "fb/Transaction.h"

// Survey 1 "Rahulolu" with questions 10 (text), 11 (yes/no), 12 (whole number), 13 (number),
// 14 (date), 15 (one of: 151 "Hea", 152 "Halb", 153 "Keskmine"), 16 (many of: 161 "E-post",
// 162 "Telefon", 163 "Kiri"). Clients 1 "Aasa OÜ" (phone 5551111, person "Mari Maasikas") and 2 of
// agent 1, client 3 of agent 2; all three assigned, not done.
inline TempDatabase &surveysDatabase()
{
    // The lambda runs only on the first call, and the pointer is never deleted. Only KVASTUS and
    // KYSITLKL are reset in SetUp, so changes a test makes to other tables stay for later tests in
    // the same process.
    static TempDatabase *db = [] {
        auto *d = new TempDatabase(QStringLiteral("surveys.fdb"));
        // The final block links questions 10 to 16 to survey 1: q runs from 10 while q <= 16,
        // which gives seven KYSIKYSI rows.
        d->execute({
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGENTAKTIIVNE) values (1, 'Anu', 'Aas', 'Y')",
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGENTAKTIIVNE) values (2, 'Berit', 'Bee', 'Y')",
            "insert into OMVORM (OMANDIVORM, OMANDIVORMNIMI) values ('OÜ', 'Osaühing')",
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLIOMVORM, KLITEL) values (1, 'Aasa', 'OÜ', '5551111')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (2, 'Teine Klient')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (3, 'Võõras Klient')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (1, 1, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (2, 1, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (3, 2, 'Y')",
            "insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI, KONTAKTISIKAKTIIVNE) values (1, 1, "
            "'Mari Maasikas', 'Y')",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (10, 'Mida soovite lisada?', 0)",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (11, 'Kas olete rahul?', 1)",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (12, 'Mitu töötajat?', 2)",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (13, 'Hinnang skaalal', 3)",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (14, 'Millal ostsite?', 4)",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (15, 'Teenindus oli', 5)",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (16, 'Kuidas teavitada?', 6)",
            "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (15, 151, 'Hea')",
            "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (15, 152, 'Halb')",
            "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (15, 153, 'Keskmine')",
            "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (16, 161, 'E-post')",
            "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (16, 162, 'Telefon')",
            "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (16, 163, 'Kiri')",
            "insert into KYSITLUS (KYSITLUSID, KYSITLUSNIMI) values (1, 'Rahulolu')",
            "execute block as declare q integer = 10; begin while (q <= 16) do begin "
            "insert into KYSIKYSI (KYSITLUSID, KYSIMUSID) values (1, :q); q = q + 1; end end",
        });
        return d;
    }();
    return *db;
}

class SurveysFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registry is cleared before a new module is made, so nothing an earlier test left in
        // it reaches this module.
        data::ClearFilterRegistry();
        // The session values are set before connect(), which hands &session to the new module.
        session.Level = 2;
        session.AgentCode = 1;
        session.AgentName = QStringLiteral("Anu Aas");
        session.DefaultAgentFilter = false;
        connect();
        // Answers and assignments are removed first so that the three inserts below can reassign
        // clients 1, 2 and 3 with done = 'N'.
        run(QStringLiteral("delete from KVASTUS"));
        run(QStringLiteral("delete from KYSITLKL"));
        for (int client : {1, 2, 3})
            run(QStringLiteral("insert into KYSITLKL (KYSITLUSID, KLIKOOD, KYSITLUSTEHTUD) values (1, %1, 'N')")
                    .arg(client));
    }
    void TearDown() override
    {
        module.reset();
        // The module is destroyed first, so any message shown while it closes also counts against
        // the scripted expectations.
        EXPECT_TRUE(ui.allSeen());
    }
    void connect()
    {
        module = std::make_unique<data::TData1>(&ui, &mainWindow, &session);
        module->Database1Params() = surveysDatabase().params();
        module->Connect();
    }
    void run(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        q.exec();
        // commitRetaining commits the change but keeps the module's transaction open, so its
        // datasets keep working and another connection sees the row.
        module->IBTransaction1().commitRetaining();
    }
    QVariant one(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        // This read runs in the module's transaction, so it also sees work that has not been
        // committed yet.
        return q.scalar();
    }
    // What another workstation reads now.
    QVariant seenElsewhere(const QString &sql)
    {
        // This is a separate connection, so only committed work shows here. It is the way to check
        // what run() and the module actually committed.
        OtherWorkstation other(surveysDatabase().params(), 5, 0);
        data::SqlStatement q(other.module->IBTransaction1());
        q.setSql(sql);
        return q.scalar();
    }

    ScriptedUserInterface ui;
    RecordingMain mainWindow;
    data::Session session;
    std::unique_ptr<data::TData1> module;
};
