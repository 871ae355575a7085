// How the layer's 0x00RRGGBB pixels become a visual's: as they are on the common 24-bit visual,
// through a table per channel on any other true- or direct-colour one, through a colour cube on a
// palette screen.
#pragma once

#include <X11/Xlib.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Types.h"

class TX11PixelFormat {
public:
    // A visual with these channel masks, depth and pixel size: each channel's 8 bits become the
    // nearest value the mask's width holds; bits of the depth that no mask holds (an alpha channel)
    // are set, so that a compositor shows the window opaque.
    static TX11PixelFormat FromMasks(unsigned long Red, unsigned long Green, unsigned long Blue, int Depth,
                                     int BitsPerPixel);
    // A direct-colour visual whose colormap holds a ramp per channel: the pixel bits of each of a
    // channel's 256 values.
    static TX11PixelFormat FromRamps(const std::array<std::uint32_t, 256>& Red,
                                     const std::array<std::uint32_t, 256>& Green,
                                     const std::array<std::uint32_t, 256>& Blue);
    // A palette: a cube of Levels steps per channel (0 and 255 included), its cells' pixels red
    // slowest, blue fastest; Exact is shown as ExactPixel instead of its nearest cell.
    static TX11PixelFormat FromCube(int Levels, std::vector<unsigned long> CubePixels, std::uint32_t Exact,
                                    unsigned long ExactPixel);

    // The frame's words are the visual's pixels already: nothing to convert.
    bool Identity() const { return FIdentity; }
    unsigned long Pixel(std::uint32_t Rgb) const
    {
        if (FCube.empty()) return FRed[Rgb >> 16 & 0xFF] | FGreen[Rgb >> 8 & 0xFF] | FBlue[Rgb & 0xFF] | FFill;
        if ((Rgb & 0xFFFFFF) == FExact) return FExactPixel;
        return FCube[FRed[Rgb >> 16 & 0xFF] + FGreen[Rgb >> 8 & 0xFF] + FBlue[Rgb & 0xFF]];
    }
    // Writes rectangle R of Source (Stride pixels to a row) into Image at the same place.
    void Convert(const std::uint32_t* Source, int Stride, XImage& Image, const TRect& R) const;

private:
    TX11PixelFormat() = default;
    template <class TPixel>
    void ConvertRows(const std::uint32_t* Source, int Stride, XImage& Image, const TRect& R) const;

    bool FIdentity = false;
    // Per channel: its bits in the pixel, or for a palette its index's share in the cube.
    std::array<std::uint32_t, 256> FRed{}, FGreen{}, FBlue{};
    std::uint32_t FFill = 0;
    std::vector<unsigned long> FCube;  // empty unless a palette
    std::uint32_t FExact = 0xFFFFFFFF;
    unsigned long FExactPixel = 0;
};
