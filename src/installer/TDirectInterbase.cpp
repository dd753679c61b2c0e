#include "TDirectInterbase.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The order matters: the first missing name ends the binding, and a library that has the names up to
// isc_commit_retaining counts as a usable client.
constexpr const char *kEntryNames[TDirectInterbase::EntryPointCount] = {
    "isc_attach_database",
    "isc_detach_database",
    "isc_drop_database",
    "isc_database_info",
    "isc_start_transaction",
    "isc_commit_transaction",
    "isc_commit_retaining",
    "isc_rollback_transaction",
    "isc_dsql_allocate_statement",
    "isc_dsql_prepare",
    "isc_dsql_execute2",
    "isc_dsql_execute_immediate",
    "isc_decode_timestamp",
    "isc_sqlcode",
    "isc_interprete",
    "isc_sql_interprete",
    "isc_service_attach",
    "isc_service_detach",
    "isc_service_start",
    "isc_service_query",
};

// isc_interprete is declared deprecated in ibase.h; it is still the call every client library has.
using InterpreteFn = ISC_LONG (*)(ISC_SCHAR *, ISC_STATUS **);

constexpr char kClientLibrary[] = "libfbclient.so.2";
constexpr unsigned kMaxSqlErrorText = 512;

void appendLength1(std::string &block, char item, const std::string &value)
{
    const std::string v = value.substr(0, 255);
    block += item;
    block += static_cast<char>(v.size());
    block += v;
}

void appendLength2(std::string &block, char item, const std::string &value)
{
    const std::string v = value.substr(0, 0xFFFF);
    block += item;
    block += static_cast<char>(v.size() & 0xFF);
    block += static_cast<char>((v.size() >> 8) & 0xFF);
    block += v;
}

void appendNumber4(std::string &block, char item, std::uint32_t value)
{
    block += item;
    for (int shift = 0; shift < 32; shift += 8)
        block += static_cast<char>((value >> shift) & 0xFF);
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
    StandardInputDetached()
    {
        m_saved = fcntl(0, F_DUPFD_CLOEXEC, 3);
        const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, 0);
            close(null);
        }
    }
    ~StandardInputDetached()
    {
        if (m_saved >= 0) {
            dup2(m_saved, 0);
            close(m_saved);
        } else {
            close(0);
        }
        std::clearerr(stdin);
    }
    StandardInputDetached(const StandardInputDetached &) = delete;
    StandardInputDetached &operator=(const StandardInputDetached &) = delete;

private:
    int m_saved = -1;
};

int collectEngine(dl_phdr_info *info, size_t, void *data)
{
    static constexpr char engineFile[] = "/libEngine12.so";
    const char *name = info->dlpi_name;
    const std::size_t length = name ? std::strlen(name) : 0;
    const std::size_t suffix = sizeof engineFile - 1;
    if (length > suffix && std::strcmp(name + length - suffix, engineFile) == 0)
        static_cast<std::vector<std::string> *>(data)->emplace_back(name);
    return 0;
}

} // namespace

void MessageTarget::show(const char *caption, const std::string &text) const
{
    if (callback) {
        callback(owner, caption, text.c_str());
        return;
    }
    std::string plain;
    for (char c : text) {
        if (c != '\r')
            plain += c;
    }
    std::fprintf(stderr, "%s: %s\n", caption, plain.c_str());
}

TDirectInterbase::TDirectInterbase(const std::string &clientDir, MessageTarget owner)
    : m_owner(owner)
{
    const std::string file = libraryFileName(clientDir);
    if (void *present = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
        m_wasLoaded = true;
        dlclose(present);
    }
    m_library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library)
        return;
    for (int i = 0; i < EntryPointCount; ++i) {
        m_entries[i] = dlsym(m_library, kEntryNames[i]);
        if (!m_entries[i])
            return;
        m_boundCount = i + 1;
    }
    m_bound = true;
}

