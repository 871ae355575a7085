// Each tile shows the glyph its code has in the Windows-1251 table, held to SDL2_ttf's rendering
// of the face the engine chose.
#include <SDL_ttf.h>

#include "BoardFixture.h"
#include "platform/FontEngine.h"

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
