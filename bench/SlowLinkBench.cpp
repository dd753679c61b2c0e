/*
 * Measures the program over a slow network link. A private server is started by a shell script,
 * and a database is prepared with a bench user and planned contacts. A delay proxy is then started
 * in front of the server. Scripted sessions log in through StartUp and walk through windows,
 * taking turns between a direct connection and one through the proxy. Session::step times each
 * action and, when it goes through the proxy, counts requests from the proxy's stats file before
 * and after. Each step's proxied time is reported against its best direct time plus one round trip
 * per request. In compression-only mode, a client export is timed through the proxy with and
 * without wire compression instead.
 */
#include "SlowLinkBench.h"

#include <cstdio>
#include <map>
#include <memory>
#include <thread>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "BenchReport.h"
#include "BenchSupport.h"
#include "app/StartUp.h"
#include "app/TfMain.h"
#include "app/VelkoraApplication.h"
#include "app/WindowCatalog.h"
#include "clients/TdmKlientEdit1.h"
#include "clients/TfKlientEdit.h"
#include "contacts/TfKontaktEdit.h"
#include "contacts/TfPlaneeritudKontaktid.h"
#include "data/DataSet.h"
#include "data/DemoData.h"
#include "data/FilterBuilder.h"
#include "data/SchemaScript.h"
#include "data/SessionLogIn.h"
#include "data/SqlStatement.h"
#include "data/TData1.h"
#include "data/UserInterface.h"
#include "fb/Attachment.h"
#include "fb/Services.h"
#include "fb/Trace.h"
#include "fb/Transaction.h"
#include "ui/TfChildBtnBarForm01.h"
#include "ui/TfDataListForm1.h"