TDirectInterbase::~TDirectInterbase()
{
    if (m_bound) {
        ISC_STATUS_ARRAY status = {};
        if (m_transaction)
            entry<RollbackTransaction, decltype(&isc_rollback_transaction)>()(status, &m_transaction);
        if (m_database)
            entry<DetachDatabase, decltype(&isc_detach_database)>()(status, &m_database);
        if (m_service)
            entry<ServiceDetach, decltype(&isc_service_detach)>()(status, &m_service);
    }
    if (m_library) {
        // The client library keeps its message file open once it has formatted an error and does not
        // close it when unloaded: an installer would collect one descriptor per reported error.
        using MsgCloseFn = int (*)(void *);
        if (const auto msgClose = reinterpret_cast<MsgCloseFn>(dlsym(m_library, "gds__msg_close")))
            msgClose(nullptr);
        // Loaded for this call alone, the library's threads (and the embedded engine's) must end
        // before it is unloaded. A service the engine ran reports its end before its thread has left
        // the engine's code, so then the engine (and with it the client library) stays mapped for
        // that thread until the process ends.
        using ShutdownFn = int (*)(unsigned int, int);
        const auto shutdown = reinterpret_cast<ShutdownFn>(dlsym(m_library, "fb_shutdown"));
        if (!m_wasLoaded && shutdown) {
            if (m_engineServiceRan) {
                std::vector<std::string> engines;
                dl_iterate_phdr(collectEngine, &engines);
                for (const std::string &engine : engines)
                    dlopen(engine.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            shutdown(0, fb_shutrsn_app_stopped);
        }
        dlclose(m_library);
    }
}

std::string TDirectInterbase::libraryFileName(const std::string &clientDir)
{
    if (clientDir.empty())
        return kClientLibrary;
    return clientDir.back() == '/' ? clientDir + kClientLibrary : clientDir + '/' + kClientLibrary;
}

bool TDirectInterbase::checkError(bool show)
{
    if (m_status[0] != 1 || m_status[1] == 0) {
        m_lastSqlCode = 0;
        return true;
    }
    m_lastSqlCode = entry<SqlCode, decltype(&isc_sqlcode)>()(m_status);
    if (show)
        showLastError();
    return false;
}

bool TDirectInterbase::serverUnreachable() const
{
    // Firebird 3 gives a network failure the SQL code -902 of a refused log-in; only the error code
    // tells the two apart.
    constexpr long kSqlCodeUnavailable = -904;
    return m_lastSqlCode == kSqlCodeUnavailable || (m_lastSqlCode != 0 && m_status[1] == isc_network_error);
}

std::string TDirectInterbase::statusText() const
{
    if (!m_bound)
        return {};
    ISC_STATUS_ARRAY copy;
    std::copy(std::begin(m_status), std::end(m_status), std::begin(copy));
    ISC_STATUS *cursor = copy;
    // isc_interprete writes without a length; its messages are far shorter than this.
    char buffer[2048] = {};
    const auto interprete = entry<Interprete, InterpreteFn>();
    std::string text;
    if (interprete(buffer, &cursor))
        text = buffer;
    while (interprete(buffer, &cursor)) {
        text += "\r\n-";
        text += buffer;
    }
    if (m_lastSqlCode != -999) {
        char sqlText[kMaxSqlErrorText + 1] = {};
        entry<SqlInterprete, decltype(&isc_sql_interprete)>()(static_cast<short>(m_lastSqlCode), sqlText,
                                                              kMaxSqlErrorText);
        text += "\r\n\r\nSQL error: ";
        text += sqlText;
        char code[32];
        std::snprintf(code, sizeof code, " (%ld)", m_lastSqlCode);
        text += code;
    }
    return text;
}

void TDirectInterbase::showLastError() const
{
    m_owner.show("Error", statusText());
}

bool TDirectInterbase::serviceAttach(const std::string &user, const std::string &password, const std::string &server,
                                     bool networkOnly)
{
    if (!m_bound || m_service)
        return false;
    const std::string name = server.empty() ? std::string("service_mgr") : server + ":service_mgr";
    std::string spb;
    spb += static_cast<char>(isc_spb_version);
    spb += static_cast<char>(isc_spb_current_version);
    appendLength1(spb, isc_spb_user_name, user);
    appendLength1(spb, isc_spb_password, password);
    // The embedded engine would answer for this computer and take any password; the loopback
    // provider reaches a server on this computer over the network, at the configured port.
    if (server.empty() && networkOnly)
        appendLength1(spb, isc_spb_config, "Providers = Loopback");
    m_server = server;
    m_user = user;
    m_password = password;
    entry<ServiceAttach, decltype(&isc_service_attach)>()(m_status, static_cast<unsigned short>(name.size()),
                                                          name.c_str(), &m_service,
                                                          static_cast<unsigned short>(spb.size()), spb.data());
    return checkError(false);
}

bool TDirectInterbase::serviceDetach()
{
    if (!m_bound || !m_service)
        return false;
    entry<ServiceDetach, decltype(&isc_service_detach)>()(m_status, &m_service);
    // A failed detach leaves a handle the server has forgotten; it must not be detached again.
    m_service = 0;
    return checkError(false);
}

bool TDirectInterbase::serviceStartRestore(const std::string &backupFile, const std::string &databaseFile, bool replace)
{
    if (!m_bound || !m_service)
        return false;
    std::string spb;
    spb += static_cast<char>(isc_action_svc_restore);
    appendLength2(spb, isc_spb_bkp_file, backupFile);
    appendLength2(spb, isc_spb_dbname, databaseFile);
    spb += static_cast<char>(isc_spb_verbose);
    appendNumber4(spb, isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    entry<ServiceStart, decltype(&isc_service_start)>()(m_status, &m_service, nullptr,
                                                        static_cast<unsigned short>(spb.size()), spb.data());
    return checkError(false);
}

bool TDirectInterbase::serviceReadOutput()
{
    if (!m_bound || !m_service)
        return false;
    std::string send;
    appendNumber4(send, isc_info_svc_timeout, 60);
    const char request[] = {isc_info_svc_line};
    char buffer[1024];
    const auto query = entry<ServiceQuery, decltype(&isc_service_query)>();
    bool completed = false;
    std::string lastLine;
    for (;;) {
        buffer[0] = isc_info_end;
        query(m_status, &m_service, nullptr, static_cast<unsigned short>(send.size()), send.data(), sizeof request,
              request, sizeof buffer, buffer);
        if (!checkError(false))
            return false;
        if (buffer[0] != isc_info_svc_line)
            break;
        const unsigned length =
            static_cast<unsigned char>(buffer[1]) | (static_cast<unsigned>(static_cast<unsigned char>(buffer[2])) << 8);
        if (length == 0) {
            // No line within the time-out while the service still works: ask again.
            if (buffer[3] == isc_info_svc_timeout || buffer[3] == isc_info_data_not_ready)
                continue;
            break;
        }
        lastLine.assign(buffer + 3, std::min<unsigned>(length, sizeof buffer - 3));
        completed = completed || lastLine.find(kRestoreCompleted) != std::string::npos;
    }
    if (completed)
        return true;
    while (!lastLine.empty() && (lastLine.back() == ' ' || lastLine.back() == '\n' || lastLine.back() == '\r'))
        lastLine.pop_back();
    m_statusText[0] = lastLine;
    setStatus({isc_arg_gds, isc_gbak_unexp_eof, isc_arg_gds, isc_random, isc_arg_string,
               reinterpret_cast<ISC_STATUS>(m_statusText[0].c_str()), isc_arg_end});
    return false;
}

void TDirectInterbase::setStatus(std::initializer_list<ISC_STATUS> status)
{
    std::fill(std::begin(m_status), std::end(m_status), 0);
    std::copy(status.begin(), status.end(), std::begin(m_status));
    checkError(false);
}

bool TDirectInterbase::restoreOnce(const std::string &backupFile, const std::string &databaseFile, bool replace)
{
    std::optional<StandardInputDetached> detached;
    if (m_server.empty()) {
        detached.emplace();
        m_engineServiceRan = true;
    }
    return serviceStartRestore(backupFile, databaseFile, replace) && serviceReadOutput();
}

void TDirectInterbase::discard(const std::string &databaseFile)
{
    if (m_server.empty()) {
        unlink(databaseFile.c_str());
        return;
    }
    // Attached and dropped through the server; a restore that failed early made no file.
    ISC_STATUS_ARRAY status = {};
    const std::string name = m_server + ":" + databaseFile;
    std::string dpb;
    dpb += static_cast<char>(isc_dpb_version1);
    appendLength1(dpb, isc_dpb_user_name, m_user);
    appendLength1(dpb, isc_dpb_password, m_password);
    isc_db_handle db = 0;
    entry<AttachDatabase, decltype(&isc_attach_database)>()(status, static_cast<short>(name.size()), name.c_str(), &db,
                                                            static_cast<short>(dpb.size()), dpb.data());
    if (status[0] == 1 && status[1] != 0)
        return;
    entry<DropDatabase, decltype(&isc_drop_database)>()(status, &db);
    if (db)
        entry<DetachDatabase, decltype(&isc_detach_database)>()(status, &db);
}

bool TDirectInterbase::putInPlace(const std::string &restored, const std::string &databaseFile, bool replace)
{
    m_statusText[0] = databaseFile;
    if (!replace) {
        // A link never overwrites: a file that appeared meanwhile stays.
        if (link(restored.c_str(), databaseFile.c_str()) != 0) {
            const int error = errno;
            unlink(restored.c_str());
            if (error == EEXIST)
                setStatus({isc_arg_gds, isc_gbak_db_exists, isc_arg_string,
                           reinterpret_cast<ISC_STATUS>(m_statusText[0].c_str()), isc_arg_end});
            else
                setStatus({isc_arg_gds, isc_io_error, isc_arg_string, reinterpret_cast<ISC_STATUS>("link"),
                           isc_arg_string, reinterpret_cast<ISC_STATUS>(m_statusText[0].c_str()), isc_arg_unix, error,
                           isc_arg_end});
            return false;
        }
        unlink(restored.c_str());
        return true;
    }
    // The engine holds a database file it has open under flock; while anybody works in the old
    // database it stays.
    const int old = open(databaseFile.c_str(), O_RDWR | O_CLOEXEC);
    int error = 0;
    const char *operation = "lock";
    if (old >= 0 && flock(old, LOCK_EX | LOCK_NB) != 0)
        error = errno;
    else if (rename(restored.c_str(), databaseFile.c_str()) != 0)
        error = errno, operation = "rename";
    if (old >= 0)
        close(old);
    if (error == 0)
        return true;
    unlink(restored.c_str());
    setStatus({isc_arg_gds, isc_io_error, isc_arg_string, reinterpret_cast<ISC_STATUS>(operation), isc_arg_string,
               reinterpret_cast<ISC_STATUS>(m_statusText[0].c_str()), isc_arg_unix, error, isc_arg_end});
    return false;
}

bool TDirectInterbase::serviceRestore(const std::string &backupFile, const std::string &databaseFile, bool replace)
{
    if (!m_bound || !m_service)
        return false;
    struct stat info;
    if (m_server.empty() && !replace && stat(databaseFile.c_str(), &info) == 0) {
        m_statusText[0] = databaseFile;
        setStatus({isc_arg_gds, isc_gbak_db_exists, isc_arg_string,
                   reinterpret_cast<ISC_STATUS>(m_statusText[0].c_str()), isc_arg_end});
        return false;
    }
    static std::atomic<int> counter{0};
    const std::string staging =
        databaseFile + ".restoring-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    if (!restoreOnce(backupFile, staging, false)) {
        ISC_STATUS_ARRAY failure;
        std::copy(std::begin(m_status), std::end(m_status), std::begin(failure));
        const long sqlCode = m_lastSqlCode;
        discard(staging);
        std::copy(std::begin(failure), std::end(failure), std::begin(m_status));
        m_lastSqlCode = sqlCode;
        return false;
    }
    if (m_server.empty())
        return putInPlace(staging, databaseFile, replace);
    const bool placed = restoreOnce(backupFile, databaseFile, replace);
    ISC_STATUS_ARRAY result;
    std::copy(std::begin(m_status), std::end(m_status), std::begin(result));
    const long sqlCode = m_lastSqlCode;
    // After a failed replace the old database may be gone: the checked copy then stays.
    if (placed || !replace)
        discard(staging);
    std::copy(std::begin(result), std::end(result), std::begin(m_status));
    m_lastSqlCode = sqlCode;
    return placed;
}
