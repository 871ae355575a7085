// Pointer, button and key events all carry the modifier and button masks of the moment before them.
#include "platform/sdl/X11InputState.h"

#include <X11/Xlib.h>

namespace {

unsigned FromMask(unsigned Mask)
{
    unsigned Held = 0;
    if (Mask & ShiftMask) Held |= TX11InputState::Shift;
    if (Mask & ControlMask) Held |= TX11InputState::Ctrl;
    if (Mask & Mod1Mask) Held |= TX11InputState::Alt;
    if (Mask & Button1Mask) Held |= TX11InputState::Left;
    if (Mask & Button2Mask) Held |= TX11InputState::Middle;
    if (Mask & Button3Mask) Held |= TX11InputState::Right;
    return Held;
}

unsigned ButtonBit(unsigned Button)
{
    switch (Button) {
        case Button1: return TX11InputState::Left;
        case Button2: return TX11InputState::Middle;
        case Button3: return TX11InputState::Right;
        default: return 0;
    }
}

}  // namespace

bool TX11InputState::Update(const void* Event)
{
    const auto& E = *static_cast<const XEvent*>(Event);
    switch (E.type) {
        case MotionNotify: FHeld = FromMask(E.xmotion.state); break;
        case ButtonPress: FHeld = FromMask(E.xbutton.state) | ButtonBit(E.xbutton.button); break;
        case ButtonRelease: FHeld = FromMask(E.xbutton.state) & ~ButtonBit(E.xbutton.button); break;
        case EnterNotify:
        case LeaveNotify: FHeld = FromMask(E.xcrossing.state); break;
        // A key event's state does not count the key itself; only the buttons are taken from it.
        case KeyPress:
        case KeyRelease:
            FHeld = (FHeld & (Shift | Ctrl | Alt)) | (FromMask(E.xkey.state) & (Left | Middle | Right));
            break;
        default: return false;
    }
    FKnown = true;
    return true;
}
