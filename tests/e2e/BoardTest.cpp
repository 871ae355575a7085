// The board on every window system the build is tested on: its letters, dragging them, the scroll
// bar a tile dragged off the form brings, and closing the window as the user does.
#include <algorithm>

#include "Board.h"
#include "ImageChecks.h"
#include "Launchers.h"

namespace e2e {
namespace {

constexpr int Bar = 17;
constexpr std::uint32_t Track = 0xC8C8C8, ArrowInk = 0x000000;

Rect Moved(const Rect& R, int DX, int DY) { return {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY}; }

bool LooksLikeHorizontalBar(const Image& I)
{
    if (I.Pixels.empty()) return false;
    const int W = I.Width, H = I.Height;
    for (int Y = H - Bar; Y < H; ++Y)
        if (All(I, {0, Y, W, Y + 1}, Background)) return false;
    Rect Left{0, H - Bar, Bar, H}, Right{W - Bar, H - Bar, W, H};
    Rect TrackRow{Bar, H - Bar / 2, W - Bar, H - Bar / 2 + 1};
    return CountOf(I, Left, ArrowInk) > 0 && CountOf(I, Right, ArrowInk) > 0 && CountOf(I, TrackRow, Track) > 0 &&
           CountNot(I, TrackRow, Track) > 0;  // the thumb
}

// The thumb's extent along the track's middle row: the run that is not track colour.
Rect Thumb(const Image& I)
{
    int Y = I.Height - Bar / 2;
    return InkBox(I, {Bar, Y, I.Width - Bar, Y + 1}, Track);
}

class OnEveryScreen : public BoardTest, public ::testing::WithParamInterface<Launch> {
protected:
    void SetUp() override { Start(GetParam()); }
};

TEST_P(OnEveryScreen, ShowsItsFifteenLettersAndADragMovesOneExactly)
{
    Image Before = Shot();
    Keep("before", Before);
    const int W = Before.Width, H = Before.Height;
    ASSERT_GT(W, 300);
    ASSERT_GT(H, 460);
    const std::uint32_t Form = Before.At(300, 300);
    EXPECT_TRUE(Near(Form, Background, B().FormColourSlack)) << std::hex << "the form shows as 0x" << Form;
    EXPECT_TRUE(All(Before, {100, 0, W, H}, Form)) << "the form right of the column is not one colour";
    EXPECT_TRUE(All(Before, {0, 0, 10, H}, Form)) << "the margin left of the column is not the form's colour";
    EXPECT_TRUE(All(Before, {0, 0, 100, 5}, Form)) << "the margin above the first tile is not the form's colour";
    for (int N = 1; N <= tiles::Count; ++N) {
        SCOPED_TRACE("tile " + std::to_string(N));
        // Below the tail of the letter above, above its own baseline: tile N's ink and no other's.
        Rect Inner = OwnBand(N);
        Inner.Top += 8;
        EXPECT_FALSE(InkBox(Before, Inner, Form).Empty()) << "no letter";
        // Legible: a letter's worth of ink, most of it one colour that is not the form's.
        Rect Ink = InkBox(Before, OwnBand(N), Form);
        EXPECT_GE(Ink.Bottom - Ink.Top, 15) << "no letter's height of ink";
        std::optional<std::uint32_t> Colour = InkColour(Before, OwnBand(N), Form);
        ASSERT_TRUE(Colour.has_value()) << "no ink";
        EXPECT_GE(CountOf(Before, OwnBand(N), *Colour), 20) << "the letter has no solid colour";
    }

    Point G = Grip(Before, 1, Form);
    B().Drag(G.X, G.Y, G.X + 150, G.Y + 100);
    const Rect Old = OwnBand(1), New = Moved(Old, 150, 100);
    bool Done = false;
    Image After = WaitFor(
        [&](const Image& I) { return SameRegion(I, New, Before, Old.Left, Old.Top) && All(I, Old, Form); }, Done);
    Keep("after", After);
    ASSERT_TRUE(Done) << "tile 1's letter did not show displaced by exactly (+150,+100) with its old place cleared";
    // Nothing else moved: the column below tile 1's reach, and the form between.
    EXPECT_TRUE(SameRegion(After, {0, 45, 100, H}, Before, 0, 45)) << "the other tiles changed";
    EXPECT_TRUE(All(After, {New.Left, 0, W, New.Top}, Form)) << "ink above the moved tile";
    ExpectCleanClose();
}

INSTANTIATE_TEST_SUITE_P(Screens, OnEveryScreen, ::testing::ValuesIn(Screens()), LaunchName);

TEST_P(OnEveryLauncher, TileDraggedOffTheFormBringsAScrollBarThatScrollsItBack)
{
    Image Before = Shot();
    Keep("before", Before);
    const int W = Before.Width, H = Before.Height;
    // Tile 3, told apart by its colour: the commonest ink in its own band, below tile 2's reach.
    std::optional<std::uint32_t> Ink = InkColour(Before, {10, 72, 60, 95});
    ASSERT_TRUE(Ink.has_value()) << "no letter on tile 3";
    const Rect Band3{0, 65, 100, 95};  // tile 3's top part, above tile 4
    std::vector<Point> Letter = PixelsOf(Before, Band3, *Ink);
    ASSERT_GT(Letter.size(), 5u);
    // Other tiles' anti-aliased edges may hit that colour exactly now and then; tile 3 spans y 65..102.
    const int Stray = CountOf(Before, {0, 0, 100, 65}, *Ink) + CountOf(Before, {0, 105, 100, H}, *Ink);
    ASSERT_LT(Stray, static_cast<int>(Letter.size()) / 2) << "another tile has tile 3's colour; cannot tell them apart";
    Point G = Grip(Before, 3);

    // Out to the right, released with the pointer outside the window: the window holds the capture.
    B().Drag(G.X, G.Y, W + 200, G.Y, 20);
    bool Gone = false;
    Image Off = WaitFor(
        [&](const Image& I) {
            return LooksLikeHorizontalBar(I) && CountOf(I, {0, 0, W, H - Bar}, *Ink) <= Stray;
        },
        Gone);
    Keep("off", Off);
    ASSERT_TRUE(Gone) << "after dragging tile 3 past the right edge, it should be out of view and a horizontal "
                         "scroll bar should fill the bottom 17 px rows";
    EXPECT_TRUE(SameRegion(Off, {0, 0, 100, 65}, Before, 0, 0)) << "tiles 1 and 2 changed";
    EXPECT_TRUE(All(Off, {10, 72, 60, 95}, Background)) << "tile 3's old place is not cleared";
    EXPECT_EQ(Thumb(Off).Left, Bar) << "the view should start unscrolled, the thumb at the left end";

    // The release outside ended the drag: moving without buttons over the tiles, then dragging on
    // the bare form, moves nothing.
    for (Point P : {Point{300, 200}, Point{G.X, G.Y}, Point{20, 20}, Point{G.X, 140}, Point{400, 80}})
        B().MoveTo(P.X, P.Y);
    B().Drag(300, 300, 350, 250, 5);
    // One click on the right arrow then scrolls by 8 px; once that shows, the moves before it were handled.
    B().MoveTo(W - Bar / 2, H - Bar / 2);
    B().Press();
    B().Release();
    bool Stepped = false;
    Image Step = WaitFor([&](const Image& I) { return SameRegion(I, {0, 0, W - 8, H - Bar}, Off, 8, 0); }, Stepped);
    Keep("step", Step);
    ASSERT_TRUE(Stepped) << "after buttonless moves, a drag on the bare form and one click on the right arrow, the "
                            "view should be the earlier one scrolled left by 8 px and nothing else";
    EXPECT_TRUE(All(Step, {W - 8, 0, W, H - Bar}, Background));

    // Drag the thumb to the right end, releasing outside the window: the letter is back in view.
    Rect T1 = Thumb(Step);
    ASSERT_FALSE(T1.Empty()) << "no thumb on the bar";
    B().Drag((T1.Left + T1.Right) / 2, H - Bar / 2, W + 150, H - Bar / 2, 20);
    bool Back = false;
    Image End = WaitFor(
        [&](const Image& I) {
            return CountOf(I, {0, 0, W, H - Bar}, *Ink) >= static_cast<int>(Letter.size()) && Thumb(I).Right == W - Bar;
        },
        Back);
    Keep("end", End);
    ASSERT_TRUE(Back) << "after dragging the thumb to the right end, tile 3's letter should show again";
    EXPECT_TRUE(LooksLikeHorizontalBar(End));

    // The same letter at the same height, shifted across only, whole inside the window.
    std::vector<Point> Now = PixelsOf(End, Rect{0, 65, W, 95}, *Ink);
    ASSERT_FALSE(Now.empty()) << "tile 3 is not at its old height";
    int MinBefore = W, MinNow = W;
    for (Point P : Letter) MinBefore = std::min(MinBefore, P.X);
    for (Point P : Now) MinNow = std::min(MinNow, P.X);
    int DX = MinNow - MinBefore, Missing = 0;
    for (Point P : Letter) Missing += !End.Contains(P.X + DX, P.Y) || End.At(P.X + DX, P.Y) != *Ink;
    EXPECT_EQ(Missing, 0) << "tile 3's letter is not whole at its new place (shifted by " << DX << ")";
    EXPECT_GT(DX, 300) << "tile 3 should show near the right edge";
    ExpectCleanClose();
}

// The window system sends the release to the window the press was in, wherever the pointer is:
// the tile stays where it was let go, and later moves of a free pointer do not carry it.
TEST_P(OnEveryLauncher, ReleaseOutsideTheWindowEndsTheDrag)
{
    Image Before = Shot();
    Keep("before", Before);
    const int W = Before.Width, H = Before.Height;
    Point G = Grip(Before, 1);
    // Out past the left edge, where the tile ends out of sight, and let go there; where the
    // window stands too near the screen's left edge, past its right one instead.
    B().MoveTo(G.X, G.Y);
    B().Press();
    for (int I = 1; I <= 10; ++I) B().MoveTo(G.X + 100 * I / 10, G.Y + 100 * I / 10);
    int OutX = RootX(0) > 120 ? -100 : W + 60;
    B().MoveTo(OutX, G.Y + 100);
    B().Release();
    // Back over the board with no button held: a drag still going would bring the tile along.
    for (int I = 1; I <= 10; ++I) B().MoveTo(250 + 10 * I, 300 + 5 * I);
    B().Rest();

    bool Settled = false;
    Image After = WaitFor([](const Image& I) { return All(I, OwnBand(1), Background); }, Settled);
    Keep("after", After);
    ASSERT_TRUE(Settled) << "tile 1 is still in its place";
    Rect Right = OutX < 0 ? Rect{100, 0, W, H} : Rect{100, 0, W - 60, H - 30};
    EXPECT_TRUE(All(After, Right, Background)) << "tile 1 followed the pointer back after the release";
    ExpectCleanClose();
}

TEST_P(OnEveryLauncher, TheWindowSystemsCloseEndsTheProgramCleanly)
{
    auto Start = std::chrono::steady_clock::now();
    std::optional<int> Ws = CloseAndWait();
    auto Took = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - Start);
    ExpectCleanExit(Ws, "the close");
    EXPECT_TRUE(B().WindowGone()) << "the window outlived the program";
    RecordProperty("close_ms", static_cast<int>(Took.count()));
}

// A click leaves messages in flight; the close after it is as clean.
TEST_P(OnEveryLauncher, TheCloseAfterAClickEndsTheProgramCleanly)
{
    B().MoveTo(300, 300);
    B().Press();
    B().Release();
    bool Idle = false;
    WaitFor([](const Image&) { return true; }, Idle);
    ExpectCleanClose();
}

INSTANTIATE_TEST_SUITE_P(Launchers, OnEveryLauncher, ::testing::ValuesIn(Launchers()), LaunchName);

}  // namespace
}  // namespace e2e
