#include "platform/x11/X11PixelFormat.h"

#include <X11/Xutil.h>

#include <bit>

namespace {

// The 8-bit value V in a channel of Mask: the nearest of the channel's steps, so that 0 and 255
// stay the darkest and the brightest it has and a grey stays grey on channels of unequal width.
std::uint32_t Scale(unsigned V, unsigned long Mask)
{
    if (!Mask) return 0;
    int Shift = std::countr_zero(Mask);
    unsigned long Largest = Mask >> Shift;
    unsigned long Value = (V * Largest + 127) / 255;
    return static_cast<std::uint32_t>(Value << Shift & Mask);
}

constexpr int NativeByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

}  // namespace

TX11PixelFormat TX11PixelFormat::FromMasks(unsigned long Red, unsigned long Green, unsigned long Blue, int Depth,
                                           int BitsPerPixel)
{
    TX11PixelFormat F;
    for (unsigned V = 0; V < 256; ++V) {
        F.FRed[V] = Scale(V, Red);
        F.FGreen[V] = Scale(V, Green);
        F.FBlue[V] = Scale(V, Blue);
    }
    const unsigned long All = Depth >= 32 ? 0xFFFFFFFFul : (1ul << Depth) - 1;
    F.FFill = static_cast<std::uint32_t>(All & ~(Red | Green | Blue));
    F.FIdentity = Red == 0xFF0000 && Green == 0xFF00 && Blue == 0xFF && F.FFill == 0 && BitsPerPixel == 32;
    return F;
}

TX11PixelFormat TX11PixelFormat::FromRamps(const std::array<std::uint32_t, 256>& Red,
                                           const std::array<std::uint32_t, 256>& Green,
                                           const std::array<std::uint32_t, 256>& Blue)
{
    TX11PixelFormat F;
    F.FRed = Red, F.FGreen = Green, F.FBlue = Blue;
    return F;
}

TX11PixelFormat TX11PixelFormat::FromCube(int Levels, std::vector<unsigned long> CubePixels, std::uint32_t Exact,
                                          unsigned long ExactPixel)
{
    TX11PixelFormat F;
    for (unsigned V = 0; V < 256; ++V) {
        // The nearest step: V scaled to 0 .. Levels - 1, rounded.
        auto Step = static_cast<std::uint32_t>((V * static_cast<unsigned>(Levels - 1) + 127) / 255);
        F.FRed[V] = Step * static_cast<std::uint32_t>(Levels * Levels);
        F.FGreen[V] = Step * static_cast<std::uint32_t>(Levels);
        F.FBlue[V] = Step;
    }
    F.FCube = std::move(CubePixels);
    F.FExact = Exact & 0xFFFFFF;
    F.FExactPixel = ExactPixel;
    return F;
}

template <class TPixel>
void TX11PixelFormat::ConvertRows(const std::uint32_t* Source, int Stride, XImage& Image, const TRect& R) const
{
    for (int Y = R.Top; Y < R.Bottom; ++Y) {
        const std::uint32_t* From = Source + static_cast<long>(Y) * Stride + R.Left;
        const std::uint32_t* End = From + R.Width();
        auto* To = reinterpret_cast<TPixel*>(Image.data + static_cast<long>(Y) * Image.bytes_per_line) + R.Left;
        if (!FCube.empty()) {
            while (From != End) *To++ = static_cast<TPixel>(Pixel(*From++));
            continue;
        }
        // The tables alone, without the palette's test, for every pixel of a row.
        const std::uint32_t *Red = FRed.data(), *Green = FGreen.data(), *Blue = FBlue.data();
        const std::uint32_t Fill = FFill;
        while (From != End) {
            std::uint32_t P = *From++;
            *To++ = static_cast<TPixel>(Red[P >> 16 & 0xFF] | Green[P >> 8 & 0xFF] | Blue[P & 0xFF] | Fill);
        }
    }
}

void TX11PixelFormat::Convert(const std::uint32_t* Source, int Stride, XImage& Image, const TRect& R) const
{
    // Words written as this machine lays them out are the image's pixels only in its byte order.
    bool Native = Image.byte_order == NativeByteOrder || Image.bits_per_pixel == 8;
    if (Native && Image.bits_per_pixel == 32) return ConvertRows<std::uint32_t>(Source, Stride, Image, R);
    if (Native && Image.bits_per_pixel == 16) return ConvertRows<std::uint16_t>(Source, Stride, Image, R);
    if (Native && Image.bits_per_pixel == 8) return ConvertRows<std::uint8_t>(Source, Stride, Image, R);
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X)
            XPutPixel(&Image, X, Y, Pixel(Source[static_cast<long>(Y) * Stride + X]));
}
