// A queue read from its head and emptied whole: no shifting, no freeing while events come.
#include "platform/HostEventQueue.h"

THostEvent& THostEventQueue::Push(const THostEvent& Event) { return FEvents.emplace_back(Event); }

bool THostEventQueue::Pop(THostEvent& Event)
{
    while (FHead < FEvents.size()) {
        Event = FEvents[FHead++];
        if (FHead == FEvents.size()) FEvents.clear(), FHead = 0;
        // Input names a descriptor, not a window.
        if (Event.Window || Event.Kind == THostEventKind::Input) return true;
    }
    return false;
}

void THostEventQueue::Forget(const TWindow* Window)
{
    for (std::size_t I = FHead; I < FEvents.size(); ++I)
        if (FEvents[I].Window == Window) FEvents[I].Window = nullptr;
}
