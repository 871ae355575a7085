// Xlib's own names for a connection, a window and an event, without the macros of <X11/Xlib.h>
// (None, Bool, Status...) in every file that only passes them on.
#pragma once

// NOLINTBEGIN(bugprone-reserved-identifier): Xlib's tags, declared again exactly as Xlib declares them
struct _XDisplay;
union _XEvent;
// NOLINTEND(bugprone-reserved-identifier)
using Display = _XDisplay;
using XEvent = _XEvent;
using XID = unsigned long;
using Window = XID;
