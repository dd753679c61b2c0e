// velkora1bench: measures the program's database paths against the database's own speed in the same
// run. Full size: 100,000 clients, 200,000 contact persons, 1,000,000 contacts; --quick: a small register.

#include <functional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "BenchReport.h"
#include "BenchSupport.h"
#include "ExtDbBench.h"
#include "ImportBench.h"
#include "LanguageBench.h"
#include "SlowLinkBench.h"
#include "app/VelkoraApplication.h"
#include "SmtpSink.h"
#include "data/ClientListState.h"
#include "offers/TdmPakkumised.h"
#include "reports/ContactSummary.h"
#include "reports/PayCoefficients.h"
#include "surveys/TdmKysitlemine.h"
#include "surveys/TdmVastused.h"
#include "clients/ClientFilter.h"
#include "clients/ContactPersonFilter.h"
#include "clients/TdmKlientEdit1.h"
#include "clients/TfKliendidList.h"
#include "clients/TfKontaktIsikudKoond.h"
#include "contacts/TdmKontaktEdit.h"
#include "contacts/ContactFilter.h"
#include "contacts/PlannedContactFilter.h"
#include "data/DataSet.h"
#include "data/DemoData.h"
#include "data/FilterBuilder.h"
#include "data/PhoneDigits.h"
#include "data/SchemaScript.h"
#include "data/SqlHelpers.h"
#include "data/Session.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "exchange/THDataTxtExport.h"
#include "exchange/THDataXlsxExport.h"
#include "fb/FbError.h"
#include "fb/RowStore.h"
#include "fb/Statement.h"
#include "fb/TextCodec.h"
#include "fb/Transaction.h"
#include "offers/MailMessage.h"
#include "offers/SmtpSession.h"
#include "reports/ClientProductFilter.h"
#include "reference/PhoneNumberSearch.h"
#include "ui/DataSetModel.h"
#include "ui/TableReport.h"
#include "ui/TfQuickSearch.h"

#include <curl/curl.h>
#include <ibase.h>

namespace {

using bench::bestOf;
using bench::elapsedMs;
using bench::paramsFor;

// The engine's own insert speed: the same numbers of clients, contact persons and contacts inserted
// by one server-side loop into an empty database of the same schema.
double rawInsertMs(const QString &path, int clients, int persons, int contacts)
{
    fb::Attachment att = data::SchemaScript::createDatabase(paramsFor(path));
    fb::Transaction tr(att);
    tr.start();
    att.executeImmediate(tr, "insert into AGENTK (AGENTKOOD, AGEESNIMI, AGPERENIMI) values (1, 'Mari', 'Tamm')");
    att.executeImmediate(tr, "insert into KONTLIIK (KONTAKTLIIKKOOD, KONTAKTLIIKNIMI) values (1, 'Telefonikõne')");
    tr.commit();
    QElapsedTimer t;
    t.start();
    tr.start();
    att.executeImmediate(tr, QStringLiteral(
        "execute block as declare i integer = 1; declare n integer = %1; declare p integer = %2; declare c integer = %3; begin "
        "while (i <= n) do begin insert into KLIENTK (KLIKOOD, KLINIMI, KLIAADRESS, KLITEL, KLITELTRIM, KLIEMAIL) "
        "values (:i, 'Balti Puit ' || :i, 'Pärnu mnt 10', '6 123 456', '6123456', 'info@puit.ee'); i = i + 1; end "
        "i = 1; while (i <= p) do begin insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI, KONTAKTISIKTEL, "
        "KISIKTELTRIM) values (:i, mod(:i, :n) + 1, 'Jaan Saar', '5123 4567', '51234567'); i = i + 1; end "
        "i = 1; while (i <= c) do begin insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTKELL, "
        "KONTAKTLIIK, KONTAKTTEEMA, REGAGENTKOOD) values (:i, 1, mod(:i, :n) + 1, dateadd(-mod(:i, 700) day to "
        "current_date), '10:00', 1, 'Hinnapäring', 1); i = i + 1; end end")
                                 .arg(clients)
                                 .arg(persons)
                                 .arg(contacts));
    tr.commit();
    const double ms = elapsedMs(t);
    att.dropDatabase();
    return ms;
}

// Fetches every row and turns every column into the value a dataset would hold.
qint64 fetchAll(fb::Attachment &att, const QString &sql)
{
    fb::Transaction tr(att);
    fb::Statement st(tr, sql);
    st.execute();
    qint64 rows = 0;
    QVariant sink;
    while (st.fetch()) {
        for (int i = 0; i < st.columnCount(); ++i)
            sink = st.value(i);
        ++rows;
    }
    return rows;
}

// Fetches up to `limit` rows of the statement through the bare client layer.
qint64 rawFetch(fb::Transaction &tr, const QString &sql, qint64 limit = -1)
{
    fb::Statement st(tr, sql);
    st.execute();
    qint64 rows = 0;
    QVariant sink;
    while ((limit < 0 || rows < limit) && st.fetch()) {
        for (int i = 0; i < st.columnCount(); ++i)
            sink = st.value(i);
        ++rows;
    }
    return rows;
}

double residentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Both sides measured in turns, the best of each: a machine busy with other work slows both alike
// instead of whichever side happened to run while it was busy.
template <typename F, typename G>
std::pair<double, double> bestOfInTurns(int runs, F &&ours, G &&raw)
{
    double bestOurs = 1e300, bestRaw = 1e300;
    for (int i = 0; i < runs; ++i) {
        bestOurs = std::min(bestOurs, bestOf(1, ours));
        bestRaw = std::min(bestRaw, bestOf(1, raw));
    }
    return {bestOurs, bestRaw};
}

// The engine's own fetch of up to `limit` rows: the statement prepared, executed and fetched through
// the ISC interface into one XSQLDA, converting and keeping nothing. No client of the engine can be
// faster; the client list is measured against it.
qint64 engineFetch(fb::Transaction &tr, const QString &sql, qint64 limit = -1)
{
    struct Free
    {
        void operator()(XSQLDA *p) const noexcept { std::free(p); }
    };
    auto allocate = [](int n) {
        std::unique_ptr<XSQLDA, Free> p(static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(n))));
        p->version = SQLDA_VERSION1;
        p->sqln = static_cast<ISC_SHORT>(n);
        return p;
    };
    fb::Attachment &att = tr.attachment();
    const QByteArray text = att.codec().encode(sql);
    ISC_STATUS_ARRAY st;
    isc_stmt_handle h = 0;
    isc_dsql_allocate_statement(st, att.handlePtr(), &h);
    fb::FbError::check(st);
    auto out = allocate(64);
    isc_dsql_prepare(st, tr.handlePtr(), &h, 0, text.constData(), SQL_DIALECT_V6, out.get());
    fb::FbError::check(st);
    if (out->sqld > out->sqln) {
        out = allocate(out->sqld);
        isc_dsql_describe(st, &h, SQL_DIALECT_V6, out.get());
        fb::FbError::check(st);
    }
    std::vector<std::vector<char>> data(static_cast<size_t>(out->sqld));
    std::vector<short> nulls(static_cast<size_t>(out->sqld));
    for (int i = 0; i < out->sqld; ++i) {
        XSQLVAR &v = out->sqlvar[i];
        data[static_cast<size_t>(i)].resize(static_cast<size_t>(v.sqllen) + 2);
        v.sqldata = data[static_cast<size_t>(i)].data();
        v.sqlind = &nulls[static_cast<size_t>(i)];
    }
    isc_dsql_execute(st, tr.handlePtr(), &h, SQL_DIALECT_V6, nullptr);
    fb::FbError::check(st);
    qint64 rows = 0;
    while (limit < 0 || rows < limit) {
        const ISC_STATUS rc = isc_dsql_fetch(st, &h, SQL_DIALECT_V6, out.get());
        if (rc == 100)
            break;
        fb::FbError::check(st);
        ++rows;
    }
    isc_dsql_free_statement(st, &h, DSQL_drop);
    return rows;
}

// The bare client layer: up to `limit` rows fetched and each copied as it arrived, converting nothing.
qint64 layerFetch(fb::Transaction &tr, const QString &sql, qint64 limit = -1)
{
    fb::Statement st(tr, sql);
    st.execute();
    fb::RowStore rows(st);
    qint64 count = 0;
    while ((limit < 0 || count < limit) && st.fetch()) {
        rows.append(st);
        ++count;
    }
    return count;
}

// The best time of each of three paths, run in turn so that a change in the machine's load in the
// meantime falls on all three alike.
struct Three
{
    double ours = 1e300, layer = 1e300, raw = 1e300;
};

template<typename Ours, typename Layer, typename Raw>
Three bestOfEach(int runs, Ours &&ours, Layer &&layer, Raw &&raw)
{
    Three best;
    for (int i = 0; i < runs; ++i) {
        best.ours = std::min(best.ours, bestOf(1, ours));
        best.layer = std::min(best.layer, bestOf(1, layer));
        best.raw = std::min(best.raw, bestOf(1, raw));
    }
    return best;
}

// The client list as the program shows it, against the bare client layer and the engine's own fetch
// of the same statements.
void benchClientList(const QString &path)
{
    const QString clientList = QStringLiteral("select KLIENTK.* from KLIENTK\norder by KLIENTK.KLIKOOD\n");
    fb::Attachment att = fb::Attachment::attach(paramsFor(path));
    fb::Transaction tr(att);
    tr.start();

    // A path of a millisecond: the best of many runs, so that a busy machine shows less.
    const Three first = bestOfEach(
        50,
        [&] {
            data::DataSet ds(tr, QStringLiteral("taKliendid"));
            ds.setSelectSql(clientList);
            ds.open();
            ds.fetchMore(99);
        },
        [&] { layerFetch(tr, clientList, 100); }, [&] { engineFetch(tr, clientList, 100); });
    BenchReport::layered(QStringLiteral("client_list_first_100_rows"), first.ours, first.layer, first.raw);

    // Memory: what holding the register adds, once the engine's own cache holds its pages.
    engineFetch(tr, clientList);
    const double rssBefore = residentMb();
    data::DataSet ds(tr, QStringLiteral("taKliendid"));
    ds.setSelectSql(clientList);
    ds.open();
    ds.fetchAll();
    const double rssAfter = residentMb();
    std::printf("client_list_memory ours=%.1fMB layer=- raw=- ratio=- (%d clients held)\n", rssAfter - rssBefore,
                ds.fetchedCount());

    const int runs = 7;
    const Three all = bestOfEach(
        runs,
        [&] {
            data::DataSet list(tr, QStringLiteral("taKliendid"));
            list.setSelectSql(clientList);
            list.open();
            list.fetchAll();
        },
        [&] { layerFetch(tr, clientList); }, [&] { engineFetch(tr, clientList); });
    BenchReport::layered(QStringLiteral("client_list_all_rows"), all.ours, all.layer, all.raw);

    const QString where = QStringLiteral("KLIENTK.KLINIMI CONTAINING 'puit'");
    const QString filtered = data::BuildSelect(clientList, where, QString(), false, QString());
    Three filter;
    for (int i = 0; i < runs; ++i) {
        // The list narrowed as the filter panel does it: the statement rewritten and reopened.
        data::ApplyWhere(ds, QString());
        filter.ours = std::min(filter.ours, bestOf(1, [&] {
                                   data::ApplyWhere(ds, where);
                                   ds.fetchAll();
                               }));
        filter.layer = std::min(filter.layer, bestOf(1, [&] { layerFetch(tr, filtered); }));
        filter.raw = std::min(filter.raw, bestOf(1, [&] { engineFetch(tr, filtered); }));
    }
    BenchReport::layered(QStringLiteral("client_name_containing_filter"), filter.ours, filter.layer, filter.raw,
                         QStringLiteral("rows=%1").arg(ds.fetchedCount()));
}

