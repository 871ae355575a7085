// The window as the window system sees it: place, size, title, icon, and the fifteen letters.

#include "AppFixture.h"

#include "ImageChecks.h"
#include <X11/Xatom.h>

namespace e2e {
namespace {

TEST_F(LetterBoardTest, WindowHasFormGeometryTitleIconAndFifteenLetters)
{
    // No window manager: the client window is the top-level, placed and sized as the form says.
    EXPECT_EQ(FOrigin.X, 192);
    EXPECT_EQ(FOrigin.Y, 114);
    EXPECT_EQ(FOrigin.Width, 511u);
    EXPECT_EQ(FOrigin.Height, 509u);

    EXPECT_EQ(WindowTitle(FDisplay, FWindow, true).value_or("<no _NET_WM_NAME>"), "Form1");
    EXPECT_EQ(WindowTitle(FDisplay, FWindow, false).value_or("<no WM_NAME>"), "Form1");

    // _NET_WM_ICON: width, height, then width*height ARGB pixels, possibly several images in a row.
    std::vector<unsigned long> Icon = Property32(FDisplay, FWindow, "_NET_WM_ICON", XA_CARDINAL);
    ASSERT_GE(Icon.size(), 2u + 32 * 32) << "no _NET_WM_ICON with a 32x32 image";
    bool Found32 = false;
    for (std::size_t I = 0; I + 2 <= Icon.size();) {
        std::size_t W = Icon[I], H = Icon[I + 1];
        if (W == 0 || H == 0 || I + 2 + W * H > Icon.size()) break;
        if (W == 32 && H == 32) {
            int Opaque = 0;
            for (std::size_t P = 0; P < 32 * 32; ++P) Opaque += (Icon[I + 2 + P] >> 24 & 0xFF) != 0;
            EXPECT_GT(Opaque, 0) << "the 32x32 icon is wholly transparent";
            Found32 = true;
        }
        I += 2 + W * H;
    }
    EXPECT_TRUE(Found32) << "_NET_WM_ICON holds no 32x32 image (first is " << Icon[0] << "x" << Icon[1] << ")";

    Image Img = Shot();
    ASSERT_EQ(Img.Width, 511);
    ASSERT_EQ(Img.Height, 509);
    for (int I = 0; I < 15; ++I) {
        Rect Band = OwnBand(I + 1);
        EXPECT_GT(CountNot(Img, Band, Background), 0) << "no letter in the band of tile " << I + 1;
    }
    EXPECT_TRUE(All(Img, {100, 0, 511, 509}, Background)) << "the form right of the column is not all 0xF0F0F0";
    EXPECT_TRUE(All(Img, {0, 0, 10, 509}, Background)) << "the margin left of the column is not all 0xF0F0F0";
    EXPECT_TRUE(All(Img, {0, 0, 100, 5}, Background)) << "the margin above the first tile is not all 0xF0F0F0";

    ExpectCleanClose();
}

// A desktop scaled to 120 dpi says so in Xft.dpi: the stored size grows with it.
class HighDpiTest : public LetterBoardTest {
protected:
    void BeforeLaunch(Display* D) const override
    {
        const char Resources[] = "Xft.antialias:\t1\nXft.dpi:\t120\n";
        XChangeProperty(D, DefaultRootWindow(D), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(Resources), sizeof Resources - 1);
        XSync(D, False);
    }
};

TEST_F(HighDpiTest, TheDesktopsResolutionScalesTheFormAndItsLetters)
{
    EXPECT_EQ(FOrigin.X, 192);
    EXPECT_EQ(FOrigin.Y, 114);
    EXPECT_EQ(FOrigin.Width, 639u);
    EXPECT_EQ(FOrigin.Height, 636u);
    // The letters are sized in points, so they follow the resolution (a headless test checks the
    // 40-pixel em); their places are pixels, so the column still ends where it did.
    Image Img = Shot();
    for (int I = 0; I < 15; ++I)
        EXPECT_GT(CountNot(Img, {10, 5 + 30 * I, 80, 5 + 30 * I + 30}, Background), 0) << "tile " << I + 1;
    EXPECT_TRUE(All(Img, {0, 500, 639, 636}, Background)) << "something below the last tile";
    ExpectCleanClose();
}

}  // namespace
}  // namespace e2e
