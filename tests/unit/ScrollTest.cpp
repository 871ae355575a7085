// Automatic scrolling: which bars show, their ranges, and scrolling tiles back into view.
#include "BoardFixture.h"

namespace {

class ScrollTest : public EvenTilesTest {
protected:
    static void Press(TPoint P)
    {
        Mouse(maDown, mbLeft, {ssLeft}, P.X, P.Y);
        Mouse(maUp, mbLeft, {}, P.X, P.Y);
    }
    static TPoint Centre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
};

}  // namespace

TEST_F(ScrollTest, BarsShowWhenAChildReachesPastTheRightOrBottomEdge)
{
    struct Case {
        const char* What;
        TPoint Window;
        std::vector<std::pair<int, TPoint>> Moves;  // tile, new place
        bool Horz;
        int HorzRange;
        bool Vert;
        int VertRange;
        int ClientWidth, ClientHeight;
    };
    const Case Cases[] = {
        {"as made", {511, 509}, {}, false, 44, false, 463, 511, 509},
        {"past the right edge", {511, 509}, {{1, {600, 5}}}, true, 634, false, 463, 511, 492},
        {"past the bottom edge", {511, 509}, {{1, {10, 480}}}, false, 44, true, 518, 494, 509},
        {"past both", {511, 509}, {{1, {600, 480}}}, true, 634, true, 518, 494, 492},
        {"the horizontal bar brings the vertical one",
         {511, 509},
         {{1, {600, 5}}, {2, {10, 462}}},
         true,
         634,
         true,
         500,
         494,
         492},
        {"the vertical bar brings the horizontal one",
         {511, 509},
         {{1, {466, 5}}, {2, {10, 560}}},
         true,
         500,
         true,
         598,
         494,
         492},
        {"each bar brings the other, both edges within a bar's thickness",
         {511, 509},
         {{1, {470, 5}}, {2, {10, 480}}},
         true,
         504,
         true,
         518,
         494,
         492},
        {"exactly at the edges needs no bar",
         {511, 509},
         {{1, {477, 5}}, {2, {10, 471}}},
         false,
         511,
         false,
         509,
         511,
         509},
        {"a tile that stood at the right edge and moved back in gives the reach back",
         {511, 509},
         {{1, {477, 5}}, {1, {10, 5}}},
         false,
         44,
         false,
         463,
         511,
         509},
        {"a narrow window needs the vertical bar only", {100, 100}, {}, false, 44, true, 463, 83, 100},
        {"a small window", {40, 100}, {}, true, 44, true, 463, 23, 83},
        {"past the left and top edges is out of reach",
         {511, 509},
         {{1, {-500, -500}}},
         false,
         44,
         false,
         463,
         511,
         509},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        SetUp();
        Form1->ClientResized(C.Window.X, C.Window.Y);
        for (const auto& [I, P] : C.Moves) {
            Tile(I)->SetLeft(P.X);
            Tile(I)->SetTop(P.Y);
        }
        EXPECT_EQ(Horz().Visible(), C.Horz);
        EXPECT_EQ(Vert().Visible(), C.Vert);
        EXPECT_EQ(Horz().Range(), C.HorzRange);
        EXPECT_EQ(Vert().Range(), C.VertRange);
        EXPECT_EQ(Horz().Position(), 0);
        EXPECT_EQ(Vert().Position(), 0);
        EXPECT_EQ(Form1->ClientWidth(), C.ClientWidth);
        EXPECT_EQ(Form1->ClientHeight(), C.ClientHeight);
        TearDown();
    }
    SetUp();
}