// The client card: opening a client (the row, its contact persons, plans and agents) through a module
// of the pool, against the raw statements of the same four; and saving a change with the client list
// open, against a raw update, commit and read of the list's first 100 rows.
void benchClientCard(const QString &path)
{
    data::Session session;
    session.Level = 5;
    data::TData1 module(nullptr, nullptr, &session);
    module.Database1Params() = paramsFor(path);
    module.Connect();
    fb::Transaction &tr = module.IBTransaction1();
    data::SqlStatement pick(tr);
    // A client with plans, persons and agents, as a card usually shows one.
    pick.setSql(QStringLiteral("select first 1 j.KLIKOOD from KLIJKONT j where exists (select 1 from KLIKISIK p "
                               "where p.KLIKOOD = j.KLIKOOD) order by j.KLIKOOD desc"));
    int code = pick.scalar().toInt();
    if (code <= 0) {
        pick.setSql(QStringLiteral("select max(KLIKOOD) from KLIENTK"));
        code = pick.scalar().toInt();
    }
    data::SqlStatement agent(tr);
    agent.setSql(QStringLiteral("select first 1 AGENTKOOD from KLIAGENT where KLIKOOD = :K"));
    agent.setParam(QStringLiteral("K"), code);
    session.AgentCode = agent.scalar().toInt();
    module.CardFilters = data::TData1::CardFilterStates{};

    const QString c = QString::number(code);
    const QStringList raw = {
        QStringLiteral("select K1.*, K2.KLINIMI AS EMAFIRMANIMI from KLIENTK K1 left join KLIENTK K2 "
                       "on K2.KLIKOOD = K1.EMAFIRMAKOOD where K1.KLIKOOD=") + c,
        QStringLiteral("select * from KLIKISIK where KLIKOOD = ") + c + QStringLiteral(" order by KLIKISIKKOOD"),
        QStringLiteral("select * from KLIJKONT where KLIKOOD = ") + c
            + QStringLiteral(" order by KLIKOOD, JKONTAKTKUUP, JKONTAKTKELL"),
        QStringLiteral("select * from KLIAGENT where KLIKOOD = ") + c + QStringLiteral(" order by AGENTKOOD"),
    };
    QObject card;
    int shown = 0;
    auto openCard = [&] {
        TdmKlientEdit1 *m = TdmKlientEdit1::Acquire(module, &card);
        m->OpenClient(code);
        shown = 0;
        for (data::DataSet *ds : {m->taKlient(), m->taKliKontaktIsikud(), m->taKliJargmKontaktid(), m->taKliendiAgendid()}) {
            ds->fetchAll();
            shown += ds->fetchedCount();
        }
        m->Release();
    };
    auto rawOpen = [&] {
        for (const QString &sql : raw)
            engineFetch(tr, sql);
    };
    rawOpen(); // the pages of the client in the engine's cache for both sides
    QElapsedTimer t;
    t.start();
    openCard();
    const double first = elapsedMs(t);
    double pooled = 1e300, rawBest = 1e300;
    for (int i = 0; i < 30; ++i) {
        pooled = std::min(pooled, bestOf(1, openCard));
        rawBest = std::min(rawBest, bestOf(1, rawOpen));
    }
    BenchReport::line(QStringLiteral("client_open_card"), pooled, rawBest,
                      QStringLiteral("first=%1ms pooled=%2ms rows=%3 client=%4")
                          .arg(first, 0, 'f', 3)
                          .arg(pooled, 0, 'f', 3)
                          .arg(shown)
                          .arg(code));

    // Saving with the client list open on its first rows.
    data::DataSet &list = *module.taKliendid();
    list.open();
    list.fetchMore(99);
    TdmKlientEdit1 *m = TdmKlientEdit1::Acquire(module, &card);
    m->OpenClient(code);
    int n = 0;
    double ours = 1e300, bare = 1e300;
    const QString listSql = list.selectSql();
    // The bare side writes another client: writing the card's own behind its back would be another
    // user's change, which the card's next save rightly refuses.
    const int codeField = list.field(QStringLiteral("KLIKOOD")).index();
    const qint64 other = list.valueAt(0, codeField).toLongLong() != code ? list.valueAt(0, codeField).toLongLong()
                                                                       : list.valueAt(1, codeField).toLongLong();
    for (int i = 0; i < 20; ++i) {
        ours = std::min(ours, bestOf(1, [&] {
                            m->taKlient()->edit();
                            m->taKlient()->field(QStringLiteral("KLIFAX")).setValue(QStringLiteral("6%1").arg(++n));
                            m->taKlient()->post();
                            // The list as a grid shows it again: its first rows.
                            list.fetchMore(100 - list.fetchedCount());
                        }));
        bare = std::min(bare, bestOf(1, [&] {
                            fb::Statement update(tr, QStringLiteral("update KLIENTK set KLIFAX = ? where KLIKOOD = ?"));
                            update.setValue(0, QStringLiteral("6%1").arg(++n));
                            update.setInt(1, other);
                            update.execute();
                            tr.commitRetaining();
                            engineFetch(tr, listSql, 100);
                        }));
    }
    BenchReport::line(QStringLiteral("client_save_card"), ours, bare,
                      QStringLiteral("list_rows_held=%1").arg(list.fetchedCount()));
    m->Release();
}

// Eight keys typed into the quick search of the client list sorted by name, aiming at the last
// name, against one fetch of the whole list.
void benchQuickSearch(const QString &path)
{
    const QString byName = QStringLiteral("select KLIENTK.* from KLIENTK\norder by KLIENTK.KLINIMI\n");
    fb::Attachment att = fb::Attachment::attach(paramsFor(path));
    fb::Transaction tr(att);
    tr.start();
    QString target;
    {
        fb::Statement st(tr, QStringLiteral("select first 1 KLINIMI from KLIENTK order by KLINIMI desc"));
        st.execute();
        if (st.fetch())
            target = st.getString(0);
    }
    target = target.left(8);
    int landed = -1;
    const double ours = bestOf(3, [&] {
        data::DataSet ds(tr, QStringLiteral("taKliendid"));
        ds.setSelectSql(byName);
        ds.open();
        DataSetModel model(&ds);
        QTableView grid;
        grid.setModel(&model);
        grid.resize(800, 600);
        grid.setCurrentIndex(model.index(0, model.columnOfField(QStringLiteral("KLINIMI"))));
        TfQuickSearch *search = TfQuickSearch::open(&grid, target.left(1));
        for (int n = 2; n <= target.size(); ++n)
            search->edit()->setText(target.left(n));
        landed = ds.currentRow();
        delete search;
    });
    const double raw = bestOf(3, [&] { rawFetch(tr, byName); });
    BenchReport::line(QStringLiteral("quick_search"), ours, raw, QStringLiteral("row=%1 typed=%2").arg(landed).arg(target.size()));
}

// Every client written to a text file as the list export does, against fetching the same rows.
void benchExport(const QString &path, const QString &folder)
{
    const QString clients = QStringLiteral("select KLIENTK.* from KLIENTK order by KLIENTK.KLIKOOD");
    fb::Attachment att = fb::Attachment::attach(paramsFor(path));
    fb::Transaction tr(att);
    tr.start();
    rawFetch(tr, clients); // warm the page cache for both sides
    const QString file = folder + QStringLiteral("/velkora1export.txt");
    qint64 rows = 0;
    const auto [ours, raw] = bestOfInTurns(
        5, [&] { rows = bench::exportToText(tr, clients, file); }, [&] { rawFetch(tr, clients); });
    BenchReport::line(QStringLiteral("export_clients"), ours, raw,
                      QStringLiteral("rows=%1 bytes=%2").arg(rows).arg(QFileInfo(file).size()));
}

// The same clients written as a spreadsheet, against fetching them.
void benchExportSpreadsheet(const QString &path, const QString &folder)
{
    const QString clients = QStringLiteral("select KLIENTK.* from KLIENTK order by KLIENTK.KLIKOOD");
    fb::Attachment att = fb::Attachment::attach(paramsFor(path));
    fb::Transaction tr(att);
    tr.start();
    rawFetch(tr, clients);
    const QString file = folder + QStringLiteral("/velkora1export.xlsx");
    qint64 rows = 0;
    const auto [ours, raw] = bestOfInTurns(
        3,
        [&] {
            data::DataSet ds(tr, QStringLiteral("taKliendid"));
            ds.setSelectSql(clients);
            THDataXlsxExport book;
            book.setSource(&ds);
            book.setDestFileName(file);
            book.Execute();
            rows = ds.fetchedCount();
        },
        [&] { rawFetch(tr, clients); });
    BenchReport::line(QStringLiteral("export_clients_xlsx"), ours, raw,
                      QStringLiteral("rows=%1 bytes=%2").arg(rows).arg(QFileInfo(file).size()));
}

// Ten thousand contacts laid out as a table print and written as PDF, against fetching them.
void benchPrint(const QString &path, const QString &folder)
{
    const QString contacts = QStringLiteral(
        "select first 10000 k.KONTAKTKUUP, k.KONTAKTKELL, k.AGENTKOOD, k.KLIKOOD, k.KONTAKTTEEMA, k.KONTAKTLIIK "
        "from KONTAKT k order by k.AGENTKOOD, k.KONTAKTID");
    fb::Attachment att = fb::Attachment::attach(paramsFor(path));
    fb::Transaction tr(att);
    tr.start();
    rawFetch(tr, contacts);
    int pages = 0;
    const QString pdf = folder + QStringLiteral("/print.pdf");
    const double ours = bestOf(1, [&] {
        data::DataSet ds(tr, QStringLiteral("qKontaktid"));
        ds.setSelectSql(contacts);
        TableReport::Options o;
        o.title = QStringLiteral("Kontaktid");
        o.groups = QStringList{QStringLiteral("AGENTKOOD")};
        o.sums = QStringList{QStringLiteral("KONTAKTLIIK")};
        o.grandTotal = true;
        TableReport report(ds, o);
        report.build();
        report.writePdf(pdf);
        pages = report.pageCount();
    });
    const double raw = bestOf(1, [&] { rawFetch(tr, contacts); });
    BenchReport::line(QStringLiteral("print_10000_rows"), ours, raw, QStringLiteral("pages=%1").arg(pages));
}

