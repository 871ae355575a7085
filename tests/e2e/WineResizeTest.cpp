// Resizing by the frame as on Windows, where the system runs a loop of its own while a corner is
// held: Wine draws its own frame inside a Wine desktop, which shows that loop. The board must be
// painted at each new size while the corner is still held, never black.
#include "WineProgram.h"

#include <thread>

#include "Pointer.h"
#include "WineBoard.h"
#include "XWindow.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr const char* DesktopName = "letterboard-resize";

TEST(WineDesktop, ACornerDragOfWinesOwnFrameIsPaintedWhileHeld)
{
    PrefixCopy Prefix;
    WineProgram P({"explorer", std::string("/desktop=") + DesktopName + ",1024x768", WineProgramPath()}, Prefix.Path());
    Window Desktop = None;
    for (auto Deadline = std::chrono::steady_clock::now() + ProgramWindowTimeout;
         Desktop == None && std::chrono::steady_clock::now() < Deadline; std::this_thread::sleep_for(20ms))
        Desktop = FindTopLevel(P.Dpy(), std::string(DesktopName) + " - Wine desktop", 0);
    ASSERT_NE(Desktop, None) << "no Wine desktop came up; stderr:\n" << P.Stderr();
    Geometry At = RootGeometry(P.Dpy(), Desktop);
    // The window's outer bounds are the stored ones, (192, 114) and 511 x 509, inside the desktop.
    auto Shot = [&] { return Grab(P.Dpy(), Desktop); };
    auto WaitFor = [&](const std::function<bool(const Image&)>& Want) {
        Image I;
        for (auto Deadline = std::chrono::steady_clock::now() + ProgramReactTimeout;
             std::chrono::steady_clock::now() < Deadline; std::this_thread::sleep_for(20ms))
            if (I = Shot(); !I.Pixels.empty() && Want(I)) break;
        return I;
    };
    Image First = WaitFor([](const Image& I) { return I.At(192 + 300, 114 + 240) == 0xF0F0F0; });
    ASSERT_EQ(First.At(192 + 300, 114 + 240), 0xF0F0F0u) << "the board did not show in the desktop";

    // The outer corner's last pixels are the frame's sizing border; held there and pulled out.
    MoveTo(P.Dpy(), At.X + 701, At.Y + 621);
    std::this_thread::sleep_for(200ms);
    Press(P.Dpy());
    for (int I = 1; I <= 15; ++I) {
        MoveTo(P.Dpy(), At.X + 701 + 10 * I, At.Y + 621 + 8 * I);
        std::this_thread::sleep_for(30ms);
    }
    // Inside the new size, outside the old: right of it, below it, and past its corner.
    const int Grown[][2] = {{780, 300}, {400, 700}, {800, 700}, {710, 630}};
    Image Held = WaitFor([&](const Image& I) {
        for (const auto& G : Grown)
            if (I.At(G[0], G[1]) != 0xF0F0F0) return false;
        return true;
    });
    Release(P.Dpy());
    for (const auto& G : Grown) {
        SCOPED_TRACE(testing::Message() << G[0] << "," << G[1]);
        EXPECT_EQ(Held.At(G[0], G[1]), 0xF0F0F0u) << "the grown area is not the form's while the corner is held";
    }
    EXPECT_EQ(Held.At(192 + 300, 114 + 240), 0xF0F0F0u);
    Image After = WaitFor([&](const Image& I) { return I.At(800, 700) == 0xF0F0F0; });
    EXPECT_EQ(After.At(800, 700), 0xF0F0F0u) << "the grown area is not the form's after the release";
}

}  // namespace
}  // namespace e2e
