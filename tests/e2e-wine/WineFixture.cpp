/*
 * Starts the Windows program under Wine on an X server private to each test and takes both down
 * again, whether the test passed or not. SetUp fills in the display, pid, window and origin that
 * the helpers and test bodies share. Closing goes through CloseAndWait, which drops the pid once
 * the exit is collected, so TearDown ends only a program that is still there. Screenshots gathered
 * on the way are saved only if the test has failed.
 */
#include "WineFixture.h"

#include <X11/extensions/XTest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Pointer.h"

#ifndef LETTERBOARD_EXE
#error "LETTERBOARD_EXE must name the Windows program under test"
#endif
#ifndef E2E_ARTIFACT_DIR
#define E2E_ARTIFACT_DIR "."
#endif

namespace wine_e2e {

std::string WineCommand()
{
    const char* Path = std::getenv("PATH");
    std::string Dirs = Path ? Path : "/usr/bin";
    // Each step goes one past the colon, so the last entry leaves Start beyond the size and ends
    // the loop: "/a:/b" has size 5 and tries 0, then 3, then stops at 6.
    for (std::size_t Start = 0; Start <= Dirs.size();) {
        std::size_t End = Dirs.find(':', Start);
        if (End == std::string::npos) End = Dirs.size();
        std::string Candidate = Dirs.substr(Start, End - Start) + "/wine";
        if (access(Candidate.c_str(), X_OK) == 0) return Candidate;
        Start = End + 1;
    }
    return "/usr/bin/wine";
}

std::vector<std::string> WineEnvironment(const std::string& DisplayName, const std::string& Locale)
{
    // The prefix is the run's, made once by the test fixture; without it each start would make one.
    const char* Prefix = std::getenv("WINEPREFIX");
    // EXPECT, since gtest's ASSERT returns without a value and cannot be used in a function that
    // returns one.
    EXPECT_TRUE(Prefix && *Prefix) << "WINEPREFIX is not set: run these tests through ctest";
    // Wine's debug output would land in the stderr that ExpectCleanClose wants empty. The empty
    // override disables mscoree and mshtml, which keeps the offers to install Mono and Gecko away.
    std::vector<std::string> Add = {"WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml=", "LANG=" + Locale,
                                    "LC_ALL=" + Locale, "DISPLAY=" + DisplayName};
    return e2e::EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE"}, Add);
}

void WineBoardTest::SetUp()
{
    FServer = std::make_unique<e2e::XServer>();
    FDisplay = XOpenDisplay(FServer->DisplayName().c_str());
    // A failed ASSERT here skips the test body but still runs TearDown, which therefore checks
    // what was reached.
    ASSERT_NE(FDisplay, nullptr) << "cannot connect to Xvfb at " << FServer->DisplayName();
    ASSERT_TRUE(e2e::HasXTest(FDisplay)) << "Xvfb has no XTEST extension";
    // The pointer starts away from the window, as a user's would before reaching for it.
    e2e::MoveTo(FDisplay, 5, 5);

    FPid = e2e::Spawn({WineCommand(), LETTERBOARD_EXE}, WineEnvironment(FServer->DisplayName(), Locale()),
                      FDir.File("stdout.txt"), FDir.File("stderr.txt"));

    // One deadline covers finding the window, its mapping and, below, its first paint.
    auto Deadline = std::chrono::steady_clock::now() + WindowTimeout;
    while (std::chrono::steady_clock::now() < Deadline) {
        if (FWindow == 0) FWindow = e2e::FindTopLevel(FDisplay, "Form1", FPid);
        if (FWindow != 0 && e2e::IsMapped(FDisplay, FWindow)) break;
        if (auto Ws = e2e::WaitForExit(FPid, milliseconds(0))) {
            // The exit is collected, so TearDown must not signal a pid that may by now be another
            // process's.
            FPid = -1;
            FAIL() << "the program ended before showing its window: " << e2e::DescribeStatus(*Ws) << "\nstderr:\n"
                   << Stderr();
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    ASSERT_NE(FWindow, 0u) << "no window titled Form1 of pid " << FPid << " appeared in time; stderr:\n" << Stderr();
    ASSERT_TRUE(e2e::IsMapped(FDisplay, FWindow)) << "the Form1 window was not mapped in time";
    FOrigin = e2e::RootGeometry(FDisplay, FWindow);

    // A window mapped at 19.8 s would leave 200 ms for painting; it gets at least 1000.
    auto Left = std::chrono::duration_cast<milliseconds>(Deadline - std::chrono::steady_clock::now());
    bool Painted = false;
    // In a 503 x 482 client area this looks at (301, 241), well right of the tile column.
    Image First =
        WaitFor([](const Image& I) { return !I.Pixels.empty() && I.At(I.Width * 3 / 5, I.Height / 2) == 0xF0F0F0; },
                Painted, std::max(Left, milliseconds(1000)));
    Keep("first", First);
    ASSERT_TRUE(Painted) << "the window was not painted in the form's colour in time";
}

Image WineBoardTest::WaitFor(const std::function<bool(const Image&)>& Want, bool& Met, milliseconds Timeout)
{
    return FShots.WaitFor(Want, Met, Timeout);
}

std::optional<int> WineBoardTest::CloseAndWait()
{
    if (FPid <= 0) return std::nullopt;
    e2e::SendDeleteWindow(FDisplay, FWindow);
    std::optional<int> Ws = e2e::WaitForExit(FPid, CloseTimeout);
    // On a timeout the pid stays, and TearDown ends the program.
    if (Ws) FPid = -1;
    return Ws;
}

void WineBoardTest::ExpectCleanClose()
{
    std::optional<int> Ws = CloseAndWait();
    ASSERT_TRUE(Ws.has_value()) << "still running " << CloseTimeout.count() << " ms after WM_DELETE_WINDOW";
    EXPECT_TRUE(WIFEXITED(*Ws) && WEXITSTATUS(*Ws) == 0) << "the program " << e2e::DescribeStatus(*Ws);
    EXPECT_EQ(Stdout(), "") << "the program wrote to stdout";
    EXPECT_EQ(Stderr(), "") << "the program wrote to stderr";
}

void WineBoardTest::TearDown()
{
    if (HasFailure()) {
        const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string Dir = E2E_ARTIFACT_DIR;
        mkdir(Dir.c_str(), 0755);
        // Parameterized names hold slashes; the files stay in the one folder.
        std::string Base = Dir + "/" + Info->test_suite_name() + "." + Info->name();
        // Starts after the folder's own slash: "./Keys/HeldKeyTest.X/Shift" becomes
        // "./Keys_HeldKeyTest.X_Shift".
        std::replace(Base.begin() + static_cast<long>(Dir.size()) + 1, Base.end(), '/', '_');
        if (FDisplay && FWindow != 0 && FPid > 0) Keep("last", Shot());
        FShots.Save(Base);
        std::printf("[ e2e ] screenshots in %s.*.ppm\n[ e2e ] program stdout:\n%s\n[ e2e ] program stderr:\n%s\n",
                    Base.c_str(), Stdout().c_str(), Stderr().c_str());
    }
    if (FPid > 0) e2e::EndProcess(FPid, true);
    FPid = -1;
    // Closed before the server goes, as Xlib exits the process when it finds its connection
    // broken.
    if (FDisplay) XCloseDisplay(FDisplay);
    FDisplay = nullptr;
    FServer.reset();
}

void PressKey(Display* D, unsigned long KeySym)
{
    XTestFakeKeyEvent(D, XKeysymToKeycode(D, KeySym), True, CurrentTime);
    // Sends the request out of Xlib's buffer and waits for the server to handle it, not for the
    // program to react.
    XSync(D, False);
}

void ReleaseKey(Display* D, unsigned long KeySym)
{
    XTestFakeKeyEvent(D, XKeysymToKeycode(D, KeySym), False, CurrentTime);
    XSync(D, False);
}

}  // namespace wine_e2e
