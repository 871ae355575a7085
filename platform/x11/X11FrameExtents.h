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

// Before W is mapped: asks a running manager that offers it (_NET_REQUEST_FRAME_EXTENTS) what
// frame it will give W, and waits on the connection at most Patience for the answer. Nothing at
// once without such a manager, and nothing after Patience when it does not answer. Other events
// that arrive meanwhile stay queued.
std::optional<TFrameExtents> AskFrameExtents(Display* D, Window W, const TX11Atoms& Atoms,
                                             std::chrono::milliseconds Patience);
