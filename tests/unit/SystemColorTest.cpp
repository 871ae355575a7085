// The system colours: the layer's own palette, or the window system's where its host gives them,
// at start and whenever the host says they changed.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

namespace {

// A scheme a host might give, as COLORREFs (red in the low byte), with the frame's 0x00RRGGBB of each.
struct TScheme {
    TColor Face, Text, Bar;
    std::uint32_t FacePixel, TextPixel, BarPixel;
};
constexpr TScheme Navy{0x800000, 0x00FFFF, 0x008000, 0x000080, 0xFFFF00, 0x008000};

class SystemColorTest : public BoardTest {
protected:
    void SetUp() override {}
    // The board made here is not the fixture's: it goes here.
    void TearDown() override
    {
        BoardTest::TearDown();
        if (Application) FinalizeUnits();
    }
    // The board on a host that gives these colours from the start.
    void StartWith(const TScheme& S)
    {
        if (Application) FinalizeUnits();
        DownX = DownY = 0;
        // The board of the fixture's clock, as every board test has it.
        RandomizeClock = [] { return std::uint32_t{12345}; };
        InitializeUnits();
        Give(S);
        Application->Initialize();
        Application->CreateForm(Form1);
        ASSERT_NE(Form1, nullptr);
        Form1->Show();
        Application->ProcessMessages();
    }
    static void Give(const TScheme& S)
    {
        Host().SystemColors = {{clBtnFace, S.Face}, {clWindowText, S.Text}, {clScrollBar, S.Bar}};
    }
    static void ColoursChanged()
    {
        Host().Push({THostEventKind::SystemColorsChanged, Host().Window(), {}, {}});
        Application->ProcessMessages();
    }
    // Tile 1 past the right edge brings the horizontal bar; its left arrow's ink and the track.
    static void ShowBar()
    {
        Mouse(maDown, mbLeft, {ssLeft}, 15, 10);
        Mouse(maMove, mbLeft, {ssLeft}, 700, 10);
        Mouse(maUp, mbLeft, {}, 700, 10);
        Application->ProcessMessages();
        ASSERT_TRUE(Form1->HorzScrollBar().Visible());
    }
    static std::uint32_t ArrowInk()
    {
        const TRect& Bar = Form1->HorzScrollBar().BarRect();
        return Window().Pixel(Bar.Left + 17 / 2 + 1, (Bar.Top + Bar.Bottom) / 2);
    }
    static std::uint32_t Track()
    {
        const TRect& Bar = Form1->HorzScrollBar().BarRect();
        return Window().Pixel(Bar.Right - 17 - 3, (Bar.Top + Bar.Bottom) / 2);
    }
    static void ExpectFace(std::uint32_t Pixel)
    {
        for (TPoint P : {TPoint{300, 300}, TPoint{0, 0}, TPoint{2, 100}, TPoint{400, 5}}) {
            SCOPED_TRACE(testing::Message() << P.X << "," << P.Y);
            EXPECT_EQ(Window().Pixel(P.X, P.Y), Pixel);
        }
        // Around a transparent tile's glyph, its box shows the form.
        TControl* Tile2 = Form1->Control(1);
        EXPECT_EQ(Window().Pixel(Tile2->Left(), Tile2->Top()), Pixel);
    }
};

}  // namespace

TEST_F(SystemColorTest, TheHostsColoursPaintTheFormAndItsBarsFromTheStart)
{
    StartWith(Navy);
    ExpectFace(Navy.FacePixel);
    ShowBar();
    if (HasFatalFailure()) return;
    EXPECT_EQ(ArrowInk(), Navy.TextPixel);
    EXPECT_EQ(Track(), Navy.BarPixel);
    // A colour the host does not give stays the layer's own.
    EXPECT_EQ(ColorToPixel(clBtnShadow), 0xA0A0A0u);
}

TEST_F(SystemColorTest, AChangeOfColoursRepaintsAllAndAHostThatStopsGivingThemGivesTheLayersBack)
{
    MakeBoard(12345);
    Application->ProcessMessages();
    ExpectFace(0xF0F0F0);
    ShowBar();
    if (HasFatalFailure()) return;
    const std::uint32_t LayerArrow = ArrowInk(), LayerTrack = Track();
    EXPECT_EQ(LayerArrow, 0x000000u);
    EXPECT_EQ(LayerTrack, 0xC8C8C8u);

    Give(Navy);
    ColoursChanged();
    ExpectFace(Navy.FacePixel);
    EXPECT_EQ(ArrowInk(), Navy.TextPixel);
    EXPECT_EQ(Track(), Navy.BarPixel);

    Host().SystemColors.clear();
    ColoursChanged();
    ExpectFace(0xF0F0F0);
    EXPECT_EQ(ArrowInk(), LayerArrow);
    EXPECT_EQ(Track(), LayerTrack);
}

TEST(SystemColorValues, OnlyShownSystemColoursTakeRedGreenBlueValues)
{
    ResetSystemColors();
    EXPECT_THROW(SetSystemColor(clBtnFace, clWindowText), EInvalidColor);
    EXPECT_THROW(SetSystemColor(clBtnFace, 0x01000005), EInvalidColor);
    EXPECT_THROW(SetSystemColor(static_cast<TColor>(0xFF0000FFu), 0x123456), EInvalidColor);
    EXPECT_THROW(SetSystemColor(0x123456, 0x123456), EInvalidColor);
    EXPECT_EQ(ColorToPixel(clBtnFace), 0xF0F0F0u);
    SetSystemColor(clBtnFace, 0x123456);
    EXPECT_EQ(ColorToPixel(clBtnFace), 0x563412u);
    ResetSystemColors();
    EXPECT_EQ(ColorToPixel(clBtnFace), 0xF0F0F0u);
}
