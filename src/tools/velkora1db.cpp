// velkora1db: creates the program's database (optionally with demo data), backs it up, restores it
// and adds users. Used by the README, the tests and the benchmarks.

#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

#include "data/DemoData.h"
#include "data/SchemaScript.h"
#include "extdb/ExtRegister.h"
#include "fb/ClientLibrary.h"
#include "fb/FbError.h"
#include "fb/Services.h"
#include "fb/Statement.h"
#include "fb/SqlIdentifier.h"
#include "fb/Transaction.h"

namespace {

// Writes to stderr unless given a stream; main passes stdout only for --help.
void usage(std::FILE *out = stderr)
{
    std::fputs(
        "usage:\n"
        "  velkora1db create DATABASE [--demo] [--scale N] [--date YYYY-MM-DD] [--clients N [--persons N]]\n"
        "    --clients N: N more clients (a large register, with the demo's reference data), each with one\n"
        "    or two agents; --persons N contact persons over them (default two per client)\n"
        "  velkora1db backup DATABASE FILE\n"
        "  velkora1db restore FILE DATABASE [--replace]\n"
        "  velkora1db upgrade DATABASE   (brings a database made by an earlier version up to the rules of this one)\n"
        "  velkora1db adduser DATABASE USER PASSWORD\n"
        "  velkora1db create-extdb FILE --companies N   (a synthetic external company register)\n"
        "common options: --user NAME (default SYSDBA)  --password PASSWORD  --charset CHARSET\n"
        "DATABASE is a local file or host[/port]:path on a Firebird server.\n",
        out);
}

// persons -1 means "not given"; run then uses twice the client count. The date defaults to today
// and companies to 1000.
struct Args
{
    QStringList positional;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString charset = QStringLiteral("ISO8859_1");
    bool demo = false;
    bool replace = false;
    int scale = 1;
    int clients = 0;
    int companies = 1000;
    int persons = -1;
    QDate date = QDate::currentDate();
};

// Skips argv[0], and options may come anywhere among the positional words. It fails on an unknown
// "--" option, a missing value, a bad number or date, or when no positional word is left. For
// example, "create db.fdb --scale 0" fails because scale must be at least 1.
bool parse(const QStringList &argv, Args &a)
{
    for (int i = 1; i < argv.size(); ++i) {
        const QString &s = argv[i];
        // Consumes the next argument as the value; false when the option is the last word.
        auto value = [&](QString &out) {
            if (i + 1 >= argv.size())
                return false;
            out = argv[++i];
            return true;
        };
        QString v;
        if (s == QLatin1String("--demo")) {
            a.demo = true;
        } else if (s == QLatin1String("--replace")) {
            a.replace = true;
        } else if (s == QLatin1String("--user")) {
            if (!value(a.user))
                return false;
        } else if (s == QLatin1String("--password")) {
            if (!value(a.password))
                return false;
        } else if (s == QLatin1String("--charset")) {
            if (!value(a.charset))
                return false;
        } else if (s == QLatin1String("--scale")) {
            bool ok = false;
            // The comma expression stores the number first, then tests ok; a scale below 1 is
            // refused.
            if (!value(v) || (a.scale = v.toInt(&ok), !ok) || a.scale < 1)
                return false;
        } else if (s == QLatin1String("--clients") || s == QLatin1String("--persons") ||
                   s == QLatin1String("--companies")) {
            bool ok = false;
            // A reference to the chosen counter lets one branch parse all three options; zero is
            // accepted and negatives are refused.
            int &n = s == QLatin1String("--clients")   ? a.clients
                     : s == QLatin1String("--persons") ? a.persons
                                                       : a.companies;
            if (!value(v) || (n = v.toInt(&ok), !ok) || n < 0)
                return false;
        } else if (s == QLatin1String("--date")) {
            // Only an ISO date is accepted; a string that gives an invalid QDate fails the parse.
            if (!value(v) || !(a.date = QDate::fromString(v, Qt::ISODate)).isValid())
                return false;
        } else if (s.startsWith(QLatin1String("--"))) {
            return false;
        } else {
            a.positional << s;
        }
    }
    // At least the command word is needed.
    return !a.positional.isEmpty();
}

fb::ConnectParams paramsFor(const Args &a, const QString &database)
{
    fb::ConnectParams p;
    p.database = database;
    p.user = a.user;
    p.password = a.password;
    p.charset = a.charset;
    return p;
}

// The server-side objects an upgrade may add or rebuild: procedures, triggers, exceptions and
// indexes (with their expressions or their columns).
QStringList schemaObjects(fb::Attachment &att)
{
    // Both queries read through this one transaction, so the two lists describe the same schema
    // state.
    fb::Transaction tr(att);
    // Lists non-system procedures and triggers, every exception and every expression index with
    // its expression text, each as one "kind name" string.
    fb::Statement st(tr, "select 'procedure ' || trim(RDB$PROCEDURE_NAME) from RDB$PROCEDURES "
                         "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                         "union all select 'trigger ' || trim(RDB$TRIGGER_NAME) from RDB$TRIGGERS "
                         "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                         "union all select 'exception ' || trim(RDB$EXCEPTION_NAME) from RDB$EXCEPTIONS "
                         "union all select 'index ' || trim(RDB$INDEX_NAME) || ' ' || "
                         "cast(RDB$EXPRESSION_SOURCE as varchar(400)) from RDB$INDICES "
                         "where RDB$EXPRESSION_SOURCE is not null");
    st.execute();
    QStringList objects;
    while (st.fetch())
        objects << st.getString(0);
    // Indexes on columns, named with their columns in order: "index IX_KLIENTK_KLINIMI (KLINIMI, KLIKOOD)".
    fb::Statement columns(tr, "select trim(i.RDB$INDEX_NAME), trim(s.RDB$FIELD_NAME) from RDB$INDICES i "
                              "join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                              "where coalesce(i.RDB$SYSTEM_FLAG, 0) = 0 and i.RDB$EXPRESSION_SOURCE is null "
                              "order by i.RDB$INDEX_NAME, s.RDB$FIELD_POSITION");
    columns.execute();
    QString index;
    QStringList fields;
    // Appends the index collected so far; before the first row the name is empty and nothing is
    // added.
    auto flush = [&] {
        if (!index.isEmpty())
            objects << QStringLiteral("index %1 (%2)").arg(index, fields.join(QStringLiteral(", ")));
        fields.clear();
    };
    // Rows arrive ordered by index name and field position, so a new name closes the previous
    // index. For example, rows (IX_A,X), (IX_A,Y), (IX_B,Z) give "index IX_A (X, Y)" here and
    // "index IX_B (Z)" at the final flush.
    while (columns.fetch()) {
        if (columns.getString(0) != index) {
            flush();
            index = columns.getString(0);
        }
        fields << columns.getString(1);
    }
    // The last index has no following name to close it.
    flush();
    return objects;
}

void printLine(const QString &line)
{
    // Flushes each line so progress shows while long steps still run.
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Each command is matched on its word and an exact count of positional words; anything else prints
// usage and returns 2. Database errors propagate to main.
int run(const Args &a)
{
    const QString command = a.positional[0];
    if (command == QLatin1String("create") && a.positional.size() == 2) {
        QElapsedTimer timer;
        timer.start();
        // The timer runs from the start of create, so every printed time is cumulative.
        fb::Attachment att = data::SchemaScript::createDatabase(paramsFor(a, a.positional[1]));
        printLine(QStringLiteral("database created in %1 ms").arg(timer.elapsed()));
        // Demo data is also filled when only --clients is given, since the large register builds
        // on the demo's reference data.
        if (a.demo || a.clients > 0) {
            data::DemoData::Options o;
            o.scale = a.scale;
            o.referenceDate = a.date;
            o.progress = [&](const QString &what) {
                printLine(QStringLiteral("  %1 (%2 ms)").arg(what).arg(timer.elapsed()));
            };
            const auto c = data::DemoData::fill(att, o);
            printLine(QStringLiteral("demo data: %1 clients, %2 contact persons, %3 contacts, %4 plans in %5 ms")
                          .arg(c.clients)
                          .arg(c.contactPersons)
                          .arg(c.contacts)
                          .arg(c.plans)
                          .arg(timer.elapsed()));
        }
        if (a.clients > 0) {
            // Defaults to two persons per client: --clients 500 gives 1000, while --persons 0
            // keeps 0.
            const int persons = a.persons >= 0 ? a.persons : 2 * a.clients;
            data::DemoData::addClients(att, a.clients, persons, [&](const QString &what) {
                printLine(QStringLiteral("  %1 (%2 ms)").arg(what).arg(timer.elapsed()));
            });
            printLine(QStringLiteral("large register: %1 more clients, %2 more contact persons in %3 ms")
                          .arg(a.clients)
                          .arg(persons)
                          .arg(timer.elapsed()));
        }
        att.detach();
        return 0;
    }
    if (command == QLatin1String("create-extdb") && a.positional.size() == 2) {
        QElapsedTimer timer;
        timer.start();
        const auto c = extdb::ExtRegister::create(paramsFor(a, a.positional[1]), a.companies, [&](const QString &what) {
            printLine(QStringLiteral("  %1 (%2 ms)").arg(what).arg(timer.elapsed()));
        });
        printLine(QStringLiteral("register created: %1 companies, %2 telephones, %3 faxes in %4 ms")
                      .arg(c.companies)
                      .arg(c.telephones)
                      .arg(c.faxes)
                      .arg(timer.elapsed()));
        return 0;
    }
    if (command == QLatin1String("backup") && a.positional.size() == 3) {
        QString server, path;
        // The service connection needs the server part and the path on it, split from
        // host[/port]:path.
        fb::Services::splitDatabaseName(a.positional[1], &server, &path);
        fb::Services svc = fb::Services::attach(server, a.user, a.password);
        svc.backup(path, a.positional[2]);
        printLine(QStringLiteral("backup written to %1").arg(a.positional[2]));
        return 0;
    }
    if (command == QLatin1String("restore") && a.positional.size() == 3) {
        QString server, path;
        // For restore the backup file is the first word and the target database the second;
        // --replace is passed on.
        fb::Services::splitDatabaseName(a.positional[2], &server, &path);
        fb::Services svc = fb::Services::attach(server, a.user, a.password);
        svc.restore(a.positional[1], path, a.replace);
        printLine(QStringLiteral("database restored to %1").arg(a.positional[2]));
        return 0;
    }
    if (command == QLatin1String("upgrade") && a.positional.size() == 2) {
        fb::Attachment att = fb::Attachment::attach(paramsFor(a, a.positional[1]));
        // Compares schema snapshots taken before and after the upgrade script. A line that is new
        // is reported as added, and a line no longer present as replaced. An index rebuilt from
        // (A) to (A, B) thus gives one added and one replaced line, 2 changes.
        const QStringList before = schemaObjects(att);
        data::SchemaScript::run(att, data::SchemaScript::upgrade());
        const QStringList after = schemaObjects(att);
        int changes = 0;
        for (const QString &o : after)
            if (!before.contains(o)) {
                printLine(QStringLiteral("added %1").arg(o));
                ++changes;
            }
        for (const QString &o : before)
            if (!after.contains(o)) {
                printLine(QStringLiteral("replaced %1").arg(o));
                ++changes;
            }
        att.detach();
        printLine(changes == 0 ? QStringLiteral("the database was up to date")
                               : QStringLiteral("database upgraded: %1 changes").arg(changes));
        return 0;
    }
    if (command == QLatin1String("adduser") && a.positional.size() == 4) {
        const QString &database = a.positional[1], &password = a.positional[3];
        // The account service stores the name in capitals; the grant must name that same account.
        const QString user = a.positional[2].toUpper();
        const QString grant = QStringLiteral("GRANT VELKORA1USERS TO ") + fb::SqlIdentifier::quoted(user);
        // The database first: an account is only made where its role can be granted.
        fb::Attachment att = fb::Attachment::attach(paramsFor(a, database));
        QString server, path;
        fb::Services::splitDatabaseName(database, &server, &path);
        fb::Services svc = fb::Services::attach(server, a.user, a.password);
        // Names are compared without case, so an existing account gets its password changed
        // instead of a second account.
        bool exists = false;
        for (const fb::UserAccount &u : svc.users())
            exists = exists || u.name.compare(user, Qt::CaseInsensitive) == 0;
        if (exists)
            svc.changePassword(user, password);
        else
            svc.addUser(fb::UserAccount{user, {}, {}, {}, false}, password);
        // The grant runs in its own transaction after the account step.
        try {
            fb::Transaction tr(att);
            tr.start();
            att.executeImmediate(tr, grant);
            tr.commit();
        } catch (const fb::FbError &e) {
            // A newly added account is deleted again, so no account is left without the role; an
            // existing account keeps its new password. Either way the tool returns 1.
            if (!exists) {
                svc.deleteUser(user);
                std::fprintf(stderr, "velkora1db: user %s not added: %s\n", qPrintable(user), qPrintable(e.message()));
            } else {
                std::fprintf(stderr, "velkora1db: the password of user %s was changed but the role was not granted: %s\n",
                             qPrintable(user), qPrintable(e.message()));
            }
            return 1;
        }
        svc.detach();
        att.detach();
        // Reports whether the account was added or only given a new password.
        printLine(QStringLiteral("user %1 %2 and granted the role").arg(user, exists ? "re-passworded" : "added"));
        return 0;
    }
    usage();
    return 2;
}

} // namespace

// --help or -h anywhere among the arguments wins over any command and prints usage to stdout with
// code 0.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        usage(stdout);
        return 0;
    }
    Args a;
    if (!parse(arguments, a)) {
        usage();
        return 2;
    }
    // Starts at 1 so a caught database error leaves exit code 1; a usage error from run gives 2.
    int code = 1;
    try {
        code = run(a);
    } catch (const fb::FbError &e) {
        std::fprintf(stderr, "velkora1db: %s\n", qPrintable(e.message()));
    }
    // Every path out of a run ends here with its code.
    fb::ClientLibrary::shutdownAndExit(code);
}
