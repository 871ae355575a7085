#include "platform/win32/Win32Input.h"

#include <windowsx.h>

namespace {

WPARAM FlagOf(TMouseButton Button)
{
    switch (Button) {
        case mbLeft: return MK_LBUTTON;
        case mbMiddle: return MK_MBUTTON;
        case mbRight: return MK_RBUTTON;
    }
    return 0;
}

}  // namespace

TShiftState ShiftOf(WPARAM Keys, WPARAM Buttons, bool AltDown)
{
    TShiftState S;
    if (Keys & MK_SHIFT) S.Include(ssShift);
    if (Keys & MK_CONTROL) S.Include(ssCtrl);
    if (AltDown) S.Include(ssAlt);
    if (Buttons & MK_LBUTTON) S.Include(ssLeft);
    if (Buttons & MK_MBUTTON) S.Include(ssMiddle);
    if (Buttons & MK_RBUTTON) S.Include(ssRight);
    return S;
}

bool TMouseTranslator::Translate(UINT Message, WPARAM WParam, LPARAM LParam, bool AltDown, TMouseMessage& Out)
{
    TMouseMessage M;
    bool Double = false;
    switch (Message) {
        case WM_MOUSEMOVE: M.Action = maMove; break;
        case WM_LBUTTONDBLCLK: Double = true; [[fallthrough]];
        case WM_LBUTTONDOWN: M.Action = maDown, M.Button = mbLeft; break;
        case WM_MBUTTONDBLCLK: Double = true; [[fallthrough]];
        case WM_MBUTTONDOWN: M.Action = maDown, M.Button = mbMiddle; break;
        case WM_RBUTTONDBLCLK: Double = true; [[fallthrough]];
        case WM_RBUTTONDOWN: M.Action = maDown, M.Button = mbRight; break;
        case WM_LBUTTONUP: M.Action = maUp, M.Button = mbLeft; break;
        case WM_MBUTTONUP: M.Action = maUp, M.Button = mbMiddle; break;
        case WM_RBUTTONUP: M.Action = maUp, M.Button = mbRight; break;
        default: return false;
    }
    // The state after the event: a pressed button is in it, a released one no longer is.
    if (M.Action == maDown) FHeld |= FlagOf(M.Button);
    if (M.Action == maUp) FHeld &= ~FlagOf(M.Button);
    M.Shift = ShiftOf(GET_KEYSTATE_WPARAM(WParam), FHeld, AltDown);
    // With CS_DBLCLKS the system decides double clicks by its own time and distance; the click
    // after one begins a new pair there too.
    if (Double) M.Shift.Include(ssDouble);
    // Signed: under capture the pointer may be left of or above the window.
    M.X = GET_X_LPARAM(LParam);
    M.Y = GET_Y_LPARAM(LParam);
    FLast = {M.X, M.Y};
    Out = M;
    return true;
}

bool TMouseTranslator::TranslateWheel(bool Horizontal, WPARAM WParam, POINT Client, bool AltDown, TMouseMessage& Out)
{
    int Notches = WholeNotches(Horizontal ? FTiltRest : FWheelRest, GET_WHEEL_DELTA_WPARAM(WParam));
    if (Notches == 0) return false;
    // A tilt to the right is positive, as the system reports it; the form decides how it scrolls.
    Out = {maWheel, mbLeft,    ShiftOf(GET_KEYSTATE_WPARAM(WParam), FHeld, AltDown), Client.x, Client.y,
           Notches, Horizontal};
    return true;
}

int TMouseTranslator::ReleaseAll(WPARAM Keys, bool AltDown, TMouseMessage (&Out)[3])
{
    int Count = 0;
    for (TMouseButton Button : {mbLeft, mbMiddle, mbRight}) {
        if (!(FHeld & FlagOf(Button))) continue;
        FHeld &= ~FlagOf(Button);
        Out[Count++] = {maUp, Button, ShiftOf(Keys, FHeld, AltDown), FLast.X, FLast.Y, 0, false};
    }
    return Count;
}

int WholeNotches(int& Rest, int Delta)
{
    if ((Rest > 0 && Delta < 0) || (Rest < 0 && Delta > 0)) Rest = 0;
    Rest += Delta;
    int Notches = Rest / WHEEL_DELTA;
    Rest -= Notches * WHEEL_DELTA;
    return Notches;
}
