// The desktop's own word on its logical resolution: Xft.dpi in the X resources, which the
// desktop sets from its scaling setting; the screen's physical size says nothing reliable.
#pragma once

// The resolution the desktop asks for, or 0 when it says nothing. Reads from the given Display
// (an Xlib Display*), or from a connection of its own when none is given.
int DesktopPixelsPerInch(void* Display = nullptr);