// The telephone search window's statement against the same statement run bare and against a
// CONTAINING scan of the same columns; the rebuild of the search columns when nothing and when every
// row needs writing, against raw UPDATE statements over the same rows.
void benchPhoneSearch(const QString &path)
{
    fb::Attachment att = fb::Attachment::attach(paramsFor(path));
    fb::Transaction tr(att);
    tr.start();
    // Numbers as users type them: with the trunk zero, blanks and a dash.
    QStringList typed;
    {
        fb::Statement st(tr, QStringLiteral("select first 200 KLITEL from KLIENTK where KLITEL is not null "
                                            "order by KLIKOOD desc"));
        st.execute();
        while (st.fetch())
            typed << QStringLiteral("0") + st.getString(0).replace(QLatin1Char(' '), QLatin1Char('-'));
    }
    auto bare = [](const QString &sql, const QString &digits) {
        QString literal = sql;
        return literal.replace(QStringLiteral(":SearchNo"), QLatin1Char('\'') + digits + QLatin1Char('\''));
    };
    // The same statement through the bare client layer, its digits bound the same way.
    QString positional = PhoneNumberSearch::Statement;
    positional.replace(QStringLiteral(":SearchNo"), QStringLiteral("?"));
    auto rawSearch = [&](const QString &digits) {
        fb::Statement st(tr, positional);
        st.setValue(0, digits);
        st.execute();
        QVariant sink;
        while (st.fetch())
            for (int i = 0; i < st.columnCount(); ++i)
                sink = st.value(i);
    };
    PhoneNumberSearch search(tr);
    qint64 found = 0;
    // Each number searched both ways in turn, so that neither side finds the pages the other read.
    double ours = 1e300, raw = 1e300;
    for (int round = 0; round < 3; ++round) {
        double oursRound = 0, rawRound = 0;
        found = 0;
        for (const QString &t : typed) {
            QElapsedTimer timer;
            timer.start();
            search.Search(t);
            found += search.qOtsiKliTelefon().recordCount();
            oursRound += elapsedMs(timer);
            timer.restart();
            rawSearch(data::PhoneDigits(t));
            rawRound += elapsedMs(timer);
        }
        ours = std::min(ours, oursRound);
        raw = std::min(raw, rawRound);
    }
    BenchReport::line(QStringLiteral("phone_search"), ours / typed.size(), raw / typed.size(),
                      QStringLiteral("searches=%1 rows=%2").arg(typed.size()).arg(found));
    QString scan = PhoneNumberSearch::Statement;
    scan.replace(QRegularExpression(QStringLiteral("(\\w+Trim) = n\\.SearchNo")), QStringLiteral("\\1 CONTAINING n.SearchNo"));
    const int scans = std::min<int>(5, static_cast<int>(typed.size()));
    const double scanMs = bestOf(1, [&] {
        for (int i = 0; i < scans; ++i)
            rawFetch(tr, bare(scan, data::PhoneDigits(typed.at(i))));
    });
    BenchReport::line(QStringLiteral("phone_search_vs_scan"), ours / typed.size(), scanMs / scans,
                      QStringLiteral("scans=%1").arg(scans));
    tr.commit();
    att.detach();

    // The search columns worked out by the server, for the raw side: the separators people type
    // removed and the leading zeros dropped.
    auto digitsOf = [](const char *column) {
        QString e = QString::fromLatin1(column);
        for (const char *sep : {" ", "-", "(", ")", "+", ".", "/"})
            e = QStringLiteral("replace(%1, '%2', '')").arg(e, QString::fromLatin1(sep));
        return QStringLiteral("trim(leading '0' from %1)").arg(e);
    };
    const QStringList rawUpdates = {
        QStringLiteral("update KLIENTK set KLITELTRIM = %1, KLITEL2TRIM = %2").arg(digitsOf("KLITEL"), digitsOf("KLITEL2")),
        QStringLiteral("update KLIKISIK set KISIKTELTRIM = %1, KISIKTEL2TRIM = %2")
            .arg(digitsOf("KONTAKTISIKTEL"), digitsOf("KONTAKTISIKTEL2"))};
    const QStringList spoil = {QStringLiteral("update KLIENTK set KLITELTRIM = 'x', KLITEL2TRIM = 'x'"),
                               QStringLiteral("update KLIKISIK set KISIKTELTRIM = 'x', KISIKTEL2TRIM = 'x'")};
    data::Session session;
    session.Level = 5;
    data::TData1 module(nullptr, nullptr, &session);
    module.Database1Params() = paramsFor(path);
    module.Connect();
    auto run = [&](const QStringList &statements) {
        fb::Transaction &t = module.IBTransaction1();
        for (const QString &sql : statements)
            module.Database1().executeImmediate(t, sql);
        t.commitRetaining();
    };
    module.RebuildPhoneSearch(); // whatever the demo data left out of step
    int written = -1;
    const double unchanged = bestOf(1, [&] { written = module.RebuildPhoneSearch(); });
    const double rawUnchanged = bestOf(1, [&] { run(rawUpdates); });
    BenchReport::line(QStringLiteral("rebuild_phone_search_unchanged"), unchanged, rawUnchanged,
                      QStringLiteral("written=%1").arg(written));
    run(spoil);
    const double all = bestOf(1, [&] { written = module.RebuildPhoneSearch(); });
    run(spoil);
    const double rawAll = bestOf(1, [&] { run(rawUpdates); });
    BenchReport::line(QStringLiteral("rebuild_phone_search_all"), all, rawAll, QStringLiteral("written=%1").arg(written));
    module.Disconnect();
}

QString planOf(fb::Transaction &tr, const QString &sql);

// The client name index with the code as its second column, which the list sorted by name walks; the
// same as the upgrade script makes of a database made before it.
void clientNameIndex(const QString &path)
{
    fb::Attachment att = fb::Attachment::attach(paramsFor(path));
    fb::Transaction tr(att);
    tr.start();
    att.executeImmediate(
        tr, QStringLiteral(
                "EXECUTE BLOCK AS BEGIN IF (NOT EXISTS (SELECT 1 FROM RDB$INDEX_SEGMENTS s WHERE s.RDB$INDEX_NAME = "
                "'IX_KLIENTK_KLINIMI' AND s.RDB$FIELD_NAME = 'KLIKOOD' AND s.RDB$FIELD_POSITION = 1)) THEN BEGIN "
                "IF (EXISTS (SELECT 1 FROM RDB$INDICES i WHERE i.RDB$INDEX_NAME = 'IX_KLIENTK_KLINIMI')) THEN "
                "EXECUTE STATEMENT 'DROP INDEX IX_KLIENTK_KLINIMI'; "
                "EXECUTE STATEMENT 'CREATE INDEX IX_KLIENTK_KLINIMI ON KLIENTK (KLINIMI, KLIKOOD)'; END END"));
    tr.commit();
    att.detach();
}

// The client list and the contact persons summary as the user opens and narrows them on a large
// register, against the engine's own fetch of the same first 100 rows of the same statement.
void benchClientRegister(const QString &path)
{
    clientNameIndex(path);
    data::ClearFilterRegistry();
    data::Session session;
    session.Level = 5;
    session.AgentCode = 1;
    session.DefaultAgentFilter = true;
    data::TData1 module(nullptr, nullptr, &session);
    module.Database1Params() = paramsFor(path);
    module.Connect();
    module.SetSessionFilters();
    fb::Transaction &tr = module.IBTransaction1();
    data::DataSet &list = *module.taKliendid();
    auto first100 = [](data::DataSet &ds) {
        while (ds.fetchedCount() < 100 && !ds.isFullyFetched() && ds.fetchMore(100 - ds.fetchedCount()) > 0) {
        }
        return ds.fetchedCount();
    };
    const int runs = 5;

    // The list as its window opens it: the panel's filter restored from the stored conditions (the
    // log-in's), applied to the closed list, the list read as far as the first 100 rows. The same with
    // the window built around it is a line of its own: building the widgets is no database work.
    auto opening = [&](data::DataSet &ds, const QString &name, const std::function<void()> &restoreAndApply) {
        double ours = 1e300, raw = 1e300;
        int fetched = 0;
        for (int i = 0; i < runs; ++i) {
            ds.close();
            ours = std::min(ours, bestOf(1, [&] {
                                restoreAndApply();
                                ds.open();
                                fetched = first100(ds);
                            }));
            const QString statement = ds.selectSql();
            raw = std::min(raw, bestOf(1, [&] { engineFetch(tr, statement, 100); }));
        }
        BenchReport::line(name, ours, raw, QStringLiteral("fetched=%1").arg(fetched));
    };
    auto window = [&](auto makeWindow, data::DataSet &ds, const QString &name) {
        double ours = 1e300, raw = 1e300;
        int fetched = 0;
        for (int i = 0; i < runs; ++i) {
            ds.close();
            ours = std::min(ours, bestOf(1, [&] {
                                auto w = makeWindow();
                                fetched = first100(ds);
                            }));
            const QString statement = ds.selectSql();
            raw = std::min(raw, bestOf(1, [&] { engineFetch(tr, statement, 100); }));
        }
        BenchReport::line(name, ours, raw, QStringLiteral("fetched=%1").arg(fetched));
    };
    opening(list, QStringLiteral("client_list_1m_first_100"), [&] {
        clients::ClientFilter::Apply(list, clients::ClientFilter::Restore(data::FilterFor(list)));
    });
    window([&] { return std::make_unique<TfKliendidList>(WindowContext{&module, nullptr}); }, list,
           QStringLiteral("client_list_window_first_100"));

    auto scalar = [&](const char *sql) {
        fb::Statement st(tr, QString::fromLatin1(sql));
        st.execute();
        return st.fetch() ? st.value(0).toString() : QString();
    };
    const QString classifier = scalar("select first 1 KL1ID from KL1KLI order by KLIKOOD desc");
    const QString classifierGroup = scalar("select first 1 KL1GRID from KL1KLI order by KLIKOOD desc");
    const QString productGroup = scalar("select first 1 TOOTEGRID from KLITOODE order by KLIKOOD desc");

    using V = clients::ClientFilterValues;
    const std::vector<std::pair<const char *, std::function<void(V &)>>> criteria = {
        {"agent", [](V &v) { v.agentCode = "1"; }},
        {"no_agent", [](V &v) { v.noAgent = true; }},
        {"name", [](V &v) { v.name = "puit"; }},
        {"relation", [](V &v) { v.relationType = "11"; }},
        {"address", [](V &v) { v.address = "Pikk 1"; }},
        {"classifier", [&](V &v) { v.classifierGroupId = classifierGroup, v.classifierId = classifier; }},
        {"regular", [](V &v) { v.regular = "Y"; }},
        {"rating", [](V &v) { v.rating = "1"; }},
        {"active", [](V &v) { v.active = "Y"; }},
        {"place", [](V &v) { v.placeId = "1"; }},
        {"employees", [](V &v) { v.employeesOperator = ">=", v.employees = "100"; }},
        {"turnover", [](V &v) { v.turnoverOperator = ">", v.turnover = "1 000 000"; }},
        {"product", [&](V &v) { v.productGroupId = productGroup; }},
        {"date", [](V &v) { v.dateOperator = ">=", v.dateAdded = "01.01.2020"; }},
    };
    V none;
    none.active.clear();
    for (const auto &[name, set] : criteria) {
        V v = none;
        set(v);
        double ours = 1e300, raw = 1e300;
        int fetched = 0;
        for (int i = 0; i < runs; ++i) {
            clients::ClientFilter::Apply(list, none);
            ours = std::min(ours, bestOf(1, [&] {
                                clients::ClientFilter::Apply(list, v);
                                fetched = first100(list);
                            }));
            const QString statement = list.selectSql();
            raw = std::min(raw, bestOf(1, [&] { engineFetch(tr, statement, 100); }));
        }
        BenchReport::line(QStringLiteral("client_criterion_%1").arg(QString::fromLatin1(name)), ours, raw,
                          QStringLiteral("fetched=%1").arg(fetched));
        std::printf("# client_criterion_%s plan: %s\n", name, qPrintable(planOf(tr, list.selectSql())));
    }

    // The default list sorted by name.
    V own;
    own.agentCode = QStringLiteral("1");
    clients::ClientFilter::Apply(list, own);
    double ours = 1e300, raw = 1e300;
    for (int i = 0; i < 2 * runs; ++i) {
        data::ApplyOrder(list, QString());
        ours = std::min(ours, bestOf(1, [&] {
                            data::ApplyOrder(list, QStringLiteral("KLIENTK.KLINIMI"));
                            first100(list);
                        }));
        const QString statement = list.selectSql();
        raw = std::min(raw, bestOf(1, [&] { engineFetch(tr, statement, 100); }));
    }
    BenchReport::line(QStringLiteral("client_sort_by_name"), ours, raw);
    std::printf("# client_sort_by_name plan: %s\n", qPrintable(planOf(tr, list.selectSql())));

    data::DataSet &persons = *module.dataSet(QStringLiteral("taKliKontaktIsikudKoond"));
    opening(persons, QStringLiteral("contact_persons_summary_first_100"), [&] {
        clients::ContactPersonFilter::Apply(persons, clients::ContactPersonFilter::Restore(data::FilterFor(persons)));
    });
    std::printf("# contact_persons_summary_first_100 plan: %s\n", qPrintable(planOf(tr, persons.selectSql())));
    window([&] { return std::make_unique<TfKontaktIsikudKoond>(WindowContext{&module, nullptr}); }, persons,
           QStringLiteral("contact_persons_summary_window_first_100"));
    module.Disconnect();
}

