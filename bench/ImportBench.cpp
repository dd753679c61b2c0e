/*
 * Two benchmarks of the text import. benchImportReader writes a 100,000-line Tab-separated file
 * and times the TEHTextFileImp reader against a hand-written readLine/split/decode loop, best of
 * five each. benchImportClients reads reference ids and names from the database and writes
 * Windows-1252 client files from them. It then runs the module's client import, with BenchWizard
 * supplying the file and the column mapping, and compares it with rawInsert, which inserts the
 * same kind of rows through prepared statements. It also reports the per-line time of a large
 * import against a small one, and the growth of resident memory during the large import. All rows
 * carry the name prefix "Impordipink", so removeClients clears them before and after.
 */
#include "ImportBench.h"

#include <cstdio>

#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "BenchReport.h"
#include "BenchSupport.h"
#include "data/DataSet.h"
#include "data/Session.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "exchange/TdmImport1.h"
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/Windows1252.h"

namespace {

// The wizard as a person would fill it for the bench's file: Tab-separated with a header.
class BenchWizard : public ImportWizard
{
public:
    // Set by importFile to the freshly written file before each import runs.
    QString file;
    bool run(TEHTextFileImp &reader, ImportWizardSettings &settings) override
    {
        // The wizard reopens the reader on the bench file, in place of whatever file the import
        // had opened.
        reader.close();
        reader.setFileName(file);
        reader.open();
        // One entry per import target, where -1 means unmapped. Each of the six names gets its
        // position in the list as the source column, which matches the column order of
        // writeClientFile's header: for example "Telefon" gets column 3.
        settings.mapping = QList<int>(settings.targets.size(), -1);
        const QStringList map = {"Nimi", "LinnVald", "OmV", "Telefon", "KontaktIsikNimi", "KontaktIsikAmet"};
        for (int source = 0; source < map.size(); ++source)
            settings.mapping[settings.targets.indexOf(map[source])] = source;
        settings.check = ImportWizardSettings::Check::Name;
        settings.warnIfExists = false;
        // Returning true lets the import go on with these settings.
        return true;
    }
};

// Names and ids are paired by position: places[i] belongs to placeIds[i], and positions[i] to
// positionIds[i]. forms holds only names.
struct Reference
{
    QStringList places;
    QList<int> placeIds;
    QStringList forms;
    QStringList positions;
    QList<int> positionIds;
    int agent = 0;
    int group = 0;
    int classifier = 0;
};

// Places and positions are taken only when their name occurs once, so a name look-up during the
// import matches a single row. The lists hold at most 50 places and 20 positions.
Reference readReference(fb::Transaction &tr)
{
    Reference r;
    data::SqlStatement q(tr);
    // Places whose name is theirs alone, so that a look-up by name finds one.
    q.setSql(QStringLiteral("select first 50 min(LINNVALDKOOD), LINNVALDNIMI from LINNVALD group by LINNVALDNIMI "
                            "having count(*) = 1"));
    q.exec();
    while (q.next()) {
        r.placeIds << q.value(0).toInt();
        r.places << q.value(1).toString();
    }
    q.setSql(QStringLiteral("select OMANDIVORM from OMVORM"));
    q.exec();
    while (q.next())
        r.forms << q.value(0).toString();
    q.setSql(QStringLiteral("select first 20 min(AMETID), AMET from KAMETID group by AMET having count(*) = 1"));
    q.exec();
    while (q.next()) {
        r.positionIds << q.value(0).toInt();
        r.positions << q.value(1).toString();
    }
    data::SqlStatement a(tr);
    a.setSql(QStringLiteral("select first 1 AGENTKOOD from AGENTK order by AGENTKOOD"));
    // The lowest agent code; it becomes the session's agent and the raw side's KLIAGENT value.
    r.agent = a.scalar().toInt();
    data::SqlStatement c(tr);
    c.setSql(QStringLiteral("select first 1 KL1GRID, KL1ID from KLASSIF1 order by KL1ID"));
    c.exec();
    // If KLASSIF1 is empty, group and classifier stay 0.
    if (c.next()) {
        r.group = c.value(0).toInt();
        r.classifier = c.value(1).toInt();
    }
    return r;
}

// A file of `lines` clients, each with a place, a legal form, a telephone and a person with a position.
QString writeClientFile(const QString &path, const QString &tag, int lines, const Reference &r)
{
    // The header is followed by one CRLF-terminated line per client, encoded to Windows-1252
    // before writing.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QStringEncoder enc("windows-1252");
    QByteArray chunk = "Nimi\tLinn\tOmV\tTelefon\tKontakt\tAmet\r\n";
    for (int i = 0; i < lines; ++i) {
        // With tag "Impordipink A" and i = 3, the name is "Impordipink A 3 Äri" and the telephone
        // is "+372 51000003". Places, forms and positions cycle through their lists by i modulo
        // the list size.
        chunk += enc.encode(QStringLiteral("%1 %2 Äri\t%3\t%4\t+372 5%5\tIsik %2 Õunapuu\t%6\r\n")
                                .arg(tag)
                                .arg(i)
                                .arg(r.places[i % r.places.size()], r.forms[i % r.forms.size()])
                                .arg(1000000 + i)
                                .arg(r.positions[i % r.positions.size()]));
        // The buffer is written out whenever it passes 1 MiB, which bounds memory use for the
        // 100,000-line file.
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
    return path;
}

void removeClients(fb::Transaction &tr, const QString &tag)
{
    // Person, agent and classifier rows go before their KLIENTK rows. Matching is by name prefix,
    // so the tag "Impordipink" removes the A, B and C runs together.
    for (
        const QString &sql : {
            QStringLiteral(
                "delete from KLIKISIK where KLIKOOD in (select KLIKOOD from KLIENTK where KLINIMI starting with '%1')"),
            QStringLiteral(
                "delete from KLIAGENT where KLIKOOD in (select KLIKOOD from KLIENTK where KLINIMI starting with '%1')"),
            QStringLiteral(
                "delete from KL1KLI where KLIKOOD in (select KLIKOOD from KLIENTK where KLINIMI starting with '%1')"),
            QStringLiteral("delete from KLIENTK where KLINIMI starting with '%1'"),
        }) {
        data::SqlStatement q(tr);
        q.setSql(sql.arg(tag));
        q.exec();
    }
    tr.commitRetaining();
}

// Reads the second field of /proc/self/statm, the resident page count, and multiplies it by 4,
// which gives KiB when pages are 4 KiB. It returns 0 where the file cannot be opened.
qint64 residentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.value(1).toLongLong() * 4;
}

// The same rows with prepared statements: the ids looked up beforehand, a commit for every line.
double rawInsert(fb::Transaction &tr, const QString &tag, int lines, const Reference &r)
{
    // The six parameters are code, name, legal form, place id, telephone and trimmed telephone;
    // the other columns are fixed literals.
    fb::Statement client(
        tr, QStringLiteral("insert into KLIENTK (KLIKOOD, KLINIMI, KLIOMVORM, LINNVALDKOOD, KLITEL, "
                           "KLITELTRIM, KLILISAMKUUP, KLIENTAKTIIVNE, KLIMPAKKUMOK, KLIBOONUS, KLIPYSI, "
                           "KLISUHTETYYP) values (?, ?, ?, ?, ?, ?, current_date, 'Y', 'Y', 'N', 'N', 1)"));
    fb::Statement agent(tr,
                        QStringLiteral("insert into KLIAGENT (KLIKOOD, AGENTKOOD, AGENTVASTUTAV) values (?, ?, 'Y')"));
    fb::Statement classifier(tr, QStringLiteral("insert into KL1KLI (KL1GRID, KL1ID, KLIKOOD) values (?, ?, ?)"));
    fb::Statement person(tr, QStringLiteral("insert into KLIKISIK (KLIKISIKKOOD, KLIKOOD, KONTAKTISIKNIMI, AMETID, "
                                            "KONTAKTISIKAKTIIVNE, KISIKPAKKUMOK) values (?, ?, ?, ?, 'Y', 'Y')"));
    fb::Statement clientKey(tr, QStringLiteral("select gen_id(KLIENTK_KLIKOOD_GEN, 1) from RDB$DATABASE"));
    fb::Statement personKey(tr, QStringLiteral("select gen_id(KLIKISIK_KLIKISIKKOOD_GEN, 1) from RDB$DATABASE"));
    // The clock starts after all statements are prepared, so preparing them is not counted.
    QElapsedTimer t;
    t.start();
    // Each line runs the client key, the client, the agent and classifier inserts, a commit, then
    // the person key, the person insert and a second commit.
    for (int i = 0; i < lines; ++i) {
        clientKey.execute();
        clientKey.fetch();
        const qint64 code = clientKey.getInt(0);
        client.setValue(0, code);
        // The same name format as the file lines, so the "Impordipink" prefix clean-up also finds
        // these rows.
        client.setValue(1, QStringLiteral("%1 %2 Äri").arg(tag).arg(i));
        client.setValue(2, r.forms[i % r.forms.size()]);
        client.setValue(3, r.placeIds[i % r.placeIds.size()]);
        client.setValue(4, QStringLiteral("+372 5%1").arg(1000000 + i));
        // The trimmed form has no plus sign and no space: for i = 3 it is "37251000003".
        client.setValue(5, QStringLiteral("3725%1").arg(1000000 + i));
        client.execute();
        agent.setValue(0, code);
        agent.setValue(1, r.agent);
        agent.execute();
        classifier.setValue(0, r.group);
        classifier.setValue(1, r.classifier);
        classifier.setValue(2, code);
        classifier.execute();
        tr.commitRetaining();
        personKey.execute();
        personKey.fetch();
        person.setValue(0, personKey.getInt(0));
        person.setValue(1, code);
        person.setValue(2, QStringLiteral("Isik %1 Õunapuu").arg(i));
        person.setValue(3, r.positionIds[i % r.positionIds.size()]);
        person.execute();
        tr.commitRetaining();
    }
    return bench::elapsedMs(t);
}

} // namespace

