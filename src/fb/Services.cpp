/*
 * Drives the Firebird services manager. An object made by attach holds the handle and the
 * credentials. Backup, restore and the user changes all run in the same order: start sends the
 * request, drainOutput reads the service's output (where the service's errors surface), and
 * waitUntilDone polls until the server reports the end. users reads its answer in a single query
 * instead. A restore goes into a staging database beside the target and is checked for gbak's
 * completion line; it is then renamed into place on this computer, or restored a second time on a
 * server. During a local backup or restore, standard input points at /dev/null.
 */
#include "Services.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <ibase.h>

#include "Attachment.h"
#include "FbError.h"
#include "ParamBuffer.h"

namespace fb {

namespace {

// Reads `n` bytes as a little-endian unsigned number, the byte order of every length and value in
// the service manager's answers; the bytes {0x01, 0x02} give 0x0201, that is 513.
unsigned int readLe(const unsigned char *p, int n)
{
    unsigned int v = 0;
    for (int i = 0; i < n; ++i)
        v |= static_cast<unsigned int>(p[i]) << (8 * i);
    return v;
}

// gbak's last line of a restore that read the whole backup. A backup cut short ends the output
// without it and, on Firebird 3, without any error in the status either.
constexpr char kRestoreCompleted[] = "finishing, closing, and going home";

// The embedded engine runs a service in this process and, at the end of a backup file, asks on the
// terminal for the next volume ("Press return to reopen that file"). With /dev/null as its input it
// reads end of file and gives up instead of waiting for ever.
class StandardInputDetached
{
public:
    // Keeps a close-on-exec copy of descriptor 0 at number 3 or above, then puts /dev/null on
    // descriptor 0; when /dev/null cannot be opened, standard input stays as it was.
    StandardInputDetached()
    {
        m_saved = ::fcntl(0, F_DUPFD_CLOEXEC, 3);
        const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null >= 0) {
            ::dup2(null, 0);
            ::close(null);
        }
    }
    // Puts the saved descriptor back on 0. When there was none, because standard input was already
    // closed, descriptor 0 is closed again so that /dev/null does not stay. clearerr drops the
    // end-of-file flag that the engine's read left on stdin.
    ~StandardInputDetached()
    {
        if (m_saved >= 0) {
            ::dup2(m_saved, 0);
            ::close(m_saved);
        } else {
            ::close(0);
        }
        std::clearerr(stdin);
    }
    StandardInputDetached(const StandardInputDetached &) = delete;
    StandardInputDetached &operator=(const StandardInputDetached &) = delete;

private:
    // -1 when descriptor 0 could not be duplicated, which tells the destructor to close 0 instead
    // of restoring it.
    int m_saved = -1;
};

// Builds an FbError from a hand-made status vector, so client-side checks read like the server's
// own errors. The list must end with isc_arg_end and fit in ISC_STATUS_ARRAY; its string arguments
// are pointers that only need to live until fromStatus has turned them into text.
FbError errorOf(std::initializer_list<ISC_STATUS> status)
{
    ISC_STATUS_ARRAY sv = {};
    std::size_t i = 0;
    for (ISC_STATUS v : status)
        sv[i++] = v;
    return FbError::fromStatus(sv);
}

// An isc_io_error naming the failed operation and the file, with the errno value passed as the
// operating system's part of the message.
FbError fileError(const char *operation, const QByteArray &file, int error)
{
    return errorOf({isc_arg_gds, isc_io_error, isc_arg_string, reinterpret_cast<ISC_STATUS>(operation),
                    isc_arg_string, reinterpret_cast<ISC_STATUS>(file.constData()), isc_arg_unix, error,
                    isc_arg_end});
}

// A name beside the database that the counter keeps unique within this process and the process id
// across processes: "/data/shop.fdb" becomes "/data/shop.fdb.restoring-4242-1" on the first call
// in process 4242.
QString stagingName(const QString &database)
{
    static std::atomic<int> counter{0};
    return database + QStringLiteral(".restoring-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

} // namespace

// Builds the service parameter block from the version tags, then the user and password, each only
// when not empty. It attaches to "service_mgr" locally or "host:service_mgr" on a server. The
// credentials are kept because discard attaches to a remote staging database with them to drop it.
Services Services::attach(const QString &server, const QString &user, const QString &password)
{
    ParamBuffer spb;
    spb.addTag(isc_spb_version);
    spb.addTag(isc_spb_current_version);
    if (!user.isEmpty())
        spb.addString(isc_spb_user_name, user.toUtf8());
    if (!password.isEmpty())
        spb.addString(isc_spb_password, password.toUtf8());
    const QByteArray name = (server.isEmpty() ? QStringLiteral("service_mgr") : server + QStringLiteral(":service_mgr")).toUtf8();
    Services s;
    ISC_STATUS_ARRAY st;
    isc_service_attach(st, static_cast<unsigned short>(name.size()), name.constData(), &s.m_handle,
                       static_cast<unsigned short>(spb.bytes().size()), spb.bytes().constData());
    FbError::check(st);
    s.m_server = server;
    s.m_user = user;
    s.m_password = password;
    return s;
}

// Detaches without checking the status, since a destructor has nowhere to report it.
Services::~Services()
{
    if (m_handle) {
        ISC_STATUS_ARRAY st;
        isc_service_detach(st, &m_handle);
    }
}

Services::Services(Services &&other) noexcept
    : m_handle(std::exchange(other.m_handle, 0))
    , m_server(std::move(other.m_server))
    , m_user(std::move(other.m_user))
    , m_password(std::move(other.m_password))
{
}

// The attachment this object holds is detached first, so moving onto an attached object does not
// leave its handle behind.
Services &Services::operator=(Services &&other) noexcept
{
    if (this != &other) {
        if (m_handle) {
            ISC_STATUS_ARRAY st;
            isc_service_detach(st, &m_handle);
        }
        m_handle = std::exchange(other.m_handle, 0);
        m_server = std::move(other.m_server);
        m_user = std::move(other.m_user);
        m_password = std::move(other.m_password);
    }
    return *this;
}

// The handle is cleared before the status is checked, so even a failed detach leaves the object
// unattached and the destructor does not try again.
void Services::detach()
{
    if (!m_handle)
        return;
    ISC_STATUS_ARRAY st;
    isc_service_detach(st, &m_handle);
    m_handle = 0;
    FbError::check(st);
}

// Only a colon at index 2 or later splits: "srv/3050:/db/a.fdb" gives server "srv/3050" and path
// "/db/a.fdb". "C:\db\a.fdb" (colon at 1), a leading colon and a name without a colon all go whole
// into `path`, with an empty server.
void Services::splitDatabaseName(const QString &name, QString *server, QString *path)
{
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    // "C:\..." is a drive letter, not a server; a one-character server name does not exist.
    if (colon > 1) {
        *server = name.left(colon);
        *path = name.mid(colon + 1);
    } else {
        server->clear();
        *path = name;
    }
}

// Retries only isc_svc_in_use, every 10 ms up to 500 times (about five seconds). Any other error,
// or that one after the last attempt, is thrown.
void Services::start(const QByteArray &request)
{
    if (!m_handle)
        throw FbError::client(QStringLiteral("The services manager is not attached"));
    // The server may still be finishing the previous action of this attachment.
    for (int attempt = 0;; ++attempt) {
        ISC_STATUS_ARRAY st;
        isc_service_start(st, &m_handle, nullptr, static_cast<unsigned short>(request.size()), request.constData());
        if (st[0] == 1 && st[1] == isc_svc_in_use && attempt < 500) {
            QThread::msleep(10);
            continue;
        }
        FbError::check(st);
        return;
    }
}

// Polls isc_info_svc_running every 10 ms. The answer is the item byte and a 4-byte flag; a zero
// flag or any other first byte ends the wait. After 3000 polls (about 30 seconds) it returns
// without an error.
void Services::waitUntilDone()
{
    const char request[] = {isc_info_svc_running};
    for (int attempt = 0; attempt < 3000; ++attempt) {
        char buf[16] = {};
        ISC_STATUS_ARRAY st;
        isc_service_query(st, &m_handle, nullptr, 0, nullptr, sizeof request, request, sizeof buf, buf);
        FbError::check(st);
        const auto *p = reinterpret_cast<const unsigned char *>(buf);
        if (*p != isc_info_svc_running || readLe(p + 1, 4) == 0)
            return;
        QThread::msleep(10);
    }
}

// Each answer carries one line: the item byte, a 2-byte length, then that many bytes of UTF-8
// text. Status errors are thrown by FbError::check here, and this is how a failed service action
// reaches the caller.
void Services::drainOutput(const LineHandler &onLine)
{
    const char request[] = {isc_info_svc_line};
    QByteArray buf(16 * 1024, '\0');
    for (;;) {
        ISC_STATUS_ARRAY st;
        isc_service_query(st, &m_handle, nullptr, 0, nullptr, sizeof request, request,
                          static_cast<unsigned short>(buf.size()), buf.data());
        FbError::check(st);
        const auto *p = reinterpret_cast<const unsigned char *>(buf.constData());
        if (*p != isc_info_svc_line)
            return;
        const unsigned int len = readLe(p + 1, 2);
        // An empty line followed by isc_info_data_not_ready means the service is still working, so
        // the loop asks again; an empty line followed by any other byte ends the output.
        if (len == 0) {
            // An empty line with no more data pending is the end of the output.
            if (p[3] == isc_info_data_not_ready)
                continue;
            return;
        }
        // Without a handler the lines are still read and dropped, so the service still runs to its
        // end.
        if (onLine)
            onLine(QString::fromUtf8(reinterpret_cast<const char *>(p + 3), static_cast<qsizetype>(len)));
    }
}

// The detached standard input is set up before start and lives until the function returns, so it
// covers the whole of a local backup. A remote backup runs in the server's process and needs none.
void Services::backup(const QString &database, const QString &backupFile, const LineHandler &onLine)
{
    ParamBuffer req;
    req.addTag(isc_action_svc_backup);
    req.addString2(isc_spb_dbname, database.toUtf8());
    req.addString2(isc_spb_bkp_file, backupFile.toUtf8());
    req.addTag(isc_spb_verbose);
    std::optional<StandardInputDetached> detached;
    if (isLocal())
        detached.emplace();
    start(req.bytes());
    drainOutput(onLine);
    waitUntilDone();
}

void Services::restore(const QString &backupFile, const QString &database, bool replace, const LineHandler &onLine,
                       int pageSize)
{
    // On this computer an existing target is refused when `replace` is false, before anything is
    // restored; a remote target is not checked here.
    if (isLocal() && !replace && QFileInfo::exists(database))
        throw errorOf({isc_arg_gds, isc_gbak_db_exists, isc_arg_string,
                       reinterpret_cast<ISC_STATUS>(QFile::encodeName(database).constData()), isc_arg_end});
    // The first restore goes under the staging name and always creates, never replaces, so the old
    // database is untouched while the backup is read. Any failure removes the staging copy and
    // rethrows.
    const QString staging = stagingName(database);
    try {
        restoreOnce(backupFile, staging, false, onLine, pageSize);
    } catch (...) {
        discard(staging);
        throw;
    }
    // Locally, putInPlace turns the checked staging file into the database, and nothing is
    // restored twice.
    if (isLocal()) {
        putInPlace(staging, database, replace);
        return;
    }
    // Remotely, the staging copy has only proved that the backup reads to its end. The real
    // restore runs again onto the database itself, and its output is not passed on a second time.
    try {
        restoreOnce(backupFile, database, replace, {}, pageSize);
    } catch (const FbError &e) {
        // Without replace the old database was never touched, so the staging copy can be dropped
        // before the error goes on.
        if (!replace) {
            discard(staging);
            throw;
        }
        // The old database may be gone already: the checked copy is all there is now.
        throw FbError(e.sqlCode(), e.gdsCode(), e.codes(),
                      e.message() + QStringLiteral("\nThe restored database is kept as %1").arg(staging));
    }
    // Both restores succeeded, so the staging copy is no longer needed.
    discard(staging);
}

// Sends isc_spb_res_replace or isc_spb_res_create, as `replace` says. The page size is sent only
// when positive.
void Services::restoreOnce(const QString &backupFile, const QString &database, bool replace,
                           const LineHandler &onLine, int pageSize)
{
    ParamBuffer req;
    req.addTag(isc_action_svc_restore);
    req.addString2(isc_spb_bkp_file, backupFile.toUtf8());
    req.addString2(isc_spb_dbname, database.toUtf8());
    req.addInt4(isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    if (pageSize > 0)
        req.addInt4(isc_spb_res_page_size, static_cast<unsigned int>(pageSize));
    req.addTag(isc_spb_verbose);
    std::optional<StandardInputDetached> detached;
    if (isLocal())
        detached.emplace();
    start(req.bytes());
    bool completed = false;
    QString lastLine;
    // Every line is passed on and searched for the completion text; the last line is kept for the
    // error message.
    drainOutput([&](const QString &line) {
        completed = completed || line.contains(QLatin1String(kRestoreCompleted));
        lastLine = line;
        if (onLine)
            onLine(line);
    });
    waitUntilDone();
    // A missing completion line means the backup was not read to its end, even when the status
    // reported nothing. It is thrown as isc_gbak_unexp_eof, with the backup file and the service's
    // last line as arguments.
    if (!completed) {
        const QByteArray file = backupFile.toUtf8();
        const QByteArray last = lastLine.trimmed().toUtf8();
        throw errorOf({isc_arg_gds, isc_gbak_unexp_eof, isc_arg_gds, isc_random, isc_arg_string,
                       reinterpret_cast<ISC_STATUS>(file.constData()), isc_arg_gds, isc_random, isc_arg_string,
                       reinterpret_cast<ISC_STATUS>(last.constData()), isc_arg_end});
    }
}

// Locally the file is removed directly. Remotely the database at "server:path" is attached with
// the credentials given to attach and then dropped; every failure is swallowed because the
// function is noexcept.
void Services::discard(const QString &database) noexcept
{
    if (isLocal()) {
        QFile::remove(database);
        return;
    }
    try {
        ConnectParams p;
        p.database = m_server + QLatin1Char(':') + database;
        p.user = m_user;
        p.password = m_password;
        Attachment::attach(p).dropDatabase();
    } catch (...) {
        // A restore that failed early made no file.
    }
}

// Without replace, a hard link gives the restored file the database's name. link fails with EEXIST
// rather than overwrite, which covers a file made since the exists check in restore. The staging
// name is then unlinked, so the file keeps one name.
void Services::putInPlace(const QString &restored, const QString &database, bool replace)
{
    const QByteArray from = QFile::encodeName(restored), to = QFile::encodeName(database);
    if (!replace) {
        // A link never overwrites: a file that appeared meanwhile stays.
        if (::link(from.constData(), to.constData()) != 0) {
            // errno is saved before discard, whose file calls may change it.
            const int error = errno;
            discard(restored);
            if (error == EEXIST)
                throw errorOf({isc_arg_gds, isc_gbak_db_exists, isc_arg_string,
                               reinterpret_cast<ISC_STATUS>(to.constData()), isc_arg_end});
            throw fileError("link", to, error);
        }
        ::unlink(from.constData());
        return;
    }
    // The engine holds a database file it has open under flock; while anybody works in the old
    // database it stays.
    const int old = ::open(to.constData(), O_RDWR | O_CLOEXEC);
    if (old >= 0 && ::flock(old, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(old);
        discard(restored);
        throw fileError("lock", to, error);
    }
    // rename replaces the old file in one step while this process still holds the lock. errno is
    // read at once, before close can change it.
    const bool renamed = ::rename(from.constData(), to.constData()) == 0;
    const int error = errno;
    if (old >= 0)
        ::close(old);
    if (!renamed) {
        discard(restored);
        throw fileError("rename", to, error);
    }
}

// Optional name parts are sent only when not empty. A refused request may throw at start or while
// the output is drained; the end is awaited last.
void Services::addUser(const UserAccount &account, const QString &password)
{
    ParamBuffer req;
    req.addTag(isc_action_svc_add_user);
    req.addString2(isc_spb_sec_username, account.name.toUtf8());
    req.addString2(isc_spb_sec_password, password.toUtf8());
    if (!account.firstName.isEmpty())
        req.addString2(isc_spb_sec_firstname, account.firstName.toUtf8());
    if (!account.middleName.isEmpty())
        req.addString2(isc_spb_sec_middlename, account.middleName.toUtf8());
    if (!account.lastName.isEmpty())
        req.addString2(isc_spb_sec_lastname, account.lastName.toUtf8());
    start(req.bytes());
    drainOutput({});
    waitUntilDone();
}

// Follows the same start, drain and wait order as addUser, with only the user name in the request.
void Services::deleteUser(const QString &name)
{
    ParamBuffer req;
    req.addTag(isc_action_svc_delete_user);
    req.addString2(isc_spb_sec_username, name.toUtf8());
    start(req.bytes());
    drainOutput({});
    waitUntilDone();
}

void Services::changePassword(const QString &name, const QString &password)
{
    ParamBuffer req;
    req.addTag(isc_action_svc_modify_user);
    req.addString2(isc_spb_sec_username, name.toUtf8());
    req.addString2(isc_spb_sec_password, password.toUtf8());
    start(req.bytes());
    drainOutput({});
    waitUntilDone();
}

// The answer is the item byte, a 2-byte total length, then clumplets. A name is a tag, a 2-byte
// length and UTF-8 text; a number is a tag and 4 bytes. The end is capped at the buffer, so a
// total larger than the buffer does not read past it.
QList<UserAccount> Services::users()
{
    ParamBuffer req;
    req.addTag(isc_action_svc_display_user);
    start(req.bytes());

    // The whole list arrives in one answer of at most 64 KiB.
    QByteArray buf(65535, '\0');
    const char request[] = {isc_info_svc_get_users};
    ISC_STATUS_ARRAY st;
    isc_service_query(st, &m_handle, nullptr, 0, nullptr, sizeof request, request,
                      static_cast<unsigned short>(buf.size()), buf.data());
    FbError::check(st);
    const auto *p = reinterpret_cast<const unsigned char *>(buf.constData());
    QList<UserAccount> list;
    if (*p != isc_info_svc_get_users)
        return list;
    const unsigned int total = readLe(p + 1, 2);
    p += 3;
    const unsigned char *end = p + std::min<unsigned int>(total, static_cast<unsigned int>(buf.size() - 3));
    while (p < end) {
        const unsigned char tag = *p++;
        switch (tag) {
        case isc_spb_sec_username:
        case isc_spb_sec_firstname:
        case isc_spb_sec_middlename:
        case isc_spb_sec_lastname:
        case isc_spb_sec_groupname: {
            const unsigned int len = readLe(p, 2);
            const QString text = QString::fromUtf8(reinterpret_cast<const char *>(p + 2), static_cast<qsizetype>(len));
            p += 2 + len;
            // A user name starts a new entry, and the other names fill in the latest one. A name
            // that comes before any user name is read past and dropped, and so is a group name.
            if (tag == isc_spb_sec_username)
                list.append(UserAccount{text, {}, {}, {}, false});
            else if (!list.isEmpty() && tag == isc_spb_sec_firstname)
                list.last().firstName = text;
            else if (!list.isEmpty() && tag == isc_spb_sec_middlename)
                list.last().middleName = text;
            else if (!list.isEmpty() && tag == isc_spb_sec_lastname)
                list.last().lastName = text;
            break;
        }
        // The admin flag is a 4-byte number; any nonzero value marks an administrator.
        case isc_spb_sec_admin:
            if (!list.isEmpty())
                list.last().admin = readLe(p, 4) != 0;
            p += 4;
            break;
        case isc_spb_sec_userid:
        case isc_spb_sec_groupid:
            p += 4;
            break;
        default:
            p = end; // an unknown clumplet: stop rather than misread the rest
            break;
        }
    }
    return list;
}

} // namespace fb