TEST_F(ScrollTest, ATileDraggedPastTheRightEdgeComesBackWithTheBar)
{
    Mouse(maDown, mbLeft, {ssLeft}, 20, 20);
    Mouse(maMove, mbLeft, {ssLeft}, 810, 20);
    Mouse(maUp, mbLeft, {}, 810, 20);
    ASSERT_EQ(Tile(1)->Left(), 800);
    ASSERT_TRUE(Horz().Visible());
    EXPECT_EQ(Horz().Range(), 834);
    EXPECT_EQ(Horz().MaxPosition(), 834 - 511);

    // The thumb dragged to the end of the track brings the tile's right edge to the client's.
    TPoint Thumb = Centre(Horz().PartRect(TControlScrollBar::spThumb));
    Mouse(maDown, mbLeft, {ssLeft}, Thumb.X, Thumb.Y);
    Mouse(maMove, mbLeft, {ssLeft}, Thumb.X + 2000, Thumb.Y + 40);
    Mouse(maUp, mbLeft, {}, Thumb.X + 2000, Thumb.Y + 40);
    EXPECT_EQ(Horz().Position(), 323);
    EXPECT_EQ(Tile(1)->Left(), 477);
    EXPECT_EQ(Tile(2)->Left(), 10 - 323);
    EXPECT_EQ(Form1->ControlAtPos({480, 20}), Tile(1)) << "the tile is in view and takes the mouse";
    Form1->Update();
    std::uint32_t Ink = ColorToPixel(Tile(1)->Font()->Color());
    int Found = 0;
    for (int Y = 5; Y < 43; ++Y)
        for (int X = 477; X < 511; ++X) Found += Window().Pixel(X, Y) == Ink;
    EXPECT_GT(Found, 20);

    // Arrows step by the increment, the track by a page, and neither passes the ends.
    Press(Centre(Horz().PartRect(TControlScrollBar::spLineUp)));
    EXPECT_EQ(Horz().Position(), 323 - 8);
    Press(Centre(Horz().PartRect(TControlScrollBar::spLineDown)));
    Press(Centre(Horz().PartRect(TControlScrollBar::spLineDown)));
    EXPECT_EQ(Horz().Position(), 323);
    Press({Horz().PartRect(TControlScrollBar::spThumb).Left - 3, Horz().BarRect().Top + 8});
    EXPECT_EQ(Horz().Position(), 0);
    EXPECT_EQ(Tile(1)->Left(), 800);
    EXPECT_EQ(Tile(2)->Left(), 10);
}

TEST_F(ScrollTest, TheWheelScrollsVerticallyAndWithShiftOrTiltedHorizontally)
{
    Tile(1)->SetLeft(900);
    Tile(2)->SetTop(900);
    ASSERT_TRUE(Horz().Visible() && Vert().Visible());
    Form1->DispatchMouse({maWheel, mbLeft, {}, 200, 200, -2});
    EXPECT_EQ(Vert().Position(), 48);
    EXPECT_EQ(Tile(3)->Top(), 65 - 48);
    Form1->DispatchMouse({maWheel, mbLeft, {ssShift}, 200, 200, -1});
    EXPECT_EQ(Horz().Position(), 24);
    // Tilted right goes right, as the wheel turned towards the user with Shift does; left goes back.
    Form1->DispatchMouse({maWheel, mbLeft, {}, 200, 200, 2, true});
    EXPECT_EQ(Horz().Position(), 72);
    Form1->DispatchMouse({maWheel, mbLeft, {ssShift}, 200, 200, -1, true});
    EXPECT_EQ(Horz().Position(), 48);
    EXPECT_EQ(Vert().Position(), 48) << "a tilt scrolled vertically";
    Form1->DispatchMouse({maWheel, mbLeft, {}, 200, 200, 10});
    EXPECT_EQ(Vert().Position(), 0);
}

TEST_F(ScrollTest, ShrinkingRangesScrollTheViewBack)
{
    Tile(1)->SetLeft(800);
    Form1->SetScrollPosition(sbHorizontal, 300);
    ASSERT_EQ(Tile(1)->Left(), 500);
    Tile(1)->SetLeft(100);  // the farthest edge is now in view from the origin
    EXPECT_FALSE(Horz().Visible());
    EXPECT_EQ(Horz().Position(), 0);
    EXPECT_EQ(Tile(1)->Left(), 400);
    EXPECT_EQ(Tile(2)->Left(), 10);
}

