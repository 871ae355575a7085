// Xlib's error handlers are process-wide: ours pass on what they do not filter to the ones they replaced.
#include "platform/x11/XErrors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler PreviousErrorHandler = nullptr;

int FilterError(Display* D, XErrorEvent* E)
{
    // A message sent to a window that has gone by the time the server reads it (a reply to the
    // window manager's ping) says nothing about the program.
    if (E->error_code == BadWindow && E->request_code == X_SendEvent) return 0;
    return PreviousErrorHandler ? PreviousErrorHandler(D, E) : 0;
}

// The host says so, once Xlib has come back to it.
int LostDisplay(Display* /*D*/) { return 0; }

void MarkLost(Display* /*D*/, void* Lost) { *static_cast<bool*>(Lost) = true; }

}  // namespace

void InstallXErrorHandlers()
{
    PreviousErrorHandler = XSetErrorHandler(FilterError);
    XSetIOErrorHandler(LostDisplay);
}

void MarkLossOf(Display* D, bool& Lost) { XSetIOErrorExitHandler(D, MarkLost, &Lost); }
