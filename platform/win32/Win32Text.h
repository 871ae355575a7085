// The layer hands hosts UTF-8; the W functions of the Windows API take UTF-16.
#pragma once

#include <string>
#include <string_view>

// Bytes that are not UTF-8 become U+FFFD, as MultiByteToWideChar does with them.
std::wstring Utf8ToUtf16(std::string_view Text);
// A lone surrogate becomes U+FFFD, as WideCharToMultiByte does with it.
std::string Utf16ToUtf8(std::wstring_view Text);
