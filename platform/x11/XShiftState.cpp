/*
 * Translates X's button numbers and state masks without keeping any state: LayerButtonOf supplies
 * the bit with which ShiftStateAfterButton corrects a mask before ShiftStateOf reads it.
 */
#include "platform/x11/XShiftState.h"

#include <X11/Xlib.h>

TShiftState ShiftStateOf(unsigned XState)
{
    TShiftState S;
    if (XState & ShiftMask) S.Include(ssShift);
    if (XState & ControlMask) S.Include(ssCtrl);
    if (XState & Mod1Mask) S.Include(ssAlt);
    if (XState & Button1Mask) S.Include(ssLeft);
    if (XState & Button2Mask) S.Include(ssMiddle);
    if (XState & Button3Mask) S.Include(ssRight);
    return S;
}

bool LayerButtonOf(unsigned XButton, TMouseButton& Button, unsigned& StateBit)
{
    switch (XButton) {
        case Button1: Button = mbLeft, StateBit = Button1Mask; return true;
        case Button2: Button = mbMiddle, StateBit = Button2Mask; return true;
        case Button3: Button = mbRight, StateBit = Button3Mask; return true;
        default: return false;
    }
}

TShiftState ShiftStateAfterButton(unsigned XState, unsigned XButton, bool Pressed)
{
    TMouseButton Button;
    unsigned Bit = 0;
    // Releasing button 1 with Shift held turns 0x101 into 0x001, leaving ssShift alone. A wheel
    // button has no bit here, so the mask stays as it came.
    if (LayerButtonOf(XButton, Button, Bit)) XState = Pressed ? XState | Bit : XState & ~Bit;
    return ShiftStateOf(XState);
}
