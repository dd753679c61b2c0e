/*
 * Creates, once per process, the database the products-on-clients tests share and fills it in
 * order: ownership forms and agents first, then clients and their agents, product groups, products
 * and refinements, and last the client products that refer to them. Every call after the first
 * returns the same database with the same rows.
 */
#include "ProductsOnClientsDatabase.h"

#include "TempDatabase.h"

TempDatabase &productsOnClientsDatabase()
{
    // A function-local static is initialised once, on the first call, even when several threads
    // call at once. The database is never deleted, so it stays until the process ends.
    static TempDatabase *db = [] {
        auto *d = new TempDatabase(QStringLiteral("productsonclients.fdb"));
        // 'O''Brien Ltd' doubles the quote to put an apostrophe into SQL, and ascii_char(13) ||
        // ascii_char(10) puts a CR LF pair inside the first comment so that it has two lines.
        // Dates are written as day.month.year strings, and nulls leave a row without a refinement
        // or without dates.
        d->execute({
            "insert into OMVORM (OMANDIVORM, OMANDIVORMNIMI) values ('AS', 'Aktsiaselts')",
            "insert into OMVORM (OMANDIVORM, OMANDIVORMNIMI) values ('OÜ', 'Osaühing')",
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI) values (3, 'Kati', 'Karu')",
            "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI) values (7, 'Jaan', 'Juurikas')",
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLIOMVORM) values (1, 'O''Brien Ltd', 'AS')",
            "insert into KLIENTK (KLIKOOD, KLINIMI) values (2, 'Tartu Kivi')",
            "insert into KLIENTK (KLIKOOD, KLINIMI, KLIOMVORM) values (3, 'Lai Pood', 'OÜ')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (1, 7, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (2, 7, 'Y')",
            "insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (3, 3, 'Y')",
            "insert into TOOTEGR (TOOTEGRID, TOOTEGRNIMI, TOOTELISATIITEL) values (1, 'Aknad', 'Värv')",
            "insert into TOOTEGR (TOOTEGRID, TOOTEGRNIMI, TOOTELISATIITEL) values (2, 'Uksed', 'Mõõt')",
            "insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI) values (10, 1, 'Puitaken')",
            "insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI) values (11, 1, 'Plastaken')",
            "insert into TOOTED (TOOTEID, TOOTEGRID, TOOTENIMI) values (20, 2, 'Välisuks')",
            "insert into TOOTELISA (TOOTELISAID, TOOTEGRID, TOOTELISANIMI) values (100, 1, 'Valge')",
            "insert into TOOTELISA (TOOTELISAID, TOOTEGRID, TOOTELISANIMI) values (101, 1, 'Pruun')",
            "insert into TOOTELISA (TOOTELISAID, TOOTEGRID, TOOTELISANIMI) values (200, 2, '90 cm')",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID, TOOTELISAID, KLITOODEALATESKUUP, "
            "KLITOODEKUNIKUUP, KLITOODEKOGUS, KLITOODEKOMMENT, TOOTEUUDISEDOK) values "
            "(1, 1, 1, 10, 100, '01.01.2024', '31.03.2024', 1, 'Paigaldatud' || ascii_char(13) || ascii_char(10) "
            "|| 'teisel korrusel', 'Y')",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID, TOOTELISAID, KLITOODEALATESKUUP, "
            "KLITOODEKUNIKUUP, KLITOODEKOGUS, TOOTEUUDISEDOK) values (2, 1, 2, 20, null, '01.05.2024', null, 2, 'N')",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID, TOOTELISAID, KLITOODEALATESKUUP, "
            "KLITOODEKUNIKUUP, KLITOODEKOGUS) values (3, 2, 1, 11, 101, null, '30.04.2024', 3)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID, TOOTELISAID, KLITOODEALATESKUUP, "
            "KLITOODEKUNIKUUP, KLITOODEKOGUS) values (4, 2, 1, 10, 101, null, null, 5)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID, TOOTELISAID, KLITOODEALATESKUUP, "
            "KLITOODEKUNIKUUP, KLITOODEKOGUS) values (5, 3, 2, 20, 200, '01.02.2024', '28.02.2024', 1)",
            "insert into KLITOODE (KLITOODEID, KLIKOOD, TOOTEGRID, TOOTEID, TOOTELISAID, KLITOODEALATESKUUP, "
            "KLITOODEKUNIKUUP, KLITOODEKOGUS) values (6, 3, 1, 11, 100, '15.06.2024', '31.12.2024', 4)",
        });
        return d;
    }();
    // Callers get a reference to the one instance, so nothing they do frees it.
    return *db;
}
