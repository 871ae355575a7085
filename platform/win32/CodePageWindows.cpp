// The system's ANSI code page, as Windows itself converts it: 1251 gives Cyrillic, 1252 Western.
#include "platform/CodePage.h"

#include "platform/win32/Win32Api.h"

#include <vector>

char32_t AnsiToCodePoint(unsigned char Byte)
{
    char In = static_cast<char>(Byte);
    wchar_t Out[2] = {};
    // A byte the code page does not define, or the lead byte of a double-byte code page, fails here.
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &In, 1, Out, 2) != 1) return U'\uFFFD';
    return Out[0];
}

std::u32string AnsiToCodePoints(std::string_view Text)
{
    std::u32string Result;
    if (Text.empty()) return Result;
    // The text converts as a whole, so a double-byte code page's pairs stay together; what does not
    // convert at all goes byte by byte, each undefined byte U+FFFD.
    int Size = static_cast<int>(Text.size());
    std::vector<wchar_t> Wide(Text.size());
    int Units = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, Text.data(), Size, Wide.data(), Size);
    if (Units <= 0) {
        Result.reserve(Text.size());
        for (char C : Text) Result.push_back(AnsiToCodePoint(static_cast<unsigned char>(C)));
        return Result;
    }
    Result.reserve(static_cast<std::size_t>(Units));
    for (int I = 0; I < Units; ++I) {
        char32_t C = Wide[static_cast<std::size_t>(I)];
        if (C >= 0xD800 && C < 0xDC00 && I + 1 < Units) {
            char32_t Low = Wide[static_cast<std::size_t>(I) + 1];
            if (Low >= 0xDC00 && Low < 0xE000) {
                C = 0x10000 + ((C - 0xD800) << 10) + (Low - 0xDC00);
                ++I;
            }
        }
        Result.push_back(C);
    }
    return Result;
}
