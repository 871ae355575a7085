// The Win32 host's reading of mouse messages: which buttons are held, double clicks, capture
// lost with buttons down, and fine-grained wheels.
#include <gtest/gtest.h>

#include "platform/win32/Win32Input.h"

namespace {

LPARAM At(int X, int Y) { return MAKELPARAM(static_cast<WORD>(X), static_cast<WORD>(Y)); }

struct TStep {
    UINT Message;
    WPARAM Flags;  // as the message carries them
    TMouseAction Action;
    TShiftState Shift;
};

// The held buttons come from the presses and releases in their order, whatever a move's flags say:
// Wine fills those when the message is read, so a move made before a press may say the button is
// down already, and one made before the release that it is up.
TEST(Win32Input, ButtonsHeldFollowThePressesAndReleasesInOrder)
{
    const TStep Steps[] = {
        {WM_MOUSEMOVE, MK_LBUTTON, maMove, {}},  // read after the press it came before
        {WM_LBUTTONDOWN, MK_LBUTTON, maDown, {ssLeft}},
        {WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, maMove, {ssLeft, ssShift}},
        {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, maDown, {ssLeft, ssRight}},
        {WM_MOUSEMOVE, 0, maMove, {ssLeft, ssRight}},  // read after both releases
        {WM_LBUTTONUP, MK_RBUTTON, maUp, {ssRight}},
        {WM_RBUTTONUP, 0, maUp, {}},
        {WM_MOUSEMOVE, MK_MBUTTON | MK_CONTROL, maMove, {ssCtrl}},
    };
    TMouseTranslator Mouse;
    for (const TStep& S : Steps) {
        TMouseMessage M;
        ASSERT_TRUE(Mouse.Translate(S.Message, S.Flags, At(10, 20), false, M));
        EXPECT_EQ(M.Action, S.Action) << "message " << std::hex << S.Message;
        EXPECT_EQ(M.Shift.Bits(), S.Shift.Bits()) << "message " << std::hex << S.Message;
    }
    EXPECT_EQ(Mouse.Held(), 0u);
}

TEST(Win32Input, PlacesAreSignedDoubleClicksMarkedAltAddedAndOtherMessagesRefused)
{
    TMouseTranslator Mouse;
    TMouseMessage M;
    // Under capture the pointer may be left of or above the window.
    ASSERT_TRUE(Mouse.Translate(WM_MBUTTONDBLCLK, MK_MBUTTON, At(-5, -300), true, M));
    EXPECT_EQ(M.Action, maDown);
    EXPECT_EQ(M.Button, mbMiddle);
    EXPECT_EQ(M.X, -5);
    EXPECT_EQ(M.Y, -300);
    EXPECT_EQ(M.Shift.Bits(), (TShiftState{ssMiddle, ssDouble, ssAlt}.Bits()));
    // The click after a double click is a plain press again.
    ASSERT_TRUE(Mouse.Translate(WM_MBUTTONUP, 0, At(0, 0), false, M));
    ASSERT_TRUE(Mouse.Translate(WM_MBUTTONDOWN, MK_MBUTTON, At(0, 0), false, M));
    EXPECT_FALSE(M.Shift.Contains(ssDouble));
    EXPECT_FALSE(Mouse.Translate(WM_XBUTTONDOWN, 0, At(0, 0), false, M));
    EXPECT_FALSE(Mouse.Translate(WM_KEYDOWN, 0, At(0, 0), false, M));
}

// The capture gone with two buttons down: a release each, at the last place seen, the second
// with the first already up; nothing more after.
TEST(Win32Input, LostCaptureReleasesEveryButtonHeldOnce)
{
    TMouseTranslator Mouse;
    TMouseMessage M, Out[3];
    Mouse.Translate(WM_LBUTTONDOWN, MK_LBUTTON, At(1, 2), false, M);
    Mouse.Translate(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, At(3, 4), false, M);
    Mouse.Translate(WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, At(30, 40), false, M);
    ASSERT_EQ(Mouse.ReleaseAll(MK_SHIFT, false, Out), 2);
    EXPECT_EQ(Out[0].Action, maUp);
    EXPECT_EQ(Out[0].Button, mbLeft);
    EXPECT_EQ(Out[0].Shift.Bits(), (TShiftState{ssRight, ssShift}.Bits()));
    EXPECT_EQ(Out[1].Button, mbRight);
    EXPECT_EQ(Out[1].Shift.Bits(), TShiftState{ssShift}.Bits());
    EXPECT_EQ(Out[1].X, 30);
    EXPECT_EQ(Out[1].Y, 40);
    EXPECT_EQ(Mouse.ReleaseAll(0, false, Out), 0);
}

TEST(Win32Input, FineWheelsAddUpToWholeNotchesAndATurnBackDropsTheRest)
{
    struct TCase {
        int Delta, Notches;
    };
    // A notch is 120; a fine wheel sends 30 at a time.
    const TCase Cases[] = {{30, 0}, {30, 0}, {30, 0}, {30, 1}, {240, 2}, {90, 0}, {-60, 0}, {-60, -1}, {-130, -1}};
    int Rest = 0;
    for (const TCase& C : Cases) EXPECT_EQ(WholeNotches(Rest, C.Delta), C.Notches) << "after " << C.Delta;

    TMouseTranslator Mouse;
    TMouseMessage M;
    // The wheel and the tilt keep their own rests; a tilt right is positive and marked sideways.
    EXPECT_FALSE(Mouse.TranslateWheel(false, MAKEWPARAM(0, 60), POINT{5, 6}, false, M));
    ASSERT_TRUE(Mouse.TranslateWheel(true, MAKEWPARAM(MK_CONTROL, 120), POINT{5, 6}, false, M));
    EXPECT_TRUE(M.Horizontal);
    EXPECT_EQ(M.WheelDelta, 1);
    EXPECT_EQ(M.Shift.Bits(), TShiftState{ssCtrl}.Bits());
    ASSERT_TRUE(Mouse.TranslateWheel(false, MAKEWPARAM(0, 60), POINT{5, 6}, false, M));
    EXPECT_FALSE(M.Horizontal);
    EXPECT_EQ(M.WheelDelta, 1);
    EXPECT_EQ(M.X, 5);
}

}  // namespace
