// The fixture of the tests of the Windows build: a private Xvfb, and letterboard.exe started on it
// under Wine in the test run's prefix, its window found and painted before the test body runs.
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
#include <vector>

#include "Process.h"
#include "Screenshot.h"
#include "ShotLog.h"
#include "XServer.h"
#include "XWindow.h"

namespace wine_e2e {

using e2e::Image;
using std::chrono::milliseconds;

constexpr milliseconds WindowTimeout{20000};  // from start to a mapped, painted window
constexpr milliseconds ReactTimeout{5000};    // for the program to show the effect of input
constexpr milliseconds CloseTimeout{5000};    // from WM_DELETE_WINDOW to the exit

// Wine's own frame around the client area when there is no window manager: the X window it makes
// is the client area alone, 4 px of border left and right and a 19 px caption above it.
constexpr int FrameLeft = 4, FrameTop = 23;
constexpr int OuterLeft = 192, OuterTop = 114, OuterWidth = 511, OuterHeight = 509;
constexpr int ClientLeft = OuterLeft + FrameLeft, ClientTop = OuterTop + FrameTop;
constexpr int ClientW = 503, ClientH = 482;

// The environment of a Windows program of this run: its prefix and display, in a locale, which
// picks Wine's ANSI code page (ru_RU.UTF-8: 1251, en_US.UTF-8: 1252).
std::vector<std::string> WineEnvironment(const std::string& DisplayName, const std::string& Locale);
// The wine loader to start programs with.
std::string WineCommand();

class WineBoardTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual std::string Locale() const { return "ru_RU.UTF-8"; }

    Image Shot() const { return e2e::Grab(FDisplay, FWindow); }
    // Polls screenshots until Want holds on three equal consecutive ones, or the timeout; returns the last.
    Image WaitFor(const std::function<bool(const Image&)>& Want, bool& Met, milliseconds Timeout = ReactTimeout);
    // Remembers an image to save with the others if the test fails.
    void Keep(const std::string& Name, const Image& Img) { FShots.Keep(Name, Img); }

    int RootX(int ClientX) const { return FOrigin.X + ClientX; }
    int RootY(int ClientY) const { return FOrigin.Y + ClientY; }

    // Sends WM_DELETE_WINDOW as a window manager does; nothing if still running at the deadline.
    std::optional<int> CloseAndWait();
    // Closes and expects exit status 0 with nothing on stdout or stderr.
    void ExpectCleanClose();

    std::string Stdout() const { return e2e::ReadFile(FDir.File("stdout.txt")); }
    std::string Stderr() const { return e2e::ReadFile(FDir.File("stderr.txt")); }

    Display* FDisplay = nullptr;
    Window FWindow = 0;
    pid_t FPid = -1;
    e2e::Geometry FOrigin;

private:
    e2e::TempDir FDir;
    std::unique_ptr<e2e::XServer> FServer;
    e2e::ShotLog FShots{[this] { return Shot(); }};
};

// Keys through XTEST, as a user's keyboard would press them.
void PressKey(Display* D, unsigned long KeySym);
void ReleaseKey(Display* D, unsigned long KeySym);

}  // namespace wine_e2e