// One column of a thousand clients changed and saved through the client list, each post writing,
// committing and re-reading its row, against the same thousand changes by one prepared UPDATE
// committed after each.
void benchPostChangedColumns(const QString &path)
{
    data::Session session;
    session.Level = 5;
    data::TData1 module(nullptr, nullptr, &session);
    module.Database1Params() = paramsFor(path);
    module.Connect();
    fb::Transaction &tr = module.IBTransaction1();
    data::DataSet &clients = *module.taKliendid();
    clients.open();
    clients.fetchMore(1000);
    const int posts = std::min(1000, clients.fetchedCount());
    std::vector<qint64> codes;
    for (int r = 0; r < posts; ++r)
        codes.push_back(clients.valueAt(r, clients.field(QStringLiteral("KLIKOOD")).index()).toLongLong());

    int round = 0;
    const double ours = bestOf(3, [&] {
        ++round;
        for (int r = 0; r < posts; ++r) {
            clients.moveTo(r);
            clients.edit();
            clients.field(QStringLiteral("KLIFAX")).setText(QStringLiteral("600 %1 %2").arg(round).arg(r));
            clients.post();
        }
    });
    const double raw = bestOf(3, [&] {
        ++round;
        fb::Statement update(tr, QStringLiteral("update KLIENTK set KLIFAX = ? where KLIKOOD = ?"));
        for (int r = 0; r < posts; ++r) {
            update.setValue(0, QStringLiteral("600 %1 %2").arg(round).arg(r));
            update.setInt(1, codes[static_cast<size_t>(r)]);
            update.execute();
            tr.commitRetaining();
        }
    });
    BenchReport::line(QStringLiteral("post_changed_columns"), ours, raw, QStringLiteral("posts=%1").arg(posts));
    clients.close();
    module.Disconnect();
}

// The plan the engine chose for a statement: the line of its main stream, after the plans of the
// sub-selects of computed columns.
QString planOf(fb::Transaction &tr, const QString &sql)
{
    fb::Attachment &att = tr.attachment();
    const QByteArray text = att.codec().encode(sql);
    ISC_STATUS_ARRAY st;
    isc_stmt_handle h = 0;
    isc_dsql_allocate_statement(st, att.handlePtr(), &h);
    fb::FbError::check(st);
    isc_dsql_prepare(st, tr.handlePtr(), &h, 0, text.constData(), SQL_DIALECT_V6, nullptr);
    fb::FbError::check(st);
    char item = isc_info_sql_get_plan;
    std::vector<char> info(32768);
    isc_dsql_sql_info(st, &h, 1, &item, static_cast<short>(info.size()), info.data());
    fb::FbError::check(st);
    QString plan;
    if (info[0] == isc_info_sql_get_plan) {
        const int length = isc_vax_integer(info.data() + 1, 2);
        plan = QString::fromLatin1(info.data() + 3, length);
    }
    isc_dsql_free_statement(st, &h, DSQL_drop);
    const QStringList lines = plan.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

// The planned and performed contacts lists through the main data module's datasets with their
// windows' filters, against the bare client layer's fetch of the same statements.
void benchContactLists(const QString &path)
{
    data::Session session;
    session.Level = 5;
    data::TData1 module(nullptr, nullptr, &session);
    module.Database1Params() = paramsFor(path);
    module.Connect();
    fb::Transaction &tr = module.IBTransaction1();
    const int runs = 7;

    // The agent with the most plans.
    data::SqlStatement busiest(tr);
    busiest.setSql(QStringLiteral("select first 1 AGENTKOOD from KLIJKONT group by AGENTKOOD order by count(*) desc"));
    const QString agent = busiest.scalar().toString();

    data::DataSet &plans = *module.dataSet(QStringLiteral("taTanasedKliKontaktid"));
    contacts::PlannedContactFilterValues own;
    own.agentCode = agent;
    contacts::PlannedContactFilter::Apply(plans, own, session.Level);
    const QString planSql = plans.selectSql();
    const auto [firstOurs, firstRaw] = bestOfInTurns(
        runs,
        [&] {
            plans.close();
            plans.open();
            plans.fetchMore(100 - plans.fetchedCount());
        },
        [&] { rawFetch(tr, planSql, 100); });
    BenchReport::line(QStringLiteral("planned_contacts_agent_first_100"), firstOurs, firstRaw);
    const auto [allOurs, allRaw] = bestOfInTurns(
        runs,
        [&] {
            plans.close();
            plans.open();
            plans.fetchAll();
        },
        [&] { rawFetch(tr, planSql); });
    BenchReport::line(QStringLiteral("planned_contacts_agent_all"), allOurs, allRaw,
                      QStringLiteral("rows=%1").arg(plans.fetchedCount()));
    std::printf("# planned_contacts plan: %s\n", qPrintable(planOf(tr, planSql)));
    plans.close();

    // One agent's contacts of the last whole month of the register.
    data::SqlStatement last(tr);
    last.setSql(QStringLiteral("select max(KONTAKTKUUP) from KONTAKT"));
    const QDate newest = last.scalar().toDate();
    const QDate monthStart = QDate(newest.year(), newest.month(), 1).addMonths(-1);
    data::DataSet &contactsSet = *module.taKontaktid();
    contacts::ContactFilterValues month;
    month.agentCode = agent;
    month.dateFrom = monthStart.toString(QStringLiteral("dd.MM.yyyy"));
    month.dateTo = monthStart.addMonths(1).addDays(-1).toString(QStringLiteral("dd.MM.yyyy"));
    contacts::ContactFilter::Apply(contactsSet, month);
    const QString monthSql = contactsSet.selectSql();
    const auto [monthOurs, monthRaw] = bestOfInTurns(
        runs,
        [&] {
            contactsSet.close();
            contactsSet.open();
            contactsSet.fetchAll();
        },
        [&] { rawFetch(tr, monthSql); });
    BenchReport::line(QStringLiteral("performed_contacts_agent_month"), monthOurs, monthRaw,
                      QStringLiteral("rows=%1").arg(contactsSet.fetchedCount()));
    std::printf("# performed_contacts_agent_month plan: %s\n", qPrintable(planOf(tr, monthSql)));

    // Every contact: the first rows come without the rest being read.
    contacts::ContactFilter::Apply(contactsSet, {});
    const QString allSql = contactsSet.selectSql();
    const auto [headOurs, headRaw] = bestOfInTurns(
        runs,
        [&] {
            contactsSet.close();
            contactsSet.open();
            contactsSet.fetchMore(100 - contactsSet.fetchedCount());
        },
        [&] { rawFetch(tr, allSql, 100); });
    BenchReport::line(QStringLiteral("performed_contacts_first_100"), headOurs, headRaw,
                      QStringLiteral("fetched=%1").arg(contactsSet.fetchedCount()));
    contactsSet.close();
    module.Disconnect();
}

// A contact recorded against a plan, as the planned contacts list does it: the contact window
// prepared on the plan, the contact inserted and committed, the plan deleted and committed, and the
// two lists of the agent read again as far as a grid shows them. Against the bare statements of the
// same work.
void benchRegisterContact(const QString &path)
{
    data::Session session;
    session.Level = 2;
    session.DefaultAgentFilter = true;
    data::TData1 module(nullptr, nullptr, &session);
    module.Database1Params() = paramsFor(path);
    module.Connect();
    fb::Transaction &tr = module.IBTransaction1();
    data::SqlStatement pick(tr);
    // An agent's own client, and a contact type.
    pick.setSql(QStringLiteral("select first 1 KLIKOOD from KLIAGENT order by KLIKOOD desc"));
    const int client = pick.scalar().toInt();
    pick.setSql(QStringLiteral("select first 1 AGENTKOOD from KLIAGENT where KLIKOOD = %1").arg(client));
    session.AgentCode = pick.scalar().toInt();
    session.AgentName = QStringLiteral("Bench");
    pick.setSql(QStringLiteral("select min(KONTAKTLIIKKOOD) from KONTLIIK"));
    const int type = pick.scalar().toInt();
    pick.setSql(QStringLiteral("select coalesce(max(KONTAKTID), 0) from KONTAKT"));
    const qint64 firstNew = pick.scalar().toLongLong() + 1;
    module.SetSessionFilters();
    data::DataSet &plans = *module.dataSet(QStringLiteral("taTanasedKliKontaktid"));
    data::DataSet &contacts = *module.taKontaktid();
    plans.open();
    contacts.open();
    auto show100 = [](data::DataSet &ds) { ds.fetchMore(100 - ds.fetchedCount()); };
    show100(plans);
    show100(contacts);
    const QString plansSql = plans.selectSql();
    const QString contactsSql = contacts.selectSql();

    const int runs = 25;
    std::vector<int> planIds;
    for (int i = 0; i < 2 * runs; ++i) {
        fb::Statement next(tr, QStringLiteral("select gen_id(KLIJKONT_JKONTAKTID_GEN, 1) from RDB$DATABASE"));
        next.execute();
        next.fetch();
        const int id = static_cast<int>(next.value(0).toLongLong());
        fb::Statement insert(tr, QStringLiteral("insert into KLIJKONT (JKONTAKTID, KLIKOOD, AGENTKOOD, JKONTAKTKUUP, "
                                                "JKONTAKTKELL, JKONTAKTLIIK, JKONTAKTTEEMA, REGAGENTKOOD, AGENTTUTVUNUD) "
                                                "values (?, ?, ?, current_date, '10:00', ?, 'Bench', ?, 'Y')"));
        insert.setInt(0, id);
        insert.setInt(1, client);
        insert.setInt(2, session.AgentCode);
        insert.setInt(3, type);
        insert.setInt(4, session.AgentCode);
        insert.execute();
        planIds.push_back(id);
    }
    tr.commitRetaining();

    size_t nextPlan = 0;
    auto ours = [&] {
        contacts::TdmKontaktEdit edit(module);
        contacts::ContactRequest r;
        r.clientCode = client;
        r.clientName = QStringLiteral("Bench");
        r.agentCode = session.AgentCode;
        r.agentName = session.AgentName;
        r.planId = planIds[nextPlan++];
        edit.OpenNew(r);
        edit.Prepare();
        edit.Append();
        edit.taKontakt()->post();
        show100(plans);
        show100(contacts);
    };
    auto raw = [&] {
        const int planId = planIds[nextPlan++];
        fb::Statement plan(tr, QStringLiteral("select * from KLIJKONT where JKONTAKTID = ?"));
        plan.setInt(0, planId);
        plan.execute();
        plan.fetch();
        fb::Statement insert(tr, QStringLiteral("insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, "
                                                "KONTAKTKELL, KONTAKTKUUPKUNI, KONTAKTKELLKUNI, KONTAKTLIIK, "
                                                "KONTAKTYHIKUID, KONTAKTTOIMUS, KONTAKTTEEMA, KONTAKTIDGRUPP, "
                                                "REGAGENTKOOD) values (gen_id(KONTAKT_KONTAKTID_GEN, 1), ?, ?, "
                                                "current_date, '10:00', current_date, '10:30', ?, 30, 'Y', 'Bench', 0, ?)"));
        insert.setInt(0, session.AgentCode);
        insert.setInt(1, client);
        insert.setInt(2, type);
        insert.setInt(3, session.AgentCode);
        insert.execute();
        tr.commitRetaining();
        fb::Statement remove(tr, QStringLiteral("delete from KLIJKONT where JKONTAKTID = ?"));
        remove.setInt(0, planId);
        remove.execute();
        tr.commitRetaining();
        engineFetch(tr, plansSql, 100);
        engineFetch(tr, contactsSql, 100);
    };
    const auto [oursMs, rawMs] = bestOfInTurns(runs, ours, raw);
    BenchReport::line(QStringLiteral("register_contact_from_plan"), oursMs, rawMs,
                      QStringLiteral("client=%1 agent=%2 plans_shown=%3 contacts_shown=%4")
                          .arg(client)
                          .arg(session.AgentCode)
                          .arg(plans.fetchedCount())
                          .arg(contacts.fetchedCount()));
    // The database as it was: the bench's contacts and plans go.
    fb::Statement cleanup(tr, QStringLiteral("delete from KONTAKT where KONTAKTID >= ? and KONTAKTTEEMA = 'Bench'"));
    cleanup.setInt(0, firstNew);
    cleanup.execute();
    fb::Statement plansLeft(tr, QStringLiteral("delete from KLIJKONT where JKONTAKTTEEMA = 'Bench'"));
    plansLeft.execute();
    tr.commitRetaining();
}

double isqlMs(const QString &database, const QString &sql)
{
    QProcess isql;
    isql.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                           QStringLiteral("-ch"), QStringLiteral("ISO8859_1"), database});
    isql.waitForStarted();
    isql.write((QStringLiteral("set stats off;\n") + sql + QStringLiteral(";\nexit;\n")).toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    return elapsedMs(t);
}

