// The reach and the bars as children move: counted in unscrolled pixels once the view is scrolled,
// and a bar shown as soon as a child brings it, not only when the bar is asked for.
#include "BoardFixture.h"

namespace {

using ScrolledReachTest = EvenTilesTest;

}  // namespace

TEST_F(ScrolledReachTest, TheReachAndTheBarsFollowChildrenMovedWhileScrolled)
{
    struct TMove {
        int Tile;
        TPoint To;  // in the scrolled client's pixels
    };
    struct Case {
        const char* What;
        TScrollBarKind Kind;
        TMove Out;     // brings the bar
        int Scrolled;  // then the view scrolls this far
        TMove Then;
        bool Visible;
        int Range, Position;
        TPoint Tile1, Tile2;  // where they stand after
    };
    // Horizontally: the bar is 511 wide, so the reach is 834 with tile 1 at 800, and the view
    // scrolls up to 323. Vertically: the bar is 509 high, the reach 838 with tile 15 at 800.
    const Case Cases[] = {
        {"a child moved past the reach raises it by where it stands unscrolled",
         sbHorizontal,
         {1, {800, 5}},
         300,
         {2, {600, 35}},
         true,
         900 + 34,
         300,
         {500, 5},
         {600, 35}},
        {"the child at the edge moving in lowers the reach, and the view stops at the new end",
         sbHorizontal,
         {1, {800, 5}},
         300,
         {1, {300, 5}},
         true,
         600 + 34,
         634 - 511,
         {600 - 123, 5},
         {10 - 123, 35}},
        {"the child at the edge moving well in hides the bar and scrolls the view home",
         sbHorizontal,
         {1, {800, 5}},
         300,
         {1, {-200, 5}},
         false,
         100 + 34,
         0,
         {100, 5},
         {10, 35}},
        {"a child moved within the reach leaves the bar",
         sbHorizontal,
         {1, {800, 5}},
         300,
         {2, {100, 35}},
         true,
         834,
         300,
         {500, 5},
         {100, 35}},
        {"downwards: a child moved past the reach",
         sbVertical,
         {15, {10, 800}},
         200,
         {1, {10, 700}},
         true,
         900 + 38,
         200,
         {10, 700},
         {10, 35 - 200}},
        {"downwards: the child at the edge moving in",
         sbVertical,
         {15, {10, 800}},
         200,
         {15, {10, 400}},
         true,
         600 + 38,
         638 - 509,
         {10, 5 - 129},
         {10, 35 - 129}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        SetUp();
        TControlScrollBar& Bar = C.Kind == sbHorizontal ? Horz() : Vert();
        Tile(C.Out.Tile)->SetBounds(C.Out.To.X, C.Out.To.Y, 34, 38);
        ASSERT_TRUE(Bar.Visible());
        Form1->SetScrollPosition(C.Kind, C.Scrolled);
        ASSERT_EQ(Bar.Position(), C.Scrolled);
        Form1->Update();
        Tile(C.Then.Tile)->SetBounds(C.Then.To.X, C.Then.To.Y, 34, 38);
        EXPECT_EQ(Bar.Visible(), C.Visible);
        EXPECT_EQ(Bar.Range(), C.Range);
        EXPECT_EQ(Bar.Position(), C.Position);
        EXPECT_EQ(Form1->ScrollOffset(), (C.Kind == sbHorizontal ? TPoint{C.Position, 0} : TPoint{0, C.Position}));
        EXPECT_EQ((TPoint{Tile(1)->Left(), Tile(1)->Top()}), C.Tile1);
        EXPECT_EQ((TPoint{Tile(2)->Left(), Tile(2)->Top()}), C.Tile2);
        EXPECT_FALSE((C.Kind == sbHorizontal ? Vert() : Horz()).Visible());
        TearDown();
    }
    SetUp();
}

// The thumb's place and length, worked out from the track (the bar less its two arrows), the page
// and the range: length = track * page / range, start = (track - length) * position / (range - page).
TEST_F(ScrolledReachTest, TheThumbStandsForTheScrolledViewAndIsRepaintedWhenTheRangeMoves)
{
    Tile(1)->SetLeft(800);
    Form1->SetScrollPosition(sbHorizontal, 300);
    Form1->Update();
    ASSERT_EQ(Horz().BarRect(), (TRect{0, 492, 511, 509}));
    // Track 477, range 834, page 511: length 292, start 185 * 300 / 323 = 171.
    EXPECT_EQ(Horz().PartRect(TControlScrollBar::spThumb), (TRect{17 + 171, 492, 17 + 171 + 292, 509}));
    // Ink shows where the thumb's raised edge is, and the track's colour where it is not.
    EXPECT_EQ(Window().Pixel(17 + 171, 500), ColorToPixel(clBtnHighlight));
    EXPECT_EQ(Window().Pixel(17 + 170, 500), ColorToPixel(clScrollBar));

    Tile(2)->SetLeft(600);  // unscrolled 900: range 934, length 260, start 217 * 300 / 423 = 153
    bool BarRepainted = false;
    for (const TRect& R : Form1->InvalidRects()) BarRepainted = BarRepainted || R.Intersects(Horz().BarRect());
    EXPECT_TRUE(BarRepainted);
    EXPECT_EQ(Horz().PartRect(TControlScrollBar::spThumb), (TRect{17 + 153, 492, 17 + 153 + 260, 509}));
    Form1->Update();
    EXPECT_EQ(Window().Pixel(17 + 153, 500), ColorToPixel(clBtnHighlight));
    EXPECT_EQ(Window().Pixel(17 + 171 + 270, 500), ColorToPixel(clScrollBar));

    // A window grown past part of the reach keeps the view's right edge at the reach's.
    Form1->ClientResized(700, 509);
    EXPECT_TRUE(Horz().Visible());
    EXPECT_EQ(Horz().Position(), 934 - 700);
    EXPECT_EQ(Tile(2)->Left(), 900 - 234);
    EXPECT_EQ(Tile(1)->Left(), 800 - 234);
}

// The client's size and the bars' pixels are read without asking the bars for their state, which
// would bring them up to date on the spot.
TEST_F(ScrolledReachTest, AChildOnePixelPastAnEdgeBringsItsBarAtOnce)
{
    struct Case {
        const char* What;
        int Tile;
        TPoint To;
        int ClientWidth, ClientHeight;
        TPoint ArrowInk;  // on the bar's first arrow, should it show
    };
    const Case Cases[] = {
        {"one pixel past the right edge", 1, {478, 5}, 511, 492, {9, 500}},
        {"at the right edge", 1, {477, 5}, 511, 509, {9, 500}},
        {"one pixel past the bottom edge", 15, {10, 472}, 494, 509, {502, 9}},
        {"at the bottom edge", 15, {10, 471}, 511, 509, {502, 9}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        SetUp();
        Tile(C.Tile)->SetBounds(C.To.X, C.To.Y, 34, 38);
        EXPECT_EQ(Form1->ClientWidth(), C.ClientWidth);
        EXPECT_EQ(Form1->ClientHeight(), C.ClientHeight);
        Form1->Update();
        const bool Bar = C.ClientWidth < 511 || C.ClientHeight < 509;
        EXPECT_EQ(Window().Pixel(C.ArrowInk.X, C.ArrowInk.Y) == ColorToPixel(clWindowText), Bar);
        TearDown();
    }
    SetUp();
}
