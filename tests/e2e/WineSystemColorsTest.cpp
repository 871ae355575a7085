// The system's colours under Wine, which reads them from HKCU\Control Panel\Colors: a navy button
// face gives a navy form, and a change of colours while the board runs repaints it. The registry
// is a copy's, so no other test's program sees the change.
#include "WineProgram.h"

#include <sys/wait.h>

#include <thread>

#include "ImageChecks.h"
#include "Pointer.h"
#include "WineBoard.h"
#include "XWindow.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

TEST(SystemColours, ANavyButtonFaceGivesANavyForm)
{
    PrefixCopy Prefix;
    Prefix.SetUserValue("Control Panel\\Colors", "ButtonFace", "0 0 128");
    WineProgram P({WineProgramPath()}, Prefix.Path());
    std::vector<Window> Windows = P.WaitForWindows("Form1", 1, ProgramWindowTimeout);
    ASSERT_EQ(Windows.size(), 1u) << "no board window; stderr:\n" << P.Stderr();
    Image Shot;
    for (auto Deadline = std::chrono::steady_clock::now() + ProgramReactTimeout;
         std::chrono::steady_clock::now() < Deadline; std::this_thread::sleep_for(20ms)) {
        Shot = Grab(P.Dpy(), Windows[0]);
        if (!Shot.Pixels.empty() && Shot.At(300, 240) == 0x000080) break;
    }
    ASSERT_FALSE(Shot.Pixels.empty());
    EXPECT_EQ(Shot.At(300, 240), 0x000080u) << "the form is not the button face's navy";
    EXPECT_TRUE(All(Shot, {0, 0, 10, WineClientH}, 0x000080)) << "the margin left of the column is not navy";
    SendDeleteWindow(P.Dpy(), Windows[0]);
    std::optional<int> Ws = P.WaitForExit(ProgramCloseTimeout);
    ASSERT_TRUE(Ws.has_value());
    EXPECT_TRUE(WIFEXITED(*Ws) && WEXITSTATUS(*Ws) == 0) << DescribeStatus(*Ws);
}

// The board with planted faults changes the system's colours itself on the first press on a tile
// (Wine keeps them per process, so no other process could): the window hears of it as it would of
// a new scheme or high contrast, and paints the form in the new face.
TEST(SystemColours, AChangeWhileRunningRepaintsTheFormInTheNewFace)
{
    PrefixCopy Prefix;
    WineProgram P({LETTERBOARD_FAULTS_EXE, "recolour"}, Prefix.Path());
    std::vector<Window> Windows = P.WaitForWindows("Form1", 1, ProgramWindowTimeout);
    ASSERT_EQ(Windows.size(), 1u) << "no board window; stderr:\n" << P.Stderr();
    auto WaitForFace = [&](std::uint32_t Face) {
        Image Shot;
        for (auto Deadline = std::chrono::steady_clock::now() + ProgramReactTimeout;
             std::chrono::steady_clock::now() < Deadline; std::this_thread::sleep_for(20ms)) {
            Shot = Grab(P.Dpy(), Windows[0]);
            if (!Shot.Pixels.empty() && Shot.At(300, 240) == Face) break;
        }
        return Shot;
    };
    Image Before = WaitForFace(0xF0F0F0);
    ASSERT_EQ(Before.At(300, 240), 0xF0F0F0u) << "the board did not start in the scheme's face";
    Geometry Origin = RootGeometry(P.Dpy(), Windows[0]);
    MoveTo(P.Dpy(), Origin.X + 15, Origin.Y + 10);
    Press(P.Dpy());
    Release(P.Dpy());
    Image After = WaitForFace(0x000080);
    EXPECT_EQ(After.At(300, 240), 0x000080u) << "the form did not take the new face";
    EXPECT_TRUE(All(After, {0, 0, 10, WineClientH}, 0x000080)) << "the margin left of the column is not navy";
    EXPECT_TRUE(All(After, {100, 0, WineClientW, WineClientH}, 0x000080)) << "part of the form kept the old face";
    EXPECT_EQ(P.Stderr(), "");
}

}  // namespace
}  // namespace e2e
