// Mouse messages of a window translated to the layer's: client pixels, keys and buttons held.
#pragma once

#include "platform/MouseMessage.h"
#include "platform/win32/Win32Api.h"

// The keys a message's MK_ flags say are held, the buttons given, and Alt (GetKeyState(VK_MENU),
// which the flags do not carry), as the layer's shift state.
TShiftState ShiftOf(WPARAM Keys, WPARAM Buttons, bool AltDown);

// The buttons held are the ones whose press this window has had and not yet their release, in the
// order the messages come. Windows' MK_ flags say the same at the time of the event; Wine fills a
// move's flags when the message is read, so a move made before a press can come with the button
// already down, and one made before a release with it already up.
class TMouseTranslator {
public:
    // A press, double click, release or move: false for messages that are none of these.
    bool Translate(UINT Message, WPARAM WParam, LPARAM LParam, bool AltDown, TMouseMessage& Out);
    // A wheel message, in whole notches (see WholeNotches); false while less than one is complete.
    bool TranslateWheel(bool Horizontal, WPARAM WParam, POINT Client, bool AltDown, TMouseMessage& Out);
    // MK_ flags of the buttons held.
    WPARAM Held() const { return FHeld; }
    // The window lost the capture: the releases of what is held will not come; they are made here,
    // at the last place the pointer was seen, one message per button.
    int ReleaseAll(WPARAM Keys, bool AltDown, TMouseMessage (&Out)[3]);

private:
    WPARAM FHeld = 0;
    TPoint FLast;
    // Wheel messages carry fractions of a notch on fine-grained wheels; whole notches go to the
    // layer and the rest waits for the next message of the same direction.
    int FWheelRest = 0, FTiltRest = 0;
};

// Adds Delta (WHEEL_DELTA, 120, a notch) to Rest and returns the whole notches it completes; a
// turn the other way drops what was left of the old direction.
int WholeNotches(int& Rest, int Delta);
