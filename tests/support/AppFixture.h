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
#include "Program.h"
#include "Screenshot.h"
#include "ShotLog.h"
#include "XServer.h"
#include "XWindow.h"

namespace e2e {

using std::chrono::milliseconds;

constexpr milliseconds WindowTimeout{10000 * SlowFactor};  // from start to a mapped, painted window
constexpr milliseconds ReactTimeout{5000 * SlowFactor};    // for the program to show the effect of input
constexpr milliseconds CloseTimeout{2000 * SlowFactor};    // from WM_DELETE_WINDOW to the exit

class LetterBoardTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The screen the test runs on: its size, depth and the server's extensions.
    virtual XServerOptions ServerOptions() const { return {}; }
    // What the desktop says before the program starts, such as its X resources.
    virtual void BeforeLaunch() {}
    // The display name the program is given (tests over TCP name the server by its address).
    virtual std::string ProgramDisplay(const XServer& Server) const { return Server.DisplayName(); }
    // More of the program's environment, NAME=VALUE, set up by BeforeLaunch.
    virtual std::vector<std::string> MoreEnvironment() const { return {}; }

    Image Shot() const { return Grab(FDisplay, FWindow); }
    // Polls screenshots until Want holds on three equal consecutive ones, or the timeout; returns the last.
    Image WaitFor(const std::function<bool(const Image&)>& Want, bool& Met, milliseconds Timeout = ReactTimeout);
    // Remembers an image to save with the others if the test fails.
    void Keep(const std::string& Name, const Image& Img) { FShots.Keep(Name, Img); }

    int RootX(int ClientX) const { return FOrigin.X + ClientX; }
    int RootY(int ClientY) const { return FOrigin.Y + ClientY; }

    // Sends WM_DELETE_WINDOW and waits; nothing if the program is still running at the deadline.
    std::optional<int> CloseAndWait();
    // Closes and expects exit code 0 with nothing on stdout or stderr.
    void ExpectCleanClose();

    std::string Stdout() const { return FProgram ? FProgram->Stdout() : ""; }
    std::string Stderr() const { return FProgram ? FProgram->Stderr() : ""; }

    Display* FDisplay = nullptr;
    Window FWindow = None;
    Geometry FOrigin;
    std::unique_ptr<XServer> FServer;
    std::unique_ptr<Program> FProgram;

private:
    ShotLog FShots{[this] { return Shot(); }};
};

}  // namespace e2e