TEST_F(ScrollTest, ResizingRecomputesTheBars)
{
    Form1->ClientResized(200, 200);
    EXPECT_FALSE(Horz().Visible());
    EXPECT_TRUE(Vert().Visible());
    Form1->SetScrollPosition(sbVertical, 1000);
    EXPECT_EQ(Vert().Position(), 463 - 200);
    Form1->ClientResized(30, 200);
    EXPECT_TRUE(Horz().Visible());
    EXPECT_EQ(Vert().MaxPosition(), 463 - 183);
    EXPECT_EQ(Vert().Position(), 463 - 200);
    Form1->ClientResized(1000, 1000);  // maximised
    EXPECT_FALSE(Horz().Visible());
    EXPECT_FALSE(Vert().Visible());
    EXPECT_EQ(Tile(1)->Top(), 5);
    Form1->Update();
    EXPECT_EQ(Window().LastPresented().back(), (TRect{0, 0, 1000, 1000}));
}

TEST_F(ScrollTest, TheBarsArePaintedWhereTheyAre)
{
    Tile(1)->SetLeft(900);
    Form1->Update();
    const TRect Bar = Horz().BarRect();
    EXPECT_EQ(Bar, (TRect{0, 492, 511, 509}));
    int NotBackground = 0;
    for (int X = Bar.Left; X < Bar.Right; X += 3) NotBackground += Window().Pixel(X, Bar.Top + 8) != 0xF0F0F0;
    EXPECT_GT(NotBackground, 40);
    // The tiles are clipped at the bar.
    Tile(15)->SetTop(480);
    Form1->Update();
    for (int X = 10; X < 44; ++X)
        for (int Y = Bar.Top; Y < Bar.Bottom; ++Y)
            EXPECT_NE(Window().Pixel(X, Y), ColorToPixel(Tile(15)->Font()->Color()));
}

// A bar repaints when its range, page, position or place changes, and only then.
TEST_F(ScrollTest, ADragStepRepaintsTheBarOnlyWhenItChanges)
{
    Tile(1)->SetLeft(900);
    Form1->Update();
    const TRect Bar = Horz().BarRect();
    ASSERT_FALSE(Bar.IsEmpty());
    auto BarRepainted = [&] {
        for (const TRect& R : Form1->InvalidRects())
            if (R.Intersects(Bar)) return true;
        return false;
    };
    Mouse(maDown, mbLeft, {ssLeft}, 20, 50);  // tile 2, within the view: the range stays
    Mouse(maMove, mbLeft, {ssLeft}, 60, 80);
    EXPECT_FALSE(BarRepainted());
    Mouse(maUp, mbLeft, {}, 60, 80);
    Form1->Update();
    Mouse(maDown, mbLeft, {ssLeft}, 60, 80);
    Mouse(maMove, mbLeft, {ssLeft}, 1100, 80);  // past tile 1: the range grows, the thumb shrinks
    EXPECT_TRUE(BarRepainted());
    EXPECT_EQ(Horz().Range(), 1090 + 34);
    Mouse(maUp, mbLeft, {}, 1100, 80);
}

namespace {

// Where the painted thumb lies along a bar's track, from the frame: the track is plain, the thumb not.
std::pair<int, int> PaintedThumb(TScrollBarKind Kind)
{
    Form1->Update();
    const TRect Bar = Kind == sbHorizontal ? Form1->HorzScrollBar().BarRect() : Form1->VertScrollBar().BarRect();
    const int Length = Kind == sbHorizontal ? Bar.Width() : Bar.Height();
    int First = -1, Last = -1;
    for (int At = TControlScrollBar::Thickness; At < Length - TControlScrollBar::Thickness; ++At) {
        const std::uint32_t P = Kind == sbHorizontal ? THeadlessBoard::Window().Pixel(Bar.Left + At, Bar.Top + 8)
                                                     : THeadlessBoard::Window().Pixel(Bar.Left + 8, Bar.Top + At);
        if (P == ColorToPixel(clScrollBar)) continue;
        if (First < 0) First = At;
        Last = At + 1;
    }
    return {First, Last};
}

struct TBarSetup {
    const char* What;
    TScrollBarKind Kind;
    int Far;  // where tile 1 is put along the bar, so that it reaches past the window
};

// Tile 1 put past the right or bottom edge of the 511 by 509 window brings one bar, no other: the
// horizontal bar's track is 511 - 2 * 17 = 477 long and its page 511; the vertical one's 475 and 509.
void Place(const TBarSetup& S)
{
    if (S.Kind == sbHorizontal)
        THeadlessBoard::Tile(1)->SetLeft(S.Far);
    else
        THeadlessBoard::Tile(1)->SetTop(S.Far);
}

int Position(TScrollBarKind Kind)
{
    return Kind == sbHorizontal ? Form1->HorzScrollBar().Position() : Form1->VertScrollBar().Position();
}

// Tile 2's place along the bar, which scrolling moves by the position.
int Tile2Along(TScrollBarKind Kind)
{
    return Kind == sbHorizontal ? THeadlessBoard::Tile(2)->Left() : THeadlessBoard::Tile(2)->Top();
}
int Tile2Unscrolled(TScrollBarKind Kind) { return Kind == sbHorizontal ? tiles::Left : tiles::Top(2); }

TPoint OnBar(TScrollBarKind Kind, int Along) { return Kind == sbHorizontal ? TPoint{Along, 500} : TPoint{502, Along}; }

}  // namespace

