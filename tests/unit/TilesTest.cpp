// The fifteen tiles: what FormCreate makes, how they measure and how they paint.
#include <set>

#include "BlendReference.h"
#include "BoardFixture.h"
#include "platform/FontEngine.h"
#include "platform/Screen.h"

TEST_F(BoardTest, FifteenTilesFromTheSeedsDrawsInOrder)
{
    RandSeed = Clock();
    ASSERT_EQ(Form1->ComponentCount(), tiles::Count);
    ASSERT_EQ(Form1->ControlCount(), tiles::Count);
    for (int I = 1; I <= tiles::Count; ++I) {
        SCOPED_TRACE(I);
        int Letter = Random(32), Blue = Random(256), Green = Random(256), Red = Random(256);
        TLabel* Lab = Tile(I);
        EXPECT_EQ(Form1->Component(I - 1), Lab);
        EXPECT_EQ(Lab->Owner(), Form1);
        EXPECT_EQ(Lab->Parent(), Form1);
        EXPECT_EQ(Lab->Caption(), std::string(1, static_cast<char>(192 + Letter)));
        EXPECT_EQ(Lab->Font()->Color(), Red + 256 * Green + 65536 * Blue);
        EXPECT_EQ(Lab->Left(), tiles::Left);
        EXPECT_EQ(Lab->Top(), tiles::Top(I));
        EXPECT_EQ(Lab->Font()->Height(), -32);
        EXPECT_EQ(Lab->Font()->Size(), 24);
        EXPECT_EQ(Lab->Font()->Name(), "MS Sans Serif");
        EXPECT_TRUE(Lab->Transparent());
        EXPECT_TRUE(Lab->AutoSize());
        EXPECT_TRUE(Lab->OnMouseDown);
        EXPECT_TRUE(Lab->OnMouseMove);
        EXPECT_EQ(Lab->OnMouseDown.Data(), Form1);
    }
}

// DejaVu Sans, which stands in for the form's face here, at a 32-pixel em.
TEST_F(BoardTest, AutoSizeFollowsCaptionAndFont)
{
    struct Case {
        unsigned char Code;
        int Width, Height;
    };
    const Case Cases[] = {
        {0xC0 /* А */, 22, 38}, {0xC6 /* Ж */, 34, 38}, {0xD8 /* Ш */, 34, 38}, {0xDF /* Я */, 22, 38}};
    TLabel* Lab = Tile(1);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Code);
        Lab->SetCaption(std::string(1, static_cast<char>(C.Code)));
        EXPECT_EQ(Lab->Width(), C.Width);
        EXPECT_EQ(Lab->Height(), C.Height);
    }
    int Wide = Lab->Width();
    Lab->Font()->SetSize(48);
    EXPECT_GT(Lab->Width(), Wide);
    EXPECT_GT(Lab->Height(), 38);
    Lab->SetCaption(std::string(1, static_cast<char>(0xC0)) + static_cast<char>(0xC0));
    Lab->Font()->SetSize(24);
    EXPECT_EQ(Lab->Width(), 44);
    // Without AutoSize the size stays as it is set; turned back on, it follows the text again.
    Lab->SetAutoSize(false);
    EXPECT_FALSE(Lab->AutoSize());
    Lab->SetCaption(std::string(1, static_cast<char>(0xD8)));
    EXPECT_EQ(Lab->Width(), 44);
    Lab->SetAutoSize(true);
    EXPECT_TRUE(Lab->AutoSize());
    EXPECT_EQ(Lab->Width(), 34);
}

TEST_F(BoardTest, ClockSeedsGiveTheirOwnBoardsAndEveryLetterTurnsUp)
{
    auto Board = [] {
        std::string Letters;
        for (int I = 1; I <= 15; ++I) Letters += Tile(I)->Caption();
        return Letters;
    };
    std::string First = Board();
    std::set<char> Seen(First.begin(), First.end());
    for (std::uint32_t Clock = 1; Clock <= 40; ++Clock) {
        MakeBoard(Clock * 2654435761u);
        std::string Letters = Board();
        EXPECT_NE(Letters, First);
        Seen.insert(Letters.begin(), Letters.end());
    }
    EXPECT_EQ(Seen.size(), 32u);
    EXPECT_EQ(*Seen.begin(), static_cast<char>(192));
    EXPECT_EQ(*Seen.rbegin(), static_cast<char>(223));
}

TEST_F(BoardTest, BackgroundIsButtonFaceAndEachGlyphShowsInItsColour)
{
    EXPECT_EQ(Window().Pixel(300, 300), 0xF0F0F0u);
    EXPECT_EQ(Window().Pixel(0, 0), 0xF0F0F0u);
    EXPECT_EQ(Window().Pixel(510, 508), 0xF0F0F0u);
    for (int I = 1; I <= 15; ++I) {
        SCOPED_TRACE(I);
        TLabel* Lab = Tile(I);
        std::uint32_t Ink = ColorToPixel(Lab->Font()->Color());
        int Found = 0;
        // Only the band no later tile covers.
        for (int Y = Lab->Top(); Y < Lab->Top() + 30; ++Y)
            for (int X = Lab->Left(); X < Lab->Left() + Lab->Width(); ++X) Found += Window().Pixel(X, Y) == Ink;
        EXPECT_GT(Found, 20);
        // Nothing is drawn right of the tiles.
        for (int X = Lab->Left() + Lab->Width() + 2; X < 500; X += 7)
            EXPECT_EQ(Window().Pixel(X, Lab->Top() + 15), 0xF0F0F0u);
    }
}

