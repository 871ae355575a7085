// The board under test on some window system: a launcher starts the real program there and finds
// its window; the fixture runs a test over it and keeps what tells why when the test fails.
#pragma once

// gtest before any X11 header: Xlib's None, Bool and Status macros break gtest's own names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "Process.h"
#include "Screenshot.h"
#include "ShotLog.h"

namespace e2e {

using std::chrono::milliseconds;

// The program's window on one window system. Every window system here is reached through an X
// server the test drives with XTEST, so the pointer moves in that server's root coordinates.
class Board {
public:
    virtual ~Board() = default;

    // Waits until the window is shown and painted in the form's colour; the reason when not.
    virtual std::string WaitShown() = 0;
    // The client area as shown now; empty when it cannot be read.
    virtual Image Shot() const = 0;
    // The whole screen the window shows on, for a failure's report; none where the client area
    // tells all.
    virtual Image Screen() const { return {}; }
    // Client coordinates, which may lie outside the window, in the root's.
    virtual int RootX(int X) const = 0;
    virtual int RootY(int Y) const = 0;
    // Asks the window to close the way the user does on this window system; the reason when it
    // cannot be asked.
    virtual std::string Close() = 0;
    // Whether the window has gone from the screen, once the program has ended.
    virtual bool WindowGone() = 0;
    // What the servers said, for a failure's report.
    virtual std::string Log() const = 0;

    // The pointer, in client coordinates, as a user's hand moves it; a release leaves the
    // pointer where the pictures do not show it.
    virtual void MoveTo(int X, int Y);
    virtual void Press();
    virtual void Release();
    // Takes the pointer out of the pictures, where they show it.
    virtual void Rest() {}
    // Moves to the start, presses, moves in Steps even steps to the end and releases there.
    void Drag(int FromX, int FromY, int ToX, int ToY, int Steps = 10);

    Display* XDisplay() const { return FDisplay; }
    Child& Process() const { return *FProgram; }

    milliseconds ReactTimeout{5000 * SlowFactor};  // for the program to show the effect of input
    milliseconds CloseTimeout{2000 * SlowFactor};  // from the close to the exit
    // How far the form's colour may show from its own: on a screen of fewer colours, the nearest it has.
    int FormColourSlack = 0;

protected:
    Display* FDisplay = nullptr;
    std::unique_ptr<Child> FProgram;
};

// One window system on one screen: its name in the tests' names, and how to start the board there.
struct Launch {
    std::string Name;
    std::function<std::unique_ptr<Board>()> Start;
};
inline void PrintTo(const Launch& L, std::ostream* Out) { *Out << L.Name; }
inline std::string LaunchName(const ::testing::TestParamInfo<Launch>& Info) { return Info.param.Name; }

// The fixture of every test of the real program's window: the board launched and shown before the
// body runs; on failure, the kept screenshots, the program's output and the servers' saved.
class BoardTest : public ::testing::Test {
protected:
    void TearDown() override;
    // Starts the board; a fatal failure when it is not shown.
    void Start(const Launch& L);

    Board& B() const { return *FBoard; }
    Image Shot() const { return FBoard->Shot(); }
    // Polls screenshots until Want holds on three equal consecutive ones, or the timeout; returns the last.
    Image WaitFor(const std::function<bool(const Image&)>& Want, bool& Met);
    Image WaitFor(const std::function<bool(const Image&)>& Want, bool& Met, milliseconds Timeout);
    // Remembers an image to save with the others if the test fails.
    void Keep(const std::string& Name, const Image& Img) { FShots.Keep(Name, Img); }

    int RootX(int ClientX) const { return FBoard->RootX(ClientX); }
    int RootY(int ClientY) const { return FBoard->RootY(ClientY); }

    // Closes the window as the user does and waits; nothing if the program is still running at
    // the deadline.
    std::optional<int> CloseAndWait();
    // Expects Ws to be an exit with status 0, and nothing on stdout or stderr; What names the cause.
    void ExpectCleanExit(const std::optional<int>& Ws, const std::string& What);
    // Closes and expects a clean exit.
    void ExpectCleanClose();

    std::string Stdout() const { return FBoard ? FBoard->Process().Stdout() : ""; }
    std::string Stderr() const { return FBoard ? FBoard->Process().Stderr() : ""; }

    std::unique_ptr<Board> FBoard;

private:
    ShotLog FShots{[this] { return FBoard ? FBoard->Shot() : Image{}; }};
};

// The board on every window system the build tests, each on its usual screen.
class OnEveryLauncher : public BoardTest, public ::testing::WithParamInterface<Launch> {
protected:
    void SetUp() override { Start(GetParam()); }
};

}  // namespace e2e