// A click on the track moves the view by a page less one arrow step (8 pixels), towards the click,
// and never past either end; the thumb then stands at free track * position / last position.
TEST_F(ScrollTest, AClickOnTheTrackMovesTheViewByAPage)
{
    struct TClick {
        int Along;                  // where along the bar
        int Position;               // the position it leaves
        std::pair<int, int> Thumb;  // where the thumb is painted then, along the bar
    };
    struct Case {
        TBarSetup Setup;
        std::pair<int, int> Thumb;  // at position 0
        std::vector<TClick> Clicks;
    };
    const Case Cases[] = {
        // Range 2034, page 511: thumb 477 * 511 / 2034 = 119.8 -> 119, free 358, last position 1523,
        // a page 503; thumb starts 358 * 503 / 1523 = 118.2, * 1006 = 236.5, * 1509 = 354.7,
        // * 1020 = 239.8.
        {{"horizontal", sbHorizontal, 2000},
         {17, 136},
         {{300, 503, {135, 254}},
          {400, 1006, {253, 372}},
          {100, 503, {135, 254}},
          {480, 1006, {253, 372}},
          {480, 1509, {371, 490}},
          {492, 1523, {375, 494}},
          {20, 1020, {256, 375}},
          {20, 517, {138, 257}},
          {20, 14, {20, 139}},
          {18, 0, {17, 136}}}},
        // Range 2038, page 509: thumb 475 * 509 / 2038 = 118.6 -> 118, free 357, last position 1529,
        // a page 501; thumb starts 357 * 501 / 1529 = 116.97, * 1002 = 233.9, * 1503 = 350.9.
        {{"vertical", sbVertical, 2000},
         {17, 135},
         {{300, 501, {133, 251}},
          {300, 1002, {250, 368}},
          {480, 1503, {367, 485}},
          {490, 1529, {374, 492}},
          {100, 1028, {257, 375}}}},
        // Range 40034: the thumb would be 477 * 511 / 40034 = 6.1 long and is held at 8; free 469,
        // last position 39523; thumb starts 469 * 503 / 39523 = 5.97, * 1006 = 11.9.
        {{"horizontal, the thumb at its least", sbHorizontal, 40000},
         {17, 25},
         {{300, 503, {22, 30}}, {300, 1006, {28, 36}}, {20, 503, {22, 30}}}},
        // Range 524, last position 13: a page goes to the end at once and back.
        {{"horizontal, a range just past the page", sbHorizontal, 490},
         {17, 482},
         {{490, 13, {29, 494}}, {20, 0, {17, 482}}}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Setup.What);
        SetUp();
        Place(C.Setup);
        const TScrollBarKind K = C.Setup.Kind;
        ASSERT_TRUE((K == sbHorizontal ? Horz() : Vert()).Visible());
        ASSERT_FALSE((K == sbHorizontal ? Vert() : Horz()).Visible());
        EXPECT_EQ(PaintedThumb(K), C.Thumb);
        for (const TClick& Click : C.Clicks) {
            SCOPED_TRACE(Click.Along);
            Press(OnBar(K, Click.Along));
            EXPECT_EQ(Position(K), Click.Position);
            EXPECT_EQ(Tile2Along(K), Tile2Unscrolled(K) - Click.Position);
            EXPECT_EQ(PaintedThumb(K), Click.Thumb);
        }
        TearDown();
    }
    SetUp();
}

