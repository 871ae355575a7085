// Screenshots of a window through XGetImage, as 0xRRGGBB pixels, and PPM files of them for failures.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct Image {
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;  // row by row, 0xRRGGBB

    std::uint32_t At(int X, int Y) const { return Pixels[static_cast<std::size_t>(Y) * Width + X]; }
    bool Contains(int X, int Y) const { return X >= 0 && Y >= 0 && X < Width && Y < Height; }
    bool operator==(const Image&) const = default;
};

// The window's whole area; an empty image if it cannot be read (the window went away).
Image Grab(Display* D, Window W);

// Binary PPM (P6); returns false if the file cannot be written.
bool SavePpm(const Image& Img, const std::string& Path);

}  // namespace e2e
