// Windows icon files: every image they hold, decoded to 0xAARRGGBB pixels, the mask as alpha.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct TIconImage {
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;  // rows top to bottom
};

// The images in the file's order. Uncompressed bitmaps of 1, 4 or 8 bits (a palette), 16 bits
// (5-5-5), 24 bits and 32 bits (with alpha; one whose alpha is all zero is opaque where the mask
// says so). Raises Exception, naming the image, for a PNG-compressed image, any other format, or a
// short or inconsistent file.
std::vector<TIconImage> DecodeIcons(std::span<const unsigned char> Data);
