// Pointer, button and key events all carry the modifier and button masks of the moment before them.
#include "platform/sdl/X11InputState.h"

#include <X11/Xlib.h>

#include "platform/xlib/XShiftState.h"

bool TX11InputState::Update(const XEvent& E)
{
    switch (E.type) {
        case MotionNotify: FHeld = ShiftStateOf(E.xmotion.state); break;
        case ButtonPress:
        case ButtonRelease:
            FHeld = ShiftStateAfterButton(E.xbutton.state, E.xbutton.button, E.type == ButtonPress);
            break;
        case EnterNotify:
        case LeaveNotify: FHeld = ShiftStateOf(E.xcrossing.state); break;
        // A key event's state does not count the key itself; only the buttons are taken from it.
        case KeyPress:
        case KeyRelease: {
            TShiftState Buttons = ShiftStateOf(E.xkey.state & (Button1Mask | Button2Mask | Button3Mask));
            for (TShiftStateMember Key : {ssShift, ssCtrl, ssAlt})
                if (FHeld.Contains(Key)) Buttons.Include(Key);
            FHeld = Buttons;
            break;
        }
        default: return false;
    }
    FKnown = true;
    return true;
}
