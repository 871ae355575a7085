// The window title in both the old and the new property, and Latin-1 for what reads only the old.
#include "platform/x11/X11Title.h"

#include <X11/Xatom.h>

#include "platform/CodePage.h"

std::string Latin1(const std::string& Utf8Text)
{
    std::string Out;
    for (char32_t C : Utf8ToCodePoints(Utf8Text))
        Out += C <= 0xFF && !(C >= 0x80 && C < 0xA0) ? static_cast<char>(C) : '?';
    return Out;
}

void SetTitle(Display* D, Window W, const TX11Atoms& Atoms, const std::string& Utf8Title)
{
    std::string Old = Latin1(Utf8Title);
    XChangeProperty(D, W, XA_WM_NAME, XA_STRING, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(Old.data()),
                    static_cast<int>(Old.size()));
    XChangeProperty(D, W, Atoms.NetWmName, Atoms.Utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(Utf8Title.data()), static_cast<int>(Utf8Title.size()));
}
