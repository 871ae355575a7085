// A private Xvfb for one test: started with -displayfd so it picks a free display and says when it is ready.
#pragma once

#include <sys/types.h>

#include <string>

#include "Process.h"

namespace e2e {

class XServer {
public:
    // Throws std::runtime_error (with Xvfb's own output) if it is not ready within the timeout.
    XServer();
    ~XServer();  // ends the server by its PID and waits for it
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& DisplayName() const { return FDisplay; }  // ":N"
    std::string Log() const { return ReadFile(FDir.File("xvfb.log")); }

private:
    TempDir FDir;
    pid_t FPid = -1;
    std::string FDisplay;
};

}  // namespace e2e
