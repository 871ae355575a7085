// Windows icon files: the first image decoded to 0xAARRGGBB pixels, mask as alpha.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct TIconImage {
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;  // rows top to bottom
};

// Palette images of 1, 4 or 8 bits and 32-bit ones; raises Exception for anything else or a short file.
TIconImage DecodeIcon(std::span<const unsigned char> Data);
