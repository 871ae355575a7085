// The resolution the window is shown at. The per-monitor functions came with Windows 10 1607;
// they are looked up, so the program still starts on a system without them and sees one resolution.
#pragma once

#include "platform/win32/Win32Api.h"

// The primary monitor's resolution, what a window gets before it is on a monitor.
int SystemDpi();
// The resolution of the monitor the window is on.
int WindowDpi(HWND Window);
// GetSystemMetrics at a resolution, such as the icon sizes of a monitor.
int SystemMetricForDpi(int Index, int Dpi);
