// The desktop's text scale changed while the program runs, as an X desktop does it: Xft.dpi merged
// into the root window's resources by xrdb. The letters grow with it; their places do not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <fstream>

#include "AppFixture.h"
#include "ImageChecks.h"

namespace e2e {
namespace {

int Height(const Rect& R) { return R.Bottom - R.Top; }
int Width(const Rect& R) { return R.Right - R.Left; }

// The box of the pixels of Colour in R; empty when there are none.
Rect BoxOf(const Image& Img, const Rect& R, std::uint32_t Colour)
{
    Rect B{R.Right, R.Bottom, R.Left, R.Top};
    for (Point P : PixelsOf(Img, R, Colour)) {
        B.Left = std::min(B.Left, P.X), B.Top = std::min(B.Top, P.Y);
        B.Right = std::max(B.Right, P.X + 1), B.Bottom = std::max(B.Bottom, P.Y + 1);
    }
    return B.Empty() ? Rect{} : B;
}

class ResolutionChangeTest : public LetterBoardTest {
protected:
    // xrdb -merge with the given resource lines, as a desktop's settings do; its exit status.
    int Merge(const std::string& Lines)
    {
        std::ofstream(Dir.File("resources")) << Lines;
        pid_t Xrdb =
            Spawn({"/usr/bin/xrdb", "-nocpp", "-merge", Dir.File("resources")},
                  EnvironmentWithout({"DISPLAY"}, {"DISPLAY=" + static_cast<XBoard&>(B()).Server().DisplayName()}),
                  Dir.File("xrdb.log"), Dir.File("xrdb.log"));
        std::optional<int> Ws = WaitForExit(Xrdb, milliseconds(5000 * SlowFactor));
        return Ws && WIFEXITED(*Ws) ? WEXITSTATUS(*Ws) : -1;
    }

    TempDir Dir;
};

// The last tile is painted over every other, so its colour's pixels are its glyph alone: at
// 144 dpi that glyph is half as large again (within what hinting moves), from the same left edge and the same top, and
// the window, the column and every tile's place are as they were (a place scaled with the letters would put the last
// tile out of the window).
TEST_F(ResolutionChangeTest, XftDpiMergedWhileRunningGrowsTheLettersInTheirPlaces)
{
    ASSERT_EQ(access("/usr/bin/xrdb", X_OK), 0) << "xrdb not found (install x11-xserver-utils: scripts/deps.sh)";
    bool Painted = false;
    Image Before = WaitFor([](const Image& I) { return CountNot(I, {10, 430, 60, 460}, Background) > 0; }, Painted);
    ASSERT_TRUE(Painted) << "no letter on the last tile";
    std::optional<std::uint32_t> Ink = InkColour(Before, {0, 430, 100, 460});
    ASSERT_TRUE(Ink.has_value());
    const Rect Column{0, 0, 200, Before.Height};
    const Rect Was = BoxOf(Before, Column, *Ink);
    ASSERT_FALSE(Was.Empty());
    Keep("before", Before);

    ASSERT_EQ(Merge("Xft.dpi: 144\n"), 0) << ReadFile(Dir.File("xrdb.log"));
    bool Grown = false;
    Image After = WaitFor([&](const Image& I) { return Height(BoxOf(I, Column, *Ink)) > Height(Was) * 5 / 4; }, Grown);
    Keep("after", After);
    ASSERT_TRUE(Grown) << "the last tile's glyph did not grow at 144 dpi";
    const Rect Now = BoxOf(After, Column, *Ink);
    EXPECT_NEAR(Height(Now), Height(Was) * 1.5, Height(Was) * 0.15 + 2) << "the glyph is not half as tall again";
    EXPECT_NEAR(Width(Now), Width(Was) * 1.5, Width(Was) * 0.15 + 2) << "the glyph is not half as wide again";
    EXPECT_NEAR(Now.Left, Was.Left, 2) << "the tile moved sideways";
    EXPECT_GE(Now.Top, 425) << "the tile moved up";
    EXPECT_LE(Now.Top, Was.Top + Height(Was) / 2) << "the tile moved down";
    EXPECT_EQ(After.Width, Before.Width);
    EXPECT_EQ(After.Height, Before.Height);
    for (int I = 0; I < 15; ++I)
        EXPECT_GT(CountNot(After, {10, 5 + 30 * I, 80, 5 + 30 * I + 30}, Background), 0) << "tile " << I + 1;
    EXPECT_TRUE(All(After, {0, 490, After.Width, After.Height}, Background)) << "something below the last tile";

    // Back at 96 dpi the board is as it was.
    ASSERT_EQ(Merge("Xft.dpi: 96\n"), 0) << ReadFile(Dir.File("xrdb.log"));
    bool Back = false;
    WaitFor([&](const Image& I) { return I == Before; }, Back);
    EXPECT_TRUE(Back) << "back at 96 dpi the board is not as it was";
    ExpectCleanClose();
}

}  // namespace
}  // namespace e2e
