// Mouse messages carry the state after the event in their MK_ flags: a pressed button is in it,
// a released one no longer is, as the layer wants them.
#include "platform/win32/Win32Input.h"

#include <windowsx.h>

TShiftState ShiftOf(WPARAM Keys, bool AltDown)
{
    TShiftState S;
    if (Keys & MK_SHIFT) S.Include(ssShift);
    if (Keys & MK_CONTROL) S.Include(ssCtrl);
    if (AltDown) S.Include(ssAlt);
    if (Keys & MK_LBUTTON) S.Include(ssLeft);
    if (Keys & MK_MBUTTON) S.Include(ssMiddle);
    if (Keys & MK_RBUTTON) S.Include(ssRight);
    return S;
}

bool TranslateMouse(UINT Message, WPARAM WParam, LPARAM LParam, bool AltDown, TMouseMessage& Out)
{
    TMouseMessage M;
    switch (Message) {
        case WM_MOUSEMOVE: M.Action = maMove; break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: M.Action = maDown, M.Button = mbLeft; break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK: M.Action = maDown, M.Button = mbMiddle; break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK: M.Action = maDown, M.Button = mbRight; break;
        case WM_LBUTTONUP: M.Action = maUp, M.Button = mbLeft; break;
        case WM_MBUTTONUP: M.Action = maUp, M.Button = mbMiddle; break;
        case WM_RBUTTONUP: M.Action = maUp, M.Button = mbRight; break;
        default: return false;
    }
    M.Shift = ShiftOf(GET_KEYSTATE_WPARAM(WParam), AltDown);
    // With CS_DBLCLKS the system decides double clicks by its own time and distance; the click
    // after one begins a new pair there too.
    if (Message == WM_LBUTTONDBLCLK || Message == WM_MBUTTONDBLCLK || Message == WM_RBUTTONDBLCLK)
        M.Shift.Include(ssDouble);
    // Signed: under capture the pointer may be left of or above the window.
    M.X = GET_X_LPARAM(LParam);
    M.Y = GET_Y_LPARAM(LParam);
    Out = M;
    return true;
}

int TWheelAccumulator::Add(int Delta)
{
    // A turn back the other way drops what was left over of the old direction.
    if ((FRest > 0 && Delta < 0) || (FRest < 0 && Delta > 0)) FRest = 0;
    FRest += Delta;
    int Notches = FRest / WHEEL_DELTA;
    FRest -= Notches * WHEEL_DELTA;
    return Notches;
}
