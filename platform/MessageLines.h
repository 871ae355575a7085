// The lines an error box shows of its message, for hosts that draw the box themselves.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Splits at line breaks and leaves out other control characters; past MaxLines lines the rest
// is left out, so that no message makes a box taller than a screen. Text is in whatever one-byte
// encoding the box draws in.
std::vector<std::string> MessageLines(std::string_view Text, std::size_t MaxLines = 40);