namespace {

const char *const BenchUser = "JAAN";
const char *const BenchPassword = "jaan1";
const char *const SysdbaPassword = "masterkey";

// A person who agrees to everything the program asks and reads every message (they go to stderr).
class AgreeingUser : public data::UserInterface
{
public:
    void showMessage(const QString &text, const QString &caption) override
    {
        std::fprintf(stderr, "slowlink: %s: %s\n", qPrintable(caption), qPrintable(text));
    }
    Answer ask(const QString &text, const QString &caption, Buttons buttons, Icon) override
    {
        std::fprintf(stderr, "slowlink: asked %s: %s\n", qPrintable(caption), qPrintable(text));
        // Answers Ok to Ok and OkCancel questions and Yes to any other set of buttons, so every
        // confirmation goes through.
        return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
    }
    // Accepts every input box and leaves the text as it is.
    bool inputBox(const QString &, const QString &, QString &) override { return true; }
    // Always picks the first item; it cancels only when the list is empty.
    bool selectFromList(const QString &, const QStringList &items, int &index) override
    {
        index = 0;
        return !items.isEmpty();
    }
    // Record choice and row choice are always declined.
    bool selectRecord(const data::RecordChoice &, QString &) override { return false; }
    Answer chooseRow(const QString &, const QString &, data::DataSet &) override { return Answer::No; }
    void beginWait() override {}
    void endWait() override {}
};

struct FixedLogIn : CredentialsPrompt
{
    bool askCredentials(const QString &, QString &user, QString &password) override
    {
        // Gives the credentials on the first call only; any later call returns false, so a
        // rejected log-in ends instead of asking again.
        if (asked++)
            return false;
        user = QString::fromLatin1(BenchUser);
        password = QString::fromLatin1(BenchPassword);
        return true;
    }
    int asked = 0;
};

QString fullPath(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

// The requests the proxy has counted: it writes its counts once a second.
class ProxyCounter
{
public:
    // The file name depends on the port and must match the one DelayProxy removes and waits for.
    explicit ProxyCounter(int port)
        : m_file(QStringLiteral("/tmp/delayproxy-%1.stats").arg(port))
    {
    }
    // The count of client requests once the proxy has written a count taken after this call.
    qint64 settled() const
    {
        // Waits for a stats file written more than 20 ms after the call, polling every 10 ms for
        // up to 300 tries, about 3 s. After that it reads whatever is there.
        const QDateTime asked = QDateTime::currentDateTime();
        for (int i = 0; i < 300; ++i) {
            QFileInfo info(m_file);
            if (info.exists() && info.lastModified() > asked.addMSecs(20))
                return read();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return read();
    }

private:
    // The proxy rewrites the file in place: a read that finds it empty tries again.
    qint64 read() const
    {
        // Up to 100 tries 5 ms apart. It looks for the "up_chunks=N" token, where the size check
        // makes sure digits follow the 10-character prefix, and returns -1 if the token never
        // appears.
        for (int attempt = 0; attempt < 100; ++attempt) {
            QFile f(m_file);
            if (f.open(QIODevice::ReadOnly))
                for (const QByteArray &part : f.readAll().trimmed().split(' '))
                    if (part.startsWith("up_chunks=") && part.size() > 10)
                        return part.mid(10).toLongLong();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }
    QString m_file;
};

struct Step
{
    double ms = 0;
    // -1 means not counted, which is the case for direct sessions.
    qint64 requests = -1;
};

void settleEvents()
{
    // Several passes let events posted while handling earlier events run too, before a step's time
    // is taken.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// One person's session from log-in: every step timed, and counted when a counter is given.
class Session
{
public:
    Session(const QString &folder, const QString &database, const ProxyCounter *counter)
        : m_folder(folder)
        , m_counter(counter)
    {
        // StartUp is given folder/velkora1IB as its argument, and this ini beside it tells the
        // program which database to open.
        QFile ini(QDir(folder).filePath(QStringLiteral("velkora1IB.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(QStringLiteral("[Database Settings]\r\ndatabase=%1\r\nlc_ctype=ISO8859_1\r\n")
                          .arg(database)
                          .toLocal8Bit());
    }
    ~Session()
    {
        // Pending edits in every child form are cancelled before StartUp is destroyed. The filter
        // registry is then cleared so the next session starts without this one's filters.
        if (m_main)
            for (QWidget *w : m_main->findChildren<TfChildBtnBarForm01 *>())
                static_cast<TfChildBtnBarForm01 *>(w)->CancelAll();
        m_startUp.reset();
        data::ClearFilterRegistry();
    }

    template <typename F> void step(const QString &name, F &&f)
    {
        // The request count is read before the clock starts, so the wait for the proxy is not in
        // the time. An exception is reported, and the step is still recorded with the time it
        // took.
        const qint64 before = m_counter ? m_counter->settled() : 0;
        fb::Trace::write(QStringLiteral("step: ") + name);
        QElapsedTimer t;
        t.start();
        try {
            f();
            settleEvents();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "slowlink: %s: %s\n", qPrintable(name), e.what());
        }
        Step s;
        s.ms = bench::elapsedMs(t);
        if (m_counter)
            s.requests = m_counter->settled() - before;
        // Steps are keyed by name, so a repeated name overwrites the earlier result.
        steps[name] = s;
    }

    void run()
    {
        step(QStringLiteral("login_to_main"), [&] {
            StartUp::Ports ports;
            ports.ui = &m_ui;
            ports.prompt = &m_prompt;
            // The pid and a running count make the service name unique for each session in this
            // process.
            ports.serviceName = QStringLiteral("velkora1bench-slowlink-%1-%2")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(++s_sessions);
            m_startUp =
                std::make_unique<StartUp>(*static_cast<VelkoraApplication *>(QCoreApplication::instance()),
                                          QStringList{QDir(m_folder).filePath(QStringLiteral("velkora1IB"))}, ports);
            // The main window is kept only when run() returns 0. Otherwise run() stops after this
            // step and records no others.
            if (m_startUp->run() == 0)
                m_main = m_startUp->mainWindow();
        });
        if (!m_main) {
            std::fprintf(stderr, "slowlink: the log-in failed\n");
            return;
        }
        int clientCode = 0;
        // The first client code of the list is used by the card steps; it stays 0 when the list is
        // empty.
        step(QStringLiteral("open_client_list_first_screen"), [&] {
            auto *list = qobject_cast<TfDataListForm1 *>(m_main->OpenWindow(QStringLiteral("TfKliendidList")));
            if (list && list->dataSet() && list->dataSet()->fetchedCount() > 0)
                clientCode = list->dataSet()->field(QStringLiteral("KLIKOOD")).asInt();
        });
        step(QStringLiteral("open_client_card"), [&] { m_main->OpenClientCard(clientCode, 0); });
        step(QStringLiteral("save_client_card"), [&] {
            TfKlientEdit *card = m_main->clientCard(clientCode);
            if (!card || !card->module())
                return;
            data::DataSet &client = *card->module()->taKlient();
            client.edit();
            // The address text changes with the clock, for example "Pikk 437", so the save usually
            // has a changed field to write.
            client.field(QStringLiteral("KLIAADRESS"))
                .setText(QStringLiteral("Pikk %1").arg(QDateTime::currentMSecsSinceEpoch() % 1000));
            card->SaveAll();
        });
        TfPlaneeritudKontaktid *plans = nullptr;
        step(QStringLiteral("open_planned_contacts"), [&] {
            plans =
                qobject_cast<TfPlaneeritudKontaktid *>(m_main->OpenWindow(QStringLiteral("TfPlaneeritudKontaktid")));
        });
        step(QStringLiteral("register_contact_from_plan"), [&] {
            // Each session needs a plan of its own; prepareDatabase inserts one for every session
            // run.
            if (!plans || !plans->dataSet() || plans->dataSet()->fetchedCount() == 0) {
                std::fprintf(stderr, "slowlink: no plan to register a contact from\n");
                return;
            }
            plans->RegisterContact();
            settleEvents();
            if (TfKontaktEdit *contact = m_main->lastNewContactWindow())
                contact->SaveAll();
        });
        step(QStringLiteral("contact_summary_default_month"),
             [&] { m_main->OpenWindow(QStringLiteral("TfKontaktidKoond")); });
        const QStringList measured{QStringLiteral("TfKliendidList"), QStringLiteral("TfPlaneeritudKontaktid"),
                                   QStringLiteral("TfKontaktidKoond")};
        // Every other catalog window is opened and timed under its own step name.
        for (const QString &className : WindowCatalog::classNames()) {
            if (measured.contains(className))
                continue;
            step(QStringLiteral("open_%1_first_screen").arg(className), [&] { m_main->OpenWindow(className); });
        }
    }

    // Public, so benchSlowLink can merge each session's results.
    std::map<QString, Step> steps;

private:
    static int s_sessions;
    QString m_folder;
    const ProxyCounter *m_counter;
    AgreeingUser m_ui;
    FixedLogIn m_prompt;
    std::unique_ptr<StartUp> m_startUp;
    TfMain *m_main = nullptr;
};
int Session::s_sessions = 0;

// The private server, started for the run and stopped after it.
class PrivateServer
{
public:
    // The script gets start, root, port and password. The server counts as started only on exit
    // code 0, and only then does the destructor stop it.
    PrivateServer(const QString &script, const QString &root, int port)
        : m_script(script)
        , m_root(root)
    {
        QDir().mkpath(root);
        m_started =
            QProcess::execute(QStringLiteral("bash"), {script, QStringLiteral("start"), root, QString::number(port),
                                                       QString::fromLatin1(SysdbaPassword)}) == 0;
    }
    ~PrivateServer()
    {
        if (m_started)
            QProcess::execute(QStringLiteral("bash"), {m_script, QStringLiteral("stop"), m_root});
    }
    bool started() const { return m_started; }

private:
    QString m_script;
    QString m_root;
    bool m_started = false;
};

class DelayProxy
{
public:
    DelayProxy(const QString &script, int port, int target, int delayMs)
    {
        // A stats file left from an earlier run is removed, so the readiness wait below cannot see
        // an old file.
        QFile::remove(QStringLiteral("/tmp/delayproxy-%1.stats").arg(port));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("python3"), {script, QString::number(port), QString::number(target),
                                                    QString::number(delayMs), QStringLiteral("7200")});
        m_process.waitForStarted();
        // Ready once it counts.
        for (int i = 0; i < 300 && !QFileInfo::exists(QStringLiteral("/tmp/delayproxy-%1.stats").arg(port)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~DelayProxy()
    {
        // Asks the proxy to stop and waits up to 3 s for it to exit.
        m_process.terminate();
        m_process.waitForFinished(3000);
    }

private:
    QProcess m_process;
};

// Unlike bench::paramsFor, these connect through the server and carry the password.
fb::ConnectParams sysdba(const QString &database)
{
    fb::ConnectParams p;
    p.database = database;
    p.user = QStringLiteral("SYSDBA");
    p.password = QString::fromLatin1(SysdbaPassword);
    return p;
}

// The register on the server: the given file copied, or the demo made there; the bench user gets
// an account, and a plan of today to work through in each session.
bool prepareDatabase(const SlowLinkOptions &o, const QString &server, const QString &file, int sessions)
{
    // name is the server-and-file connection string; file is the local path that is copied or
    // removed.
    const QString name = server + QLatin1Char(':') + file;
    QFile::remove(file);
    if (!o.database.isEmpty()) {
        if (!QFile::copy(o.database, file)) {
            std::fprintf(stderr, "slowlink: cannot copy %s\n", qPrintable(o.database));
            return false;
        }
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    } else {
        fb::Attachment att = data::SchemaScript::createDatabase(sysdba(name));
        data::DemoData::fill(att, data::DemoData::Options{});
        att.detach();
    }
    fb::Services svc = fb::Services::attach(server, QStringLiteral("SYSDBA"), QString::fromLatin1(SysdbaPassword));
    bool exists = false;
    // The user is looked up without regard to case. An existing account gets its password reset
    // and a missing one is added, so the log-in credentials always match.
    for (const fb::UserAccount &u : svc.users())
        exists = exists || u.name.compare(QLatin1String(BenchUser), Qt::CaseInsensitive) == 0;
    if (exists)
        svc.changePassword(QString::fromLatin1(BenchUser), QString::fromLatin1(BenchPassword));
    else
        svc.addUser(fb::UserAccount{QString::fromLatin1(BenchUser)}, QString::fromLatin1(BenchPassword));
    svc.detach();

    fb::Attachment att = fb::Attachment::attach(sysdba(name));
    fb::Transaction tr(att);
    tr.start();
    data::SqlStatement q(tr);
    q.setSql(QStringLiteral("select AGENTKOOD from USERSK where KASKOOD = '%1'").arg(QLatin1String(BenchUser)));
    const int agent = q.scalar().toInt();
    // The plans use the bench user's agent, that agent's lowest client and the lowest contact
    // type.
    q.setSql(QStringLiteral("select first 1 KLIKOOD from KLIAGENT where AGENTKOOD = %1 order by KLIKOOD").arg(agent));
    const int client = q.scalar().toInt();
    q.setSql(QStringLiteral("select min(KONTAKTLIIKKOOD) from KONTLIIK"));
    const int type = q.scalar().toInt();
    for (int i = 0; i < sessions; ++i) {
        // The plan time is '00:0' followed by i mod 10, so i = 3 gives '00:03'; every plan is
        // dated today.
        q.setSql(
            QStringLiteral("insert into KLIJKONT (JKONTAKTID, KLIKOOD, AGENTKOOD, JKONTAKTKUUP, JKONTAKTKELL, "
                           "JKONTAKTLIIK, JKONTAKTTEEMA, REGAGENTKOOD, AGENTTUTVUNUD) values "
                           "(gen_id(KLIJKONT_JKONTAKTID_GEN, 1), %1, %2, current_date, '00:0%3', %4, 'Aeglane liin', "
                           "%2, 'Y')")
                .arg(client)
                .arg(agent)
                .arg(i % 10)
                .arg(type));
        q.exec();
    }
    tr.commit();
    att.detach();
    // The database is usable only if the bench user has an agent and that agent has a client.
    return agent > 0 && client > 0;
}

// The client export through the proxy, without and with wire compression.
void benchCompression(const QString &folder, const QString &proxied)
{
    const QString clients = QStringLiteral("select KLIENTK.* from KLIENTK order by KLIENTK.KLIKOOD");
    const QString file = QDir(folder).filePath(QStringLiteral("slowlink-export.txt"));
    // Each export opens its own attachment, so the compression setting applies from the connect
    // onward.
    auto exportOnce = [&](bool compressed) {
        fb::ConnectParams p = sysdba(proxied);
        p.wireCompression = compressed;
        fb::Attachment att = fb::Attachment::attach(p);
        fb::Transaction tr(att);
        tr.start();
        QElapsedTimer t;
        t.start();
        const qint64 rows = bench::exportToText(tr, clients, file);
        const double ms = bench::elapsedMs(t);
        tr.commit();
        att.detach();
        return std::make_pair(ms, rows);
    };
    // The uncompressed export runs first. The compressed one then writes the same file again, so
    // the reported byte size is from the second export.
    const auto plain = exportOnce(false);
    const auto packed = exportOnce(true);
    // The compressed time is reported as ours and the uncompressed time as raw.
    BenchReport::line(QStringLiteral("export_clients_wire_compression"), packed.first, plain.first,
                      QStringLiteral("rows=%1 bytes=%2 (raw: the same export uncompressed)")
                          .arg(packed.second)
                          .arg(QFileInfo(file).size()));
}

} // namespace

void benchSlowLink(const SlowLinkOptions &o)
{
    const QString root = QDir(o.folder).filePath(QStringLiteral("slowlink-server"));
    PrivateServer server(o.serverScript, root, o.serverPort);
    if (!server.started()) {
        std::fprintf(stderr, "slowlink: the private server did not start (see %s/server.log)\n", qPrintable(root));
        return;
    }
    // The proxy listens on the port just above the server's and forwards to the server's port.
    const int proxyPort = o.serverPort + 1;
    const QString file = QDir(root).filePath(QStringLiteral("slowlink.fdb"));
    const QString direct = QStringLiteral("127.0.0.1/%1:%2").arg(o.serverPort).arg(file);
    const QString proxied = QStringLiteral("127.0.0.1/%1:%2").arg(proxyPort).arg(file);
    const int sessions = 2;
    try {
        // Each run has two sessions, one direct and one through the proxy, and each registers one
        // contact, so twice as many plans as runs are needed.
        if (!prepareDatabase(o, QStringLiteral("127.0.0.1/%1").arg(o.serverPort), file, 2 * sessions)) {
            std::fprintf(stderr, "slowlink: the register has no user %s with an agent and a client\n", BenchUser);
            return;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "slowlink: %s\n", e.what());
        return;
    }
    // Half the round trip is the delay argument given to the proxy.
    DelayProxy proxy(o.proxyScript, proxyPort, o.serverPort, o.rttMs / 2);
    ProxyCounter counter(proxyPort);
    if (o.compressionOnly) {
        benchCompression(o.folder, proxied);
        return;
    }

    // Direct and through the proxy in turns; the best time of each, the requests of the last.
    std::map<QString, Step> best, slow;
    std::vector<QString> order;
    // Each session gets its own folder, named by run and delay, because Session writes its ini
    // there.
    for (int run = 0; run < sessions; ++run) {
        for (bool delayed : {false, true}) {
            const QString folder = QDir(o.folder).filePath(QStringLiteral("slowlink-%1-%2").arg(run).arg(delayed));
            QDir().mkpath(folder);
            Session s(folder, delayed ? proxied : direct, delayed ? &counter : nullptr);
            // "--trace FILE": what the last session through the proxy asked of the server, by step.
            if (delayed && run == sessions - 1 && !o.traceFile.isEmpty())
                fb::Trace::enable(o.traceFile);
            s.run();
            fb::Trace::disable();
            // The first result of a step is stored as it is. Later results keep the lower time and
            // take the newer request count, so counts come from the last proxied run. The order
            // list is built from direct sessions only.
            for (const auto &[name, step] : s.steps) {
                std::map<QString, Step> &into = delayed ? slow : best;
                auto it = into.find(name);
                if (it == into.end()) {
                    into[name] = step;
                    if (!delayed)
                        order.push_back(name);
                } else {
                    it->second.ms = std::min(it->second.ms, step.ms);
                    it->second.requests = step.requests;
                }
            }
        }
    }
    // The path people take first, then the other windows by name.
    std::stable_sort(order.begin(), order.end(), [](const QString &a, const QString &b) {
        // false sorts before true, so steps not starting with "open_Tf" keep their run order ahead
        // of those that do; stable_sort keeps the order within each group.
        return a.startsWith(QLatin1String("open_Tf")) < b.startsWith(QLatin1String("open_Tf"));
    });
    for (const QString &name : order) {
        // operator[] creates an empty Step when a session lacked this step, so a missing proxied
        // step shows 0 ms and -1 requests.
        const Step &d = best[name];
        const Step &s = slow[name];
        // The time the step may take over the link: its direct time and one round trip per request.
        const double allowed = d.ms + static_cast<double>(s.requests) * o.rttMs;
        // The "rtt=" field carries the request count, and link_ms carries the round-trip time.
        BenchReport::line(
            name, s.ms, allowed,
            QStringLiteral("rtt=%1 direct=%2 link_ms=%3").arg(s.requests).arg(d.ms, 0, 'f', 1).arg(o.rttMs));
    }
}
