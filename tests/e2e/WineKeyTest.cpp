// The keys under Wine: Shift, Ctrl or Alt held during a drag keep the tile still, and Alt+F4 on
// the window ends the program with exit status 0.

// The fixture first: it brings gtest in before any X11 header.
#include "WineFixture.h"

#include <X11/keysym.h>

#include "ImageChecks.h"
#include "Pointer.h"

namespace e2e {
namespace {

Rect Moved(const Rect& R, int DX, int DY) { return {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY}; }

// Let go, the tile catches up with the pointer, the grabbed point under it again.
struct TKey {
    const char* Name;
    unsigned long Sym;
};

class HeldKeyTest : public WineBoardTest, public ::testing::WithParamInterface<TKey> {};

TEST_P(HeldKeyTest, KeepsTheDraggedTileStill)
{
    Image Before = Shot();
    Keep("before", Before);
    const Rect Old = OwnBand(1);
    Point G = Grip(Before, 1);
    MoveTo(FDisplay, RootX(G.X), RootY(G.Y));
    Press(FDisplay);
    MoveTo(FDisplay, RootX(G.X + 120), RootY(G.Y));
    bool Followed = false;
    Image Step =
        WaitFor([&](const Image& I) { return SameRegion(I, Moved(Old, 120, 0), Before, Old.Left, Old.Top); }, Followed);
    Keep("step", Step);
    ASSERT_TRUE(Followed) << "the tile did not follow the pointer before the key";

    PressKey(FDisplay, GetParam().Sym);
    MoveTo(FDisplay, RootX(G.X + 150), RootY(G.Y + 60));
    MoveTo(FDisplay, RootX(G.X + 160), RootY(G.Y + 80));
    bool Still = false;
    Image Held = WaitFor([&](const Image& I) { return I == Step; }, Still, milliseconds(800));
    Keep("held", Held);
    EXPECT_TRUE(Still) << "the tile moved while " << GetParam().Name << " was held";

    ReleaseKey(FDisplay, GetParam().Sym);
    MoveTo(FDisplay, RootX(G.X + 140), RootY(G.Y + 90));
    bool Caught = false;
    Image After =
        WaitFor([&](const Image& I) { return SameRegion(I, Moved(Old, 140, 90), Before, Old.Left, Old.Top); }, Caught);
    Keep("after", After);
    EXPECT_TRUE(Caught) << "after " << GetParam().Name << " was let go the tile did not come back under the pointer";
    Release(FDisplay);
    ExpectCleanClose();
}

INSTANTIATE_TEST_SUITE_P(Keys, HeldKeyTest,
                         ::testing::Values(TKey{"Shift", XK_Shift_L}, TKey{"Ctrl", XK_Control_L},
                                           TKey{"Alt", XK_Alt_L}),
                         [](const ::testing::TestParamInfo<TKey>& Info) { return std::string(Info.param.Name); });

TEST_F(WineBoardTest, AltF4EndsTheProgramCleanly)
{
    // Without a window manager the keyboard goes to the window under the pointer.
    MoveTo(FDisplay, RootX(300), RootY(300));
    PressKey(FDisplay, XK_Alt_L);
    PressKey(FDisplay, XK_F4);
    ReleaseKey(FDisplay, XK_F4);
    ReleaseKey(FDisplay, XK_Alt_L);
    ExpectCleanExit(B().Process().WaitForExit(B().CloseTimeout), "Alt+F4");
}

}  // namespace
}  // namespace e2e
