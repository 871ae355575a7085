// The program's icon as the window system gets it, and icon files that do not read.
#include <gtest/gtest.h>

#include "platform/IconImage.h"
#include "platform/Resources.h"
#include "platform/SysUtils.h"

TEST(IconImageTest, TheProgramsIconIs32By32WithTransparentCorners)
{
    TIconImage Icon = DecodeIcon(FindResource("MAINICON"));
    ASSERT_EQ(Icon.Width, 32);
    ASSERT_EQ(Icon.Height, 32);
    EXPECT_EQ(Icon.Pixels[0], 0u);
    EXPECT_EQ(Icon.Pixels[31], 0u);
    EXPECT_EQ(Icon.Pixels[31 * 32], 0u);
    std::size_t Opaque = 0, Colours = 0;
    std::uint32_t First = 0;
    for (std::uint32_t P : Icon.Pixels) {
        if ((P >> 24) != 0xFF) continue;
        if (Opaque++ == 0) First = P;
        Colours += P != First;
    }
    EXPECT_GT(Opaque, 600u);
    EXPECT_GT(Colours, 50u) << "a letter on a tile, not one flat colour";
}

TEST(IconImageTest, BrokenFilesAreRefused)
{
    auto Own = FindResource("MAINICON");
    std::vector<unsigned char> Bytes(Own.begin(), Own.end());
    struct Case {
        const char* What;
        std::vector<unsigned char> Data;
        const char* Message;
    };
    std::vector<unsigned char> Cut(Bytes.begin(), Bytes.begin() + 200);
    std::vector<unsigned char> Packed = Bytes;
    Packed[22 + 16] = 1;  // compressed
    std::vector<unsigned char> Deep = Bytes;
    Deep[22 + 14] = 24;
    const Case Cases[] = {
        {"empty", {}, "icon: the file ends too early"},
        {"cut short", Cut, "icon: the file ends too early"},
        {"not an icon", {'G', 'I', 'F', '8', '9', 'a'}, "icon: not an icon file"},
        {"compressed", Packed, "icon: only uncompressed images are read"},
        {"24 bits", Deep, "icon: 24-bit images are not read"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        try {
            DecodeIcon(C.Data);
            ADD_FAILURE() << "decoded";
        } catch (const Exception& E) {
            EXPECT_STREQ(E.what(), C.Message);
        }
    }
}
