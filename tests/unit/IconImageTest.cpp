// The program's icon as the window system gets it, every pixel format icon files use, and files that do not read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/IconImage.h"
#include "platform/Resources.h"
#include "platform/SysUtils.h"

namespace {

using TBytes = std::vector<unsigned char>;

// One image as an icon file stores it, given top row first: palette indices or raw pixel values,
// and the transparency mask as rows of '.' (shows) and '#' (transparent).
struct TStoredImage {
    // Bits is the number of bits for one pixel. Rows and Mask must each have Height rows of Width
    // entries, since the packing below takes its row count from them and not from Height.
    int Width, Height, Bits;
    std::vector<std::uint32_t> Palette;  // 0x00RRGGBB; for 8 bits or fewer, written as all it holds
    std::vector<std::vector<std::uint32_t>> Rows;
    std::vector<std::string> Mask;
    std::uint32_t Compression = 0;
    // Zero means a full palette, 16 entries for 4 bits; any other number must match the size of
    // Palette if the pixels are to be found where the decoder looks.
    std::uint32_t ColoursUsed = 0;
};

// Writes the low bytes of V, lowest first: 0x123456 in four bytes is 56 34 12 00. Bytes may be at
// most 4, as a longer shift would exceed the width of V.
void Put(TBytes& Out, std::uint32_t V, int Bytes)
{
    for (int I = 0; I < Bytes; ++I) Out.push_back(static_cast<unsigned char>(V >> (8 * I)));
}

// Each row packed most significant bit first and padded to four bytes; rows bottom to top.
TBytes PackedRows(const std::vector<std::vector<std::uint32_t>>& Rows, int Width, int Bits)
{
    TBytes Out;
    // Rounds the row up to whole 32-bit units: nine pixels of 1 bit take 4 bytes, and three of 24
    // bits take 12, of which the last 3 stay zero.
    std::size_t Stride = ((static_cast<std::size_t>(Width) * Bits + 31) / 32) * 4;
    // Counts down from the last row. The test comes before the decrement, so the unsigned Y is
    // never used after passing zero.
    for (std::size_t Y = Rows.size(); Y-- > 0;) {
        TBytes Line(Stride, 0);
        for (int X = 0; X < Width; ++X) {
            std::uint32_t V = Rows[Y][static_cast<std::size_t>(X)];
            if (Bits >= 8) {
                // A pixel of several bytes is stored low byte first, so 0xRRGGBB lies in the file
                // as blue, green, red.
                for (int B = 0; B < Bits / 8; ++B) Line[X * Bits / 8 + B] = static_cast<unsigned char>(V >> (8 * B));
            } else {
                int Bit = X * Bits;
                // The leftmost pixel takes the highest bits. At 4 bits, pixel 0 is shifted by 4
                // and pixel 1 by 0; at 1 bit, pixel 8 goes to the second byte, shifted by 7. V
                // should fit in Bits, because a higher bit would be merged into the pixel on its
                // left.
                Line[Bit / 8] |= static_cast<unsigned char>(V << (8 - Bits - Bit % 8));
            }
        }
        Out.insert(Out.end(), Line.begin(), Line.end());
    }
    return Out;
}

TBytes Bitmap(const TStoredImage& I)
{
    TBytes Out;
    // The header's own size, the width, and twice the height: an icon's bitmap counts the rows of
    // the mask along with those of the colours.
    for (std::uint32_t V : {40u, static_cast<std::uint32_t>(I.Width), static_cast<std::uint32_t>(2 * I.Height)})
        Put(Out, V, 4);
    Put(Out, 1, 2);
    Put(Out, static_cast<std::uint32_t>(I.Bits), 2);
    for (std::uint32_t V : {I.Compression, 0u, 0u, 0u, I.ColoursUsed, 0u}) Put(Out, V, 4);
    // Written low byte first, an entry becomes blue, green, red and a zero, the order a bitmap
    // palette has.
    for (std::uint32_t C : I.Palette) Put(Out, C, 4);
    TBytes Pixels = PackedRows(I.Rows, I.Width, I.Bits);
    Out.insert(Out.end(), Pixels.begin(), Pixels.end());
    std::vector<std::vector<std::uint32_t>> Mask;
    for (const std::string& Row : I.Mask) {
        Mask.emplace_back();
        // A set bit marks a transparent pixel.
        for (char C : Row) Mask.back().push_back(C == '#');
    }
    // The mask goes through the same packing at one bit a pixel, so it too runs bottom to top with
    // its rows padded to four bytes, whatever the depth of the colours.
    TBytes MaskBits = PackedRows(Mask, I.Width, 1);
    Out.insert(Out.end(), MaskBits.begin(), MaskBits.end());
    return Out;
}

// An icon file of these images, each stored as the bytes given.
TBytes IconFile(const std::vector<TBytes>& Images)
{
    TBytes Out;
    Put(Out, 0, 2);
    Put(Out, 1, 2);
    Put(Out, static_cast<std::uint32_t>(Images.size()), 2);
    // The first image follows the 6-byte header and one 16-byte entry for each image: at 22 for
    // one image, at 38 for two.
    std::size_t At = 6 + 16 * Images.size();
    for (const TBytes& Image : Images) {
        Put(Out, 0, 4);  // width, height, colours, reserved: the decoder reads the bitmap's own
        Put(Out, 1, 2);
        Put(Out, 32, 2);
        Put(Out, static_cast<std::uint32_t>(Image.size()), 4);
        Put(Out, static_cast<std::uint32_t>(At), 4);
        At += Image.size();
    }
    // Must keep the order of the entries, since each offset was counted from the sizes of the
    // images before it.
    for (const TBytes& Image : Images) Out.insert(Out.end(), Image.begin(), Image.end());
    return Out;
}

// Grey except at four places, so a misread index shows as a wrong colour. Index 7 in the 4-bit
// case checks one of the grey entries.
std::vector<std::uint32_t> Sixteen(std::uint32_t At9, std::uint32_t At12)
{
    std::vector<std::uint32_t> P(16, 0x808080);
    P[9] = At9, P[12] = At12, P[0] = 0x000000, P[15] = 0xFFFFFF;
    return P;
}

struct TFormatCase {
    const char* What;
    TStoredImage Stored;
    std::vector<std::uint32_t> Want;  // 0xAARRGGBB, top row first
};

const std::vector<TFormatCase>& FormatCases()
{
    // A masked pixel is expected as plain 0, its colour dropped too, even where its stored alpha
    // is FF. In the 5-5-5 case 0x4210 holds 16 in each field; 16 of 31 scaled to 255 is 132, or
    // 0x84, where a bare shift would give 0x80. With alpha the colours stay unmultiplied, as in
    // 0x40102030. If every stored alpha is zero, the mask alone decides and the shown pixels
    // become opaque.
    static const std::vector<TFormatCase> Cases = {
        {"1 bit, nine wide: the second byte of a row",
         {9,
          2,
          1,
          {0x000000, 0xFFFFFF},
          {{0, 1, 0, 0, 0, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 0, 0, 0, 0}},
          {"..#......", "........#"}},
         {0xFF000000, 0xFFFFFFFF, 0, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF,
          0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0}},
        {"4 bits",
         {3, 2, 4, Sixteen(0xFF0000, 0x0000FF), {{9, 12, 15}, {0, 9, 7}}, {"...", "#.."}},
         {0xFFFF0000, 0xFF0000FF, 0xFFFFFFFF, 0, 0xFFFF0000, 0xFF808080}},
        {"8 bits, a palette of the three colours used",
         {3, 2, 8, {0x123456, 0xABCDEF, 0x00FF00}, {{2, 1, 0}, {0, 0, 2}}, {".#.", "..."}, 0, 3},
         {0xFF00FF00, 0, 0xFF123456, 0xFF123456, 0xFF123456, 0xFF00FF00}},
        {"16 bits, 5-5-5, the top bit unused",
         {3, 2, 16, {}, {{0x7C00, 0x03E0, 0x001F}, {0x4210, 0x0000, 0xFFFF}}, {"...", "..#"}},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848484, 0xFF000000, 0}},
        {"24 bits",
         {3, 2, 24, {}, {{0x123456, 0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF, 0x000000}}, {"#..", "..."}},
         {0, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000}},
        {"32 bits with alpha",
         {3, 2, 32, {}, {{0x80FF0000, 0xFF00FF00, 0x00000000}, {0x40102030, 0xFFFFFFFF, 0xFF0000FF}}, {"...", ".#."}},
         {0x80FF0000, 0xFF00FF00, 0x00000000, 0x40102030, 0, 0xFF0000FF}},
        {"32 bits whose alpha is all zero: the mask alone",
         {3, 2, 32, {}, {{0x00112233, 0x00445566, 0x00778899}, {0x00000000, 0x00FFFFFF, 0x00ABCDEF}}, {"..#", "..."}},
         {0xFF112233, 0xFF445566, 0, 0xFF000000, 0xFFFFFFFF, 0xFFABCDEF}},
    };
    return Cases;
}

