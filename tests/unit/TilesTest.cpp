// The fifteen tiles: what FormCreate makes, how they measure and how they paint.
#include <SDL_ttf.h>

#include <set>

#include "BoardFixture.h"
#include "platform/Canvas.h"
#include "platform/FontEngine.h"
#include "platform/Screen.h"

TEST_F(BoardTest, FifteenTilesFromTheSeedsDrawsInOrder)
{
    RandSeed = ClockValue;
    ASSERT_EQ(Form1->ComponentCount(), 15);
    ASSERT_EQ(Form1->ControlCount(), 15);
    for (int I = 1; I <= 15; ++I) {
        SCOPED_TRACE(I);
        int Letter = Random(32), Blue = Random(256), Green = Random(256), Red = Random(256);
        TLabel* Lab = Tile(I);
        EXPECT_EQ(Form1->Component(I - 1), Lab);
        EXPECT_EQ(Lab->Owner(), Form1);
        EXPECT_EQ(Lab->Parent(), Form1);
        EXPECT_EQ(Lab->Caption(), std::string(1, static_cast<char>(192 + Letter)));
        EXPECT_EQ(Lab->Font()->Color(), Red + 256 * Green + 65536 * Blue);
        EXPECT_EQ(Lab->Left(), 10);
        EXPECT_EQ(Lab->Top(), 30 * (I - 1) + 5);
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

// Whatever the board, each tile shows the glyph of its letter from the chosen face, not a box.
TEST_F(BoardTest, TilesShowTheCyrillicGlyphOfTheirCode)
{
    TLabel* Lab = Tile(15);
    Lab->SetTop(470);  // clear of tile 14, which covers its top rows
    std::string File = TFontEngine::Instance().FontFile(*Lab->Font(), Lab->Caption());
    ASSERT_EQ(TTF_Init(), 0);  // SDL_ttf is only this test's reference now; the engine does not start it
    TTF_Font* Font = TTF_OpenFont(File.c_str(), 32);
    ASSERT_NE(Font, nullptr);
    std::uint32_t Ink = ColorToPixel(Lab->Font()->Color());
    std::uint32_t Back = ColorToPixel(clBtnFace);
    auto Distance = [](std::uint32_t A, std::uint32_t B) {
        int D = 0;
        for (int Shift = 0; Shift < 24; Shift += 8) D += std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF));
        return D;
    };
    // Pixels where the reference render and the frame disagree on ink or background.
    auto Mismatches = [&](char32_t Code) {
        char Utf8[4] = {};
        if (Code < 0x80)
            Utf8[0] = static_cast<char>(Code);
        else if (Code < 0x800)
            Utf8[0] = static_cast<char>(0xC0 | (Code >> 6)), Utf8[1] = static_cast<char>(0x80 | (Code & 0x3F));
        else
            Utf8[0] = static_cast<char>(0xE0 | (Code >> 12)), Utf8[1] = static_cast<char>(0x80 | ((Code >> 6) & 0x3F)),
            Utf8[2] = static_cast<char>(0x80 | (Code & 0x3F));
        SDL_Surface* G = TTF_RenderUTF8_Blended(Font, Utf8, SDL_Color{255, 255, 255, 255});
        SDL_Surface* A = SDL_ConvertSurfaceFormat(G, SDL_PIXELFORMAT_ARGB8888, 0);
        int Wrong = 0;
        for (int Y = 0; Y < Lab->Height(); ++Y)
            for (int X = 0; X < Lab->Width(); ++X) {
                std::uint32_t Alpha = 0;
                if (X < A->w && Y < A->h)
                    Alpha =
                        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(A->pixels) + Y * A->pitch)[X] >> 24;
                std::uint32_t P = Window().Pixel(Lab->Left() + X, Lab->Top() + Y);
                bool Inked = Distance(P, Ink) < Distance(P, Back);
                if ((Alpha >= 192 || Alpha <= 64) && Inked != (Alpha >= 192)) ++Wrong;
            }
        SDL_FreeSurface(A);
        SDL_FreeSurface(G);
        return Wrong;
    };
    Lab->Font()->SetColor(0x202020);  // a colour far from the background, whatever the board drew
    Form1->Update();
    Ink = ColorToPixel(Lab->Font()->Color());
    auto Code = static_cast<unsigned char>(Lab->Caption()[0]);
    EXPECT_EQ(Mismatches(0x0410 + (Code - 192)), 0);
    EXPECT_GT(Mismatches(0xFFFF), 10) << "the missing-glyph box looks like the tile";
    EXPECT_GT(Mismatches(Code), 10) << "the Latin-1 letter of the same code looks like the tile";
    TTF_CloseFont(Font);
    TTF_Quit();
}

// A tile drawn over the plain background is its glyph blended over that background, pixel for
// pixel (OverlapTest has tiles over tiles).
TEST_F(BoardTest, ATileOverThePlainBackgroundIsItsGlyphBlendedOnce)
{
    TLabel* Lone = Tile(3);
    Lone->SetBounds(200, 200, Lone->Width(), Lone->Height());  // clear of the column, where tiles overlap
    const TGlyphMask& Mask = TFontEngine::Instance().Mask(*Lone->Font(), Lone->Caption());
    std::vector<std::uint32_t> Want(static_cast<std::size_t>(Mask.Width) * Mask.Height, ColorToPixel(clBtnFace));
    TCanvas Reference({Want.data(), Mask.Width, Mask.Height, Mask.Width}, {0, 0, Mask.Width, Mask.Height});
    Reference.DrawMask(Mask, 0, 0, ColorToPixel(Lone->Font()->Color()));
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

// A screen of 120 dpi: the stored size and font grow, the tiles' spacing does not.
TEST(ScaledBoardTest, StoredSizeAndFontsFollowTheScreen)
{
    THeadlessHost::DefaultPixelsPerInch = 120;
    InitializeUnits();
    Application->Initialize();
    Application->CreateForm(Form1);
    THeadlessHost::DefaultPixelsPerInch = 96;
    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Screen->PixelsPerInch(), 120);
    EXPECT_EQ(Form1->Width(), 639);
    EXPECT_EQ(Form1->Height(), 636);
    EXPECT_EQ(Form1->Left(), 192);
    EXPECT_EQ(Form1->Top(), 114);
    EXPECT_EQ(Form1->Font()->Height(), -14);
    EXPECT_EQ(Form1->PixelsPerInch(), 120);
    ASSERT_EQ(Form1->ControlCount(), 15);
    EXPECT_EQ(static_cast<TLabel*>(Form1->Control(14))->Top(), 425);
    EXPECT_EQ(static_cast<TLabel*>(Form1->Control(0))->Font()->Height(), -40);
    FinalizeUnits();
}
