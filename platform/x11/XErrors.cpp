// Xlib's error handlers are process-wide: ours pass on what they do not filter to the ones they replaced.
#include "platform/x11/XErrors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

XErrorHandler PreviousErrorHandler = nullptr;

int FilterError(Display* D, XErrorEvent* E)
{
    // A message sent to a window that has gone by the time the server reads it (SDL's wake-up of
    // its event wait, a reply to the window manager's ping) says nothing about the program.
    if (E->error_code == BadWindow && E->request_code == X_SendEvent) return 0;
    return PreviousErrorHandler ? PreviousErrorHandler(D, E) : 0;
}

int LostDisplay(Display* D)
{
    std::fprintf(stderr, "%s: lost the connection to display %s\n", program_invocation_short_name,
                 D ? DisplayString(D) : "");
    std::fflush(stderr);
    // Xlib may not return from here, and nothing else can talk to the server any more.
    _exit(1);
}

}  // namespace

void InstallXErrorHandlers()
{
    PreviousErrorHandler = XSetErrorHandler(FilterError);
    XSetIOErrorHandler(LostDisplay);
}