// Dragging the thumb moves the view by (pointer moved) * last position / free track, worked out
// from where the drag began each time (truncated towards zero), held within the ends, and goes on
// off the bar until the release.
TEST_F(ScrollTest, DraggingTheThumbMovesTheViewInProportion)
{
    struct TMove {
        int By;  // from where the thumb was grabbed, along the bar
        int Position;
    };
    struct Case {
        TBarSetup Setup;
        int Grab;  // along the bar, on the thumb at position 0
        std::vector<TMove> Moves;
    };
    const Case Cases[] = {
        // Last position 1523 over free track 358: 4.25 a pixel. 100 -> 425.4, 1 -> 4.25, 357 -> 1518.7.
        {{"horizontal", sbHorizontal, 2000},
         50,
         {{100, 425}, {1, 4}, {0, 0}, {358, 1523}, {357, 1518}, {900, 1523}, {-500, 0}, {100, 425}}},
        // Last position 1529 over free track 357: 100 -> 428.3, 3 -> 12.8, 200 -> 856.6.
        {{"vertical", sbVertical, 2000}, 50, {{100, 428}, {3, 12}, {200, 856}, {357, 1529}, {-1, 0}}},
        // Last position 39523 over free track 469: 1 -> 84.3, 100 -> 8427.1, 468 -> 39438.7.
        {{"horizontal, the thumb at its least", sbHorizontal, 40000},
         20,
         {{1, 84}, {100, 8427}, {468, 39438}, {469, 39523}}},
        // Last position 13 over free track 12: 1 -> 1.08, 6 -> 6.5, 11 -> 11.9, 12 -> 13.
        {{"horizontal, a range just past the page", sbHorizontal, 490}, 200, {{1, 1}, {6, 6}, {11, 11}, {12, 13}}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Setup.What);
        SetUp();
        Place(C.Setup);
        const TScrollBarKind K = C.Setup.Kind;
        const TPoint Grab = OnBar(K, C.Grab);
        Mouse(maDown, mbLeft, {ssLeft}, Grab.X, Grab.Y);
        EXPECT_EQ(Position(K), 0) << "a press on the thumb moves nothing";
        for (const TMove& M : C.Moves) {
            SCOPED_TRACE(M.By);
            // Off the bar sideways as well: only the distance along it counts.
            const TPoint To = OnBar(K, C.Grab + M.By);
            Mouse(maMove, mbLeft, {ssLeft}, To.X + (K == sbVertical ? -300 : 0), To.Y + (K == sbHorizontal ? -300 : 0));
            EXPECT_EQ(Position(K), M.Position);
            EXPECT_EQ(Tile2Along(K), Tile2Unscrolled(K) - M.Position);
        }
        Mouse(maUp, mbLeft, {}, Grab.X, Grab.Y);
        const int Kept = Position(K);
        Mouse(maMove, {}, {}, Grab.X + 50, Grab.Y + 50);
        EXPECT_EQ(Position(K), Kept) << "after the release a move is no drag";
        TearDown();
    }
    SetUp();
}

