// The fixture of the windowed tests: a private Xvfb, a connection to it, and the real program
// started on it, with its window found and painted before the test body runs.
#pragma once

// gtest before any X11 header: Xlib's None, Bool and Status macros break gtest's own names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Process.h"
#include "Screenshot.h"
#include "XServer.h"
#include "XWindow.h"

namespace e2e {

using std::chrono::milliseconds;

// Sanitized builds run several times slower; the deadlines stretch with them.
#if defined(__SANITIZE_ADDRESS__)
constexpr int SlowFactor = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int SlowFactor = 3;
#else
constexpr int SlowFactor = 1;
#endif
#else
constexpr int SlowFactor = 1;
#endif

constexpr milliseconds WindowTimeout{10000 * SlowFactor};  // from start to a mapped, painted window
constexpr milliseconds ReactTimeout{5000 * SlowFactor};    // for the program to show the effect of input
constexpr milliseconds CloseTimeout{2000 * SlowFactor};    // from WM_DELETE_WINDOW to the exit

// The environment the program runs in: no inherited display or video driver choice, leak checks on
// when it is built with AddressSanitizer.
std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& Add);

class LetterBoardTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // What the desktop says before the program starts, such as its X resources.
    virtual void BeforeLaunch() {}
    // The screen the program is started on.
    virtual XServerOptions ServerOptions() const { return {}; }

    Image Shot() const { return Grab(FDisplay, FWindow); }
    // Polls screenshots until Want holds on two equal consecutive ones, or the timeout; returns the last.
    Image WaitFor(const std::function<bool(const Image&)>& Want, bool& Met, milliseconds Timeout = ReactTimeout);
    // Remembers an image to save with the others if the test fails.
    void Keep(const std::string& Name, const Image& Img);

    int RootX(int ClientX) const { return FOrigin.X + ClientX; }
    int RootY(int ClientY) const { return FOrigin.Y + ClientY; }

    // Sends WM_DELETE_WINDOW and waits; nothing if the program is still running at the deadline.
    std::optional<int> CloseAndWait();
    // Closes and expects exit code 0 with nothing on stdout or stderr.
    void ExpectCleanClose();
    // Expects the program still running with nothing on stdout or stderr (no sanitizer report, no X error).
    void ExpectRunningQuietly();

    std::string Stdout() const { return ReadFile(FDir.File("stdout.txt")); }
    std::string Stderr() const { return ReadFile(FDir.File("stderr.txt")); }

    Display* FDisplay = nullptr;
    Window FWindow = None;
    pid_t FPid = -1;
    Geometry FOrigin;

private:
    TempDir FDir;
    std::unique_ptr<XServer> FServer;
    std::vector<std::pair<std::string, Image>> FKept;
};

}  // namespace e2e
