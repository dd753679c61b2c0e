#pragma once

namespace fb {

// The client library as a whole, beyond any one handle.
class ClientLibrary
{
public:
    // Stops the threads that the client library and the embedded engine started. A program calls it
    // once, after its last handle is released and before it returns from main: otherwise an engine
    // thread may still run while the library's code is unloaded at exit, and the process dies with
    // SIGSEGV after its work succeeded.
    static void shutdown() noexcept;
    // Shuts the library down and ends the process with `code`, its output flushed, without running
    // the libraries' exit handlers: the client library's own teardown at exit races an engine
    // thread that is still leaving (seen as SIGSEGV after a restore that succeeded).
    [[noreturn]] static void shutdownAndExit(int code) noexcept;
};

} // namespace fb
