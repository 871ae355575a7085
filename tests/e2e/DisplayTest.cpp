// The program on the screens users have: fewer or more bits of colour than 24, a palette, direct
// colour, a server reached over TCP or without shared memory. On each the board shows all its
// letters on the form's colour (or the nearest the screen has), and a drag moves a letter exactly.
#include "AppFixture.h"
#include "ImageChecks.h"
#include "Pointer.h"

namespace e2e {
namespace {

struct Screen {
    const char* Name;
    XServerOptions Options;
};

const Screen Screens[] = {
    {"Depth16", {16, {}, false}},
    {"Depth15", {15, {}, false}},
    {"Depth24", {24, {}, false}},
    {"Depth30", {30, {}, false}},
    {"Depth8Palette", {8, {}, false}},
    {"DirectColour24", {24, {"-cc", "5"}, false}},
    {"DirectColour16", {16, {"-cc", "5"}, false}},
    {"OverTcp", {24, {}, true}},
    {"WithoutSharedMemory", {24, {"-extension", "MIT-SHM"}, false}},
    {"WithoutSharedMemory16", {16, {"-extension", "MIT-SHM"}, false}},
};

void PrintTo(const Screen& S, std::ostream* Out) { *Out << S.Name; }

class DisplayTest : public LetterBoardTest, public ::testing::WithParamInterface<Screen> {
protected:
    XServerOptions ServerOptions() const override { return GetParam().Options; }
};

constexpr int ClientW = 511, ClientH = 509;

Rect OwnBand(int N) { return {10, 5 + 30 * (N - 1), 60, 5 + 30 * N}; }

TEST_P(DisplayTest, BoardShowsItsFifteenLettersAndADragMovesOneExactly)
{
    Image Before = Shot();
    Keep("before", Before);
    ASSERT_EQ(Before.Width, ClientW);
    ASSERT_EQ(Before.Height, ClientH);
    const std::uint32_t Form = Before.At(300, 300);
    EXPECT_TRUE(Near(Form, Background, FormColourSlack)) << std::hex << "the form shows as 0x" << Form;
    EXPECT_TRUE(All(Before, {100, 0, ClientW, ClientH}, Form)) << "the form right of the column is not one colour";
    EXPECT_TRUE(All(Before, {0, 0, 10, ClientH}, Form)) << "the margin left of the column is not the form's colour";
    for (int N = 1; N <= 15; ++N) {
        // Legible: a letter's worth of ink, most of it one colour that is not the form's.
        Rect Ink = InkBox(Before, OwnBand(N), Form);
        EXPECT_GE(Ink.Bottom - Ink.Top, 15) << "tile " << N << " shows no letter's height of ink";
        std::optional<std::uint32_t> Colour = InkColour(Before, OwnBand(N), Form);
        ASSERT_TRUE(Colour.has_value()) << "no ink on tile " << N;
        EXPECT_GE(CountOf(Before, OwnBand(N), *Colour), 20) << "tile " << N << "'s letter has no solid colour";
    }

    Rect Ink = InkBox(Before, OwnBand(1), Form);
    Point Grip{(Ink.Left + Ink.Right) / 2, 20};
    Drag(FDisplay, RootX(Grip.X), RootY(Grip.Y), RootX(Grip.X + 150), RootY(Grip.Y + 100));
    const Rect Old = OwnBand(1);
    const Rect New{Old.Left + 150, Old.Top + 100, Old.Right + 150, Old.Bottom + 100};
    bool Moved = false;
    Image After = WaitFor(
        [&](const Image& I) { return SameRegion(I, New, Before, Old.Left, Old.Top) && All(I, Old, Form); }, Moved);
    Keep("after", After);
    EXPECT_TRUE(Moved) << "tile 1's letter did not show displaced by exactly (+150,+100) with its old place cleared";
    EXPECT_TRUE(SameRegion(After, {0, 45, 100, ClientH}, Before, 0, 45)) << "the other tiles changed";
    ExpectCleanClose();
}

INSTANTIATE_TEST_SUITE_P(Screens, DisplayTest, ::testing::ValuesIn(Screens),
                         [](const ::testing::TestParamInfo<Screen>& Info) { return Info.param.Name; });

}  // namespace
}  // namespace e2e
