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
    bool OverTcp = false;
};

const Screen Screens[] = {
    {"Depth16", {.Depth = 16, .Extra = {}}},
    {"Depth15", {.Depth = 15, .Extra = {}}},
    {"Depth24", {.Depth = 24, .Extra = {}}},
    {"Depth30", {.Depth = 30, .Extra = {}}},
    {"Depth8Palette", {.Depth = 8, .Extra = {}}},
    {"DirectColour24", {.Depth = 24, .Extra = {"-cc", "5"}}},
    {"DirectColour16", {.Depth = 16, .Extra = {"-cc", "5"}}},
    // A server reached over the network cannot share the program's memory.
    {"OverTcp", {.Depth = 24, .Extra = {"-listen", "tcp"}}, true},
    {"WithoutSharedMemory", {.Depth = 24, .Extra = {"-extension", "MIT-SHM"}}},
    {"WithoutSharedMemory16", {.Depth = 16, .Extra = {"-extension", "MIT-SHM"}}},
};

void PrintTo(const Screen& S, std::ostream* Out) { *Out << S.Name; }

class DisplayTest : public LetterBoardTest, public ::testing::WithParamInterface<Screen> {
protected:
    XServerOptions ServerOptions() const override { return GetParam().Options; }
    std::string ProgramDisplay(const XServer& Server) const override
    {
        return GetParam().OverTcp ? "127.0.0.1:" + Server.DisplayNumber() : Server.DisplayName();
    }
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
