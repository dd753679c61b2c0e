#include "ClientLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <link.h>

#include <ibase.h>

namespace fb {

namespace {

// The embedded engine, when a local database or service was used.
constexpr char kEngineFile[] = "/libEngine12.so";

int collectEngine(dl_phdr_info *info, size_t, void *data)
{
    const char *name = info->dlpi_name;
    const std::size_t length = name ? std::strlen(name) : 0;
    const std::size_t suffix = sizeof kEngineFile - 1;
    if (length > suffix && std::strcmp(name + length - suffix, kEngineFile) == 0)
        static_cast<std::vector<std::string> *>(data)->emplace_back(name);
    return 0;
}

} // namespace

void ClientLibrary::shutdown() noexcept
{
    // A service the embedded engine ran (backup, restore) reports its end before its thread has
    // left the engine's code, and fb_shutdown unloads the engine: the thread would return into
    // unmapped code. Kept loaded, the engine's code stays for that thread until the process ends.
    std::vector<std::string> engines;
    dl_iterate_phdr(collectEngine, &engines);
    for (const std::string &engine : engines)
        dlopen(engine.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    fb_shutdown(0, fb_shutrsn_app_stopped);
}

void ClientLibrary::shutdownAndExit(int code) noexcept
{
    shutdown();
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace fb
