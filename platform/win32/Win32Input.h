// Mouse messages of a window translated to the layer's: client pixels, keys and buttons held.
#pragma once

#include "platform/MouseMessage.h"
#include "platform/win32/Win32Api.h"

// The buttons a message's MK_ flags say are held, and whether Alt is down (GetKeyState(VK_MENU),
// which the flags do not carry), as the layer's shift state.
TShiftState ShiftOf(WPARAM Keys, bool AltDown);

// A press, double click, release or move: false for messages that are none of these.
bool TranslateMouse(UINT Message, WPARAM WParam, LPARAM LParam, bool AltDown, TMouseMessage& Out);

// Wheel messages carry fractions of a notch on fine-grained wheels; whole notches go to the layer
// and the rest waits for the next message of the same direction.
class TWheelAccumulator {
public:
    // The whole notches that are complete with this delta (in WHEEL_DELTA units of 120).
    int Add(int Delta);

private:
    int FRest = 0;
};