// The raw side of the mail benchmark: one finished message read from memory.
struct RawUpload
{
    const QByteArray *message;
    qsizetype position = 0;
};

size_t readRawUpload(char *buffer, size_t size, size_t count, void *userData)
{
    auto *upload = static_cast<RawUpload *>(userData);
    const size_t chunk = std::min(size * count, static_cast<size_t>(upload->message->size() - upload->position));
    std::memcpy(buffer, upload->message->constData() + upload->position, chunk);
    upload->position += static_cast<qsizetype>(chunk);
    return chunk;
}

// A mailing of a 1 MB price list to 2,000 recipients (200 with --quick) over one connection to a
// counting SMTP server on loopback: the message prepared once and its headers made per recipient, sent
// through SmtpSession, against bare libcurl sending the same finished bytes, built before the clock
// starts, over one handle. Resident memory is read around our run: the shared body must not be copied
// per recipient.
void benchSmtp(bool quick, const QString &folder)
{
    const int recipients = quick ? 200 : 2000;
    const QString name = QStringLiteral("smtp_send_%1").arg(recipients);
    if (!SmtpSink::available()) {
        std::printf("# %s skipped: %s\n", qPrintable(name), qPrintable(SmtpSink::unavailableReason()));
        return;
    }
    SmtpSink::Options options;
    options.discard = true;
    SmtpSink sink(options);
    if (!sink.isRunning()) {
        std::printf("# %s skipped: %s\n", qPrintable(name), qPrintable(sink.error()));
        return;
    }
    const QString attachment = folder + QStringLiteral("/Hinnakiri 2026.pdf");
    {
        QFile file(attachment);
        if (!file.open(QIODevice::WriteOnly))
            return;
        QByteArray bytes(1024 * 1024, Qt::Uninitialized);
        quint32 x = 2463534242u;
        for (char &c : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = static_cast<char>(x);
        }
        file.write(bytes);
    }
    auto recipient = [](int i) { return QStringLiteral("klient%1@example.ee").arg(i); };
    auto recipientName = [](int i) { return QStringLiteral("Klient %1 OÜ").arg(i); };

    offers::MailMessage message;
    message.fromName = QStringLiteral("Velkora müük");
    message.fromAddress = QStringLiteral("myyk@velkora.ee");
    message.subject = QStringLiteral("Hinnapakkumine õäöü");
    message.mainText = QStringLiteral("Lugupeetud klient,\n\nlisatud on meie hinnakiri.\n");
    message.attachments << attachment;

    int accepted = 0;
    double rssBefore = 0, rssPrepared = 0, rssAfter = 0;
    auto ours = [&] {
        rssBefore = residentMb();
        message.prepare();
        rssPrepared = residentMb();
        offers::SmtpSession session(sink.hostAndPort(), 30);
        session.open();
        accepted = 0;
        for (int i = 0; i < recipients; ++i) {
            if (session.send(message, recipientName(i), recipient(i)).outcome == offers::SendResult::Outcome::Accepted)
                ++accepted;
        }
        session.close();
        rssAfter = residentMb();
    };

    // The same options that matter for speed as the session's, none of its checks, no progress or
    // trace callbacks.
    message.prepare();
    const QByteArray finished = message.headersFor(recipientName(0), recipient(0)) + message.body();
    const QByteArray url = "smtp://" + sink.hostAndPort().toLatin1() + "/localhost";
    int rawAccepted = 0;
    auto raw = [&] {
        CURL *curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, "<myyk@velkora.ee>");
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readRawUpload);
        rawAccepted = 0;
        for (int i = 0; i < recipients; ++i) {
            const QByteArray to = '<' + recipient(i).toLatin1() + '>';
            curl_slist *rcpt = curl_slist_append(nullptr, to.constData());
            RawUpload upload{&finished};
            curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
            curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
            if (curl_easy_perform(curl) == CURLE_OK)
                ++rawAccepted;
            curl_slist_free_all(rcpt);
        }
        curl_easy_cleanup(curl);
    };

    const auto [oursMs, rawMs] = bestOfInTurns(2, ours, raw);
    BenchReport::line(name, oursMs, rawMs,
                      QStringLiteral("attachment=1MB accepted=%1 raw_accepted=%2").arg(accepted).arg(rawAccepted));
    std::printf("# %s resident memory: %.1f MB before, +%.1f MB prepared, +%.1f MB over %d sends\n", qPrintable(name),
                rssBefore, rssPrepared - rssBefore, rssAfter - rssPrepared, recipients);
    std::fflush(stdout);
}

} // namespace

// The rights the server holds, as a level-2 agent feels them: a thousand changes of the agent's own
// clients posted through the client list, and a client card's save, with the rights triggers and
// (on the same register, in the same run) with them switched off.
void benchRights(const QString &path)
{
    const auto setRights = [&](bool active) {
        fb::Attachment att = fb::Attachment::attach(paramsFor(path));
        fb::Transaction tr(att);
        tr.start();
        QStringList names;
        {
            fb::Statement st(
                tr, "select trim(RDB$TRIGGER_NAME) from RDB$TRIGGERS where trim(RDB$TRIGGER_NAME) like '%\\_RIGHTS' "
                    "escape '\\'");
            st.execute();
            while (st.fetch())
                names << st.getString(0);
        }
        for (const QString &name : names)
            att.executeImmediate(tr, QStringLiteral("ALTER TRIGGER %1 %2").arg(name, active ? "ACTIVE" : "INACTIVE"));
        tr.commit();
        return names.size();
    };
    const auto measure = [&](double &posts, double &cardSave) {
        fb::ConnectParams p = paramsFor(path);
        p.user = QStringLiteral("JAAN");
        p.role = QStringLiteral("VELKORA1USERS");
        data::Session session;
        session.Level = 2;
        data::TData1 module(nullptr, nullptr, &session);
        module.Database1Params() = p;
        module.Connect();
        data::SqlStatement agent(module.IBTransaction1());
        agent.setSql(QStringLiteral("select AGENTKOOD from USERSK where KASKOOD = 'JAAN'"));
        session.AgentCode = agent.scalar().toInt();
        data::DataSet &clients = *module.taKliendid();
        clients.open();
        data::ApplyWhere(clients,
                         QStringLiteral("KLIENTK.KLIKOOD in (select KLIKOOD from KLIAGENT where AGENTKOOD = %1)")
                             .arg(session.AgentCode));
        clients.fetchMore(1000);
        const int n = std::min(1000, clients.fetchedCount());
        static int round = 0;
        posts = bestOf(3, [&] {
            ++round;
            for (int r = 0; r < n; ++r) {
                clients.moveTo(r);
                clients.edit();
                clients.field(QStringLiteral("KLIFAX")).setText(QStringLiteral("700 %1 %2").arg(round).arg(r));
                clients.post();
            }
        });
        const int code =
            static_cast<int>(clients.valueAt(0, clients.field(QStringLiteral("KLIKOOD")).index()).toLongLong());
        clients.close();
        QObject card;
        TdmKlientEdit1 *m = TdmKlientEdit1::Acquire(module, &card);
        m->OpenClient(code);
        cardSave = 1e300;
        for (int i = 0; i < 20; ++i)
            cardSave = std::min(
                cardSave, bestOf(1, [&] {
                    m->taKlient()->edit();
                    m->taKlient()->field(QStringLiteral("KLIFAX")).setValue(QStringLiteral("7%1").arg(++round));
                    m->taKlient()->post();
                }));
        m->Release();
        module.Disconnect();
        return n;
    };
    double postsWith = 0, saveWith = 0, postsWithout = 0, saveWithout = 0;
    measure(postsWith, saveWith);
    const int triggers = setRights(false);
    measure(postsWithout, saveWithout);
    setRights(true);
    BenchReport::line(
        QStringLiteral("rights_post_changed_columns"), postsWith, postsWithout,
        QStringLiteral("level=2 triggers=%1 (raw: the same posts with the rights switched off)").arg(triggers));
    BenchReport::line(QStringLiteral("rights_client_save_card"), saveWith, saveWithout,
                      QStringLiteral("level=2 (raw: the same save with the rights switched off)"));
}

