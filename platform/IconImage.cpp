// An icon's image is a bitmap stored bottom-up: its colour rows, then a one-bit transparency mask.
#include "platform/IconImage.h"

#include <string>

#include "platform/SysUtils.h"

namespace {

// Turns the bytes of an icon file into top-down 0xAARRGGBB images. DecodeIcons checks the file's
// header and walks its directory, and DecodeBitmap decodes the image at each offset found there.
// Both read through one TReaderAt, which joins little-endian bytes and throws when a read would
// pass the end, so offsets taken from the file need no check of their own. Whatever is thrown
// below DecodeIcons gains the "icon:" prefix there, and one bad image fails the whole call.
class TReaderAt {
public:
    explicit TReaderAt(std::span<const unsigned char> Data) : FData(Data) {}
    std::uint32_t U(std::size_t At, int Bytes) const
    {
        // Subtracting only after At is known to be within the data keeps a huge offset from
        // wrapping round and passing.
        if (At > FData.size() || FData.size() - At < static_cast<std::size_t>(Bytes))
            throw Exception("the file ends too early");
        std::uint32_t V = 0;
        for (int I = 0; I < Bytes; ++I) V |= std::uint32_t{FData[At + I]} << (8 * I);
        return V;
    }

private:
    std::span<const unsigned char> FData;
};

// Five bits of colour spread over eight, so that 31 is 255.
std::uint32_t Expand5(std::uint32_t V) { return (V << 3) | (V >> 2); }

TIconImage DecodeBitmap(const TReaderAt& R, std::size_t Image)
{
    if (R.U(Image, 4) == 0x474E5089) throw Exception("PNG-compressed images are not read");
    std::uint32_t HeaderSize = R.U(Image, 4);
    // Read as signed, so that a negative width or height fails the range check below.
    auto Width = static_cast<std::int32_t>(R.U(Image + 4, 4));
    auto Height = static_cast<std::int32_t>(R.U(Image + 8, 4)) / 2;  // colour and mask
    int Bits = static_cast<int>(R.U(Image + 14, 2));
    if (HeaderSize < 40 || R.U(Image + 16, 4) != 0) throw Exception("only uncompressed images are read");
    if (Width <= 0 || Width > 256 || Height <= 0 || Height > 256) throw Exception("the image size is out of range");
    if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32)
        throw Exception(std::to_string(Bits) + "-bit images are not read");

    // A palette of the colours used, all that the bits can index when the header says 0; deeper
    // images may carry one too, which only lies before their pixels.
    std::uint32_t Used = R.U(Image + 32, 4);
    std::size_t Indexable = Bits <= 8 ? std::size_t{1} << Bits : 0;
    if (Used > 256 || (Bits <= 8 && Used > Indexable))
        throw Exception("a palette of " + std::to_string(Used) + " colours for " + std::to_string(Bits) +
                        "-bit pixels");
    // With 0 in the header, 4-bit pixels get 16 colours and 24-bit pixels none.
    std::size_t Colours = Used ? Used : Indexable;
    std::size_t Palette = Image + HeaderSize;
    std::size_t Pixels = Palette + 4 * Colours;
    // Rows are padded to whole 32-bit words: 17 pixels of 24 bits are 408 bits, so 13 words or 52
    // bytes.
    std::size_t Stride = ((static_cast<std::size_t>(Width) * Bits + 31) / 32) * 4;
    std::size_t Mask = Pixels + Stride * Height;
    std::size_t MaskStride = ((static_cast<std::size_t>(Width) + 31) / 32) * 4;
    R.U(Mask + MaskStride * Height - 1, 1);  // the whole image is there before any of it is read

    TIconImage Icon;
    Icon.Width = Width;
    Icon.Height = Height;
    Icon.Pixels.resize(static_cast<std::size_t>(Width) * Height);
    bool AnyAlpha = false;
    for (int Y = 0; Y < Height; ++Y) {
        // The last stored row is the top one.
        std::size_t Row = Pixels + Stride * (Height - 1 - Y);
        for (int X = 0; X < Width; ++X) {
            std::uint32_t Argb;
            switch (Bits) {
                case 32: Argb = R.U(Row + 4 * X, 4); break;  // BGRA in memory is 0xAARRGGBB
                case 24: Argb = R.U(Row + 3 * X, 3) | 0xFF000000u; break;
                case 16: {
                    std::uint32_t V = R.U(Row + 2 * X, 2);
                    Argb = 0xFF000000u | Expand5(V >> 10 & 31) << 16 | Expand5(V >> 5 & 31) << 8 | Expand5(V & 31);
                    break;
                }
                default: {
                    std::size_t Bit = static_cast<std::size_t>(X) * Bits;
                    // The leftmost pixel sits in the highest bits: with 4 bits, X = 2 takes the
                    // high half of byte 1 and X = 3 the low half.
                    std::uint32_t Index = (R.U(Row + Bit / 8, 1) >> (8 - Bits - Bit % 8)) & ((1u << Bits) - 1);
                    // A palette may be shorter than the bits can index; past its end lie pixel
                    // bytes, not colours.
                    if (Index >= Colours)
                        throw Exception("pixel " + std::to_string(X) + "," + std::to_string(Y) + " is colour " +
                                        std::to_string(Index) + " of a palette of " + std::to_string(Colours));
                    Argb = R.U(Palette + 4 * Index, 4) | 0xFF000000u;  // BGR0 in memory is 0x00RRGGBB
                }
            }
            // The shallower depths set alpha themselves, so only a 32-bit image can leave this
            // false.
            AnyAlpha = AnyAlpha || (Argb >> 24) != 0;
            Icon.Pixels[static_cast<std::size_t>(Y) * Width + X] = Argb;
        }
    }
    // A second pass, because whether any pixel has alpha is known only after the last one.
    for (int Y = 0; Y < Height; ++Y) {
        std::size_t MaskRow = Mask + MaskStride * (Height - 1 - Y);
        for (int X = 0; X < Width; ++X) {
            std::uint32_t& P = Icon.Pixels[static_cast<std::size_t>(Y) * Width + X];
            if (!AnyAlpha) P |= 0xFF000000u;  // made before alpha was kept: the mask alone says what shows
            // Comes after the opaque fill, so a set mask bit wins over any alpha.
            if ((R.U(MaskRow + X / 8, 1) >> (7 - X % 8)) & 1) P = 0;
        }
    }
    return Icon;
}

}  // namespace

std::vector<TIconImage> DecodeIcons(std::span<const unsigned char> Data)
{
    std::vector<TIconImage> Icons;
    TReaderAt R(Data);
    std::size_t Count = 0;
    try {
        // Read inside the try, so that a file too short for its header is reported as an icon
        // error too.
        Count = R.U(4, 2);
        if (R.U(0, 2) != 0 || R.U(2, 2) != 1 || Count == 0) throw Exception("not an icon file");
    } catch (const Exception& E) {
        throw Exception(std::string("icon: ") + E.what());
    }
    for (std::size_t I = 0; I < Count; ++I) {
        try {
            // Directory entries take 16 bytes each from offset 6, the image's offset in their last
            // four: the second entry's is at 34.
            Icons.push_back(DecodeBitmap(R, R.U(6 + 16 * I + 12, 4)));
        } catch (const Exception& E) {
            throw Exception("icon: image " + std::to_string(I + 1) + " of " + std::to_string(Count) + ": " + E.what());
        }
    }
    return Icons;
}
