// Blending worked out the plain way, channel by channel in floating point, as the tests' oracle
// for what the layer's integer blend gives (BlendTest holds both to a table worked by hand).
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/FontEngine.h"

// Ink over Under at Coverage out of 255, each channel rounded to the nearest.
inline std::uint32_t ReferenceBlend(std::uint32_t Ink, std::uint32_t Under, int Coverage)
{
    std::uint32_t Out = 0;
    for (int Shift = 0; Shift < 24; Shift += 8) {
        const double I = (Ink >> Shift) & 0xFF, U = (Under >> Shift) & 0xFF;
        Out |= static_cast<std::uint32_t>(std::lround(U + (I - U) * Coverage / 255.0)) << Shift;
    }
    return Out;
}

// Blends Mask in Ink over a Width-wide frame of pixels, the mask's top-left at (Left, Top), only
// within Clip.
template <class TPixels>
void ReferenceDraw(TPixels& Frame, int Width, const TGlyphMask& Mask, int Left, int Top, std::uint32_t Ink,
                   const TRect& Clip)
{
    for (int Y = 0; Y < Mask.Height; ++Y)
        for (int X = 0; X < Mask.Width; ++X) {
            if (!Clip.Contains({Left + X, Top + Y})) continue;
            auto& P = Frame[static_cast<std::size_t>(Top + Y) * Width + Left + X];
            P = ReferenceBlend(Ink, P, Mask.Coverage[static_cast<std::size_t>(Y) * Mask.Width + X]);
        }
}