void ExpectImage(const TIconImage& Got, const TFormatCase& C)
{
    SCOPED_TRACE(C.What);
    EXPECT_EQ(Got.Width, C.Stored.Width);
    EXPECT_EQ(Got.Height, C.Stored.Height);
    EXPECT_EQ(Got.Pixels, C.Want);
}

}  // namespace

TEST(IconImageTest, TheProgramsIconIs32By32WithTransparentCorners)
{
    std::vector<TIconImage> Icons = DecodeIcons(FindResource("MAINICON"));
    ASSERT_EQ(Icons.size(), 1u);
    const TIconImage& Icon = Icons[0];
    ASSERT_EQ(Icon.Width, 32);
    ASSERT_EQ(Icon.Height, 32);
    EXPECT_EQ(Icon.Pixels[0], 0u);
    EXPECT_EQ(Icon.Pixels[31], 0u);
    // The first pixel of the last row, the bottom left corner.
    EXPECT_EQ(Icon.Pixels[31 * 32], 0u);
    std::size_t Opaque = 0, Colours = 0;
    std::uint32_t First = 0;
    for (std::uint32_t P : Icon.Pixels) {
        if ((P >> 24) != 0xFF) continue;
        if (Opaque++ == 0) First = P;
        // Counts the opaque pixels that differ from the first opaque one, not the number of
        // distinct colours.
        Colours += P != First;
    }
    EXPECT_GT(Opaque, 600u);
    EXPECT_GT(Colours, 50u) << "a letter on a tile, not one flat colour";
}