// Mass offers on the register: adding 20,000 clients to an offer against the same INSERT ... SELECT,
// adding them again (nothing added) against counting them, saving an offer of 10,000 lines against
// the update of its lines, and confirming the lines sent to against one update of those keys.
void benchOffers(const QString &path)
{
    data::Session session;
    session.Level = 5;
    data::TData1 module(nullptr, nullptr, &session);
    module.Database1Params() = paramsFor(path);
    module.Connect();
    fb::Transaction &tr = module.IBTransaction1();
    auto scalar = [&](const QString &sql) {
        data::SqlStatement q(tr);
        q.setSql(sql);
        return q.scalar().toLongLong();
    };
    auto exec = [&](const QString &sql) {
        data::SqlStatement q(tr);
        q.setSql(sql);
        q.exec();
        tr.commitRetaining();
    };
    const qint64 agent = scalar(QStringLiteral("select min(AGENTKOOD) from AGENTK"));
    const qint64 type = scalar(QStringLiteral("select min(KONTAKTLIIKKOOD) from KONTLIIK"));
    const qint64 last20000 = scalar(QStringLiteral("select KLIKOOD from KLIENTK order by KLIKOOD rows 20000 to 20000"));
    const qint64 last10000 = scalar(QStringLiteral("select KLIKOOD from KLIENTK order by KLIKOOD rows 10000 to 10000"));
    if (last20000 <= 0 || last10000 <= 0) {
        std::printf("# offers: fewer than 20,000 clients, not measured\n");
        return;
    }
    const qint64 ours = scalar(QStringLiteral("select gen_id(KONTAKT_KONTAKTID_GEN, 1) from rdb$database"));
    const qint64 raw = scalar(QStringLiteral("select gen_id(KONTAKT_KONTAKTID_GEN, 1) from rdb$database"));
    for (qint64 id : {ours, raw})
        exec(QStringLiteral(
                 "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTKELL, KONTAKTLIIK, "
                 "KONTAKTTOIMUS, KONTAKTTEEMA, KONTAKTKOMMENT, KONTAKTIDGRUPP) values (%1, %2, null, current_date, "
                 "'10:00', %3, 'N', 'Pakkumine', 'Kevadpakkumine kõigile klientidele', 0)")
                 .arg(id)
                 .arg(agent)
                 .arg(type));
    offers::TdmPakkumised offer(module);
    offer.LocateOffer(static_cast<int>(ours));
    data::ClientListState list;
    list.open = true;
    list.where = QStringLiteral("KLIENTK.KLIKOOD <= %1").arg(last20000);
    offers::AddClientsRequest request;
    request.choice = offers::AddChoice::Visible;
    // One add beforehand, thrown away, so that neither side pays for the first reading of the pages.
    {
        const qint64 warm = scalar(QStringLiteral("select gen_id(KONTAKT_KONTAKTID_GEN, 1) from rdb$database"));
        exec(QStringLiteral(
                 "insert into KONTAKT (KONTAKTID, AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTTOIMUS, "
                 "KONTAKTIDGRUPP) values (%1, %2, null, current_date, %3, 'N', 0)")
                 .arg(warm)
                 .arg(agent)
                 .arg(type));
        exec(QStringLiteral("insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTLIIK, KONTAKTTOIMUS, "
                            "KONTAKTIDGRUPP) select %1, k.KLIKOOD, current_date, %2, 'N', %3 from KLIENTK k "
                            "where k.KLIKOOD <= %4")
                 .arg(agent)
                 .arg(type)
                 .arg(warm)
                 .arg(last20000));
        exec(QStringLiteral("delete from KONTAKT where KONTAKTID = %1 or KONTAKTIDGRUPP = %1").arg(warm));
    }
    const double addOurs = bestOf(1, [&] { offer.AddClientsToOffer(request, list); });
    const double addRaw = bestOf(1, [&] {
        exec(QStringLiteral(
                 "insert into KONTAKT (AGENTKOOD, KLIKOOD, KONTAKTKUUP, KONTAKTKELL, KONTAKTLIIK, KONTAKTYHIKUID, "
                 "KONTAKTTOIMUS, KONTAKTKOMMENT, KONTAKTIDGRUPP, KONTAKTTEEMA) select o.AGENTKOOD, k.KLIKOOD, "
                 "o.KONTAKTKUUP, o.KONTAKTKELL, o.KONTAKTLIIK, 0, 'N', 'Kevadpakkumine kõigile klientidele...', "
                 "o.KONTAKTID, o.KONTAKTTEEMA from KONTAKT o, KLIENTK k where o.KONTAKTID = %1 and k.KLIKOOD <= %2")
                 .arg(raw)
                 .arg(last20000));
    });
    BenchReport::line(QStringLiteral("offer_add_20000_clients"), addOurs, addRaw);
    const auto [readdOurs, readdRaw] = bestOfInTurns(
        3, [&] { offer.AddClientsToOffer(request, list); },
        [&] {
            scalar(
                QStringLiteral("select count(*) from KLIENTK where KLIENTK.KLIKOOD <= %1 and not exists (select 1 "
                               "from KONTAKT LINE where LINE.KONTAKTIDGRUPP = %2 and LINE.KLIKOOD = KLIENTK.KLIKOOD)")
                    .arg(last20000)
                    .arg(ours));
        });
    BenchReport::line(QStringLiteral("offer_readd_20000"), readdOurs, readdRaw);

    exec(QStringLiteral("delete from KONTAKT where KONTAKTIDGRUPP in (%1, %2) and KLIKOOD > %3")
             .arg(ours)
             .arg(raw)
             .arg(last10000));
    data::DataSet &o = *offer.taPakkumised();
    int round = 0;
    const auto [saveOurs, saveRaw] = bestOfInTurns(
        3,
        [&] {
            o.edit();
            o.field(QStringLiteral("KONTAKTTEEMA")).setValue(QStringLiteral("Pakkumine %1").arg(++round));
            o.post();
        },
        [&] {
            exec(QStringLiteral(
                     "update KONTAKT set AGENTKOOD = %1, KONTAKTKUUP = current_date, KONTAKTKELL = '10:00', "
                     "KONTAKTLIIK = %2, KONTAKTKOMMENT = 'Kevadpakkumine...', PROJID = null, REGAGENTKOOD = null, "
                     "TOOTEGRID = null, TOOTEID = null, KONTAKTTEEMA = 'Pakkumine %3' where KONTAKTIDGRUPP = %4")
                     .arg(agent)
                     .arg(type)
                     .arg(++round)
                     .arg(raw));
        });
    BenchReport::line(QStringLiteral("offer_save_10000_lines"), saveOurs, saveRaw);

    QList<int> ids;
    {
        data::SqlStatement q(tr);
        q.setSql(QStringLiteral("select KONTAKTID from KONTAKT where KONTAKTIDGRUPP = %1").arg(ours));
        q.exec();
        while (q.next())
            ids << q.value(0).toInt();
    }
    const double confirmOurs = bestOf(1, [&] { offer.ConfirmSentLines(ids); });
    const double confirmRaw = bestOf(1, [&] {
        exec(QStringLiteral("update KONTAKT set KONTAKTTOIMUS = 'Y' where KONTAKTID in (select KONTAKTID from KONTAKT "
                            "where KONTAKTIDGRUPP = %1)")
                 .arg(raw));
    });
    BenchReport::line(QStringLiteral("offer_confirm_10000"), confirmOurs, confirmRaw);
    offer.Close();
    exec(QStringLiteral("delete from KONTAKT where KONTAKTID in (%1, %2) or KONTAKTIDGRUPP in (%1, %2)")
             .arg(ours)
             .arg(raw));
    module.Disconnect();
}

