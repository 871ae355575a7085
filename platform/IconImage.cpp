// An icon is a small bitmap stored bottom-up: colour rows, then a one-bit transparency mask.
#include "platform/IconImage.h"

#include <string>

#include "platform/SysUtils.h"

namespace {

class TReaderAt {
public:
    explicit TReaderAt(std::span<const unsigned char> Data) : FData(Data) {}
    std::uint32_t U(std::size_t At, int Bytes) const
    {
        if (At > FData.size() || FData.size() - At < static_cast<std::size_t>(Bytes))
            throw Exception("icon: the file ends too early");
        std::uint32_t V = 0;
        for (int I = 0; I < Bytes; ++I) V |= std::uint32_t{FData[At + I]} << (8 * I);
        return V;
    }

private:
    std::span<const unsigned char> FData;
};

}  // namespace

TIconImage DecodeIcon(std::span<const unsigned char> Data)
{
    TReaderAt R(Data);
    if (R.U(0, 2) != 0 || R.U(2, 2) != 1 || R.U(4, 2) == 0) throw Exception("icon: not an icon file");
    std::size_t Image = R.U(6 + 12, 4);
    std::uint32_t HeaderSize = R.U(Image, 4);
    auto Width = static_cast<std::int32_t>(R.U(Image + 4, 4));
    auto Height = static_cast<std::int32_t>(R.U(Image + 8, 4)) / 2;  // colour and mask
    int Bits = static_cast<int>(R.U(Image + 14, 2));
    if (HeaderSize < 40 || R.U(Image + 16, 4) != 0) throw Exception("icon: only uncompressed images are read");
    if (Width <= 0 || Width > 256 || Height <= 0 || Height > 256)
        throw Exception("icon: the image size is out of range");
    if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 32)
        throw Exception("icon: " + std::to_string(Bits) + "-bit images are not read");

    std::size_t Palette = Image + HeaderSize;
    std::size_t Colours = Bits <= 8 ? std::size_t{1} << Bits : 0;
    std::size_t Pixels = Palette + 4 * Colours;
    std::size_t Stride = ((static_cast<std::size_t>(Width) * Bits + 31) / 32) * 4;
    std::size_t Mask = Pixels + Stride * Height;
    std::size_t MaskStride = ((static_cast<std::size_t>(Width) + 31) / 32) * 4;

    TIconImage Icon;
    Icon.Width = Width;
    Icon.Height = Height;
    Icon.Pixels.resize(static_cast<std::size_t>(Width) * Height);
    for (int Y = 0; Y < Height; ++Y) {
        std::size_t Row = Pixels + Stride * (Height - 1 - Y);
        std::size_t MaskRow = Mask + MaskStride * (Height - 1 - Y);
        for (int X = 0; X < Width; ++X) {
            std::uint32_t Argb;
            if (Bits == 32) {
                Argb = R.U(Row + 4 * X, 4);
            } else {
                std::size_t Bit = static_cast<std::size_t>(X) * Bits;
                std::uint32_t Byte = R.U(Row + Bit / 8, 1);
                std::uint32_t Index = (Byte >> (8 - Bits - Bit % 8)) & ((1u << Bits) - 1);
                Argb = R.U(Palette + 4 * Index, 4) | 0xFF000000u;  // BGR0 in memory is 0x00RRGGBB
            }
            bool Transparent = (R.U(MaskRow + X / 8, 1) >> (7 - X % 8)) & 1;
            if (Transparent) Argb = 0;
            Icon.Pixels[static_cast<std::size_t>(Y) * Width + X] = Argb;
        }
    }
    return Icon;
}
