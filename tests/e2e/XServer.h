// A private Xvfb for one test: started with -displayfd so it picks a free display and says when it is ready.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "Process.h"

namespace e2e {

// The screen a test runs on: its depth, and what else Xvfb is told (such as "-cc", "5" for a
// direct-colour default visual, or "-extension", "MIT-SHM" for a server without shared memory).
struct XServerOptions {
    int Depth = 24;
    std::vector<std::string> Extra;
    bool Tcp = false;  // clients reach it over TCP, DisplayName() says 127.0.0.1:N
};

class XServer {
public:
    // Throws std::runtime_error (with Xvfb's own output) if it is not ready within the timeout.
    explicit XServer(const XServerOptions& Options = {});
    ~XServer();  // ends the server by its PID and waits for it
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& DisplayName() const { return FDisplay; }  // ":N", or "127.0.0.1:N" over TCP
    std::string Log() const { return ReadFile(FDir.File("xvfb.log")); }

private:
    TempDir FDir;
    pid_t FPid = -1;
    std::string FDisplay;
};

}  // namespace e2e
