// Dragging tiles with the mouse under Wine: an exact move, the keys that hold a tile still, and the
// scroll bar that a tile dragged off the form brings, with releases outside the window.

// The fixture first: it brings gtest in before any X11 header.
#include "WineFixture.h"

#include <X11/keysym.h>

#include "ImageChecks.h"
#include "Pointer.h"

namespace wine_e2e {
namespace {

using e2e::Background;
using e2e::Point;
using e2e::Rect;

constexpr int Bar = 17;
constexpr std::uint32_t Track = 0xC8C8C8, ArrowInk = 0x000000;

// Tile N (1..15) is placed at (10, 5 + 30 (N-1)); its letter is some 38 px tall, so the band above
// the next tile holds its ink and no other's.
Rect OwnBand(int N) { return {10, 5 + 30 * (N - 1), 60, 5 + 30 * N}; }

// A point on tile N: across, the middle of its ink; down, 15 px into it, above the next tile.
Point Grip(const Image& Img, int N)
{
    Rect Ink = e2e::InkBox(Img, OwnBand(N));
    return {(Ink.Left + Ink.Right) / 2, 5 + 30 * (N - 1) + 15};
}

Rect Moved(const Rect& R, int DX, int DY) { return {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY}; }

bool LooksLikeHorizontalBar(const Image& I)
{
    if (I.Pixels.empty()) return false;
    for (int Y = ClientH - Bar; Y < ClientH; ++Y)
        if (e2e::All(I, {0, Y, ClientW, Y + 1}, Background)) return false;
    Rect Left{0, ClientH - Bar, Bar, ClientH}, Right{ClientW - Bar, ClientH - Bar, ClientW, ClientH};
    Rect TrackRow{Bar, ClientH - Bar / 2, ClientW - Bar, ClientH - Bar / 2 + 1};
    return e2e::CountOf(I, Left, ArrowInk) > 0 && e2e::CountOf(I, Right, ArrowInk) > 0 &&
           e2e::CountOf(I, TrackRow, Track) > 0 && e2e::CountNot(I, TrackRow, Track) > 0;
}

Rect Thumb(const Image& I)
{
    int Y = ClientH - Bar / 2;
    return e2e::InkBox(I, {Bar, Y, ClientW - Bar, Y + 1}, Track);
}

TEST_F(WineBoardTest, DraggingATileMovesItByThePointerOffset)
{
    Image Before = Shot();
    Keep("before", Before);
    ASSERT_FALSE(e2e::InkBox(Before, OwnBand(1)).Empty()) << "no letter on tile 1";
    Point G = Grip(Before, 1);

    e2e::Drag(FDisplay, RootX(G.X), RootY(G.Y), RootX(G.X + 150), RootY(G.Y + 100));

    const Rect Old = OwnBand(1), New = Moved(Old, 150, 100);
    bool Done = false;
    Image After = WaitFor(
        [&](const Image& I) {
            return e2e::SameRegion(I, New, Before, Old.Left, Old.Top) && e2e::All(I, Old, Background);
        },
        Done);
    Keep("after", After);
    ASSERT_TRUE(Done) << "tile 1's letter did not show displaced by exactly (+150,+100) with its old place cleared";
    EXPECT_TRUE(e2e::SameRegion(After, {0, 45, 100, ClientH}, Before, 0, 45)) << "the other tiles changed";
    ExpectCleanClose();
}

// Shift, Ctrl or Alt held during a drag keeps the tile where it is; let go, the tile catches up
// with the pointer, the grabbed point under it again.
struct TKey {
    const char* Name;
    unsigned long Sym;
};

class HeldKeyTest : public WineBoardTest, public ::testing::WithParamInterface<TKey> {};

TEST_P(HeldKeyTest, KeepsTheDraggedTileStill)
{
    Image Before = Shot();
    Keep("before", Before);
    const Rect Old = OwnBand(1);
    Point G = Grip(Before, 1);
    e2e::MoveTo(FDisplay, RootX(G.X), RootY(G.Y));
    e2e::Press(FDisplay);
    e2e::MoveTo(FDisplay, RootX(G.X + 120), RootY(G.Y));
    bool Followed = false;
    Image Step = WaitFor(
        [&](const Image& I) { return e2e::SameRegion(I, Moved(Old, 120, 0), Before, Old.Left, Old.Top); }, Followed);
    Keep("step", Step);
    ASSERT_TRUE(Followed) << "the tile did not follow the pointer before the key";

    PressKey(FDisplay, GetParam().Sym);
    e2e::MoveTo(FDisplay, RootX(G.X + 150), RootY(G.Y + 60));
    e2e::MoveTo(FDisplay, RootX(G.X + 160), RootY(G.Y + 80));
    bool Still = false;
    Image Held = WaitFor([&](const Image& I) { return I == Step; }, Still, milliseconds(800));
    Keep("held", Held);
    EXPECT_TRUE(Still) << "the tile moved while " << GetParam().Name << " was held";

    ReleaseKey(FDisplay, GetParam().Sym);
    e2e::MoveTo(FDisplay, RootX(G.X + 140), RootY(G.Y + 90));
    bool Caught = false;
    Image After = WaitFor(
        [&](const Image& I) { return e2e::SameRegion(I, Moved(Old, 140, 90), Before, Old.Left, Old.Top); }, Caught);
    Keep("after", After);
    EXPECT_TRUE(Caught) << "after " << GetParam().Name << " was let go the tile did not come back under the pointer";
    e2e::Release(FDisplay);
    ExpectCleanClose();
}

INSTANTIATE_TEST_SUITE_P(Keys, HeldKeyTest,
                         ::testing::Values(TKey{"Shift", XK_Shift_L}, TKey{"Ctrl", XK_Control_L},
                                           TKey{"Alt", XK_Alt_L}),
                         [](const ::testing::TestParamInfo<TKey>& Info) { return std::string(Info.param.Name); });

TEST_F(WineBoardTest, TileDraggedOffTheFormBringsAScrollBarThatScrollsItBack)
{
    Image Before = Shot();
    Keep("before", Before);
    // Tile 3, told apart by its colour: the commonest ink in its own band, below tile 2's reach.
    std::optional<std::uint32_t> Ink = e2e::InkColour(Before, {10, 72, 60, 95});
    ASSERT_TRUE(Ink.has_value()) << "no letter on tile 3";
    const Rect Band3{0, 65, 100, 95};
    std::vector<Point> Letter = e2e::PixelsOf(Before, Band3, *Ink);
    ASSERT_GT(Letter.size(), 5u);
    const int Stray = e2e::CountOf(Before, {0, 0, 100, 65}, *Ink) + e2e::CountOf(Before, {0, 105, 100, ClientH}, *Ink);
    ASSERT_LT(Stray, static_cast<int>(Letter.size()) / 2) << "another tile has tile 3's colour; cannot tell them apart";
    Point G = Grip(Before, 3);

    // Out to the right, released with the pointer outside the window: the window holds the capture.
    e2e::Drag(FDisplay, RootX(G.X), RootY(G.Y), RootX(ClientW + 200), RootY(G.Y), 20);
    bool Gone = false;
    Image Off = WaitFor(
        [&](const Image& I) {
            return LooksLikeHorizontalBar(I) && e2e::CountOf(I, {0, 0, ClientW, ClientH - Bar}, *Ink) <= Stray;
        },
        Gone);
    Keep("off", Off);
    ASSERT_TRUE(Gone) << "after dragging tile 3 past the right edge it should be out of view above a horizontal "
                         "scroll bar";
    EXPECT_TRUE(e2e::All(Off, {10, 72, 60, 95}, Background)) << "tile 3's old place is not cleared";
    EXPECT_EQ(Thumb(Off).Left, Bar) << "the view should start unscrolled, the thumb at the left end";

    // The release outside ended the drag: moves without a button over the tiles move nothing, and
    // one click on the right arrow scrolls by 8 px.
    for (Point P : {Point{300, 200}, Point{G.X, G.Y}, Point{20, 20}}) e2e::MoveTo(FDisplay, RootX(P.X), RootY(P.Y));
    e2e::MoveTo(FDisplay, RootX(ClientW - Bar / 2), RootY(ClientH - Bar / 2));
    e2e::Press(FDisplay);
    e2e::Release(FDisplay);
    bool Stepped = false;
    Image Step = WaitFor(
        [&](const Image& I) {
            return e2e::SameRegion(I, {0, 0, ClientW - 8, ClientH - Bar}, Off, 8, 0);
        },
        Stepped);
    Keep("step", Step);
    ASSERT_TRUE(Stepped) << "after buttonless moves and a click on the right arrow the view should be the earlier one "
                            "scrolled left by 8 px";

    // The thumb dragged to the right end, released outside the window: the letter is back in view.
    Rect T1 = Thumb(Step);
    ASSERT_FALSE(T1.Empty()) << "no thumb on the bar";
    int ThumbX = (T1.Left + T1.Right) / 2;
    e2e::Drag(FDisplay, RootX(ThumbX), RootY(ClientH - Bar / 2), RootX(ClientW + 150), RootY(ClientH - Bar / 2), 20);
    bool Back = false;
    Image End = WaitFor(
        [&](const Image& I) {
            return e2e::CountOf(I, {0, 0, ClientW, ClientH - Bar}, *Ink) >= static_cast<int>(Letter.size()) &&
                   Thumb(I).Right == ClientW - Bar;
        },
        Back);
    Keep("end", End);
    ASSERT_TRUE(Back) << "after dragging the thumb to the right end tile 3's letter should show again";

    // The same letter at the same height, shifted across only, whole inside the window.
    std::vector<Point> Now = e2e::PixelsOf(End, Rect{0, 65, ClientW, 95}, *Ink);
    ASSERT_FALSE(Now.empty()) << "tile 3 is not at its old height";
    int MinBefore = ClientW, MinNow = ClientW;
    for (Point P : Letter) MinBefore = std::min(MinBefore, P.X);
    for (Point P : Now) MinNow = std::min(MinNow, P.X);
    int DX = MinNow - MinBefore, Missing = 0;
    for (Point P : Letter) Missing += !End.Contains(P.X + DX, P.Y) || End.At(P.X + DX, P.Y) != *Ink;
    EXPECT_EQ(Missing, 0) << "tile 3's letter is not whole at its new place (shifted by " << DX << ")";
    EXPECT_GT(DX, 300) << "tile 3 should show near the right edge";
    ExpectCleanClose();
}

}  // namespace
}  // namespace wine_e2e
