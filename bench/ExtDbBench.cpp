/*
 * Builds a synthetic external company register, points the extension module at it through an ini
 * file, and times four things a person does in its window against the same SQL run through the
 * bare client layer on a separate attachment: opening the company list to 100 rows, filtering by
 * name, moving to the next company, and copying a company into the client register. The module's
 * run and the raw run take turns inside each loop, and each side keeps its own minimum, so neither
 * side always runs with the cache the other side warmed. Client rows from both sides are deleted
 * before the final commit, and the register file is removed at the end.
 */
#include "ExtDbBench.h"

#include <cstdio>

#include <QElapsedTimer>
#include <QFile>

#include "BenchReport.h"
#include "BenchSupport.h"
#include "data/DataSet.h"
#include "data/IniText.h"
#include "data/Session.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "extdb/ExtRegister.h"
#include "extdb/TdmExtPBk1.h"
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

// Fetches up to `limit` rows of a statement through the bare client layer, reading every column.
int fetchRows(fb::Transaction &tr, const QString &sql, int limit, const QVariantList &params = {})
{
    // Parameters are bound by position in list order and must be set before execute; the union
    // detail query needs the same id twice for this reason.
    fb::Statement st(tr, sql);
    for (int i = 0; i < params.size(); ++i)
        st.setValue(i, params[i]);
    st.execute();
    int rows = 0;
    QVariant sink;
    // The limit is tested before fetch, so with a limit of 100 the loop stops after the 100th row
    // and never asks the server for a 101st.
    while (rows < limit && st.fetch()) {
        // Each column is read into a throwaway value, so the raw side pays the same per-value
        // conversion cost as the module's data set and does not just skip the data.
        for (int c = 0; c < st.columnCount(); ++c)
            sink = st.value(c);
        ++rows;
    }
    return rows;
}

// %1 takes an optional where clause that ends in a newline; it stays empty for the unfiltered list
// and holds the CONTAINING condition for the name filter.
const char *const CompaniesSql = "select ID, NIMI, REGNR, AADRESS, POSTIINDEKS, PIIRKOND_ID, ETTVORM_ID, JUHINIMI, "
                                 "JUHILIIK_ID, EMAIL, KM, KMKOOD, MARKUS from REGBAAS\n%1order by NIMI\n";

// The three detail statements of one company, as the register's window sends them.
void rawDetails(fb::Transaction &tr, int id)
{
    // The limit of 1000 is far above the rows a detail query returns for one company, so every
    // detail row is read.
    fetchRows(tr, QStringLiteral("select ID, FAKS from FAKS where ID = ? order by FAKS"), 1000, {id});
    fetchRows(tr, QStringLiteral("select ID, TEGALA_ID from TEGALAD where ID = ? order by TEGALA_ID"), 1000, {id});
    fetchRows(tr,
              QStringLiteral("SELECT Tel.Tel || '      ' AS Tel, '0' AS TelTyyp FROM Tel WHERE Tel.ID=? UNION "
                             "SELECT MobTel.MobTel AS Tel, '1' AS TelTyyp FROM MobTel WHERE MobTel.ID=? ORDER BY 2, 1"),
              1000, {id, id});
}

} // namespace

