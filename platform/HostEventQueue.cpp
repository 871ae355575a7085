// A queue read from its head and emptied whole: no shifting, no freeing while events come.
#include "platform/HostEventQueue.h"

THostEvent& THostEventQueue::Push(const THostEvent& Event) { return FEvents.emplace_back(Event); }

bool THostEventQueue::Pop(THostEvent& Event)
{
    while (FHead < FEvents.size()) {
        Event = FEvents[FHead++];
        if (FHead == FEvents.size()) FEvents.clear(), FHead = 0;
        if (Event.Window) return true;
    }
    return false;
}

void THostEventQueue::Forget(const TWindow* Window)
{
    for (std::size_t I = FHead; I < FEvents.size(); ++I)
        if (FEvents[I].Window == Window) FEvents[I].Window = nullptr;
}
