/*
 * Sets up one shared Firebird test database for the survey design tests, and a fixture that puts
 * each test on a fresh connection to it. surveyDesignDatabase seeds the database only on its first
 * call. SetUp sets the session to level 3 and agent 1, connects, and deletes every survey,
 * assignment and answer, plus questions and options at or above the restarted sequence starts.
 * connect rebuilds the data module and the survey module on it. run commits each statement at
 * once, while one reads in the same transaction; survey and answer write test rows through them.
 */
#pragma once

// What the survey design tests share: one database with agents, clients of two agents, questions
// of every answer type with options, and the survey module on the main data module with a scripted
// user interface. Each test starts from no surveys and no answers.

#include <memory>

#include <gtest/gtest.h>

#include "RecordingMain.h"
#include "ScriptedUserInterface.h"
#include "TempDatabase.h"
#include "data/FilterBuilder.h"
#include "data/Session.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "fb/Transaction.h"
#include "surveys/TdmKysitlused.h"

// Agents 1 and 2; clients 1..5 of agent 1, 6..8 of agent 2. Questions: 1 "Nimi?" text, 2 "Kas
// ostate?" yes/no, 3 "Mitu?" whole, 4 "Hind?" number, 5 "Millal?" date, 6 "Värv?" one option with
// options 61 "Sinine", 62 "Punane", 63 "Valge", 7 "Keeled?" many options with 71 "Vene", 72 "Eesti".
inline TempDatabase &surveyDesignDatabase()
{
    // The database is built on the first call and kept for the rest of the process, so the seed
    // runs once and every test shares its rows.
    static TempDatabase *db = [] {
        auto *d = new TempDatabase(QStringLiteral("surveydesign.fdb"));
        // The sequences restart at 100 and 1000, above the seeded ids, so rows the tests create
        // can be deleted by id while the seed stays.
        d->execute({
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGENTAKTIIVNE) values (1, 'Jüri', 'Šõmer', 'Y')",
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI, AGENTAKTIIVNE) values (2, 'Agent', 'Nr 2', 'Y')",
            "execute block as declare i integer = 1; begin while (i <= 8) do begin "
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLIENTAKTIIVNE, KLIMPAKKUMOK) values (:i, 'Klient ' || :i, 'Y', "
            "'Y'); "
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (:i, iif(:i <= 5, 1, 2), 'Y'); "
            "i = i + 1; end end",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (1, 'Nimi?', 0)",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (2, 'Kas ostate?', 1)",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (3, 'Mitu?', 2)",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (4, 'Hind?', 3)",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (5, 'Millal?', 4)",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (6, 'Värv?', 5)",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (7, 'Keeled?', 6)",
            "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (6, 61, 'Sinine')",
            "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (6, 62, 'Punane')",
            "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (6, 63, 'Valge')",
            "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (7, 71, 'Vene')",
            "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (7, 72, 'Eesti')",
            "alter sequence KYSIMUS_KYSIMUSID_GEN restart with 100",
            "alter sequence KYSVVAR_KVASTUSVARID_GEN restart with 1000",
            "alter sequence KYSITLUS_KYSITLUSID_GEN restart with 100",
        });
        return d;
    }();
    return *db;
}

class SurveyDesignFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data::ClearFilterRegistry();
        // Tests that check refusals lower Level after connect. The module was given &session, and
        // the refusals those tests expect show that it reads the lowered level.
        session.Level = 3;
        session.AgentCode = 1;
        session.AgentName = QStringLiteral("Jüri Šõmer");
        connect();
        // Answers are deleted first, because the server refuses to delete questions, options,
        // assignments or surveys that answers refer to.
        run(QStringLiteral("delete from KVASTUS"));
        run(QStringLiteral("delete from KYSITLKL"));
        run(QStringLiteral("delete from KYSIKYSI"));
        run(QStringLiteral("delete from KYSITLUS"));
        // Only options and questions the tests created go; the seeded ones stay.
        run(QStringLiteral("delete from KYSVVAR where KVASTUSVARID >= 1000"));
        run(QStringLiteral("delete from KYSIMUS where KYSIMUSID >= 100"));
    }
    void TearDown() override
    {
        // The survey module is built on *module, so it goes first.
        surveys.reset();
        module.reset();
        // Every message or question queued on the scripted interface must have been used.
        EXPECT_TRUE(ui.allSeen());
    }
    void connect()
    {
        // The old survey module is dropped before the data module it was built on is replaced.
        surveys.reset();
        module = std::make_unique<data::TData1>(&ui, &mainWindow, &session);
        // Each connection gets the shared database's parameters before Connect.
        module->Database1Params() = surveyDesignDatabase().params();
        module->Connect();
        surveys = std::make_unique<surveys::TdmKysitlused>(*module);
    }
    void run(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        q.exec();
        // commitRetaining makes the change visible to other connections at once and keeps the
        // transaction open for the next statement.
        module->IBTransaction1().commitRetaining();
    }
    QVariant one(const QString &sql)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(sql);
        // Nothing is committed here; the value is read in the same transaction that run uses.
        return q.scalar();
    }
    qint64 count(const QString &sql) { return one(sql).toLongLong(); }
    // A survey with questions and clients, written directly.
    void survey(int id, const QList<int> &questions, const QList<int> &clients)
    {
        // Ids go into the SQL as numbers, and the survey's name is built from its id.
        run(QStringLiteral("insert into KYSITLUS (KYSITLUSID, KYSITLUSNIMI) values (%1, 'Küsitlus %1')").arg(id));
        for (int q : questions)
            run(QStringLiteral("insert into KYSIKYSI (KYSITLUSID, KYSIMUSID) values (%1, %2)").arg(id).arg(q));
        for (int c : clients)
            run(QStringLiteral("insert into KYSITLKL (KYSITLUSID, KLIKOOD) values (%1, %2)").arg(id).arg(c));
    }
    // An answer through the procedure, as the interview gives it.
    void answer(int surveyId, int question, int client, int option, int type, const QVariant &text = {}, int remove = 0)
    {
        data::SqlStatement q(module->IBTransaction1());
        q.setSql(QStringLiteral(
            "execute procedure KVASTUS_APPENDUPDATE(:KYSITLUSID, :KYSIMUSID, :KLIKOOD, :KVASTUSVARID, current_date, "
            ":KVASTUSTYYP, :TEXTVASTUS, null, null, null, null, null, :KUSTUTA)"));
        q.setParam(QStringLiteral("KYSITLUSID"), surveyId);
        q.setParam(QStringLiteral("KYSIMUSID"), question);
        q.setParam(QStringLiteral("KLIKOOD"), client);
        // Answers that are not options pass option 0.
        q.setParam(QStringLiteral("KVASTUSVARID"), option);
        q.setParam(QStringLiteral("KVASTUSTYYP"), type);
        q.setParam(QStringLiteral("TEXTVASTUS"), text);
        // A remove of 1 deletes that option's answer instead of storing it.
        q.setParam(QStringLiteral("KUSTUTA"), remove);
        q.exec();
        module->IBTransaction1().commitRetaining();
    }
    // The message and caption shown when the session's level is too low for a change.
    QString refused() const { return QStringLiteral("Kasutajanivoo liiga madal !"); }
    QString caption() const { return QStringLiteral("Küsimused"); }

    ScriptedUserInterface ui;
    RecordingMain mainWindow;
    data::Session session;
    std::unique_ptr<data::TData1> module;
    std::unique_ptr<surveys::TdmKysitlused> surveys;
};