void benchExtDb(const QString &path, const QString &folder, bool quick)
{
    const int companies = quick ? 20000 : 300000;
    const QString registerPath = folder + QStringLiteral("/extphonebk1.fdb");
    {
        fb::ConnectParams p = bench::paramsFor(registerPath);
        QElapsedTimer t;
        t.start();
        // Making the register is timed only for information; the time is printed as a '#' line and
        // is not sent to BenchReport.
        extdb::ExtRegister::create(p, companies);
        std::printf("# extdb: a register of %d companies made in %.0f ms\n", companies, bench::elapsedMs(t));
    }
    const QString ini = folder + QStringLiteral("/extdb.ini");
    {
        // The module reads its connection from this file through setIniPath, so the file must be
        // saved before OpenCompanies connects.
        data::IniText text;
        text.setValue(QString::fromLatin1(extdb::TdmExtPBk1::Section), QStringLiteral("database"), registerPath);
        text.setValue(QString::fromLatin1(extdb::TdmExtPBk1::Section), QStringLiteral("user_name"),
                      QStringLiteral("SYSDBA"));
        text.save(ini);
    }

    data::Session session;
    session.Level = 5;
    data::TData1 module(nullptr, nullptr, &session);
    module.Database1Params() = bench::paramsFor(path);
    module.Connect();
    {
        data::SqlStatement agent(module.IBTransaction1());
        agent.setSql(QStringLiteral("select min(AGENTKOOD) from AGENTK"));
        // The same agent code is later bound in the raw KLIAGENT insert, so both copy paths link
        // the client to the same agent.
        session.AgentCode = agent.scalar().toInt(); // the copy's client gets its agent, as raw
    }
    extdb::TdmExtPBk1 ext(module);
    ext.setIniPath(ini);
    // Done outside every timed lambda, so the one-time connect and the reading of small tables are
    // not counted in any measurement.
    ext.OpenCompanies(); // connects and reads the small tables once, as the window's first opening does
    fb::Attachment raw = fb::Attachment::attach(bench::paramsFor(registerPath));
    fb::Transaction rawTr(raw, fb::Transaction::Isolation::ReadCommitted, true);
    rawTr.start();
    data::DataSet &list = *ext.taRegBaas();
    const int runs = 7;

    // Close and open re-run the list query each time. fetchMore then tops up to 100 rows: if the
    // open already fetched 40, it asks for 60 more.
    auto first100 = [&] {
        list.close();
        list.open();
        list.fetchMore(100 - list.fetchedCount());
    };
    auto rawFirst100 = [&](const QString &where) {
        fetchRows(rawTr, QString::fromLatin1(CompaniesSql).arg(where), 100);
        // The raw list read also pays for the three detail statements of company id 1, as the
        // module's open is timed together with its detail reads.
        rawDetails(rawTr, 1);
    };
    double ours = 1e300, rawMs = 1e300;
    // bestOf(1, …) is one timed call, so the outer loop gives seven alternating samples per side
    // and keeps the lowest of each.
    for (int i = 0; i < runs; ++i) {
        ours = std::min(ours, bench::bestOf(1, first100));
        rawMs = std::min(rawMs, bench::bestOf(1, [&] { rawFirst100(QString()); }));
    }
    BenchReport::line(QStringLiteral("extdb_open_first_100"), ours, rawMs,
                      QStringLiteral("companies=%1").arg(companies));

    extdb::TdmExtPBk1::Filter filter;
    filter.name = QStringLiteral("mänd 12");
    ours = rawMs = 1e300;
    for (int i = 0; i < runs; ++i) {
        // Resetting to the empty filter first makes each timed ApplyFilter(filter) a real change
        // that runs the query again.
        ext.ApplyFilter({}); // a filter that is already applied is not applied again
        ours = std::min(ours, bench::bestOf(1, [&] {
                            ext.ApplyFilter(filter);
                            list.fetchMore(100 - list.fetchedCount());
                        }));
        rawMs = std::min(rawMs, bench::bestOf(1, [&] {
                             fetchRows(rawTr,
                                       QString::fromLatin1(CompaniesSql)
                                           .arg(QStringLiteral("where Nimi COLLATE DE_DE CONTAINING 'mänd 12'\n")),
                                       100);
                         }));
    }
    // rows= is how many rows the last filtered run fetched; it is below 100 when fewer companies
    // match.
    BenchReport::line(QStringLiteral("extdb_name_filter_first_100"), ours, rawMs,
                      QStringLiteral("rows=%1").arg(list.fetchedCount()));
    // With the filter cleared, another 200 rows are fetched, so every row index from 0 to 99 used
    // below is already in the buffer.
    ext.ApplyFilter({});
    list.fetchMore(200);

    // Moving to the next company: its three details are read again.
    const int idIndex = list.field(QStringLiteral("ID")).index();
    ours = rawMs = 1e300;
    // Each pass moves to row i untimed and then times the move to row i+1. With 50 passes the
    // timed targets are rows 1 to 50, and the raw side reads the details of the id found at that
    // same row.
    for (int i = 0; i < 50; ++i) {
        list.moveTo(i % 100);
        const int next = (i + 1) % 100;
        ours = std::min(ours, bench::bestOf(1, [&] { list.moveTo(next); }));
        const int id = list.valueAt(next, idIndex).toInt();
        rawMs = std::min(rawMs, bench::bestOf(1, [&] { rawDetails(rawTr, id); }));
    }
    BenchReport::line(QStringLiteral("extdb_row_change"), ours, rawMs);

    // A copy into the client register against the same client inserted and committed raw.
    data::SqlStatement clean(module.IBTransaction1());
    // The raw inserts run in the module's own transaction, so both sides commit through the same
    // transaction and the same connection.
    fb::Transaction &own = module.IBTransaction1();
    ours = rawMs = 1e300;
    // Collects the client codes from both sides for the cleanup below; a 0 from CopyToClients
    // marks a company that was not copied.
    QList<qint64> codes;
    // Companies of the regions whose places the demo register has, so that no look-up asks.
    const int regionIndex = list.field(QStringLiteral("PIIRKOND_ID")).index();
    int row = 0;
    for (int i = 0; i < 7; ++i) {
        // row is never reset, so each of the seven copies uses a different qualifying company. It
        // moves past rows whose region id is above 4.
        while (row < list.fetchedCount() && list.valueAt(row, regionIndex).toInt() > 4)
            ++row;
        list.moveTo(row++);
        ours = std::min(ours, bench::bestOf(1, [&] { codes << ext.CopyToClients({}); }));
        // codes.last() is still the module's result here, because the raw lambda appends its code
        // only after this check.
        if (codes.last() == 0)
            std::printf("# extdb_copy_client: company %s was not copied\n",
                        qPrintable(list.field(QStringLiteral("NIMI")).asString()));
        const QString name = QStringLiteral("Raw copy %1").arg(i);
        rawMs = std::min(
            rawMs, bench::bestOf(1, [&] {
                // The raw copy takes a key from the generator, inserts the client and its agent
                // link, then commits retaining, so the commit cost counts on this side just as it
                // does in the module's copy.
                fb::Statement key(own, QStringLiteral("select gen_id(KLIENTK_KLIKOOD_GEN, 1) from RDB$DATABASE"));
                key.execute();
                key.fetch();
                const qint64 code = key.getInt(0);
                fb::Statement ins(own,
                                  QStringLiteral("insert into KLIENTK (KLIKOOD, KLINIMI, KLIAADRESS, KLIPOSTIINDEX, "
                                                 "KLIEMAIL, KLIREGNR, KLITEL, KLITEL2, KLILISAMKUUP, KLIENTAKTIIVNE) "
                                                 "values (?, ?, 'Tänav 1', '12345', 'a@b.ee', '10000001', "
                                                 "'6000001', '05512345', current_date, 'Y')"));
                codes << code;
                ins.setValue(0, code);
                ins.setValue(1, name);
                ins.execute();
                fb::Statement agent(own, QStringLiteral("insert into KLIAGENT (KLIKOOD, AGENTKOOD, "
                                                        "AGENTVASTUTAV) values (?, ?, 'Y')"));
                agent.setValue(0, code);
                agent.setValue(1, session.AgentCode);
                agent.execute();
                own.commitRetaining();
            }));
    }
    BenchReport::line(QStringLiteral("extdb_copy_client"), ours, rawMs);
    QStringList written;
    // Zero codes are skipped so the IN list holds only rows that were really inserted; if nothing
    // was written, no delete runs.
    for (qint64 code : codes)
        if (code > 0)
            written << QString::number(code);
    if (!written.isEmpty()) {
        // KLIAGENT rows are deleted before their KLIENTK rows, child rows first.
        for (const QString &table : {QStringLiteral("KLIAGENT"), QStringLiteral("KLIENTK")}) {
            clean.setSql(
                QStringLiteral("delete from %1 where KLIKOOD in (%2)").arg(table, written.join(QLatin1Char(','))));
            clean.exec();
        }
    }
    // This commit makes the cleanup deletes permanent.
    own.commitRetaining();
    rawTr.commit();
    raw.detach();
    ext.Disconnect();
    module.Disconnect();
    // The register file is removed only after the raw attachment and both module connections are
    // closed.
    QFile::remove(registerPath);
}
