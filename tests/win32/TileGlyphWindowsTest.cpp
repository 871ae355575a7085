// On Windows each tile shows the capital its code has in the system's code page, as GDI draws it.
#include "../unit/BoardFixture.h"
#include "GdiReference.h"
#include "platform/Graphics.h"

namespace {

// Pixels where the tile in the frame and GDI's drawing of the letter disagree on ink or background.
int Mismatches(TLabel* Lab, std::uint32_t (*Pixel)(int, int), wchar_t Letter)
{
    TGdiText Want = DrawWithGdi(L"MS Sans Serif", Lab->Font()->Height(), {}, std::wstring(1, Letter));
    std::uint32_t Ink = ColorToPixel(Lab->Font()->Color()), Back = ColorToPixel(clBtnFace);
    auto Distance = [](std::uint32_t A, std::uint32_t B) {
        int D = 0;
        for (int Shift = 0; Shift < 24; Shift += 8) D += std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF));
        return D;
    };
    int Wrong = 0;
    for (int Y = 0; Y < Lab->Height(); ++Y)
        for (int X = 0; X < Lab->Width(); ++X) {
            int Grey = X < Want.Width && Y < Want.Height ? Want.At(X, Y) : 0;
            std::uint32_t P = Pixel(Lab->Left() + X, Lab->Top() + Y);
            bool Inked = Distance(P, Ink) < Distance(P, Back);
            if ((Grey >= 192 || Grey <= 64) && Inked != (Grey >= 192)) ++Wrong;
        }
    return Wrong;
}

}  // namespace

TEST_F(BoardTest, TilesShowTheCapitalOfTheSystemsCodePage)
{
    unsigned CodePage = ExpectedCodePage();
    ASSERT_TRUE(CodePage == 1251 || CodePage == 1252) << "LETTERBOARD_CODE_PAGE is not set for this run";
    auto Pixel = [](int X, int Y) { return Window().Pixel(X, Y); };
    for (int I : {1, 15}) {
        SCOPED_TRACE(I);
        TLabel* Lab = Tile(I);
        Lab->SetBounds(I == 1 ? 100 : 300, 200, Lab->Width(), Lab->Height());  // clear of the column
        Lab->Font()->SetColor(0x202020);  // a colour far from the background, whatever the board drew
        Form1->Update();
        auto Code = static_cast<unsigned char>(Lab->Caption()[0]);
        EXPECT_EQ(Mismatches(Lab, Pixel, CapitalOf(CodePage, Code)), 0);
        EXPECT_GT(Mismatches(Lab, Pixel, CapitalOf(CodePage == 1251 ? 1252 : 1251, Code)), 10)
            << "the other code page's letter looks like the tile";
    }
}
