// Text as the layer keeps it (one-byte ANSI, the system's code page) and as window systems take it (UTF-8).
#pragma once

#include <string>
#include <string_view>

// Defined by the code page of the build: Windows-1251 (CodePage1251.cpp) where the system has no
// ANSI code page of its own. Bytes the code page leaves undefined map to U+FFFD.
char32_t AnsiToCodePoint(unsigned char Byte);
std::u32string AnsiToCodePoints(std::string_view Text);

// The same on every system.
std::string CodePointsToUtf8(std::u32string_view Text);
// Malformed or overlong sequences, surrogates and values past U+10FFFF each give one U+FFFD.
std::u32string Utf8ToCodePoints(std::string_view Text);
std::string AnsiToUtf8(std::string_view Text);
