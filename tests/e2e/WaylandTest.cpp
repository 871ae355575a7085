// What only the program on Wayland does: the keyboard's modifiers come from the compositor, and a
// compositor without input devices is no place to run on.
#include "WaylandBoard.h"

#include <X11/keysym.h>
#include <sys/wait.h>

#include "Pointer.h"
#include "Program.h"

namespace e2e {
namespace {

class LetterBoardOnWayland : public BoardTest {
protected:
    void SetUp() override { Start(OnWayland()); }
    WaylandBoard& W() const { return static_cast<WaylandBoard&>(B()); }
    Display* D() const { return B().XDisplay(); }
};

constexpr int ClientW = WaylandBoard::ClientW, ClientH = WaylandBoard::ClientH;
constexpr int OutputW = WaylandBoard::OutputW, OutputH = WaylandBoard::OutputH;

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

// weston's own keys (Super+Shift+M, Super+Shift+F) maximise and make fullscreen; each configure's
// size is answered by a frame of that size, and the 0x0 one that ends it by the size from before.
TEST_F(LetterBoardOnWayland, MaximiseAndRestoreBringBackTheSizeAfterWhichTheBarMovesTheWindow)
{
    Chord(D(), {XK_Super_L, XK_Shift_L, XK_m});
    ASSERT_TRUE(W().FaceBecomes(OutputW, OutputH - 24)) << "not maximised: the face is " << W().FaceSize();
    Chord(D(), {XK_Super_L, XK_Shift_L, XK_m});
    ASSERT_TRUE(W().FaceBecomes(ClientW, ClientH))
        << "not restored to the size from before: the face is " << W().FaceSize();
    const Rect Was = W().Client();
    Point From{Was.Left + 150, Was.Top - 12};
    Point To{From.X + (Was.Left > 200 ? -120 : 120), From.Y + 60};
    MoveTo(D(), From.X - 20, From.Y);
    ASSERT_TRUE(W().PointerShownAt(From.X - 20, From.Y));
    MoveTo(D(), From.X, From.Y);
    ASSERT_TRUE(W().PointerShownAt(From.X, From.Y));
    Press(D());
    for (int I = 1; I <= 10; ++I) MoveTo(D(), From.X + (To.X - From.X) * I / 10, From.Y + (To.Y - From.Y) * I / 10);
    Release(D());
    B().Rest();
    ASSERT_TRUE(W().FaceBecomes(ClientW, ClientH)) << "the face is " << W().FaceSize();
    EXPECT_EQ(W().Client().Left - Was.Left, To.X - From.X) << "the title bar's drag did not move the window with it";
    EXPECT_EQ(W().Client().Top - Was.Top, To.Y - From.Y) << "the title bar's drag did not move the window with it";
    EXPECT_EQ(Stderr(), "");
}

TEST_F(LetterBoardOnWayland, FullscreenHidesTheTitleBarAndLeavingItBringsBackBarAndSize)
{
    Chord(D(), {XK_Super_L, XK_Shift_L, XK_f});
    ASSERT_TRUE(W().FaceBecomes(OutputW, OutputH)) << "the face is " << W().FaceSize() << ", not the whole output";
    Chord(D(), {XK_Super_L, XK_Shift_L, XK_f});
    ASSERT_TRUE(W().FaceBecomes(ClientW, ClientH))
        << "not restored to the size from before: the face is " << W().FaceSize();
    const Rect C = W().Client();
    Image Bar = W().Area({C.Left, C.Top - 24, C.Right, C.Top});
    EXPECT_GT(CountOf(Bar, {0, 0, ClientW, 20}, 0xE6E6E6), ClientW * 10) << "no title bar above the board";
    EXPECT_EQ(Stderr(), "");
}

// Where the program draws its own frame, the close keystroke is its own.
TEST_F(LetterBoardOnWayland, AltF4EndsTheProgramWithExitZero)
{
    B().MoveTo(300, 300);
    Chord(D(), {XK_Alt_L, XK_F4});
    ExpectCleanExit(B().Process().WaitForExit(B().CloseTimeout), "Alt+F4");
}

class LetterBoardOnScaledWayland : public BoardTest {
protected:
    void SetUp() override { Start(OnWayland(2)); }
};

// At scale 2 the board is the board at twice the pixels: the tiles' places as well as their
// glyphs, and the pointer's offsets in logical pixels, so a drag keeps the grabbed point under it.
TEST_F(LetterBoardOnScaledWayland, EveryTileHoldsItsLetterAtTwiceThePixelsAndDragsByThePointer)
{
    Image Before = Shot();
    auto Twice = [](Rect R) { return Rect{2 * R.Left, 2 * R.Top, 2 * R.Right, 2 * R.Bottom}; };
    for (int N = 1; N <= tiles::Count; ++N) {
        Rect Inner = Twice(OwnBand(N));
        Inner.Top += 16;
        EXPECT_FALSE(InkBox(Before, Inner).Empty()) << "no letter on tile " << N << " at twice its place";
    }
    EXPECT_TRUE(All(Before, {200, 0, 2 * ClientW, 2 * ClientH}, Background)) << "ink beside the column of letters";
    Rect Ink = InkBox(Before, Twice(OwnBand(1)));
    EXPECT_GE(Ink.Bottom - Ink.Top, 40) << "tile 1's letter is not at twice its height";

    Point G{(Ink.Left + Ink.Right) / 2, 40};
    B().MoveTo(G.X, G.Y);
    B().Press();
    for (int I = 1; I <= 10; ++I) B().MoveTo(G.X + 30 * I, G.Y + 20 * I);
    B().Release();
    const Rect Old = Twice(OwnBand(1)), New{Old.Left + 300, Old.Top + 200, Old.Right + 300, Old.Bottom + 200};
    bool Moved = false;
    WaitFor([&](const Image& I) { return SameRegion(I, New, Before, Old.Left, Old.Top) && All(I, Old, Background); },
            Moved);
    EXPECT_TRUE(Moved) << "tile 1 did not follow the pointer by (+300, +200) buffer pixels";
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
