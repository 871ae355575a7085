// Closing the window as a user does: the window manager's close (WM_DELETE_WINDOW, which Wine turns
// into SC_CLOSE) and Alt+F4 on the window both end the program with exit status 0.

// The fixture first: it brings gtest in before any X11 header.
#include "WineFixture.h"

#include <X11/keysym.h>
#include <sys/wait.h>

#include "Pointer.h"

namespace wine_e2e {
namespace {

TEST_F(WineBoardTest, TheWindowManagersCloseEndsTheProgramCleanly)
{
    ExpectCleanClose();
    EXPECT_EQ(e2e::FindTopLevel(FDisplay, "Form1", 0), 0u) << "the window outlived the program";
}

TEST_F(WineBoardTest, AltF4EndsTheProgramCleanly)
{
    // Without a window manager the keyboard goes to the window under the pointer.
    e2e::MoveTo(FDisplay, RootX(300), RootY(300));
    PressKey(FDisplay, XK_Alt_L);
    PressKey(FDisplay, XK_F4);
    ReleaseKey(FDisplay, XK_F4);
    ReleaseKey(FDisplay, XK_Alt_L);
    std::optional<int> Ws = e2e::WaitForExit(FPid, CloseTimeout);
    ASSERT_TRUE(Ws.has_value()) << "still running " << CloseTimeout.count() << " ms after Alt+F4";
    FPid = -1;
    EXPECT_TRUE(WIFEXITED(*Ws) && WEXITSTATUS(*Ws) == 0) << "the program " << e2e::DescribeStatus(*Ws);
    EXPECT_EQ(Stderr(), "");
}

}  // namespace
}  // namespace wine_e2e
