// The system's button face set to navy for this session, as a change of scheme would set it.
#include <stdexcept>

#include "platform/win32/Win32Api.h"

void SetButtonFaceNavy()
{
    const INT Element = COLOR_BTNFACE;
    const COLORREF Navy = RGB(0, 0, 128);
    if (!SetSysColors(1, &Element, &Navy)) throw std::runtime_error("SetSysColors failed");
}
