// A private Xvfb for one test: started with -displayfd so it picks a free display and says when it is ready.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "Process.h"

namespace e2e {

struct XServerOptions {
    int Width = 1280, Height = 1024;
    int Depth = 24;  // of screen 0: 8 gives a PseudoColor default visual, 15/16/24/30 TrueColor
    // Appended after the defaults, so they can add to or override them: {"-extension", "MIT-SHM"}
    // for a server without shared memory, {"-listen", "tcp"} to take connections over TCP.
    std::vector<std::string> Extra = {};
};

class XServer {
public:
    // Throws std::runtime_error (with Xvfb's own output) if it is not ready within the timeout.
    explicit XServer(const XServerOptions& Options = {});
    ~XServer();  // ends the server by its PID and waits for it
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& DisplayName() const { return FDisplay; }  // ":N"
    // The display number alone, as in the TCP name "localhost:N".
    std::string DisplayNumber() const { return FDisplay.substr(1); }
    std::string Log() const { return ReadFile(FDir.File("xvfb.log")); }
    // Kills the server at once, as a crash would, and waits for it: its clients lose the connection.
    void Kill();

private:
    TempDir FDir;
    pid_t FPid = -1;
    std::string FDisplay;
};

}  // namespace e2e
