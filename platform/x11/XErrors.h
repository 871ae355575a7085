// How the program meets X errors: the harmless ones pass, and a lost display is left for the host
// to report, so that it ends the program as any host's failure does.
#pragma once

#include "platform/x11/XDisplay.h"

void InstallXErrorHandlers();
// Once the connection is lost, Lost is set and Xlib comes back from the call that found it, where
// it would otherwise end the program; every call on the display does nothing from then on. Xlib
// cannot come back from a wait for an event (XNextEvent on an empty queue): never ask it to.
void MarkLossOf(Display* D, bool& Lost);
