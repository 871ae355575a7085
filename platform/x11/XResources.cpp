// Reads the resource string the server keeps on the root window; no resource database needed.
#include "platform/x11/XResources.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

int PixelsPerInchOf(std::string_view Resources)
{
    int Dpi = 0;
    for (std::size_t At = 0; At < Resources.size();) {
        std::size_t End = Resources.find('\n', At);
        std::string_view Line = Resources.substr(At, End == std::string_view::npos ? std::string_view::npos : End - At);
        At = End == std::string_view::npos ? Resources.size() : End + 1;
        constexpr std::string_view Key = "Xft.dpi:";
        if (Line.substr(0, Key.size()) != Key) continue;
        std::string Value(Line.substr(Key.size()));
        double Parsed = std::strtod(Value.c_str(), nullptr);
        if (Parsed >= 24 && Parsed <= 960) Dpi = static_cast<int>(std::lround(Parsed));
    }
    return Dpi;
}

int DesktopPixelsPerInch(Display* D)
{
    // The property itself, not the copy Xlib took when connecting: the desktop changes it while we run.
    Atom Type = None;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    constexpr long MostLongs = 1L << 20;
    if (XGetWindowProperty(D, DefaultRootWindow(D), XA_RESOURCE_MANAGER, 0, MostLongs, False, XA_STRING, &Type, &Format,
                           &Count, &After, &Data) != Success)
        return 0;
    int Dpi = 0;
    if (Data && Type == XA_STRING && Format == 8)
        Dpi = PixelsPerInchOf({reinterpret_cast<const char*>(Data), static_cast<std::size_t>(Count)});
    if (Data) XFree(Data);
    return Dpi;
}