// A tile drawn over the plain background is its glyph blended over that background, pixel for
// pixel (OverlapTest has tiles over tiles).
TEST_F(BoardTest, ATileOverThePlainBackgroundIsItsGlyphBlendedOnce)
{
    TLabel* Lone = Tile(3);
    Lone->SetBounds(200, 200, Lone->Width(), Lone->Height());  // clear of the column, where tiles overlap
    const TGlyphMask& Mask = TFontEngine::Instance().Mask(*Lone->Font(), Lone->Caption());
    // Its own colour, then another: what was prepared for the first must not show in the second.
    for (TColor Color : {Lone->Font()->Color(), TColor{0x3C8CDC}}) {
        SCOPED_TRACE(Color);
        Lone->Font()->SetColor(Color);
        std::vector<std::uint32_t> Want(static_cast<std::size_t>(Mask.Width) * Mask.Height, ColorToPixel(clBtnFace));
        ReferenceDraw(Want, Mask.Width, Mask, 0, 0, ColorToPixel(Color), {0, 0, Mask.Width, Mask.Height});
        for (int Pass = 0; Pass < 2; ++Pass) {  // the second paint may reuse what the first prepared
            Form1->InvalidateRect(Lone->BoundsRect());
            Form1->Update();
            int Wrong = 0;
            for (int Y = 0; Y < std::min(Mask.Height, Lone->Height()); ++Y)
                for (int X = 0; X < std::min(Mask.Width, Lone->Width()); ++X)
                    Wrong += Window().Pixel(Lone->Left() + X, Lone->Top() + Y) != Want[Y * Mask.Width + X];
            EXPECT_EQ(Wrong, 0) << "pass " << Pass;
        }
    }
}

// Screens of other resolutions: the stored size and fonts grow, the tiles' spacing does not. The
// stored form is 511 by 509 with an 11-pixel font at 96 dpi; every figure is worked out by hand as
// round(stored * dpi / 96), halves away from zero, and the tiles' 24 points as round(24 * dpi / 72).
TEST(ScaledBoardTest, StoredSizeAndFontsFollowTheScreen)
{
    struct Case {
        int PixelsPerInch;
        int Width, Height, FontHeight, TextHeight, TileFontHeight;
    };
    const Case Cases[] = {
        {96, 511, 509, -11, 13, -32},  {110, 586, 583, -13, 15, -37}, {120, 639, 636, -14, 16, -40},
        {144, 767, 764, -17, 20, -48}, {150, 798, 795, -17, 20, -50},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.PixelsPerInch);
        THeadlessBoard Board({12345, C.PixelsPerInch});
        ASSERT_NE(Form1, nullptr);
        EXPECT_EQ(Screen->PixelsPerInch(), C.PixelsPerInch);
        EXPECT_EQ(Form1->Width(), C.Width);
        EXPECT_EQ(Form1->Height(), C.Height);
        EXPECT_EQ(Form1->Left(), 192);
        EXPECT_EQ(Form1->Top(), 114);
        EXPECT_EQ(Form1->Font()->Height(), C.FontHeight);
        EXPECT_EQ(Form1->TextHeight(), C.TextHeight);
        EXPECT_EQ(Form1->PixelsPerInch(), C.PixelsPerInch);
        ASSERT_EQ(Form1->ControlCount(), tiles::Count);
        for (int I = 1; I <= tiles::Count; ++I) {
            EXPECT_EQ(Board.Tile(I)->Left(), tiles::Left);
            EXPECT_EQ(Board.Tile(I)->Top(), tiles::Top(I));
            EXPECT_EQ(Board.Tile(I)->Font()->Height(), C.TileFontHeight);
            EXPECT_EQ(Board.Tile(I)->Font()->Size(), 24);
        }
    }
}

// A label follows its parent's font until its own is changed: the tiles, whose size FormCreate sets,
// keep theirs when the form's font changes; a new label takes the form's, and then its own.
TEST_F(BoardTest, TilesKeepTheirOwnFontWhenTheFormsChanges)
{
    TLabel* Plain = Form1->Create<TLabel>();
    Plain->SetParent(Form1);
    Plain->SetCaption(std::string(1, static_cast<char>(0xD8)));
    EXPECT_EQ(Plain->Font()->Height(), -11);
    Form1->Font()->SetHeight(-20);
    EXPECT_EQ(Plain->Font()->Height(), -20) << "a label with no font of its own follows the form's";
    // and takes the new font's shape, not only its figures
    TFont Twenty;
    Twenty.SetHeight(-20);
    const TTextExtent Want = TFontEngine::Instance().TextExtent(Twenty, Plain->Caption());
    EXPECT_EQ(Plain->Width(), Want.Width);
    EXPECT_EQ(Plain->Height(), Want.Height);
    for (int I = 1; I <= tiles::Count; ++I) EXPECT_EQ(Tile(I)->Font()->Height(), -32) << I;
    Plain->Font()->SetHeight(-15);
    Form1->Font()->SetHeight(-25);
    EXPECT_EQ(Plain->Font()->Height(), -15) << "once its own is set, it is kept";
}
