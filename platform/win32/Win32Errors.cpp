// The system's texts of its errors come as UTF-16 in the user's language; they go on as UTF-8.
#include "platform/win32/Win32Errors.h"

#include <cwctype>

#include "platform/win32/Win32Text.h"

std::string SystemErrorText(DWORD Code)
{
    wchar_t* Text = nullptr;
    DWORD Length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                  nullptr, Code, 0, reinterpret_cast<wchar_t*>(&Text), 0, nullptr);
    std::string Out = "error " + std::to_string(Code);
    if (!Text) return Out;
    std::wstring_view Said(Text, Length);
    // The text ends in a line break, and may begin or end in spaces; inside it stays as it is.
    while (!Said.empty() && std::iswspace(Said.back())) Said.remove_suffix(1);
    while (!Said.empty() && std::iswspace(Said.front())) Said.remove_prefix(1);
    if (!Said.empty()) Out += ": " + Utf16ToUtf8(Said);
    LocalFree(Text);
    return Out;
}

std::string LastErrorText() { return SystemErrorText(GetLastError()); }
