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

// Messages and window data carry pointers in their integer parameters; this is the one place
// that turns such an integer back into the pointer it holds.
template <class T>
T* PointerIn(LONG_PTR Value)
{
    return reinterpret_cast<T*>(Value);  // NOLINT(performance-no-int-to-ptr)
}
