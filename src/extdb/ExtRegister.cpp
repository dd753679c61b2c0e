/*
 * Builds the external company register database. It loads the table script from the program's Qt
 * resources, creates the database and runs that script, then fills the reference tables and the
 * requested number of synthetic companies with generated SQL blocks. Every insert batch runs and
 * commits in its own transaction on the one attachment, which is detached at the end. The returned
 * counts are computed from the same modulo rules the SQL uses, not read back from the database.
 */
#include "ExtRegister.h"

#include <QFile>

#include "data/SchemaScript.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

// Kept outside the namespace because Q_INIT_RESOURCE must be used from the global namespace; it
// registers the extdb resource so the script path resolves.
static void initExtdbResource()
{
    Q_INIT_RESOURCE(extdb);
}

namespace extdb {

// Registers the resource before opening it. A missing resource raises a client error instead of
// returning an empty script, and the bytes are decoded as UTF-8.
QString ExtRegister::script()
{
    initExtdbResource();
    QFile f(QStringLiteral(":/extdb/extphonebk1.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw fb::FbError::client(QStringLiteral("The register script is missing from the program"));
    return QString::fromUtf8(f.readAll());
}

ExtRegister::Counts ExtRegister::create(const fb::ConnectParams &params, int companies,
                                        const std::function<void(const QString &)> &progress,
                                        const QString &defaultCharset)
{
    fb::Attachment att = fb::Attachment::create(params, 8192, defaultCharset);
    data::SchemaScript::run(att, script());
    // Progress is optional: an empty function is simply not called.
    auto say = [&](const QString &what) {
        if (progress)
            progress(what);
    };
    // Each statement gets a fresh transaction that is started and committed around it, so every
    // batch is committed before the next one begins.
    auto run = [&](const QString &sql) {
        fb::Transaction tr(att);
        tr.start();
        att.executeImmediate(tr, sql);
        tr.commit();
    };
    // Texts with the Estonian letters that ISO 8859-1 holds.
    run(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= 20) do begin "
        "insert into PIIRKONNAD (PIIRKOND_ID, PIIRKONNANIMI, SUUNAKOOD) values (:i, "
        "decode(:i, 1, 'Tallinn', 2, 'Tartu', 3, 'Pärnu', 4, 'Narva', 5, 'Võru', 'Piirkond ' || :i), "
        "decode(:i, 1, '6', 2, '7', 3, '44', 4, '35', 5, '78', 20, '', cast(40 + :i as varchar(5)))); "
        "i = i + 1; end "
        "i = 1; while (i <= 8) do begin "
        "insert into ETTVORMID (ETTVORM_ID, ETTVORMINIMI, LYHEND) values (:i, "
        "decode(:i, 1, 'Osaühing', 2, 'Aktsiaselts', 3, 'Mittetulundusühing', 4, 'Füüsilisest isikust ettevõtja', "
        "5, 'Täisühing', 6, 'Usaldusühing', 7, 'Sihtasutus', 'Tulundusühistu'), "
        "decode(:i, 1, 'OÜ', 2, 'AS', 3, 'MTÜ', 4, 'FIE', 5, 'TÜ', 6, 'UÜ', 7, 'SA', 'TÜH')); "
        "i = i + 1; end "
        "i = 1; while (i <= 6) do begin "
        "insert into JUHILIIGID (JUHILIIK_ID, JUHILIIGINIMI) values (:i, "
        "decode(:i, 1, 'Juhataja', 2, 'Juhatuse liige', 3, 'Direktor', 4, 'Tegevjuht', 5, 'Omanik', 'Prokurist')); "
        "i = i + 1; end "
        "i = 1; while (i <= 40) do begin "
        "insert into TEGALANIMED (TEGALA_ID, TEGALANIMI) values (:i, 'Tegevusala ' || :i || ' (müük ja teenused)'); "
        "i = i + 1; end "
        "end"));
    say(QStringLiteral("reference tables"));
    // Companies in chunks, each its own transaction.
    const int chunk = 20000;
    Counts counts;
    // With 45000 companies the blocks are 1–20000, 20001–40000 and 40001–45000, the last one cut
    // by qMin. With zero or fewer companies no block runs.
    for (int from = 1; from <= companies; from += chunk) {
        const int to = qMin(companies, from + chunk - 1);
        // Each company i gets region mod(i,20)+1, legal form mod(i,8)+1 and manager kind
        // mod(i,6)+1. It gets one fixed telephone, which is a short five- or six-digit number when
        // i is a multiple of 25. Even i also get a mobile number, multiples of 3 get a fax, and
        // odd i get a second field of activity.
        run(QStringLiteral(
                "execute block as declare i integer = %1; begin "
                "while (i <= %2) do begin "
                "insert into REGBAAS (ID, REGNR, NIMI, PIIRKOND_ID, AADRESS, POSTIINDEKS, ETTVORM_ID, JUHINIMI, "
                "JUHILIIK_ID, PARIT, KM, KMKUUP, EMAIL, MUUTKUUP, ASUTKUUP, REGKUUP, MARKUS, KMKOOD, VALIM) values ("
                ":i, cast(10000000 + :i as varchar(50)), "
                "'Ettevõte ' || decode(mod(:i, 7), 0, 'Põld', 1, 'Mänd', 2, 'Õun', 3, 'Kask', 4, 'Tamm', 5, 'Lepp', "
                "'Pärn') || ' ' || :i, "
                "mod(:i, 20) + 1, 'Tänav ' || mod(:i, 300) || '-' || mod(:i, 40), lpad(mod(:i, 99999), 5, '0'), "
                "mod(:i, 8) + 1, 'Juhan Juht ' || mod(:i, 1000), mod(:i, 6) + 1, 'R', 'Y', date '2020-01-01', "
                "iif(mod(:i, 4) = 0, null, 'info' || :i || '@firma.ee'), date '2026-01-01', date '2010-01-01', "
                "date '2010-02-01', iif(mod(:i, 10) = 0, 'Märkus ettevõtte ' || :i || ' kohta', null), "
                "'EE' || (100000000 + :i), 'N'); "
                "insert into TEL (ID, TEL) values (:i, iif(mod(:i, 25) = 0, cast(mod(:i, 100000) + 10000 as "
                "varchar(20)), "
                "cast(6000000 + mod(:i, 999999) as varchar(20)))); "
                "if (mod(:i, 2) = 0) then "
                "insert into MOBTEL (ID, MOBTEL) values (:i, iif(mod(:i, 50) = 0, cast(100000 + mod(:i, 899999) as "
                "varchar(20)), cast(50000000 + mod(:i, 9999999) as varchar(20)))); "
                "if (mod(:i, 3) = 0) then insert into FAKS (ID, FAKS) values (:i, cast(6100000 + mod(:i, 99999) as "
                "varchar(12))); "
                "insert into TEGALAD (ID, TEGALA_ID) values (:i, mod(:i, 40) + 1); "
                "if (mod(:i, 2) = 1) then insert into TEGALAD (ID, TEGALA_ID) values (:i, mod(:i + 17, 40) + 1); "
                "i = i + 1; end end")
                .arg(from)
                .arg(to));
        // Reports the running total, for example "40000 companies" after the second block.
        say(QStringLiteral("%1 companies").arg(to));
    }
    counts.companies = companies;
    // Every company has one TEL row and every even one a MOBTEL row, so 7 companies give 7 + 3 =
    // 10 telephones. Faxes follow the multiples of 3, so 7 companies give 2.
    counts.telephones = companies + companies / 2;
    counts.faxes = companies / 3;
    att.detach();
    return counts;
}

} // namespace extdb
