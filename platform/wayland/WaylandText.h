// Text from the window system's UTF-8 into the layer's code page, as the font engine takes it.
#pragma once

#include <string>

// What the code page lacks shows as '?', one per character.
std::string AnsiOf(const std::string& Utf8);
