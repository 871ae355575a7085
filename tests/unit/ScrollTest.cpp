// Automatic scrolling: which bars show, their ranges, and scrolling tiles back into view.
#include "BoardFixture.h"

namespace {

// Every tile becomes a Ш, 34 by 38 pixels, so edges are known.
class ScrollTest : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        for (int I = 1; I <= 15; ++I) Tile(I)->SetCaption(std::string(1, static_cast<char>(0xD8)));
        ASSERT_EQ(Tile(1)->Width(), 34);
        ASSERT_EQ(Tile(1)->Height(), 38);
    }
    static TControlScrollBar& Horz() { return Form1->HorzScrollBar(); }
    static TControlScrollBar& Vert() { return Form1->VertScrollBar(); }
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
