// A window at an output's scale: the board painted at that many pixels to one.
#include <vector>

#include "BoardFixture.h"

namespace {

std::vector<std::uint32_t> Frame(int Width, int Height)
{
    std::vector<std::uint32_t> Pixels;
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X) Pixels.push_back(THeadlessBoard::Window().Pixel(X, Y));
    return Pixels;
}

}  // namespace

// The peer: the same board at scale 1 with every place, size and font doubled (a letter's box
// too, not the larger font's: its ink may reach past that), which the
// rasteriser and the font engine paint as they always have. Tile 2 lies over tile 1 (their inks
// cross, so it is blended there); the form keeps its own pixels throughout, as the program sees
// them.
TEST_F(BoardTest, AtScaleTwoTheBoardIsTheBoardWithEveryPlaceSizeAndFontDoubled)
{
    Tile(2)->SetLeft(Tile(1)->Left() + 9);
    Tile(2)->SetTop(Tile(1)->Top() + 11);
    const int W = Form1->ClientWidth(), H = Form1->ClientHeight();
    Form1->Update();
    Window().SetScale(2);
    Form1->InvalidateRect({0, 0, W, H});
    Form1->Update();
    EXPECT_EQ(Form1->ClientWidth(), W);
    EXPECT_EQ(Tile(2)->Left(), Tile(1)->Left() + 9) << "the form's pixels changed with the scale";
    const std::vector<std::uint32_t> Scaled = Frame(2 * W, 2 * H);

    Window().SetScale(1);
    Window().Resize(2 * W, 2 * H);
    Form1->ClientResized(2 * W, 2 * H);
    for (int N = 1; N <= tiles::Count; ++N) {
        TLabel* T = Tile(N);
        const TRect Was = T->BoundsRect();
        T->SetAutoSize(false);
        T->Font()->SetHeight(2 * T->Font()->Height());
        T->SetBounds(2 * Was.Left, 2 * Was.Top, 2 * Was.Width(), 2 * Was.Height());
    }
    Form1->InvalidateRect({0, 0, 2 * W, 2 * H});
    Form1->Update();
    const std::vector<std::uint32_t> Doubled = Frame(2 * W, 2 * H);

    int Differ = 0, First = -1;
    for (std::size_t I = 0; I < Scaled.size(); ++I)
        if (Scaled[I] != Doubled[I]) {

            if (First < 0) First = static_cast<int>(I);
            ++Differ;
        }
    EXPECT_EQ(Differ, 0) << "first at (" << First % (2 * W) << ", " << First / (2 * W) << ")";
}