void benchImportReader(const QString &folder)
{
    // The reader against a plain buffered read that splits and decodes the same fields.
    {
        const int lines = 100000;
        const QString file = folder + QStringLiteral("/reader.txt");
        {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            // The name field is quoted and contains non-ASCII single-byte characters, so both
            // readers must strip quotes and decode.
            QByteArray bytes = "Kood\tNimi\tLinn\tTelefon\r\n";
            for (int i = 0; i < lines; ++i)
                bytes += QByteArray::number(i) + "\t\"Klient " + QByteArray::number(i) +
                         " \xC4ri\"\tP\xF5ltsamaa\t+372 5" + QByteArray::number(1000000 + i) + "\r\n";
            f.write(bytes);
        }
        qint64 oursRecords = 0;
        qint64 rawRecords = 0;
        // The counters are reset inside each run, so the reported numbers come from a single pass.
        const double ours = bench::bestOf(5, [&] {
            TEHTextFileImp reader;
            reader.setFileName(file);
            reader.open();
            TEHTextFileImp::Record record;
            oursRecords = 0;
            for (bool more = reader.first(record); more; more = reader.next(record))
                ++oursRecords;
        });
        const double raw = bench::bestOf(5, [&] {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            rawRecords = 0;
            // Skips the header line.
            f.readLine();
            while (!f.atEnd()) {
                QByteArray line = f.readLine();
                // Every line, the last one included, ends in CRLF, so chop(2) removes exactly the
                // line break.
                line.chop(2);
                QStringList fields;
                for (const QByteArray &field : line.split('\t')) {
                    QByteArray text = field;
                    // Quotes are stripped only when a field both starts and ends with one.
                    if (text.startsWith('"') && text.endsWith('"'))
                        text = text.mid(1, text.size() - 2);
                    fields << fb::Windows1252::decode(text.constData(), text.size());
                }
                ++rawRecords;
            }
        });
        // records=ours/raw shows whether both readers saw the same number of records.
        BenchReport::line(QStringLiteral("import_reader_100k"), ours, raw,
                          QStringLiteral("records=%1/%2").arg(oursRecords).arg(rawRecords));
    }
}