// The summaries on the register: the contact summary's statements opened and read through a dataset
// against the engine's own fetch of the same statement; the pay coefficients with their exact figures
// against the fetch of their statement; the print of 10,000 summary rows into a PDF against the fetch
// and the same cells painted with a bare QPainter.
void benchReports(const QString &path, const QString &folder)
{
    data::Session session;
    session.Level = 5;
    data::TData1 module(nullptr, nullptr, &session);
    module.Database1Params() = paramsFor(path);
    module.Connect();
    fb::Transaction &tr = module.IBTransaction1();
    data::SqlStatement q(tr);
    q.setSql(QStringLiteral("select max(KONTAKTKUUP) from KONTAKT"));
    const QDate last = q.scalar().toDate();
    if (!last.isValid()) {
        std::printf("# reports: no contacts, not measured\n");
        return;
    }
    const auto [from, to] = reports::ContactSummary::PreviousMonth(last);
    auto ourOpen = [&](const QString &sql, qint64 limit) {
        data::DataSet ds(tr, QStringLiteral("qKoondAru"));
        ds.setSelectSql(sql);
        ds.open();
        if (limit < 0)
            ds.fetchAll();
        else
            ds.fetchMore(static_cast<int>(limit));
    };
    auto measure = [&](const char *name, const reports::ContactSummary::Parameters &p, qint64 limit) {
        const QString sql = reports::ContactSummary::Build(p).sql;
        engineFetch(tr, sql, limit); // the pages read once for both
        const auto [ours, raw] = bestOfInTurns(
            3, [&] { ourOpen(sql, limit); }, [&] { engineFetch(tr, sql, limit); });
        BenchReport::line(QString::fromLatin1(name), ours, raw);
    };
    reports::ContactSummary::Parameters month;
    month.from = from;
    month.to = to;
    measure("contact_summary_default_month", month, -1);
    reports::ContactSummary::Parameters all;
    all.levels[0] = reports::ContactSummary::Column::Agent;
    all.levels[1] = reports::ContactSummary::Column::ContactType;
    all.levels[2] = reports::ContactSummary::Column::Date;
    all.levels[3] = reports::ContactSummary::Column::Product;
    measure("contact_summary_4levels_all", all, -1);
    {
        // The names as the database computes them for each contact (a query per contact and name),
        // against the same names by joins, which the summary uses.
        const QString computed = reports::ContactSummary::Build(all, reports::ContactSummary::Names::Computed).sql;
        const QString joined = reports::ContactSummary::Build(all).sql;
        const auto [sub, join] = bestOfInTurns(
            1, [&] { engineFetch(tr, computed); }, [&] { engineFetch(tr, joined); });
        BenchReport::line(QStringLiteral("contact_summary_4levels_all_computed_names_vs_joins"), sub, join);
    }
    reports::ContactSummary::Parameters details = month;
    details.details = true;
    measure("contact_summary_details_month_first_100", details, 100);
    measure("contact_summary_details_month_all", details, -1);

    // The pay coefficients of the month: the statement with its dates written in, fetched raw.
    const QString paySql = reports::PayCoefficients::Sql();
    QString payRaw = paySql;
    payRaw.replace(QStringLiteral(":PERALGUS"), data::SqlDateLiteral(from))
        .replace(QStringLiteral(":PERLOPP"), data::SqlDateLiteral(to))
        .replace(QStringLiteral(":AINULTTOIMUNUD"), QStringLiteral("0"))
        .replace(QStringLiteral(":P_AGENTKOOD"), QStringLiteral("0"))
        .replace(QStringLiteral(":ARVESTAAGENTI"), QStringLiteral("0"));
    engineFetch(tr, payRaw);
    const auto [payOurs, payRawMs] = bestOfInTurns(
        3,
        [&] {
            data::DataSet ds(tr, QStringLiteral("qKoondAru"));
            ds.setSelectSql(paySql);
            reports::PayCoefficients::DefineFields(ds);
            reports::PayCoefficients::SetParameters(ds, from, to, 0, false);
            ds.open();
            ds.fetchAll();
            for (int r = 0; r < ds.fetchedCount(); ++r)
                ds.valueAt(r, ds.field(QStringLiteral("KORRIGPALK")).index());
        },
        [&] { engineFetch(tr, payRaw); });
    BenchReport::line(QStringLiteral("pay_coefficients_month"), payOurs, payRawMs);

    // 10,000 contacts listed one by one: the latest days that hold them.
    q.setSql(QStringLiteral("select KONTAKTKUUP from KONTAKT order by KONTAKTKUUP desc rows 10000 to 10000"));
    reports::ContactSummary::Parameters tenK;
    tenK.from = q.scalar().toDate();
    tenK.to = last;
    tenK.details = true;
    tenK.subtotals[0] = true;
    const reports::ContactSummary::Statement st = reports::ContactSummary::Build(tenK);
    const QString pdf = folder + QStringLiteral("/summary.pdf");
    const QString rawPdf = folder + QStringLiteral("/summary-raw.pdf");
    int pages = 0;
    qint64 rows = 0;
    const auto [printOurs, printRaw] = bestOfInTurns(
        1,
        [&] {
            data::DataSet ds(tr, QStringLiteral("qKoondAru"));
            ds.setSelectSql(st.sql);
            TableReport::Options o;
            o.title = QStringLiteral("Kontaktide koond");
            o.subtitle = st.subtitle;
            o.groups = st.groups;
            o.sums = st.sums;
            o.grandTotal = st.grandTotal;
            TableReport report(ds, o);
            report.build();
            report.writePdf(pdf);
            pages = report.pageCount();
        },
        [&] {
            fb::Statement s(tr, st.sql);
            s.execute();
            QPdfWriter writer(rawPdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setResolution(96);
            QPainter painter(&writer);
            const int columns = s.columnCount();
            const int width = 720 / std::max(1, columns);
            int y = 40;
            rows = 0;
            while (s.fetch()) {
                for (int c = 0; c < columns; ++c)
                    painter.drawText(QRect(20 + c * width, y, width - 4, 16), Qt::AlignLeft | Qt::AlignVCenter,
                                     s.getString(c));
                y += 17;
                if (y > 1060) {
                    writer.newPage();
                    y = 40;
                }
                ++rows;
            }
        });
    BenchReport::line(QStringLiteral("print_contact_summary_pdf_10k"), printOurs, printRaw,
                      QStringLiteral("rows=%1 pages=%2").arg(rows).arg(pages));
    module.Disconnect();
}

// Interviewing on a register of 20,000 assignments of a survey of ten questions (made here once): the
// first 100 open interviews through the module against the engine's fetch of the same statement, and
// saving an answer (the procedure, the commit, the question list read again) against the same three
// steps run raw.
void benchInterviews(const QString &path)
{
    data::Session session;
    session.Level = 5;
    data::TData1 module(nullptr, nullptr, &session);
    module.Database1Params() = paramsFor(path);
    module.Connect();
    fb::Transaction &tr = module.IBTransaction1();
    data::SqlStatement q(tr);
    q.setSql(QStringLiteral("select first 1 KYSITLUSID from KYSITLUS where KYSITLUSNIMI = 'Mõõtmise küsitlus'"));
    int survey = q.scalar().toInt();
    if (survey <= 0) {
        // Run as it stands: the block's own variables are no parameters of ours.
        module.Database1().executeImmediate(
            tr,
            QStringLiteral("execute block as declare s integer; declare q integer; declare i integer = 0; begin "
                           "s = gen_id(KYSITLUS_KYSITLUSID_GEN, 1); "
                           "insert into KYSITLUS (KYSITLUSID, KYSITLUSNIMI) values (:s, 'Mõõtmise küsitlus'); "
                           "while (i < 10) do begin q = gen_id(KYSIMUS_KYSIMUSID_GEN, 1); "
                           "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (:q, 'Küsimus ' || :i, "
                           "mod(:i, 5)); insert into KYSIKYSI (KYSITLUSID, KYSIMUSID) values (:s, :q); i = i + 1; end "
                           "insert into KYSITLKL (KYSITLUSID, KLIKOOD, KYSITLUSTEHTUD) select first 20000 :s, KLIKOOD, "
                           "'N' from KLIENTK order by KLIKOOD; end"));
        tr.commitRetaining();
        q.setSql(QStringLiteral("select first 1 KYSITLUSID from KYSITLUS where KYSITLUSNIMI = 'Mõõtmise küsitlus'"));
        survey = q.scalar().toInt();
    }
    surveys::TdmKysitlemine interview(module);
    const QString listSql = interview.taKlientKysimine()->selectSql();
    engineFetch(tr, listSql, 100);
    const auto [listOurs, listRaw] = bestOfInTurns(
        3,
        [&] {
            interview.Close();
            interview.Open();
            interview.taKlientKysimine()->fetchMore(100);
        },
        [&] { engineFetch(tr, listSql, 100); });
    BenchReport::line(QStringLiteral("interview_list_first_100"), listOurs, listRaw);

    interview.Open();
    interview.taKlientKysimine()->first();
    data::DataSet &questions = *interview.taKysKlientKysimus();
    questions.locate(QStringLiteral("KVASTUSTYYP"), 0); // a question answered in words
    const int client = static_cast<int>(interview.taKlientKysimine()->field(QStringLiteral("KLIKOOD")).asInt());
    const int question = static_cast<int>(questions.field(QStringLiteral("KYSIMUSID")).asInt());
    QString questionsRaw = questions.selectSql();
    questionsRaw.replace(QStringLiteral(":KliKood"), QString::number(client))
        .replace(QStringLiteral(":KysitlusID"), QString::number(survey));
    int round = 0;
    const auto [saveOurs, saveRaw] = bestOfInTurns(
        5, [&] { interview.SaveAnswer(QStringLiteral("vastus %1").arg(++round), QString()); },
        [&] {
            data::SqlStatement p(tr);
            p.setSql(
                QStringLiteral("EXECUTE PROCEDURE KVASTUS_APPENDUPDATE (%1, %2, %3, 0, current_date, 0, 'toores %4', "
                               "null, null, null, null, null, 0)")
                    .arg(survey)
                    .arg(question)
                    .arg(client)
                    .arg(++round));
            p.exec();
            tr.commitRetaining();
            engineFetch(tr, questionsRaw);
        });
    BenchReport::line(QStringLiteral("interview_save_answer"), saveOurs, saveRaw);
    interview.Close();
    module.Disconnect();
}

// Answers of 20,000 clients to ten questions of every type, each client in one of two surveys:
// about 200,000 answers, written once into the bench database (a run after that finds them).
void fillAnswers(fb::Transaction &tr)
{
    data::SqlStatement q(tr);
    // The index the summary over all surveys probes by; the same as the upgrade script makes.
    q.setSql(QStringLiteral(
        "EXECUTE BLOCK AS BEGIN IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES i WHERE i.RDB$INDEX_NAME = "
        "'IX_KVASTUS_KYSIMUS_KLIENT')) THEN EXECUTE STATEMENT 'CREATE INDEX IX_KVASTUS_KYSIMUS_KLIENT ON KVASTUS "
        "(KYSIMUSID, KLIKOOD)'; END"));
    fb::Statement index(tr, q.sql());
    index.execute();
    tr.commitRetaining();
    q.setSql(QStringLiteral("select count(*) from KYSITLUS where KYSITLUSID = 901"));
    if (q.scalar().toInt() > 0)
        return;
    QElapsedTimer t;
    t.start();
    const char *const setUp[] = {
        "insert into KYSITLUS (KYSITLUSID, KYSITLUSNIMI) values (901, 'Pingi kevad')",
        "insert into KYSITLUS (KYSITLUSID, KYSITLUSNIMI) values (902, 'Pingi sügis')",
        "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (9001, 'Pink: rahul?', 1)",
        "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (9002, 'Pink: töötajaid', 2)",
        "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (9003, 'Pink: käive', 3)",
        "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (9004, 'Pink: asutatud', 4)",
        "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (9005, 'Pink: tarnija', 5)",
        "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (9006, 'Pink: tooted', 6)",
        "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (9007, 'Pink: märkused', 0)",
        "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (9008, 'Pink: soovitaks?', 1)",
        "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (9009, 'Pink: kanal', 5)",
        "insert into KYSIMUS (KYSIMUSID, KYSIMUS, KVASTUSTYYP) values (9010, 'Pink: autosid', 2)",
        "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (9005, 90050, 'Alfa')",
        "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (9005, 90051, 'Beeta')",
        "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (9005, 90052, 'Gamma')",
        "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (9005, 90053, 'Delta')",
        "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (9006, 90060, 'Aknad')",
        "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (9006, 90061, 'Uksed')",
        "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (9006, 90062, 'Katused')",
        "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (9009, 90090, 'Telefon')",
        "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (9009, 90091, 'Veeb')",
        "insert into KYSVVAR (KYSIMUSID, KVASTUSVARID, KVASTUSVARIANT) values (9009, 90092, 'Messid')",
        "insert into KYSIKYSI (KYSITLUSID, KYSIMUSID) select 901, KYSIMUSID from KYSIMUS where KYSIMUSID between 9001 "
        "and 9010",
        "insert into KYSIKYSI (KYSITLUSID, KYSIMUSID) select 902, KYSIMUSID from KYSIMUS where KYSIMUSID between 9001 "
        "and 9010",
    };
    for (const char *sql : setUp) {
        q.setSql(QString::fromUtf8(sql));
        q.exec();
    }
    q.setSql(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE k INTEGER; DECLARE s INTEGER; DECLARE n INTEGER = 0; DECLARE d DATE; BEGIN "
        "FOR SELECT FIRST 20000 KLIKOOD FROM KLIENTK ORDER BY KLIKOOD INTO :k DO BEGIN "
        "n = n + 1; s = 901 + MOD(n, 2); d = DATEADD(MOD(n, 365) DAY TO DATE '2026-01-01'); "
        "INSERT INTO KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, JAHEIVASTUS) "
        "VALUES (:s, 9001, :k, 0, 1, :d, IIF(MOD(:n, 3) = 0, 0, 1)); "
        "INSERT INTO KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, INTEGERVASTUS) "
        "VALUES (:s, 9002, :k, 0, 2, :d, MOD(:n * 7, 100)); "
        "INSERT INTO KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, FLOATVASTUS) "
        "VALUES (:s, 9003, :k, 0, 3, :d, MOD(:n, 1000) / 4.0); "
        "INSERT INTO KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, KUUPVASTUS) "
        "VALUES (:s, 9004, :k, 0, 4, :d, DATEADD(-MOD(:n, 9000) DAY TO DATE '2020-01-01')); "
        "INSERT INTO KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP) "
        "VALUES (:s, 9005, :k, 90050 + MOD(:n, 4), 5, :d); "
        "INSERT INTO KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP) "
        "VALUES (:s, 9006, :k, 90060 + MOD(:n, 3), 6, :d); "
        "INSERT INTO KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, TEXTVASTUS) "
        "VALUES (:s, 9007, :k, 0, 0, :d, 'Märkus ' || :n); "
        "INSERT INTO KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, JAHEIVASTUS) "
        "VALUES (:s, 9008, :k, 0, 1, :d, MOD(:n, 2)); "
        "INSERT INTO KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP) "
        "VALUES (:s, 9009, :k, 90090 + MOD(:n, 3), 5, :d); "
        "INSERT INTO KVASTUS (KYSITLUSID, KYSIMUSID, KLIKOOD, KVASTUSVARID, KVASTUSTYYP, VASTUSKUUP, INTEGERVASTUS) "
        "VALUES (:s, 9010, :k, 0, 2, :d, MOD(:n, 5)); "
        "END END"));
    // Straight to the engine: the block's own variables are not parameters of the statement.
    fb::Statement block(tr, q.sql());
    block.execute();
    tr.commitRetaining();
    q.setSql(QStringLiteral("select count(*) from KVASTUS where KYSIMUSID between 9001 and 9010"));
    std::printf("# answers: %d written in %.0f ms\n", q.scalar().toInt(), elapsedMs(t));
}

