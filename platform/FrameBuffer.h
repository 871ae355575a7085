// A frame of 0x00RRGGBB pixels that a window system shows, as a host hands it out to be painted.
#pragma once

#include <cstdint>

#include "platform/Types.h"

struct TFrameBuffer {
    TFrameBuffer() = default;
    TFrameBuffer(std::uint32_t* P, int W, int H, int S, TPoint O = {}, int Sc = 1)
        : Pixels(P), Width(W), Height(H), Stride(S), Origin(O), Scale(Sc)
    {
    }

    std::uint32_t* Pixels = nullptr;
    int Width = 0, Height = 0;
    int Stride = 0;  // in pixels
    TPoint Origin;   // the client position of the first pixel
    // The frame's pixels to a client pixel, on a side: an output of that scale shows each client
    // pixel as Scale x Scale of them, and the board is painted at that resolution.
    int Scale = 1;
};