void benchImportClients(const QString &path, const QString &folder, bool quick)
{
    const int small = quick ? 1000 : 10000;
    const int large = quick ? 10000 : 100000;
    data::Session session;
    session.Level = 5;
    BenchWizard wizard;
    data::TData1 module(nullptr, nullptr, &session);
    module.Database1Params() = bench::paramsFor(path);
    module.Connect();
    fb::Transaction &tr = module.IBTransaction1();
    const Reference r = readReference(tr);
    // The file writer and rawInsert index these lists modulo their size, so an empty list would
    // mean a division by zero; the bench stops here instead.
    if (r.places.isEmpty() || r.forms.isEmpty() || r.positions.isEmpty()) {
        std::printf("# import: the database has no places, legal forms or positions to import with\n");
        return;
    }
    session.AgentCode = r.agent;
    // The client name list is open, as in the program while an import runs.
    data::DataSet &names = *module.dataSet(QStringLiteral("taKliendidL"));
    names.open();
    names.fetchMore(100);
    TdmImport1 import(module, &wizard);

    // Clears rows a previous run may have left behind.
    removeClients(tr, QStringLiteral("Impordipink"));
    auto importFile = [&](const QString &tag, int lines) {
        wizard.file = writeClientFile(folder + QStringLiteral("/%1.txt").arg(tag), tag, lines, r);
        QElapsedTimer t;
        t.start();
        import.RunClientImport(QStringLiteral("Klientide import"), r.group, r.classifier);
        const double ms = bench::elapsedMs(t);
        const TdmImport1::Counts c = import.LastCounts();
        // Reports when not every line was added, which would make the comparison with the raw
        // inserts uneven.
        if (c.added != lines)
            std::printf("# import %s: %lld of %d lines added, %lld failed\n", qPrintable(tag),
                        static_cast<long long>(c.added), lines, static_cast<long long>(c.failed));
        return ms;
    };
    const double smallMs = importFile(QStringLiteral("Impordipink A"), small);
    // Memory is sampled only around the large import and reported in MB as (after − before) /
    // 1024.
    const qint64 rssBefore = residentKb();
    const double oursMs = importFile(QStringLiteral("Impordipink B"), large);
    const qint64 rssAfter = residentKb();
    // The raw side inserts the same number of lines as the large import, under its own tag C.
    const double rawMs = rawInsert(tr, QStringLiteral("Impordipink C"), large, r);
    BenchReport::line(QStringLiteral("import_clients_%1k").arg(large / 1000), oursMs, rawMs,
                      QStringLiteral("lines=%1").arg(large));
    // The milliseconds per line of the large import against those of the small one; in quick mode
    // the name becomes import_clients_per_line_10k_vs_1k.
    BenchReport::line(QStringLiteral("import_clients_per_line_%1k_vs_%2k").arg(large / 1000).arg(small / 1000),
                      oursMs / large, smallMs / small);
    BenchReport::value(QStringLiteral("import_clients_rss_growth"), static_cast<double>(rssAfter - rssBefore) / 1024.0,
                       QStringLiteral("MB"));
    removeClients(tr, QStringLiteral("Impordipink"));
    names.close();
    module.Disconnect();
}
