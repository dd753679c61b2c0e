#pragma once

// What the offer tests share: one database with agents, clients with and without addresses, some
// that decline mass offers, persons, classifiers and two mass contact types; the main data module on
// it with a scripted user interface, and the offers' module.

#include <memory>

#include <gtest/gtest.h>

#include <QDate>

#include "RecordingMain.h"
#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "data/FilterBuilder.h"
#include "data/Session.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "fb/Transaction.h"
#include "offers/TdmPakkumised.h"

// Agents 1..4 ("Agent Nr N"; 1 and 2 have an e-mail address, 4 has none; agent 1 is "Jüri Šõmer").
// Clients 1..10 of agent 1 (every one with an e-mail klient<N>@example.ee); client 3 has no e-mail,
// client 4 an e-mail of blanks, client 5 declines mass offers, client 6 is not active; client 2 is
// "Põld & Žürii" with the legal form OÜ. Clients 11..15 of agent 2. Clients 100..2099 (2,000) of
// nobody in particular, for large selections. Persons: 1 "Mari Maasikas" of client 1 with her own
// e-mail, 2 "Peeter Paju" of client 7 without one, 3 "Ants Ära" of client 8 who declines offers.
// Classifier group 1 with classifiers 1 and 2; clients 1 and 7 have both.
// Product group 1 with products 1 and 2: client 1 has product 1 twice and product 2, clients 7, 6
// (not active) and 11 (agent 2's) one each.
// Contact types: 1 "Kõne" (30 minutes, not for mass offers), 5 "E-kiri" (mass, 30 minutes).
inline TempDatabase &offersDatabase()
{
    static TempDatabase *db = [] {
        auto *d = new TempDatabase(QStringLiteral("offers.fdb"));
        d->execute({
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGEMAIL, AGENTAKTIIVNE) values (1, 'Jüri', 'Šõmer', "
            "'juri@example.ee', 'Y')",
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGEMAIL, AGENTAKTIIVNE) values (2, 'Agent', 'Nr 2', "
            "'agent2@example.ee', 'Y')",
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGENTAKTIIVNE) values (3, 'Agent', 'Nr 3', 'Y')",
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGENTAKTIIVNE) values (4, 'Agent', 'Nr 4', 'Y')",
            "insert into OMVORM (OMANDIVORM, OMANDIVORMNIMI) values ('OÜ', 'Osaühing')",
            "execute block as declare i integer = 1; begin while (i <= 15) do begin "
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLIEMAIL, KLIENTAKTIIVNE, KLIMPAKKUMOK) values (:i, 'Klient ' || "
            ":i, "
            "'klient' || :i || '@example.ee', 'Y', 'Y'); "
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (:i, iif(:i <= 10, 1, 2), 'Y'); "
            "i = i + 1; end end",
            "execute block as declare i integer = 100; begin while (i < 2100) do begin "
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLIENTAKTIIVNE, KLIMPAKKUMOK) values (:i, 'Suur ' || :i, 'Y', "
            "'Y'); "
            "i = i + 1; end end",
            "update KLIENTK set KLINIMI = 'Põld & Žürii', KLIOMVORM = 'OÜ' where KLIKOOD = 2",
            "update KLIENTK set KLIEMAIL = null where KLIKOOD = 3",
            "update KLIENTK set KLIEMAIL = '   ' where KLIKOOD = 4",
            "update KLIENTK set KLIMPAKKUMOK = 'N' where KLIKOOD = 5",
            "update KLIENTK set KLIENTAKTIIVNE = 'N' where KLIKOOD = 6",
            "insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI, KONTAKTISIKEMAIL, KONTAKTISIKAKTIIVNE, "
            "KISIKPAKKUMOK) values (1, 1, 'Mari Maasikas', 'mari@example.ee', 'Y', 'Y')",
            "insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI, KONTAKTISIKAKTIIVNE, KISIKPAKKUMOK) "
            "values (2, 7, 'Peeter Paju', 'Y', 'Y')",
            "insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI, KONTAKTISIKEMAIL, KONTAKTISIKAKTIIVNE, "
            "KISIKPAKKUMOK) values (3, 8, 'Ants Ära', 'ants@example.ee', 'Y', 'N')",
            "insert into KL1GR (KL1GRID, KL1GRNIMI) values (1, 'Valdkond')",
            "insert into KLASSIF1 (KL1GRID, KL1ID, KL1NIMI) values (1, 1, 'Ehitus')",
            "insert into KLASSIF1 (KL1GRID, KL1ID, KL1NIMI) values (1, 2, 'Kaubandus')",
            "insert into KL1KLI (KL1GRID, KL1ID, KLIKOOD) values (1, 1, 1)",
            "insert into KL1KLI (KL1GRID, KL1ID, KLIKOOD) values (1, 2, 1)",
            "insert into KL1KLI (KL1GRID, KL1ID, KLIKOOD) values (1, 1, 7)",
            "insert into KL1KLI (KL1GRID, KL1ID, KLIKOOD) values (1, 2, 7)",
            "insert into TOOTEGR (TOOTEGRID, TOOTEGRNIMI) values (1, 'Arvutid')",
            "insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI) values (1, 1, 'Sulearvuti')",
            "insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI) values (2, 1, 'Lauaarvuti')",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (1, 1, 1, 1)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (2, 1, 1, 2)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (3, 1, 1, 1)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (4, 7, 1, 2)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (5, 6, 1, 1)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID) values (6, 11, 1, 1)",
            "insert into KONTLIIK (KONTAKTLIIKKOOD, KONTAKTLIIKNIMI, PLAANMINUTEID, MASSKONTAKT) values (1, 'Kõne', "
            "30, 'N')",
            "insert into KONTLIIK (KONTAKTLIIKKOOD, KONTAKTLIIKNIMI, PLAANMINUTEID, MASSKONTAKT) values (5, 'E-kiri', "
            "30, 'Y')",
            "alter sequence KONTAKT_KONTAKTID_GEN restart with 1000",
        });
        return d;
    }();
    return *db;
}

class OffersFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data::ClearFilterRegistry();
        session.Level = 2;
        session.AgentCode = 1;
        session.AgentName = QStringLiteral("Jüri Šõmer");
        connect();
        run(QStringLiteral("delete from KONTAKT"));
        // What a test may have changed of the clients, as the fixture made them.
        run(QStringLiteral("update KLIENTK set KLIMPAKKUMOK = 'Y' where KLIKOOD = 2"));
        run(QStringLiteral("update KLIENTK set KLIEMAIL = 'klient9@example.ee' where KLIKOOD = 9"));
    }
    void TearDown() override
    {
        offers.reset();
        module.reset();
        EXPECT_TRUE(ui.allSeen());
    }
    void connect()
    {
        offers.reset();
        module = std::make_unique<data::TData1>(&ui, &mainWindow, &session);
        module->Database1Params() = offersDatabase().params();
        module->Connect();
        offers = std::make_unique<offers::TdmPakkumised>(*module);
    }
    void run(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        q.exec();
        module->IBTransaction1().commitRetaining();
    }
    qint64 count(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        return q.scalar().toLongLong();
    }
    QVariant one(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        return q.scalar();
    }
    // An offer of an agent, saved directly; returns its ID.
    int offer(int id, int agent, const QString &confirmed = QStringLiteral("N"), int registrar = 0)
    {
        run(QStringLiteral(
                "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTKELL, KONTAKTLIIK, "
                "KONTAKTTOIMUS, KONTAKTTEEMA, KONTAKTKOMMENT, KONTAKTIDGRUPP, REGAGENTKOOD) values (%1, %2, null, "
                "current_date, '10:00', 5, '%3', 'Kevadpakkumine', 'Hea pakkumine kõigile', 0, %4)")
                .arg(id)
                .arg(agent)
                .arg(confirmed, registrar > 0 ? QString::number(registrar) : QStringLiteral("null")));
        return id;
    }
    // A line of an offer for a client.
    void line(int id, int offerId, int client, const QString &confirmed = QStringLiteral("N"), int person = 0)
    {
        run(QStringLiteral(
                "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTTOIMUS, "
                "KONTAKTIDGRUPP, KLIKISIKKOOD) select %1, AGENTKOOD, %3, KONTAKTKUUP, KONTAKTLIIK, '%4', %2, %5 "
                "from KONTAKT where KONTAKTID = %2")
                .arg(id)
                .arg(offerId)
                .arg(client)
                .arg(confirmed, person > 0 ? QString::number(person) : QStringLiteral("null")));
    }
    // Opens the offers standing on one.
    void openOn(int offerId) { ASSERT_TRUE(offers->LocateOffer(offerId)); }
    QString added(int n) const { return QStringLiteral("Masspakkumised: lisatud %1 klient(i)").arg(n); }

    ScriptedUserInterface ui;
    RecordingMain mainWindow;
    data::Session session;
    std::unique_ptr<data::TData1> module;
    std::unique_ptr<offers::TdmPakkumised> offers;
};
