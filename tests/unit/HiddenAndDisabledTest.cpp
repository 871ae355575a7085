// A hidden control is neither drawn nor hit nor reached by the bars; a disabled one is drawn but
// lets the mouse through to the form.
#include "BoardFixture.h"

namespace {

const TShiftState L{ssLeft};
const TPoint OnTile15{20, 450};  // below tile 14's reach

class HiddenAndDisabledTest : public BoardTest {
protected:
    static int InkIn(const TRect& R, std::uint32_t Pixel)
    {
        int N = 0;
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            for (int X = R.Left; X < R.Right; ++X) N += Window().Pixel(X, Y) == Pixel;
        return N;
    }
};

}  // namespace

TEST_F(HiddenAndDisabledTest, AHiddenTileIsNotDrawnNotHitAndNeedsNoBar)
{
    TLabel* Lab = Tile(15);
    Lab->SetCaption(std::string(1, static_cast<char>(0xD8)));
    Lab->Font()->SetColor(0x0000FF);
    Lab->SetLeft(700);  // past the right edge
    ASSERT_TRUE(Form1->HorzScrollBar().Visible());
    Form1->SetScrollPosition(sbHorizontal, 1000);  // to the end: the tile's right edge at the client's
    ASSERT_EQ(Lab->Left(), 511 - 34);
    Form1->Update();
    ASSERT_GT(InkIn(Lab->BoundsRect(), 0xFF0000), 20);

    Lab->SetVisible(false);
    EXPECT_FALSE(Form1->HorzScrollBar().Visible());
    EXPECT_EQ(Lab->Left(), 700) << "with the bar gone the view is back at the origin";
    Form1->Update();
    EXPECT_EQ(InkIn(Form1->ClientRect(), 0xFF0000), 0);
    Lab->SetLeft(10);  // back in the column, still hidden
    Form1->Update();
    EXPECT_EQ(InkIn(Form1->ClientRect(), 0xFF0000), 0);
    EXPECT_EQ(Form1->ControlAtPos(OnTile15), nullptr);
    Form1->DispatchMouse({maDown, mbLeft, L, OnTile15.X, OnTile15.Y, 0});
    EXPECT_EQ(Form1->CaptureControl(), Form1);
    Form1->DispatchMouse({maUp, mbLeft, {}, OnTile15.X, OnTile15.Y, 0});

    Lab->SetVisible(true);
    Form1->Update();
    EXPECT_GT(InkIn(Lab->BoundsRect(), 0xFF0000), 20);
    EXPECT_EQ(Form1->ControlAtPos(OnTile15), Lab);
}

TEST_F(HiddenAndDisabledTest, ADisabledTileIsDrawnButThePressGoesToTheForm)
{
    TLabel* Lab = Tile(15);
    Lab->SetEnabled(false);
    Form1->Update();
    EXPECT_GT(InkIn(Lab->BoundsRect(), ColorToPixel(Lab->Font()->Color())), 20);
    EXPECT_EQ(Form1->ControlAtPos(OnTile15), Lab);
    Form1->DispatchMouse({maDown, mbLeft, L, OnTile15.X, OnTile15.Y, 0});
    EXPECT_EQ(Form1->CaptureControl(), Form1);
    Form1->DispatchMouse({maMove, mbLeft, L, OnTile15.X + 100, OnTile15.Y, 0});
    Form1->DispatchMouse({maUp, mbLeft, {}, OnTile15.X + 100, OnTile15.Y, 0});
    EXPECT_EQ(Lab->Left(), 10);

    Lab->SetEnabled(true);
    Form1->DispatchMouse({maDown, mbLeft, L, OnTile15.X, OnTile15.Y, 0});
    Form1->DispatchMouse({maMove, mbLeft, L, OnTile15.X + 100, OnTile15.Y, 0});
    EXPECT_EQ(Lab->Left(), 110);
}
