// Reads the resource string the server keeps on the root window; no resource database needed.
#include "platform/x11/XResources.h"

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

int DesktopPixelsPerInch(Display* Connection)
{
    Display* D = Connection ? Connection : XOpenDisplay(nullptr);
    if (!D) return 0;
    int Dpi = 0;
    if (const char* Resources = XResourceManagerString(D)) {
        std::string_view All(Resources);
        for (std::size_t At = 0; At < All.size();) {
            std::size_t End = All.find('\n', At);
            std::string_view Line = All.substr(At, End == std::string_view::npos ? std::string_view::npos : End - At);
            At = End == std::string_view::npos ? All.size() : End + 1;
            constexpr std::string_view Key = "Xft.dpi:";
            if (Line.substr(0, Key.size()) != Key) continue;
            std::string Value(Line.substr(Key.size()));
            double Parsed = std::strtod(Value.c_str(), nullptr);
            if (Parsed >= 24 && Parsed <= 960) Dpi = static_cast<int>(std::lround(Parsed));
        }
    }
    if (!Connection) XCloseDisplay(D);
    return Dpi;
}
