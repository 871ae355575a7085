// Dragging tiles with the mouse, and the horizontal scroll bar that a tile dragged off the form brings.
#include "AppFixture.h"
#include "ImageChecks.h"
#include "Pointer.h"

namespace e2e {
namespace {

constexpr int ClientW = 511, ClientH = 509, Bar = 17;
constexpr std::uint32_t Track = 0xC8C8C8, ArrowInk = 0x000000;

// Tile N (1..15) is placed at (10, 5 + 30 (N-1)); its letter is some 37 px tall, so the band above
// the next tile holds its ink and no other's.
Rect OwnBand(int N) { return {10, 5 + 30 * (N - 1), 60, 5 + 30 * N}; }

// A point on tile N: across, the middle of its ink (a narrow letter like I is only ~9 px wide);
// down, 15 px into it, above the next tile.
Point Grip(const Image& Img, int N)
{
    Rect Ink = InkBox(Img, OwnBand(N));
    return {(Ink.Left + Ink.Right) / 2, 5 + 30 * (N - 1) + 15};
}

bool LooksLikeHorizontalBar(const Image& I)
{
    if (I.Pixels.empty()) return false;
    for (int Y = ClientH - Bar; Y < ClientH; ++Y)
        if (All(I, {0, Y, ClientW, Y + 1}, Background)) return false;
    Rect Left{0, ClientH - Bar, Bar, ClientH}, Right{ClientW - Bar, ClientH - Bar, ClientW, ClientH};
    Rect TrackRow{Bar, ClientH - Bar / 2, ClientW - Bar, ClientH - Bar / 2 + 1};
    return CountOf(I, Left, ArrowInk) > 0 && CountOf(I, Right, ArrowInk) > 0 && CountOf(I, TrackRow, Track) > 0 &&
           CountNot(I, TrackRow, Track) > 0;  // the thumb
}

// The thumb's extent along the track's middle row: the run that is not track colour.
Rect Thumb(const Image& I)
{
    int Y = ClientH - Bar / 2;
    Rect T = InkBox(I, {Bar, Y, ClientW - Bar, Y + 1}, Track);
    return T;
}

TEST_F(LetterBoardTest, DraggingATileMovesItByThePointerOffset)
{
    Image Before = Shot();
    Keep("before", Before);
    ASSERT_FALSE(InkBox(Before, OwnBand(1)).Empty()) << "no letter on tile 1";
    Point G = Grip(Before, 1);

    Drag(FDisplay, RootX(G.X), RootY(G.Y), RootX(G.X + 150), RootY(G.Y + 100));

    const Rect Old = OwnBand(1);
    const Rect New{Old.Left + 150, Old.Top + 100, Old.Right + 150, Old.Bottom + 100};
    bool Moved = false;
    Image After = WaitFor(
        [&](const Image& I) { return SameRegion(I, New, Before, Old.Left, Old.Top) && All(I, Old, Background); },
        Moved);
    Keep("after", After);
    ASSERT_TRUE(Moved) << "tile 1's letter did not show displaced by exactly (+150,+100) with its old place cleared";
    // Nothing else moved: the column below tile 1's reach, and the form between.
    EXPECT_TRUE(SameRegion(After, {0, 45, 100, ClientH}, Before, 0, 45)) << "the other tiles changed";
    EXPECT_TRUE(All(After, {New.Left, 0, ClientW, New.Top}, Background));

    ExpectCleanClose();
}

TEST_F(LetterBoardTest, TileDraggedOffTheFormBringsAScrollBarThatScrollsItBack)
{
    Image Before = Shot();
    Keep("before", Before);
    // Tile 3, told apart by its colour: the commonest ink in its own band, below tile 2's reach.
    std::optional<std::uint32_t> Ink = InkColour(Before, {10, 72, 60, 95});
    ASSERT_TRUE(Ink.has_value()) << "no letter on tile 3";
    const Rect Band3{0, 65, 100, 95};  // tile 3's top part, above tile 4
    std::vector<Point> Letter = PixelsOf(Before, Band3, *Ink);
    ASSERT_GT(Letter.size(), 5u);
    // Other tiles' anti-aliased edges may hit that colour exactly now and then; tile 3 spans y 65..102.
    const int Stray = CountOf(Before, {0, 0, 100, 65}, *Ink) + CountOf(Before, {0, 105, 100, ClientH}, *Ink);
    ASSERT_LT(Stray, static_cast<int>(Letter.size()) / 2) << "another tile has tile 3's colour; cannot tell them apart";
    Point G = Grip(Before, 3);

    // Drag it out to the right, releasing with the pointer outside the window (it ends at x 703).
    Drag(FDisplay, RootX(G.X), RootY(G.Y), 900, RootY(G.Y), 20);
    bool Gone = false;
    Image Off = WaitFor(
        [&](const Image& I) {
            return LooksLikeHorizontalBar(I) && CountOf(I, {0, 0, ClientW, ClientH - Bar}, *Ink) <= Stray;
        },
        Gone);
    Keep("off", Off);
    ASSERT_TRUE(Gone) << "after dragging tile 3 past the right edge, it should be out of view and a horizontal "
                         "scroll bar should fill the bottom 17 px rows";
    EXPECT_TRUE(SameRegion(Off, {0, 0, 100, 65}, Before, 0, 0)) << "tiles 1 and 2 changed";
    EXPECT_TRUE(All(Off, {10, 72, 60, 95}, Background)) << "tile 3's old place is not cleared";
    Rect T0 = Thumb(Off);
    EXPECT_EQ(T0.Left, Bar) << "the view should start unscrolled, the thumb at the left end";

    // The release outside ended the drag: moving without buttons over the tiles, then dragging on
    // the bare form, moves nothing.
    for (Point P : {Point{300, 200}, Point{G.X, G.Y}, Point{20, 20}, Point{G.X, 140}, Point{400, 80}})
        MoveTo(FDisplay, RootX(P.X), RootY(P.Y));
    Drag(FDisplay, RootX(300), RootY(300), RootX(350), RootY(250), 5);
    // One click on the right arrow then scrolls by 8 px; once that shows, the moves before it were handled.
    MoveTo(FDisplay, RootX(ClientW - Bar / 2), RootY(ClientH - Bar / 2));
    Press(FDisplay);
    Release(FDisplay);
    bool Stepped = false;
    Image Step = WaitFor(
        [&](const Image& I) {
            return SameRegion(I, {0, 0, ClientW - 8, ClientH - Bar}, Off, 8, 0);
        },
        Stepped);
    Keep("step", Step);
    ASSERT_TRUE(Stepped) << "after buttonless moves, a drag on the bare form and one click on the right arrow, the "
                            "view should be the earlier one scrolled left by 8 px and nothing else";
    EXPECT_TRUE(All(Step, {ClientW - 8, 0, ClientW, ClientH - Bar}, Background));

    // Drag the thumb to the right end, releasing outside the window: the letter is back in view.
    Rect T1 = Thumb(Step);
    ASSERT_FALSE(T1.Empty()) << "no thumb on the bar";
    int ThumbX = (T1.Left + T1.Right) / 2;
    Drag(FDisplay, RootX(ThumbX), RootY(ClientH - Bar / 2), RootX(ClientW + 300), RootY(ClientH - Bar / 2), 20);
    bool Back = false;
    Image End = WaitFor(
        [&](const Image& I) {
            return CountOf(I, {0, 0, ClientW, ClientH - Bar}, *Ink) >= static_cast<int>(Letter.size()) &&
                   Thumb(I).Right == ClientW - Bar;
        },
        Back);
    Keep("end", End);
    ASSERT_TRUE(Back) << "after dragging the thumb to the right end, tile 3's letter should show again";
    EXPECT_TRUE(LooksLikeHorizontalBar(End));

    // The same letter at the same height, shifted across only, whole inside the window.
    std::vector<Point> Now = PixelsOf(End, Rect{0, 65, ClientW, 95}, *Ink);
    ASSERT_FALSE(Now.empty()) << "tile 3 is not at its old height";
    int MinBefore = ClientW, MinNow = ClientW;
    for (Point P : Letter) MinBefore = std::min(MinBefore, P.X);
    for (Point P : Now) MinNow = std::min(MinNow, P.X);
    int DX = MinNow - MinBefore;
    int Missing = 0;
    for (Point P : Letter) Missing += !End.Contains(P.X + DX, P.Y) || End.At(P.X + DX, P.Y) != *Ink;
    EXPECT_EQ(Missing, 0) << "tile 3's letter is not whole at its new place (shifted by " << DX << ")";
    EXPECT_GT(DX, 300) << "tile 3 should show near the right edge";

    ExpectCleanClose();
}

}  // namespace
}  // namespace e2e
