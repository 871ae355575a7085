// Closing the window the way a window manager asks for it.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>

#include "AppFixture.h"
#include "Pointer.h"

#include <X11/Xatom.h>

namespace e2e {
namespace {

// Both tests ask the fixture's running program to close and require exit code 0 with no output;
// the first checks each condition itself and records the time taken, the second clicks beforehand
// and leaves the checks to ExpectCleanClose.
TEST_F(LetterBoardTest, DeleteWindowMessageEndsTheProgramCleanly)
{
    std::vector<unsigned long> Protocols = Property32(FDisplay, FWindow, "WM_PROTOCOLS", XA_ATOM);
    Atom Delete = XInternAtom(FDisplay, "WM_DELETE_WINDOW", False);
    ASSERT_NE(std::find(Protocols.begin(), Protocols.end(), Delete), Protocols.end())
        << "the window does not take part in WM_DELETE_WINDOW";

    auto Start = std::chrono::steady_clock::now();
    std::optional<int> Ws = CloseAndWait();
    auto Took = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - Start);
    // An empty Ws means the deadline passed, and the lines below dereference it, so the test must
    // stop here.
    ASSERT_TRUE(Ws.has_value()) << "still running " << CloseTimeout.count() << " ms after WM_DELETE_WINDOW";
    EXPECT_TRUE(WIFEXITED(*Ws)) << "the program " << DescribeStatus(*Ws);
    // WEXITSTATUS is meaningful only after a normal exit; death by a signal compares as -1.
    EXPECT_EQ(WIFEXITED(*Ws) ? WEXITSTATUS(*Ws) : -1, 0) << "the program " << DescribeStatus(*Ws);
    EXPECT_EQ(Stdout(), "");
    EXPECT_EQ(Stderr(), "");
    EXPECT_EQ(FindTopLevel(FDisplay, "Form1", 0), None) << "the window outlived the program";
    RecordProperty("close_ms", static_cast<int>(Took.count()));
}

// A click leaves a message in flight; the close after it is as clean.
TEST_F(LetterBoardTest, DeleteWindowMessageAfterAClickEndsTheProgramCleanly)
{
    MoveTo(FDisplay, RootX(300), RootY(300));
    Press(FDisplay);
    Release(FDisplay);
    bool Idle = false;
    // Accepting any image leaves one condition, two equal consecutive screenshots, so this waits
    // for the drawing to settle.
    WaitFor([](const Image&) { return true; }, Idle);
    ExpectCleanClose();
}

}  // namespace
}  // namespace e2e
