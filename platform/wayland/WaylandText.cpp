// The code page's table read backwards, once.
#include "platform/wayland/WaylandText.h"

#include <map>

#include "platform/CodePage.h"

// Looks up each code point of the UTF-8 text in a reverse map built on the first call.
std::string AnsiOf(const std::string& Utf8)
{
    static const std::map<char32_t, char> Bytes = [] {
        std::map<char32_t, char> B;
        // Counting down lets the lowest byte win where several share a code point.
        for (int C = 255; C >= 1; --C) B[AnsiToCodePoint(static_cast<unsigned char>(C))] = static_cast<char>(C);
        return B;
    }();
    std::string Out;
    for (char32_t C : Utf8ToCodePoints(Utf8)) {
        auto Found = Bytes.find(C);
        Out += Found != Bytes.end() ? Found->second : '?';
    }
    return Out;
}
