// The events a host has made of its window system's messages and not yet handed to the loop.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/Host.h"

// In arrival order. The storage is kept once all are out, so a drag allocates nothing; the events
// of a window that has gone are never handed out.
class THostEventQueue {
public:
    // Room for this many before the first allocation.
    explicit THostEventQueue(std::size_t Reserve) { FEvents.reserve(Reserve); }
    // The event as queued, for the host to finish; valid until the next is queued.
    THostEvent& Push(const THostEvent& Event);
    // The oldest event whose window is still there; false when there is none.
    bool Pop(THostEvent& Event);
    // The window is going: its queued events go nowhere.
    void Forget(const TWindow* Window);

private:
    std::vector<THostEvent> FEvents;
    std::size_t FHead = 0;  // the next to hand out
};
