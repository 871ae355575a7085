// The Windows API for the files of this folder. <windows.h> defines many of its names as macros
// that pick the A or W function; the layer has its own functions of some of those names, so the
// macros go and these files call the W functions by their full names.
#pragma once

#include <windows.h>

#undef CreateWindow
#undef DrawText
#undef FindResource
#undef GetMessage
#undef LoadIcon
#undef TextOut
