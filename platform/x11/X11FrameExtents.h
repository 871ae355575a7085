// What a window manager's frame adds around a client window, as _NET_FRAME_EXTENTS says.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>

#include "platform/x11/X11Atoms.h"

struct TFrameExtents {
    long Left = 0, Right = 0, Top = 0, Bottom = 0;
    bool IsEmpty() const { return Left == 0 && Right == 0 && Top == 0 && Bottom == 0; }
};

// The extents the manager has set on W; nothing when it has set none or they do not read.
std::optional<TFrameExtents> ReadFrameExtents(Display* D, Window W, const TX11Atoms& Atoms);

// Before W is mapped: the frame a running manager will give W. The manager is asked
// (_NET_REQUEST_FRAME_EXTENTS, whether or not it lists that it answers: some answer unlisted, some
// listed never do). One that takes every map and says it sets the extents of the windows it frames
// is also shown StandIn, iconic and kept off the taskbar and pager, so that nothing of it shows: it
// frames it as it will frame W, and tells. The first answer is taken. Nothing at once without a
// manager, and nothing when no answer has come within a short grace after a round trip, by when a
// manager that answers has done so; one shown the stand-in is waited for until it has begun to
// frame it and then gone quiet for that grace, or is taken for hung. Other events that arrive
// meanwhile stay queued.
// StandIn: an unmapped top-level window that is W to the manager (its place, size, class and
// caption); it is destroyed in any case.
std::optional<TFrameExtents> AskFrameExtents(Display* D, Window W, Window StandIn, const TX11Atoms& Atoms);

// How long to wait after the round trip, given how long it took: a manager answers within a few
// times what a request to the server costs, and a busy machine slows both alike.
std::chrono::microseconds FrameAnswerGrace(std::chrono::microseconds RoundTrip);
// The same for a stand-in, after each step the manager takes to frame it: making a frame is many
// requests of its own.
std::chrono::microseconds StandInGrace(std::chrono::microseconds RoundTrip);
// How long a manager that frames every window may take to begin on the stand-in.
std::chrono::milliseconds StandInPatience();
