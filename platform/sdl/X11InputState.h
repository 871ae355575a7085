// The keys and buttons the X server says were held at each input event.
#pragma once

#include "platform/Types.h"
#include "platform/xlib/XDisplay.h"

// SDL keeps its own idea of which buttons and keys are down. Under load it has missed the release
// of a drag ended outside the window, and it misses keys let go over other windows; the state
// carried by every X input event is the server's, and always right.
class TX11InputState {
public:
    // Takes the state from a raw X event, as held after it; false if it carries none.
    bool Update(const XEvent& Event);
    bool Known() const { return FKnown; }
    TShiftState Held() const { return FHeld; }

private:
    bool FKnown = false;
    TShiftState FHeld;
};
