// The exported calls of libSorvel1.so. Each call builds its own TDirectInterbase, so nothing of the
// client library stays loaded between calls of the installer.

#include "Sorvel1.h"

#include <exception>
#include <mutex>
#include <string>

#include "TDirectInterbase.h"

#define SORVEL1_EXPORT __attribute__((visibility("default")))

namespace {

// Guards g_clientDir and g_callback, which InitDLLPath and SetMessageCallback may change while a
// check runs on another thread.
std::mutex g_mutex;
std::string g_clientDir;
Sorvel1MessageCallback g_callback = nullptr;

// The installer's default administrator account.
constexpr char kDefaultUser[] = "sysdba";
constexpr char kDefaultPassword[] = "qorvatine";

constexpr long kSqlCodeRefused = -902;
constexpr long kSqlCodeNoPermission = -413;

// Returns a copy taken under the lock, so each TDirectInterbase is built from one consistent
// directory.
std::string clientDir()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_clientDir;
}

// Pairs the current callback with the caller's owner; a null callback makes MessageTarget::show
// print to standard error.
MessageTarget targetFor(void *owner)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return MessageTarget{g_callback, owner};
}

// A null argument becomes an empty string, so a null server name means the server on this
// computer.
std::string text(const char *s)
{
    return s ? std::string(s) : std::string();
}

} // namespace

SORVEL1_EXPORT void InitDLLPath(const char *path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_clientDir = text(path);
}

SORVEL1_EXPORT void SetMessageCallback(Sorvel1MessageCallback callback)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_callback = callback;
}

SORVEL1_EXPORT int VerifyClientInstalled(void *owner)
{
    try {
        TDirectInterbase ib(clientDir(), targetFor(owner));
        if (!ib.libraryLoaded())
            return 0;
        // Entry points are bound in table order, so a count past CommitRetaining means every name
        // through isc_commit_retaining was found.
        return ib.boundEntryPoints() > TDirectInterbase::CommitRetaining ? 1 : -1;
    } catch (...) {
        return 0;
    }
}

SORVEL1_EXPORT int VerifyServerInstalledLogin(void *owner, const char *server, const char *user, const char *password)
{
    try {
        TDirectInterbase ib(clientDir(), targetFor(owner));
        // Network only, so an empty server name goes through the loopback provider and never the
        // embedded engine, which accepts any password.
        if (ib.serviceAttach(text(user), text(password), text(server), true)) {
            ib.serviceDetach();
            return 2;
        }
        if (!ib.bound())
            return 0;
        // Checked before the -902 test because a network failure can also carry the SQL code of a
        // refused log-in.
        if (ib.serverUnreachable())
            return 0;
        if (ib.lastSqlCode() == kSqlCodeRefused)
            return 1;
        ib.showLastError();
        return 0;
    } catch (...) {
        return 0;
    }
}

SORVEL1_EXPORT int VerifyServerInstalled(void *owner, const char *server)
{
    return VerifyServerInstalledLogin(owner, server, kDefaultUser, kDefaultPassword);
}

SORVEL1_EXPORT int RestoreDatabase(void *owner, const char *server, const char *user, const char *password,
                                   const char *backupFile, const char *databaseFile, unsigned char replace)
{
    // Taken before the try so that the catch handlers can still report to the caller's owner.
    const MessageTarget target = targetFor(owner);
    try {
        TDirectInterbase ib(clientDir(), target);
        if (!ib.serviceAttach(text(user), text(password), text(server)))
            return 0;
        int result = 1;
        if (!ib.serviceRestore(text(backupFile), text(databaseFile), replace != 0)) {
            // A lack of rights returns -1 without showing the error, and the installer decides
            // what to tell the user.
            if (ib.lastSqlCode() == kSqlCodeNoPermission) {
                result = -1;
            } else {
                ib.showLastError();
                result = 0;
            }
        }
        // Detached whether or not the restore succeeded, and the result already decided is
        // returned.
        ib.serviceDetach();
        return result;
    } catch (const std::exception &e) {
        const std::string message = e.what();
        target.show("Database restore", message.empty() ? std::string("Unknown error") : message);
    } catch (...) {
        target.show("Database restore", "Unknown error");
    }
    return 0;
}
