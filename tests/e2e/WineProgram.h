// A Windows program under Wine on a private Xvfb, for the tests that watch more than the board's
// window: the boxes it shows, another prefix's settings. The fixture of the board's own tests is
// tests/support/WineFixture.h.
#pragma once

// gtest before any X11 header: Xlib's None, Bool and Status macros break gtest's own names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Process.h"
#include "Screenshot.h"
#include "WinePrefix.h"
#include "XServer.h"

namespace e2e {

constexpr std::chrono::milliseconds ProgramWindowTimeout{20000};  // from start to a mapped window
constexpr std::chrono::milliseconds ProgramReactTimeout{5000 * SlowFactor};
constexpr std::chrono::milliseconds ProgramCloseTimeout{5000 * SlowFactor};

class WineProgram {
public:
    // Starts Argv (the first a Windows program's path) in Prefix (empty: a copy of the run's of
    // its own, see PrefixCopy).
    WineProgram(const std::vector<std::string>& Argv, const std::string& Prefix = {});
    ~WineProgram();  // ends the program if it still runs

    Display* Dpy() const { return FDisplay; }
    pid_t Pid() const { return FPid; }
    // The program's mapped top-level windows of this title, oldest first; none after the timeout.
    std::vector<Window> WaitForWindows(const std::string& Title, std::size_t Count, std::chrono::milliseconds Timeout);
    // Waits for the program's end; its wait status, or nothing at the deadline.
    std::optional<int> WaitForExit(std::chrono::milliseconds Timeout);
    std::string Stderr() const { return ReadFile(FDir.File("stderr.txt")); }

private:
    TempDir FDir;
    std::unique_ptr<XServer> FServer;
    // After the server: the prefix's programs and its wineserver end before their display does.
    std::unique_ptr<PrefixCopy> FOwnPrefix;
    Display* FDisplay = nullptr;
    pid_t FPid = -1;
};

}  // namespace e2e
