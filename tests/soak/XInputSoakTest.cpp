// Random pointer and key input through XTest against the real program; afterwards a drag still works.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <random>
#include <thread>

#include "Program.h"
#include "Screenshot.h"
#include "XServer.h"
#include "XWindow.h"

using namespace std::chrono_literals;

namespace {

using e2e::Image;

// Tile 1 and any tile dropped near it would overlap; the left button never works there.
constexpr int KeepOut = 140;

// A shift relative to the first screenshot, not a place in the window; {0, 0} means the letter has
// not moved.
struct TOffset {
    int X, Y;
};

// Coordinates are those of the first screenshot, and FindInk adds an offset to them.
struct TInk {
    int X, Y;
    std::uint32_t Color;
};

// The first tile's letter: the pixels unlike the background in its corner of the window.
std::vector<TInk> FirstTileInk(const Image& S, std::uint32_t Background)
{
    std::vector<TInk> Ink;
    for (int Y = 0; Y < 33; ++Y)
        for (int X = 0; X < 60; ++X)
            if (S.At(X, Y) != Background) Ink.push_back({X, Y, S.At(X, Y)});
    return Ink;
}

// Where that ink shows in full, searched over the whole shot.
std::optional<TOffset> FindInk(const Image& S, const std::vector<TInk>& Ink)
{
    // The search starts at negative offsets because a letter may have moved left or up from its
    // first place. Rows are tried from the top, so the uppermost match wins.
    for (int DY = -40; DY < S.Height; ++DY)
        for (int DX = -60; DX < S.Width; ++DX) {
            // An empty list would match at the first offset tried, which is why the test demands
            // more than 20 ink pixels beforehand.
            bool All = true;
            for (const TInk& P : Ink) {
                int X = P.X + DX, Y = P.Y + DY;
                // One pixel outside the shot or of another colour rejects the offset, so a partly
                // covered letter is not found.
                if (X < 0 || Y < 0 || X >= S.Width || Y >= S.Height || S.At(X, Y) != P.Color) {
                    All = false;
                    break;
                }
            }
            if (All) return TOffset{DX, DY};
        }
    return std::nullopt;
}

void Settle(Display* D)
{
    // XSync proves only that the server has handled the requests; the sleep gives the program time
    // to react and paint.
    XSync(D, False);
    std::this_thread::sleep_for(300ms);
}

TEST(XInputSoak, ProgramSurvivesRandomInputAndStillDrags)
{
    const e2e::XServerOptions Screen;
    e2e::XServer Server(Screen);
    e2e::Program Program(e2e::ProgramEnvironment({"DISPLAY=" + Server.DisplayName()}));
    Display* D = XOpenDisplay(Server.DisplayName().c_str());
    ASSERT_NE(D, nullptr);
    int Event, Error, Major, Minor;
    ASSERT_TRUE(XTestQueryExtension(D, &Event, &Error, &Major, &Minor));
    Window Id = e2e::WaitForWindow(D, Program, "Form1", 15s * e2e::SlowFactor);
    ASSERT_NE(Id, None) << Program.Stderr();
    const e2e::Geometry Place = e2e::RootGeometry(D, Id);
    Settle(D);
    Image Before = e2e::Grab(D, Id);
    // Taken 5 pixels in from the bottom-right corner, which must be free of tiles at the start.
    const std::uint32_t Background = Before.At(Before.Width - 5, Before.Height - 5);
    std::vector<TInk> Ink = FirstTileInk(Before, Background);
    ASSERT_GT(Ink.size(), 20u) << "the first tile is not painted";

    const KeyCode Keys[] = {XKeysymToKeycode(D, XK_Shift_L), XKeysymToKeycode(D, XK_Control_L),
                            XKeysymToKeycode(D, XK_Alt_L)};
    // ButtonDown is indexed by X button number, 1 to 3; entry 0 stays unused.
    bool KeyDown[3] = {}, ButtonDown[4] = {};
    std::mt19937 Random(0x5eed);
    auto Pick = [&](int N) { return std::uniform_int_distribution<int>(0, N - 1)(Random); };
    int PX = 0, PY = 0;
    // Takes screen coordinates and has no left or upper bound, so points beside or above the
    // window count as kept out too.
    auto InKeepOut = [&](int X, int Y) { return X < Place.X + KeepOut && Y < Place.Y + KeepOut; };
    const int Events = 4000;
    for (int I = 0; I < Events; ++I) {
        int Kind = Pick(100);
        if (Kind < 55) {
            // Two draws in three fall on the window or up to 20 pixels around it, the rest
            // anywhere on the screen.
            int X = Pick(3) ? Place.X + Pick(static_cast<int>(Place.Width) + 40) - 20 : Pick(Screen.Width);
            int Y = Pick(3) ? Place.Y + Pick(static_cast<int>(Place.Height) + 40) - 20 : Pick(Screen.Height);
            // With the left button held the pointer may not enter, so no tile can be dropped over
            // the first one. PX and PY keep the last point really sent.
            if (ButtonDown[1] && InKeepOut(X, Y)) continue;
            XTestFakeMotionEvent(D, -1, X, Y, CurrentTime);
            PX = X, PY = Y;
        } else if (Kind < 80) {
            int B = 1 + Pick(3);
            // Only a press is held back; a release always goes through, so the button cannot get
            // stuck.
            if (B == 1 && !ButtonDown[1] && InKeepOut(PX, PY)) continue;
            ButtonDown[B] = !ButtonDown[B];
            XTestFakeButtonEvent(D, B, ButtonDown[B], CurrentTime);
            if (!ButtonDown[B] && Pick(4) == 0) {  // a double click
                XTestFakeButtonEvent(D, B, True, CurrentTime);
                XTestFakeButtonEvent(D, B, False, CurrentTime);
            }
        } else if (Kind < 90) {
            // By X convention buttons 4 and 5 scroll up and down, 6 and 7 left and right.
            int B = 4 + Pick(4);  // the wheel, both ways and sideways
            XTestFakeButtonEvent(D, B, True, CurrentTime);
            XTestFakeButtonEvent(D, B, False, CurrentTime);
        } else {
            int K = Pick(3);
            KeyDown[K] = !KeyDown[K];
            XTestFakeKeyEvent(D, Keys[K], KeyDown[K], CurrentTime);
        }
        // Regular pauses let the program work through the input instead of meeting it as one
        // burst.
        if (I % 20 == 0) {
            XSync(D, False);
            std::this_thread::sleep_for(2ms);
        }
        if (I % 500 == 0) {
            ASSERT_TRUE(Program.Running()) << "the program ended: " << Program.Stderr();
        }
    }
    // Whatever is still held must be let go, or the final drag would run with extra buttons or
    // keys.
    for (int B = 1; B <= 3; ++B) {
        if (ButtonDown[B]) XTestFakeButtonEvent(D, B, False, CurrentTime);
    }
    for (int K = 0; K < 3; ++K) {
        if (KeyDown[K]) XTestFakeKeyEvent(D, Keys[K], False, CurrentTime);
    }
    // Back to the top-left of the board.
    XTestFakeMotionEvent(D, -1, Place.X + static_cast<int>(Place.Width) / 2,
                         Place.Y + static_cast<int>(Place.Height) / 2, CurrentTime);
    // Buttons 4 and 6 turn the wheel up and left, 200 times each, with the pointer over the middle
    // of the window.
    for (int I = 0; I < 200; ++I)
        for (int B : {4, 6}) {
            XTestFakeButtonEvent(D, B, True, CurrentTime);
            XTestFakeButtonEvent(D, B, False, CurrentTime);
        }
    Settle(D);
    ASSERT_TRUE(Program.Running()) << "the program ended: " << Program.Stderr();

    Image After = e2e::Grab(D, Id);
    auto Found = FindInk(After, Ink);
    ASSERT_TRUE(Found.has_value()) << "the first tile is not to be seen after the soak";
    // A pixel of the letter itself is a sure grip on the tile. Its screen position is the window's
    // origin plus the pixel plus the offset found.
    const TInk& Grab = Ink[Ink.size() / 2];
    int GX = Place.X + Grab.X + Found->X, GY = Place.Y + Grab.Y + Found->Y;
    const int MoveX = 180, MoveY = 120;
    XTestFakeMotionEvent(D, -1, GX, GY, CurrentTime);
    XSync(D, False);
    std::this_thread::sleep_for(50ms);
    XTestFakeButtonEvent(D, 1, True, CurrentTime);
    // Ten steps of 18 by 12 pixels; multiplying before dividing makes the last exactly 180 by 120.
    for (int Step = 1; Step <= 10; ++Step) {
        XTestFakeMotionEvent(D, -1, GX + MoveX * Step / 10, GY + MoveY * Step / 10, CurrentTime);
        XSync(D, False);
        std::this_thread::sleep_for(10ms);
    }
    XTestFakeButtonEvent(D, 1, False, CurrentTime);
    Settle(D);
    Image Dragged = e2e::Grab(D, Id);
    auto Moved = FindInk(Dragged, Ink);
    ASSERT_TRUE(Moved.has_value()) << "the first tile is not to be seen after the drag";
    // The letter must travel exactly as far as the pointer, so even one pixel of drift fails.
    EXPECT_EQ(Moved->X - Found->X, MoveX);
    EXPECT_EQ(Moved->Y - Found->Y, MoveY);
    EXPECT_TRUE(Program.Running()) << Program.Stderr();
    XCloseDisplay(D);
}

}  // namespace