TEST(IconImageTest, EveryPixelFormatDecodesAloneAndAllInOneFile)
{
    std::vector<TBytes> All;
    for (const TFormatCase& C : FormatCases()) {
        // Each image is decoded by itself and also kept for the joint file, where all but the
        // first lie at offsets that depend on the images before them.
        All.push_back(Bitmap(C.Stored));
        std::vector<TIconImage> Alone = DecodeIcons(IconFile({All.back()}));
        ASSERT_EQ(Alone.size(), 1u) << C.What;
        ExpectImage(Alone[0], C);
    }
    std::vector<TIconImage> Together = DecodeIcons(IconFile(All));
    ASSERT_EQ(Together.size(), FormatCases().size());
    for (std::size_t I = 0; I < Together.size(); ++I) ExpectImage(Together[I], FormatCases()[I]);
}

TEST(IconImageTest, BrokenFilesAndUnreadFormatsAreRefusedByName)
{
    auto Own = FindResource("MAINICON");
    TBytes Bytes(Own.begin(), Own.end());
    // 200 bytes reach past the header and the single entry, 22 bytes together, so the error can
    // name the image; the empty file fails before any image is known.
    TBytes Cut(Bytes.begin(), Bytes.begin() + 200);
    const TStoredImage Good = FormatCases()[1].Stored;
    // Changes one copy of the good 4-bit image and packs it again, leaving Good as it is for the
    // next case. Fields not changed keep their values, so each case has a single reason to be
    // refused.
    auto With = [&](auto Change) {
        TStoredImage I = Good;
        Change(I);
        return Bitmap(I);
    };
    // The PNG signature and the start of its first chunk. It is placed second in its file, after
    // an image that reads, so the message must count to 2 of 2.
    TBytes Png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    TBytes FarImage = IconFile({Bitmap(Good)});
    // Byte 12 of the entry is the low byte of the offset, which goes from 22 to 255, while the
    // file is only 142 bytes long.
    FarImage[6 + 12] = 0xFF;  // the image's offset, past the end
    const struct {
        const char* What;
        TBytes Data;
        const char* Message;
    } Cases[] = {
        {"empty", {}, "icon: the file ends too early"},
        {"cut short", Cut, "icon: image 1 of 1: the file ends too early"},
        {"not an icon", {'G', 'I', 'F', '8', '9', 'a'}, "icon: not an icon file"},
        {"no images", IconFile({}), "icon: not an icon file"},
        {"an image past the end", FarImage, "icon: image 1 of 1: the file ends too early"},
        {"PNG-compressed", IconFile({Bitmap(Good), Png}), "icon: image 2 of 2: PNG-compressed images are not read"},
        {"bit fields", IconFile({With([](TStoredImage& I) { I.Compression = 3; })}),
         "icon: image 1 of 1: only uncompressed images are read"},
        {"2 bits", IconFile({With([](TStoredImage& I) { I.Bits = 2; })}),
         "icon: image 1 of 1: 2-bit images are not read"},
        {"no width", IconFile({With([](TStoredImage& I) { I.Width = 0; })}),
         "icon: image 1 of 1: the image size is out of range"},
        {"palette beyond the bits", IconFile({With([](TStoredImage& I) { I.ColoursUsed = 17; })}),
         "icon: image 1 of 1: a palette of 17 colours for 4-bit pixels"},
        {"index past the palette", IconFile({With([](TStoredImage& I) {
             // Count and palette shrink together; with the count alone changed, the six entries
             // left over would be read as pixels. Index 9 is still valid in a palette of ten, so
             // the first fault in the top row is index 12 at x 1, y 0.
             I.ColoursUsed = 10;
             I.Palette.resize(10);
         })}),
         "icon: image 1 of 1: pixel 1,0 is colour 12 of a palette of 10"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        try {
            DecodeIcons(C.Data);
            ADD_FAILURE() << "decoded";
        } catch (const Exception& E) {
            EXPECT_STREQ(E.what(), C.Message);
        }
    }
}