// The answer summary and the answers list through their data module, against the engine's own
// fetch of the same statements (the values the module binds written in).
void benchAnswers(const QString &path)
{
    data::Session session;
    session.Level = 5;
    data::TData1 module(nullptr, nullptr, &session);
    module.Database1Params() = paramsFor(path);
    module.Connect();
    fb::Transaction &tr = module.IBTransaction1();
    fillAnswers(tr);
    surveys::TdmVastused answers(module);
    const int runs = 5;
    auto measure = [&](const char *name, const surveys::TdmVastused::SummaryRequest &r) {
        const surveys::TdmVastused::SummaryStatement st = answers.BuildSummary(r);
        const QString raw = surveys::TdmVastused::WithValues(st);
        engineFetch(tr, raw); // the pages read once for both
        qint64 total = 0;
        const auto [ours, engine] = bestOfInTurns(
            runs,
            [&] {
                data::DataSet result(tr, QStringLiteral("qKoondAru"));
                total = surveys::TdmVastused::OpenSummary(result, st);
            },
            [&] { engineFetch(tr, raw); });
        BenchReport::line(
            QString::fromLatin1(name), ours, engine,
            QStringLiteral("%1=%2").arg(st.clients ? QStringLiteral("clients") : QStringLiteral("answers")).arg(total));
    };
    auto cond = [](int question, const char *op = "=", const char *value = "") {
        surveys::TdmVastused::Condition c;
        c.questionId = question;
        c.op = QString::fromLatin1(op);
        c.value = QString::fromUtf8(value);
        return c;
    };
    surveys::TdmVastused::SummaryRequest count;
    count.rows[0] = cond(9005);
    measure("answer_summary_count", count);
    surveys::TdmVastused::SummaryRequest three;
    three.clients = true;
    three.rows[0] = cond(9001, "=", "1");
    three.rows[1] = cond(9005, "=", "90051");
    three.rows[2] = cond(9002, ">=", "50");
    measure("answer_summary_clients_3cond", three);
    three.surveyId = 902;
    measure("answer_summary_clients_3cond_survey", three);

    // The first hundred answers of one question whose value is at least 50, in one survey.
    surveys::TdmVastused::ListFilter f;
    f.surveyId = QStringLiteral("901");
    f.questionId = QStringLiteral("9002");
    f.answerOperator = QStringLiteral(">=");
    f.answer = QStringLiteral("50");
    answers.ApplyListFilter(f);
    data::DataSet &list = *answers.taKysKliVastus();
    const QString listSql = QString(list.selectSql()).replace(QStringLiteral(":KYSVASTUS1"), QStringLiteral("50"));
    engineFetch(tr, listSql, 100);
    const auto [ours, engine] = bestOfInTurns(
        runs,
        [&] {
            list.close();
            list.open();
            list.fetchMore(100 - list.fetchedCount());
        },
        [&] { engineFetch(tr, listSql, 100); });
    BenchReport::line(QStringLiteral("answers_list_first_100"), ours, engine,
                      QStringLiteral("fetched=%1").arg(list.fetchedCount()));
}

// The products-on-clients summary as its window opens it: the main data module's dataset with the
// client's name and form computed for each row, its first 100 rows, against the bare client layer
// and the engine's own fetch of the same statement, run in turn. Then one agent's products in use
// from a date on, every row.
void benchProducts(const QString &path)
{
    data::Session session;
    session.Level = 5;
    data::TData1 module(nullptr, nullptr, &session);
    module.Database1Params() = paramsFor(path);
    module.Connect();
    fb::Transaction &tr = module.IBTransaction1();
    data::DataSet &products = *module.dataSet(QStringLiteral("taKliToodeKoond"));
    reports::ClientProductFilter::Apply(products, {});
    const QString all = products.selectSql();
    products.open(); // the look-up lists it opens are open from then on, as in the program
    const int runs = 7;
    const Three first = bestOfEach(
        runs,
        [&] {
            products.close();
            products.open();
            products.fetchMore(100 - products.fetchedCount());
        },
        [&] { layerFetch(tr, all, 100); }, [&] { engineFetch(tr, all, 100); });
    BenchReport::layered(QStringLiteral("products_on_clients_first_100"), first.ours, first.layer, first.raw,
                         QStringLiteral("fetched=%1").arg(products.fetchedCount()));
    std::printf("# products_on_clients plan: %s\n", qPrintable(planOf(tr, all)));

    data::SqlStatement busiest(tr);
    busiest.setSql(QStringLiteral("select first 1 AGENTKOOD from KLIAGENT group by AGENTKOOD order by count(*) desc"));
    reports::ClientProductFilterValues own;
    own.agentCode = busiest.scalar().toString();
    own.dateFrom = QStringLiteral("01.01.2025");
    reports::ClientProductFilter::Apply(products, own);
    const QString agentSql = products.selectSql();
    const Three agent = bestOfEach(
        runs,
        [&] {
            products.close();
            products.open();
            products.fetchAll();
        },
        [&] { layerFetch(tr, agentSql); }, [&] { engineFetch(tr, agentSql); });
    BenchReport::layered(QStringLiteral("products_on_clients_agent_from_date"), agent.ours, agent.layer, agent.raw,
                         QStringLiteral("rows=%1").arg(products.fetchedCount()));
    products.close();
    module.Disconnect();
}

int main(int argc, char *argv[])
{
    // The table print measures its texts with fonts, without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own application object: the slow-link group starts the program as a person does.
    VelkoraApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool quick = args.contains(QStringLiteral("--quick"));
    const int scale = quick ? 4 : 200;
    // "--database PATH": a demo database made before (velkora1db create PATH --demo --scale 200) is
    // measured instead of a new one, which takes minutes at full size; it is not created or measured.
    const qsizetype given = args.indexOf(QStringLiteral("--database"));
    const QString existing = given > 0 ? args.value(given + 1) : QString();

    QTemporaryDir dir;
    const QString path = existing.isEmpty() ? dir.filePath(QStringLiteral("bench.fdb")) : existing;
    // "--rtt MS": the program over a slow link (a private server behind a delay proxy), alone.
    if (const qsizetype rtt = args.indexOf(QStringLiteral("--rtt")); rtt > 0) {
        QTemporaryDir slowDir;
        SlowLinkOptions o;
        o.rttMs = args.value(rtt + 1).toInt();
        const qsizetype db = args.indexOf(QStringLiteral("--database"));
        o.database = db > 0 ? QFileInfo(args.value(db + 1)).absoluteFilePath() : QString();
        const qsizetype proxy = args.indexOf(QStringLiteral("--proxy"));
        o.proxyScript = proxy > 0 ? args.value(proxy + 1) : QStringLiteral(VELKORA1_DELAYPROXY_SCRIPT);
        o.serverScript = QStringLiteral(VELKORA1_FBSERVER_SCRIPT);
        o.folder = slowDir.path();
        o.compressionOnly = args.contains(QStringLiteral("--compression"));
        const qsizetype trace = args.indexOf(QStringLiteral("--trace"));
        o.traceFile = trace > 0 ? QFileInfo(args.value(trace + 1)).absoluteFilePath() : QString();
        benchSlowLink(o);
        return 0;
    }
    // "--only WORD": only the groups whose name holds the word (quicker when one figure is worked on).
    const qsizetype only = args.indexOf(QStringLiteral("--only"));
    const QString wanted = only > 0 ? args.value(only + 1) : QString();
    auto selected = [&](const char *group) { return wanted.isEmpty() || QLatin1String(group).contains(wanted); };
    // Sending mail needs no database: measured first, and alone when it is all that was asked for.
    if (selected("smtp"))
        benchSmtp(quick, dir.path());
    if (!wanted.isEmpty() && QStringLiteral("smtp").contains(wanted))
        return 0;
    try {
        // "--clients-only": the client list and the summary alone, for a register of a million
        // clients (velkora1db create PATH --clients 1000000 --persons 500000) given by --database.
        if (args.contains(QStringLiteral("--clients-only"))) {
            benchClientRegister(path);
            benchClientCard(path);
            return 0;
        }
        if (existing.isEmpty()) {
            std::printf("# velkora1bench: scale %d (%d clients)\n", scale, scale * data::DemoData::ClientsPerScale);
            QElapsedTimer t;
            t.start();
            data::DemoData::Counts counts;
            {
                fb::Attachment att = data::SchemaScript::createDatabase(paramsFor(path));
                data::DemoData::Options o;
                o.scale = scale;
                o.referenceDate = QDate(2026, 12, 1);
                counts = data::DemoData::fill(att, o);
            }
            const double createMs = elapsedMs(t);
            const double rawMs = rawInsertMs(dir.filePath(QStringLiteral("raw.fdb")), counts.clients,
                                             counts.contactPersons, counts.contacts);
            BenchReport::line(QStringLiteral("create_demo_database"), createMs, rawMs);
        } else {
            std::printf("# velkora1bench: %s\n", qPrintable(existing));
        }

        QElapsedTimer t;
        const QString clientSelect = QStringLiteral("select * from KLIENTK");
        fb::Attachment att = fb::Attachment::attach(paramsFor(path));
        fetchAll(att, clientSelect); // warm the page cache for both sides
        t.start();
        const qint64 rows = fetchAll(att, clientSelect);
        const double oursFetch = elapsedMs(t);
        att.detach(); // the embedded engine lets one process at a time open the file
        const double rawFetch = isqlMs(path, clientSelect);
        BenchReport::line(QStringLiteral("fetch_all_clients_vs_isql"), oursFetch, rawFetch);
        std::printf("# %lld clients fetched\n", static_cast<long long>(rows));
        auto run = [&](const char *group, const std::function<void()> &measure) {
            if (selected(group))
                measure();
        };
        run("client_list", [&] { benchClientList(path); });
        run("quick_search", [&] { benchQuickSearch(path); });
        run("export", [&] { benchExport(path, dir.path()); });
        run("print", [&] { benchPrint(path, dir.path()); });
        run("phone_search", [&] { benchPhoneSearch(path); });
        run("client_card", [&] { benchClientCard(path); });
        run("client_register", [&] { benchClientRegister(path); });
        run("post_changed_columns", [&] { benchPostChangedColumns(path); });
        run("planned_contacts performed_contacts", [&] { benchContactLists(path); });
        run("register_contact", [&] { benchRegisterContact(path); });
        run("rights", [&] { benchRights(path); });
        run("offers", [&] { benchOffers(path); });
        run("reports", [&] { benchReports(path, dir.path()); });
        run("interviews", [&] { benchInterviews(path); });
        run("answers", [&] { benchAnswers(path); });
        run("products", [&] { benchProducts(path); });
        run("export_xlsx", [&] { benchExportSpreadsheet(path, dir.path()); });
        run("import_reader", [&] { benchImportReader(dir.path()); });
        run("import_clients", [&] { benchImportClients(path, dir.path(), quick); });
        run("extdb", [&] { benchExtDb(path, dir.path(), quick); });
        run("language", [&] { benchLanguage(path, dir.path()); });
    } catch (const fb::FbError &e) {
        std::fprintf(stderr, "velkora1bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