// A drag of many small steps ends where one step of the same length ends: each is reckoned from
// the grab, so no step's rounding adds up.
TEST_F(ScrollTest, AThumbDragInSmallStepsEndsWhereOneLongStepDoes)
{
    Tile(1)->SetLeft(2000);
    Mouse(maDown, mbLeft, {ssLeft}, 50, 500);
    for (int X = 51; X <= 150; ++X) Mouse(maMove, mbLeft, {ssLeft}, X, 500);
    EXPECT_EQ(Horz().Position(), 425);  // 100 * 1523 / 358; a step at a time, 100 * 4 would be 400
    for (int X = 149; X >= 50; --X) Mouse(maMove, mbLeft, {ssLeft}, X, 500);
    EXPECT_EQ(Horz().Position(), 0);
    Mouse(maUp, mbLeft, {}, 50, 500);
    // A second drag starts from the position the first left: 425 + (-1) * 1523 / 358 = 425 - 4.25.
    Mouse(maDown, mbLeft, {ssLeft}, 50, 500);
    Mouse(maMove, mbLeft, {ssLeft}, 150, 500);
    Mouse(maUp, mbLeft, {}, 150, 500);
    ASSERT_EQ(Horz().Position(), 425);
    // The thumb now starts 358 * 425 / 1523 = 99.9 -> 99 into the free track: 116..235.
    EXPECT_EQ(PaintedThumb(sbHorizontal), (std::pair<int, int>{116, 235}));
    Mouse(maDown, mbLeft, {ssLeft}, 200, 500);
    Mouse(maMove, mbLeft, {ssLeft}, 199, 500);
    EXPECT_EQ(Horz().Position(), 421);
    Mouse(maUp, mbLeft, {}, 199, 500);
}

namespace {

// W highlight, F face, S shadow, D dark shadow, K the arrow's ink.
std::uint32_t Legend(char C)
{
    switch (C) {
        case 'W': return 0xFFFFFF;
        case 'F': return 0xF0F0F0;
        case 'S': return 0xA0A0A0;
        case 'D': return 0x696969;
        case 'K': return 0x000000;
    }
    return 0x123456;  // a letter the legend lacks: never a frame's pixel here
}

}  // namespace

// The arrow buttons of a bar, drawn by hand pixel for pixel: a raised square with a one-pixel
// light edge at the top and left, a two-pixel dark one at the bottom and right, and a solid
// triangle pointing out of the bar, its tip one pixel, its base seven.
TEST_F(ScrollTest, TheArrowButtonsArePaintedRaisedWithTrianglesPointingOut)
{
    // clang-format off
    const char* const Left[17] = {
        "WWWWWWWWWWWWWWWWD",
        "WFFFFFFFFFFFFFFSD",
        "WFFFFFFFFFFFFFFSD",
        "WFFFFFFFFFFFFFFSD",
        "WFFFFFFFFFFFFFFSD",
        "WFFFFFFFFKFFFFFSD",
        "WFFFFFFFKKFFFFFSD",
        "WFFFFFFKKKFFFFFSD",
        "WFFFFFKKKKFFFFFSD",
        "WFFFFFFKKKFFFFFSD",
        "WFFFFFFFKKFFFFFSD",
        "WFFFFFFFFKFFFFFSD",
        "WFFFFFFFFFFFFFFSD",
        "WFFFFFFFFFFFFFFSD",
        "WFFFFFFFFFFFFFFSD",
        "WSSSSSSSSSSSSSSSD",
        "DDDDDDDDDDDDDDDDD",
    };
    // clang-format on
    Tile(1)->SetLeft(2000);
    Tile(2)->SetTop(2000);
    Form1->Update();
    ASSERT_EQ(Horz().BarRect(), (TRect{0, 492, 494, 509}));
    ASSERT_EQ(Vert().BarRect(), (TRect{494, 0, 511, 492}));
    // The other three buttons are the same square turned: (X, Y) of the left one's picture for
    // each pixel of theirs, the light edges staying at the top and left.
    struct Button {
        const char* What;
        TPoint At;  // the button's top-left in the window
        bool Mirrored, Turned;
    };
    const Button Buttons[] = {
        {"left", {0, 492}, false, false},
        {"right", {477, 492}, true, false},
        {"up", {494, 0}, false, true},
        {"down", {494, 475}, true, true},
    };
    for (const Button& B : Buttons) {
        SCOPED_TRACE(B.What);
        for (int Y = 0; Y < 17; ++Y)
            for (int X = 0; X < 17; ++X) {
                int PX = B.Turned ? Y : X, PY = B.Turned ? X : Y;  // the triangle's axis turned
                // Pointing the other way over the same four columns: a triangle four pixels long
                // cannot stand centred in 17, and both stand half a pixel towards the start.
                if (B.Mirrored) PX = 15 - PX;
                // Turning and mirroring carry the triangle; the bevel stays put.
                const bool Ink = PX >= 0 && Left[PY][PX] == 'K';
                const char Want = Ink ? 'K' : Left[Y][X] == 'K' ? 'F' : Left[Y][X];
                EXPECT_EQ(Window().Pixel(B.At.X + X, B.At.Y + Y), Legend(Want)) << X << "," << Y;
            }
    }
}

