// The window as Wine shows it on X: place, size, title, icon, and the fifteen letters.
#include "WineFixture.h"
#include <X11/Xatom.h>

#include <fstream>
#include <iterator>

#include "ImageChecks.h"
#include "platform/IconImage.h"

#ifndef MAIN_ICON_FILE
#error "MAIN_ICON_FILE must name the program's icon file"
#endif

namespace e2e {
namespace {

// _NET_WM_ICON: width, height, then width*height ARGB pixels, image after image.
std::vector<TIconImage> NetWmIcons(const std::vector<unsigned long>& Property)
{
    std::vector<TIconImage> Images;
    for (std::size_t I = 0; I + 2 <= Property.size();) {
        std::size_t W = Property[I], H = Property[I + 1];
        if (W == 0 || H == 0 || I + 2 + W * H > Property.size()) break;
        TIconImage Image{static_cast<int>(W), static_cast<int>(H), {}};
        for (std::size_t P = 0; P < W * H; ++P) Image.Pixels.push_back(static_cast<std::uint32_t>(Property[I + 2 + P]));
        Images.push_back(std::move(Image));
        I += 2 + W * H;
    }
    return Images;
}

TEST_F(WineBoardTest, WindowHasFormGeometryTitleIconAndFifteenLetters)
{
    // The stored bounds are the outer ones, frame included; Wine's X window is the client area.
    EXPECT_EQ(FOrigin.X, 192 + WineFrameLeft);
    EXPECT_EQ(FOrigin.Y, 114 + WineFrameTop);
    EXPECT_EQ(FOrigin.Width, static_cast<unsigned>(WineClientW));
    EXPECT_EQ(FOrigin.Height, static_cast<unsigned>(WineClientH));

    EXPECT_EQ(WindowTitle(FDisplay, FWindow, true).value_or("<no _NET_WM_NAME>"), "Form1");
    EXPECT_EQ(WindowTitle(FDisplay, FWindow, false).value_or("<no WM_NAME>"), "Form1");

    // The class icons, large and small, from the program's icon: the 32x32 one is its pixels.
    std::ifstream File(MAIN_ICON_FILE, std::ios::binary);
    std::vector<unsigned char> Bytes{std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
    std::vector<TIconImage> File32 = DecodeIcons(Bytes);
    ASSERT_EQ(File32.size(), 1u);
    const TIconImage& Want = File32[0];
    ASSERT_EQ(Want.Width, 32);
    std::vector<TIconImage> Icons = NetWmIcons(Property32(FDisplay, FWindow, "_NET_WM_ICON", XA_CARDINAL));
    const TIconImage *Big = nullptr, *Small = nullptr;
    for (const TIconImage& I : Icons) {
        if (I.Width == 32 && I.Height == 32) Big = &I;
        if (I.Width == 16 && I.Height == 16) Small = &I;
    }
    ASSERT_NE(Big, nullptr) << "_NET_WM_ICON holds no 32x32 image (" << Icons.size() << " images)";
    EXPECT_NE(Small, nullptr) << "_NET_WM_ICON holds no 16x16 image";
    int Wrong = 0;
    for (std::size_t P = 0; P < Want.Pixels.size(); ++P) {
        std::uint32_t A = Want.Pixels[P], B = Big->Pixels[P];
        // Where the icon is transparent only the alpha counts: Wine does not keep the colour there.
        bool Same = (A >> 24) == (B >> 24) && ((A >> 24) == 0 || (A & 0xFFFFFF) == (B & 0xFFFFFF));
        Wrong += !Same;
    }
    EXPECT_EQ(Wrong, 0) << "pixels of the 32x32 icon differ from the icon file's";

    Image Img = Shot();
    ASSERT_EQ(Img.Width, WineClientW);
    ASSERT_EQ(Img.Height, WineClientH);
    std::vector<std::uint32_t> Colours;
    for (int I = 0; I < 15; ++I) {
        Rect Band = OwnBand(I + 1);
        EXPECT_GT(CountNot(Img, Band, Background), 0) << "no letter in the band of tile " << I + 1;
        if (auto Ink = InkColour(Img, Band)) Colours.push_back(*Ink);
    }
    std::sort(Colours.begin(), Colours.end());
    // Random colours: fifteen the same would take a broken generator.
    EXPECT_GE(std::unique(Colours.begin(), Colours.end()) - Colours.begin(), 10) << "the letters share their colours";
    EXPECT_TRUE(All(Img, {100, 0, WineClientW, WineClientH}, Background))
        << "the form right of the column is not clBtnFace";
    EXPECT_TRUE(All(Img, {0, 0, 10, WineClientH}, Background)) << "the margin left of the column is not clBtnFace";

    ExpectCleanClose();
}

}  // namespace
}  // namespace e2e
