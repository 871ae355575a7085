// The desktop's own word on its logical resolution: Xft.dpi in the X resources, which the
// desktop sets from its scaling setting; the screen's physical size says nothing reliable.
#pragma once

#include <string_view>

#include "platform/x11/XDisplay.h"

// The resolution the resource lines ask for (the last Xft.dpi from 24 to 960), or 0 for none.
int PixelsPerInchOf(std::string_view Resources);

// The resolution the desktop asks for now, from the root window's RESOURCE_MANAGER; 0 for none.
int DesktopPixelsPerInch(Display* D);
