// The desktop's own word on its logical resolution: Xft.dpi in the X resources, which the
// desktop sets from its scaling setting; the screen's physical size says nothing reliable.
#pragma once

#include "platform/x11/XDisplay.h"

// The resolution the desktop asks for, or 0 when it says nothing. Reads the given connection,
// or one of its own to the display the environment names when given none.
int DesktopPixelsPerInch(Display* Connection = nullptr);
