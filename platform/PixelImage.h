// A block of pixels that stays as it is while its stamp does, so a window may keep a copy of it.
#pragma once

#include <cstdint>

struct TPixelImage {
    const std::uint32_t* Pixels = nullptr;  // Width by Height, 0x00RRGGBB, rows one after another
    int Width = 0, Height = 0;
    std::uint64_t Stamp = 0;  // new for every new content; never 0
};

// A stamp no image had before.
std::uint64_t NewPixelImageStamp();
