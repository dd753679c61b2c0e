/*
 * Fills a temporary database once, on the first call, with the agents, clients, questions,
 * options, surveys and stored answers that the answer tests count by hand, and returns that same
 * database to every later caller. The statements run as one list through TempDatabase::execute, in
 * an order where rows that others refer to come first: agents and clients, then each client's
 * agent, then questions and their options, then surveys and which questions and clients belong to
 * each, and the answers last. Because the data is built once and shared, a test that changed it
 * would change the expected numbers of every test run after it.
 */
#include "AnswersDatabase.h"

#include "TempDatabase.h"

// AnswersFixture::connect reaches the database through here, so the first test to connect pays for
// the inserts and the rest reuse them.
TempDatabase &answersDatabase()
{
    // A function-local static is initialised by the lambda exactly once, even with several
    // threads, and the pointer is kept for the rest of the process, so the file is not rebuilt
    // between tests.
    static TempDatabase *db = [] {
        auto *d = new TempDatabase(QStringLiteral("answers.fdb"));
        // Answers per client and survey in the rows below: in Kevad client 1 has 8 (two options
        // for question 6), client 2 has 7, client 3 has 6 with no date, client 4 has 3; in Sügis
        // clients 1 to 3 have 2 each. That gives 8 + 7 + 6 + 3 + 6 = 30 rows in the unfiltered
        // list, and 8 + 2 + 7 + 2 = 19 for agent 7's clients 1 and 2. Each answer keeps its value
        // in the column of its type, with KVASTUSVARID 0 unless the question is of type 5 or 6.
        d->execute({
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI) values (3, 'Kati', 'Karu')",
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI) values (7, 'Jaan', 'Juurikas')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (1, 'O''Brien Ltd')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (2, 'Tartu Kivi')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (3, 'Lai Pood')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (4, 'Neljas Maja')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (1, 7, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (2, 7, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (3, 3, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (4, 3, 'Y')",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (1, 'Kas olete rahul?', 1)",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (2, 'Töötajate arv', 2)",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (3, 'Käive (mln)', 3)",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (4, 'Asutamise kuupäev', 4)",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (5, 'Peamine tarnija', 5)",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (6, 'Huvipakkuvad tooted', 6)",
            "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (7, 'Märkused', 0)",
            "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (5, 51, 'Alfa')",
            "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (5, 52, 'Beeta')",
            "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (5, 53, 'Gamma')",
            "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (6, 61, 'Aknad')",
            "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (6, 62, 'Uksed')",
            "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (6, 63, 'Katused')",
            "insert into KYSITLUS (KYSITLUSID, KYSITLUSNIMI) values (1, 'Kevad')",
            "insert into KYSITLUS (KYSITLUSID, KYSITLUSNIMI) values (2, 'Sügis')",
            "insert into KYSIKYSI (KYSITLUSID, KYSIMUSID) select 1, KYSIMUSID from KYSIMUS",
            "insert into KYSIKYSI (KYSITLUSID, KYSIMUSID) values (2, 1)",
            "insert into KYSIKYSI (KYSITLUSID, KYSIMUSID) values (2, 5)",
            "insert into KYSITLKL (KYSITLUSID, KLIKOOD, KYSITLUSTEHTUD) select 1, KLIKOOD, 'Y' from KLIENTK",
            "insert into KYSITLKL (KYSITLUSID, KLIKOOD, KYSITLUSTEHTUD) select 2, KLIKOOD, 'N' from KLIENTK "
            "where KLIKOOD < 4",
            // Kevad: client 1
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, JAHEIVASTUS) "
            "values (1, 1, 1, 0, 1, '10.04.2024', 1)",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, "
            "INTEGERVASTUS) "
            "values (1, 2, 1, 0, 2, '10.04.2024', 15)",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, FLOATVASTUS) "
            "values (1, 3, 1, 0, 3, '10.04.2024', 1.5)",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, KUUPVASTUS) "
            "values (1, 4, 1, 0, 4, '10.04.2024', '01.02.2024')",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP) "
            "values (1, 5, 1, 51, 5, '10.04.2024')",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP) "
            "values (1, 6, 1, 61, 6, '10.04.2024')",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP) "
            "values (1, 6, 1, 62, 6, '10.04.2024')",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, TEXTVASTUS) "
            "values (1, 7, 1, 0, 0, '10.04.2024', 'Rääkisin O''Brieniga')",
            // Kevad: client 2
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, JAHEIVASTUS) "
            "values (1, 1, 2, 0, 1, '12.04.2024', 0)",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, "
            "INTEGERVASTUS) "
            "values (1, 2, 2, 0, 2, '12.04.2024', 250)",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, FLOATVASTUS) "
            "values (1, 3, 2, 0, 3, '12.04.2024', 1000.25)",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, KUUPVASTUS) "
            "values (1, 4, 2, 0, 4, '12.04.2024', '02.01.2024')",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP) "
            "values (1, 5, 2, 52, 5, '12.04.2024')",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP) "
            "values (1, 6, 2, 62, 6, '12.04.2024')",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, TEXTVASTUS) "
            "values (1, 7, 2, 0, 0, '12.04.2024', 'Hea klient')",
            // Kevad: client 3 (no date on its answers)
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, JAHEIVASTUS) "
            "values (1, 1, 3, 0, 1, 1)",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, INTEGERVASTUS) "
            "values (1, 2, 3, 0, 2, 15)",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP) values (1, 5, 3, 51, 5)",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP) values (1, 6, 3, 61, 6)",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP) values (1, 6, 3, 62, 6)",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP) values (1, 6, 3, 63, 6)",
            // Kevad: client 4, one of whose options was deleted since
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, JAHEIVASTUS) "
            "values (1, 1, 4, 0, 1, '20.04.2024', 1)",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP) "
            "values (1, 5, 4, 53, 5, '20.04.2024')",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP) "
            "values (1, 6, 4, 69, 6, '20.04.2024')",
            // Sügis
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, JAHEIVASTUS) "
            "values (2, 1, 1, 0, 1, '01.10.2024', 0)",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP) "
            "values (2, 5, 1, 52, 5, '01.10.2024')",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, JAHEIVASTUS) "
            "values (2, 1, 2, 0, 1, '02.10.2024', 1)",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP) "
            "values (2, 5, 2, 52, 5, '02.10.2024')",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, JAHEIVASTUS) "
            "values (2, 1, 3, 0, 1, '03.10.2024', 1)",
            "insert into KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP) "
            "values (2, 5, 3, 51, 5, '03.10.2024')",
        });
        // By the time d is returned, question 6 holds seven option rows: 61 twice, 62 three times,
        // 63 once and 69, which has no KYSVVAR row, so a summary must count that one without an
        // option text to reach its total of 7.
        return d;
    }();
    // Question 5 in this shared database has 51 chosen three times (clients 1 and 3 in Kevad,
    // client 3 in Sügis), 52 three times (client 2 in Kevad, clients 1 and 2 in Sügis) and 53
    // once, by client 4.
    return *db;
}
