// What only the program on Wayland does: the keyboard's modifiers come from the compositor, and a
// compositor without input devices is no place to run on.
#include "WaylandBoard.h"

#include <X11/keysym.h>
#include <sys/wait.h>

#include "Pointer.h"
#include "Program.h"

namespace e2e {
namespace {

Rect OwnBand(int N) { return {10, 5 + 30 * (N - 1), 60, 5 + 30 * N}; }

class LetterBoardOnWayland : public BoardTest {
protected:
    void SetUp() override { Start(OnWayland()); }
};

// The keyboard's modifiers come from the compositor's keymap: with Shift held a drag stands still.
TEST_F(LetterBoardOnWayland, ShiftHeldFreezesTheDrag)
{
    Image Before = Shot();
    Rect Ink = InkBox(Before, OwnBand(1));
    Point G{(Ink.Left + Ink.Right) / 2, 20};
    B().MoveTo(G.X, G.Y);
    B().Press();
    for (int I = 1; I <= 5; ++I) B().MoveTo(G.X + 20 * I, G.Y);
    PressKey(B().XDisplay(), XK_Shift_L);
    for (int I = 1; I <= 5; ++I) B().MoveTo(G.X + 100 + 30 * I, G.Y + 20 * I);
    bool Frozen = false;
    const Rect Old = OwnBand(1), New{Old.Left + 100, Old.Top, Old.Right + 100, Old.Bottom};
    WaitFor([&](const Image& I) { return SameRegion(I, New, Before, Old.Left, Old.Top) && All(I, Old, Background); },
            Frozen);
    ReleaseKey(B().XDisplay(), XK_Shift_L);
    B().Release();
    EXPECT_TRUE(Frozen) << "tile 1 did not stay where it was when Shift went down (+100, 0)";
    EXPECT_EQ(Stderr(), "");
}

// A compositor with no input devices offers no seat: the program says so and ends, never runs
// on with nothing anyone could use.
TEST(LetterBoardOnHeadlessWeston, SaysThereIsNoPointerAndExitsNonZero)
{
    Weston Compositor("");
    Program Board(ProgramEnvironment(Compositor.ClientEnvironment()));
    std::optional<int> Ws = Board.WaitForExit(milliseconds(3000 * SlowFactor));
    ASSERT_TRUE(Ws.has_value()) << "still running on a compositor without input";
    std::string Err = Board.Stderr();
    EXPECT_TRUE(WIFEXITED(*Ws) && WEXITSTATUS(*Ws) != 0) << "the program " << DescribeStatus(*Ws) << "\n" << Err;
    EXPECT_NE(Err.find("no pointer"), std::string::npos) << Err;
    EXPECT_NE(Err.find("wayland-e2e"), std::string::npos) << "the message does not name the display:\n" << Err;
    EXPECT_EQ(Err.find("Sanitizer"), std::string::npos) << Err;
}

}  // namespace
}  // namespace e2e
