// UTF-8 and UTF-16, as the system itself converts them.
#include "platform/win32/Win32Text.h"

#include "platform/win32/Win32Api.h"

// Each conversion calls the system twice: once with no buffer to learn the length, then again to
// fill a string of exactly that size.
std::wstring Utf8ToUtf16(std::string_view Text)
{
    // A size of zero makes the call below fail, so empty text is answered here.
    if (Text.empty()) return {};
    int Size = static_cast<int>(Text.size());
    int Length = MultiByteToWideChar(CP_UTF8, 0, Text.data(), Size, nullptr, 0);
    std::wstring Wide(static_cast<std::size_t>(Length), L'\0');
    if (Length > 0) MultiByteToWideChar(CP_UTF8, 0, Text.data(), Size, Wide.data(), Length);
    return Wide;
}

std::string Utf16ToUtf8(std::wstring_view Text)
{
    if (Text.empty()) return {};
    int Size = static_cast<int>(Text.size());
    // With CP_UTF8 the last two arguments must be null, or the call fails.
    int Length = WideCharToMultiByte(CP_UTF8, 0, Text.data(), Size, nullptr, 0, nullptr, nullptr);
    std::string Narrow(static_cast<std::size_t>(Length), '\0');
    if (Length > 0) WideCharToMultiByte(CP_UTF8, 0, Text.data(), Size, Narrow.data(), Length, nullptr, nullptr);
    return Narrow;
}