// However far the view is scrolled, a child's unscrolled place is held within the layer's limit,
// so that scrolling back and every sum of places stays within an int.
TEST_F(ScrollTest, PlacesAreHeldWithinTheLimitWhereverTheViewStands)
{
    Tile(1)->SetLeft(2000);
    Tile(2)->SetTop(2000);
    Form1->SetScrollPosition(sbHorizontal, 300);
    Form1->SetScrollPosition(sbVertical, 200);
    ASSERT_EQ(Form1->ScrollOffset(), (TPoint{300, 200}));
    Tile(3)->SetBounds(INT32_MIN, INT32_MIN, 5, 5);
    EXPECT_EQ(Tile(3)->Left(), -PositionLimit - 300);
    EXPECT_EQ(Tile(3)->Top(), -PositionLimit - 200);
    Tile(3)->SetBounds(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
    EXPECT_EQ(Tile(3)->Left(), PositionLimit - 300);
    EXPECT_EQ(Tile(3)->Top(), PositionLimit - 200);
    EXPECT_EQ(Tile(3)->Width(), PositionLimit);
    EXPECT_EQ(Tile(3)->Height(), PositionLimit);
}

// A child that leaves the form takes its reach with it, and brings it back when it returns.
TEST_F(ScrollTest, AChildThatLeavesTakesItsReachWithIt)
{
    TLabel* Far = Tile(1);
    Far->SetLeft(900);
    ASSERT_TRUE(Horz().Visible());
    ASSERT_EQ(Horz().Range(), 934);
    Far->SetParent(nullptr);
    EXPECT_FALSE(Horz().Visible());
    EXPECT_EQ(Horz().Range(), tiles::Left + 34);
    Far->SetParent(Form1);  // now the last of the form's children
    EXPECT_TRUE(Horz().Visible());
    EXPECT_EQ(Horz().Range(), 934);
}

// While no bar shows, a hidden bar's range still follows the children, whichever bar is asked first.
TEST_F(ScrollTest, AHiddenBarsRangeFollowsTheChildrenWhenAskedFor)
{
    ASSERT_EQ(Horz().Range(), 44);  // whatever the set-up left to follow is followed now
    Tile(1)->SetLeft(400);
    EXPECT_EQ(Horz().Range(), 434);
    EXPECT_FALSE(Horz().Visible());
    Tile(15)->SetTop(300);  // it stood lowest: now tile 14 is, at 395 + 38
    EXPECT_EQ(Vert().Range(), 433);
    EXPECT_FALSE(Vert().Visible());
    Tile(1)->SetLeft(10);
    EXPECT_EQ(Horz().Range(), 44);
}

// A thumb drag lasts until the left button's release, whatever other button is pressed and released
// meanwhile, and that release ends it even when it still names the left button among those held.
TEST_F(ScrollTest, AThumbDragLastsUntilTheLeftButtonsRelease)
{
    Tile(1)->SetLeft(2000);
    Mouse(maDown, mbLeft, {ssLeft}, 50, 500);
    Mouse(maMove, mbLeft, {ssLeft}, 150, 500);
    ASSERT_EQ(Horz().Position(), 425);
    Mouse(maDown, mbRight, {ssLeft, ssRight}, 150, 500);
    Mouse(maUp, mbRight, {ssLeft}, 150, 500);
    Mouse(maMove, mbLeft, {ssLeft}, 51, 500);
    EXPECT_EQ(Horz().Position(), 4) << "the right button ended the drag";
    Mouse(maUp, mbLeft, {ssLeft}, 51, 500);  // some systems report the state from before the release
    Mouse(maMove, mbLeft, {ssLeft}, 150, 500);
    EXPECT_EQ(Horz().Position(), 4) << "the drag outlived the left button's release";
    Mouse(maUp, mbLeft, {}, 150, 500);
}
