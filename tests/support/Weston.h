// A private weston for one test: its own runtime directory and socket, on an Xvfb (its x11 back
// end, where XTEST on that Xvfb reaches Wayland clients as pointer input) or headless (no seat).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "Process.h"

namespace e2e {

class Weston {
public:
    // XDisplay ":N" for the x11 back end; empty for the headless one. Its output is 1024 x 768
    // logical pixels at Scale buffer pixels each; with a SecondScale, a second output of that
    // scale stands to the right of it (weston's X windows "X1" and "X2"). Throws
    // std::runtime_error (with weston's own output) if its socket does not appear in time.
    explicit Weston(const std::string& XDisplay, int Scale = 1, int SecondScale = 0);
    ~Weston();  // ends weston by its PID and waits for it
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    // What a client needs to reach this compositor and no other.
    std::vector<std::string> ClientEnvironment() const;
    std::string Log() const { return ReadFile(FDir.File("weston.log")); }
    // What weston shows now, for a failure's report: its layers, and each view's place, surface
    // and buffer, as weston-debug tells them; or why they cannot be had.
    std::string SceneGraph() const;
    // Stops weston, and lets it go on, as a compositor too busy to read its input for a while:
    // what the X server sends it meanwhile waits in its connection.
    void Stop();
    void Continue();

private:
    TempDir FDir;  // XDG_RUNTIME_DIR: the socket, its lock, weston's configuration
    pid_t FPid = -1;
};

}  // namespace e2e
