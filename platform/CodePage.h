// The system's one-byte ANSI code page: Windows-1251 here.
#pragma once

#include <string>
#include <string_view>

// Code point of one byte of ANSI text; bytes the code page leaves undefined map to U+FFFD.
char32_t AnsiToCodePoint(unsigned char Byte);
std::u32string AnsiToCodePoints(std::string_view Text);
std::string CodePointsToUtf8(std::u32string_view Text);
