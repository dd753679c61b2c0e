#pragma once

// What the summary tests share: one database with two agents' contacts of November 2026 (minutes
// past midnight, one without an end and units, two clients of one name) and the pay inputs of
// December 2026 for six agents; the main data module on it with a scripted user interface.

#include <memory>

#include <gtest/gtest.h>

#include "RecordingMain.h"
#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "data/FilterBuilder.h"
#include "data/Session.h"
#include "data/TData1.h"

// Agents: 1 "Anu Aas", 2 "Berit Bee", 3 "Cärol Cee", 4 "Dan Dee", 5 "Eve Ess", 6 "Ülle Üks".
// Contact types 1 "Kõne" (30), 2 "Visiit" (60). Clients 1 and 2 "Sama Nimi", 3 "Kolmas".
// November 2026 contacts:
//   11 Anu, client 1, Kõne,   02.11 10:00-10:30,        30 units, performed
//   12 Anu, client 2, Kõne,   03.11 23:45-04.11 00:15,  30 units, performed (30 minutes)
//   13 Anu, client 1, Visiit, 05.11 09:00-10:15,        60 units, not performed (75 minutes)
//   14 Berit, client 3, Kõne, 06.11 14:00, no end,      no units, performed
//   15 Berit, client 3, Visiit, 30.11 08:00-08:20,      20 units, performed
//   16 Anu, client 1, Kõne, 31.10 (outside), 17 Berit, client 1, Kõne, 01.12 (outside)
// Pay, December 2026 (work plan from 01.01.2026: 3000 minutes, maximum 100000; a new plan from
// 15.12.2026 of 6000 minutes does not count for a period starting 01.12):
//   Anu:   salary 8000 from 01.06.2026 (9000 from 02.12.2026 does not count), sales 55000 for
//          November (99999 for a period ending 01.12.2026 does not count); contacts 1000 units
//          performed and 100 not performed.
//   Berit: no salary, no sales, no December contacts (the one of 01.12 has no units).
//   Cärol: salary 5000.50 from 01.12.2026, sales 150000: no plan.
//   Dan:   salary 7000, no sales, 3500 units performed.
//   Eve:   salary 8001, sales 40000, 900 units performed.
//   Ülle:  salary 1350, sales 0, 2999 units.
inline TempDatabase &reportsDatabase()
{
    static TempDatabase *db = [] {
        auto *d = new TempDatabase(QStringLiteral("reports.fdb"));
        d->execute({
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGENTAKTIIVNE) values (1, 'Anu', 'Aas', 'Y')",
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGENTAKTIIVNE) values (2, 'Berit', 'Bee', 'Y')",
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGENTAKTIIVNE) values (3, 'Cärol', 'Cee', 'Y')",
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGENTAKTIIVNE) values (4, 'Dan', 'Dee', 'Y')",
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGENTAKTIIVNE) values (5, 'Eve', 'Ess', 'N')",
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGENTAKTIIVNE) values (6, 'Ülle', 'Üks', 'Y')",
            "insert into KONTLIIK (KONTAKTLIIKKOOD, KONTAKTLIIKNIMI, PLAANMINUTEID) values (1, 'Kõne', 30)",
            "insert into KONTLIIK (KONTAKTLIIKKOOD, KONTAKTLIIKNIMI, PLAANMINUTEID) values (2, 'Visiit', 60)",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (1, 'Sama Nimi')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (2, 'Sama Nimi')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (3, 'Kolmas')",
            "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTKELL, KONTAKTKUUPKUNI, "
            "KONTAKTKELLKUNI, KONTAKTLIIK, KONTAKTYHIKUID, KONTAKTTOIMUS, KONTAKTTEEMA, KONTAKTKOMMENT) values "
            "(11, 1, 1, '2026-11-02', '10:00', '2026-11-02', '10:30', 1, 30, 'Y', 'Esimene', 'Rida üks\nRida kaks')",
            "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTKELL, KONTAKTKUUPKUNI, "
            "KONTAKTKELLKUNI, KONTAKTLIIK, KONTAKTYHIKUID, KONTAKTTOIMUS) values "
            "(12, 1, 2, '2026-11-03', '23:45', '2026-11-04', '00:15', 1, 30, 'Y')",
            "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTKELL, KONTAKTKUUPKUNI, "
            "KONTAKTKELLKUNI, KONTAKTLIIK, KONTAKTYHIKUID, KONTAKTTOIMUS) values "
            "(13, 1, 1, '2026-11-05', '09:00', '2026-11-05', '10:15', 2, 60, 'N')",
            "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTKELL, KONTAKTLIIK, "
            "KONTAKTYHIKUID, "
            "KONTAKTTOIMUS) values (14, 2, 3, '2026-11-06', '14:00', 1, null, 'Y')",
            "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTKELL, KONTAKTKUUPKUNI, "
            "KONTAKTKELLKUNI, KONTAKTLIIK, KONTAKTYHIKUID, KONTAKTTOIMUS) values "
            "(15, 2, 3, '2026-11-30', '08:00', '2026-11-30', '08:20', 2, 20, 'Y')",
            "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTKELL, KONTAKTKUUPKUNI, "
            "KONTAKTKELLKUNI, KONTAKTLIIK, KONTAKTYHIKUID, KONTAKTTOIMUS) values "
            "(16, 1, 1, '2026-10-31', '10:00', '2026-10-31', '10:10', 1, 10, 'Y')",
            "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTKELL, KONTAKTLIIK, KONTAKTTOIMUS) "
            "values (17, 2, 1, '2026-12-01', '10:00', 1, 'Y')",
            "insert into MINMAXM (MALGUSKUUP, MINUTID, MAXMYYK) values ('2026-01-01', 3000, 100000)",
            "insert into MINMAXM (MALGUSKUUP, MINUTID, MAXMYYK) values ('2026-12-15', 6000, 100000)",
            "insert into AGPPALK (AGENTKOOD, PALGUSKUUP, POHIPALK) values (1, '2026-06-01', 8000)",
            "insert into AGPPALK (AGENTKOOD, PALGUSKUUP, POHIPALK) values (1, '2026-12-02', 9000)",
            "insert into AGPPALK (AGENTKOOD, PALGUSKUUP, POHIPALK) values (3, '2026-12-01', 5000.50)",
            "insert into AGPPALK (AGENTKOOD, PALGUSKUUP, POHIPALK) values (4, '2025-01-01', 7000)",
            "insert into AGPPALK (AGENTKOOD, PALGUSKUUP, POHIPALK) values (5, '2025-01-01', 8001)",
            "insert into AGPPALK (AGENTKOOD, PALGUSKUUP, POHIPALK) values (6, '2025-01-01', 1350)",
            "insert into AGMYKAIV (AGENTKOOD, PERALGUS, PERLOPP, MYYGIKAIVE) values (1, '2026-11-01', '2026-11-30', "
            "55000)",
            "insert into AGMYKAIV (AGENTKOOD, PERALGUS, PERLOPP, MYYGIKAIVE) values (1, '2026-11-02', '2026-12-01', "
            "99999)",
            "insert into AGMYKAIV (AGENTKOOD, PERALGUS, PERLOPP, MYYGIKAIVE) values (3, '2026-11-01', '2026-11-30', "
            "150000)",
            "insert into AGMYKAIV (AGENTKOOD, PERALGUS, PERLOPP, MYYGIKAIVE) values (5, '2026-11-01', '2026-11-30', "
            "40000)",
            "insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTYHIKUID, KONTAKTTOIMUS) values "
            "(1, 1, '2026-12-10', 1, 1000, 'Y')",
            "insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTYHIKUID, KONTAKTTOIMUS) values "
            "(1, 1, '2026-12-31', 1, 100, 'N')",
            "insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTYHIKUID, KONTAKTTOIMUS) values "
            "(4, 1, '2026-12-01', 1, 3500, 'Y')",
            "insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTYHIKUID, KONTAKTTOIMUS) values "
            "(5, 1, '2026-12-20', 1, 900, 'Y')",
            "insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTYHIKUID, KONTAKTTOIMUS) values "
            "(6, 1, '2026-12-20', 1, 2999, 'Y')",
        });
        return d;
    }();
    return *db;
}

class ReportsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data::ClearFilterRegistry();
        session.Level = 5;
        connect();
    }
    void TearDown() override
    {
        module.reset();
        EXPECT_TRUE(ui.allSeen());
    }
    void connect()
    {
        module = std::make_unique<data::TData1>(&ui, &mainWindow, &session);
        module->Database1Params() = reportsDatabase().params();
        module->Connect();
    }

    ScriptedUserInterface ui;
    RecordingMain mainWindow;
    data::Session session;
    std::unique_ptr<data::TData1> module;
};
