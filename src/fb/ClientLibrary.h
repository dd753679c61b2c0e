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
};

} // namespace fb
