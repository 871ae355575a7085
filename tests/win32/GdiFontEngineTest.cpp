// The GDI font engine held to GDI itself: its masks to what ExtTextOutW draws, grey level by grey
// level, and its extents to the board's letters in the run's code page.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "GdiReference.h"
#include "platform/FontEngine.h"
#include "platform/Graphics.h"

namespace {

class GdiFontEngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(GetACP(), ExpectedCodePage()) << "the locale did not give the code page"; }
    static void TearDownTestSuite() { TFontEngine::Shutdown(); }

    static TFont MakeFont(int Height, TFontStyles Style = {})
    {
        TFont Font;
        Font.SetName("MS Sans Serif");
        Font.SetHeight(Height);
        Font.SetStyle(Style);
        return Font;
    }

    // The ANSI text as the run's code page shows it.
    static std::wstring Shown(const std::string& Ansi)
    {
        std::wstring Wide;
        for (char C : Ansi) {
            auto Code = static_cast<unsigned char>(C);
            Wide += Code >= 192 && Code < 224 ? CapitalOf(ExpectedCodePage(), Code) : static_cast<wchar_t>(Code);
        }
        return Wide;
    }
};

TEST_F(GdiFontEngineTest, MasksAreWhatGdiDraws)
{
    struct FontCase {
        const char* Name;
        int Height;
        TFontStyles Style;
    };
    const FontCase Fonts[] = {
        {"board letters", -32, {}},
        {"bold", -32, TFontStyles{fsBold}},
        {"italic, ink past the advance clipped", -27, TFontStyles{fsItalic}},
        {"underline and strike-out", -24, TFontStyles{fsUnderline, fsStrikeOut}},
        {"cell height", 40, {}},
        {"small", -11, {}},
    };
    const std::string Texts[] = {"\xC0", "\xC6\xDF", "\xD8\xD8", "Wj AV", "fi ."};
    for (const FontCase& F : Fonts)
        for (const std::string& Text : Texts) {
            SCOPED_TRACE(std::string(F.Name) + ", text of " + std::to_string(Text.size()) + " bytes from " +
                         std::to_string(static_cast<unsigned char>(Text[0])));
            TFont Font = MakeFont(F.Height, F.Style);
            const TGlyphMask& Mask = TFontEngine::Instance().Mask(Font, Text);
            TGdiText Want = DrawWithGdi(L"MS Sans Serif", F.Height, F.Style, Shown(Text));
            ASSERT_EQ(Mask.Width, Want.Width);
            ASSERT_EQ(Mask.Height, Want.Height);
            EXPECT_EQ(TFontEngine::Instance().TextExtent(Font, Text), (TTextExtent{Want.Width, Want.Height}));
            ASSERT_EQ(Mask.InkSpans.size(), static_cast<std::size_t>(Mask.Height));
            // GDI blends its text through a gamma ramp (Wine also in 16 steps), so its grey is not the
            // coverage itself but a rising function of it: where GDI draws nothing or full ink the mask
            // says so too, and more coverage never gives GDI less ink, beyond a rounding of the 65 levels.
            int Lowest[256], Highest[256], Ink = 0;
            std::fill(std::begin(Lowest), std::end(Lowest), 256);
            std::fill(std::begin(Highest), std::end(Highest), -1);
            for (int Y = 0; Y < Mask.Height; ++Y) {
                auto [First, Last] = Mask.InkSpans[static_cast<std::size_t>(Y)];
                for (int X = 0; X < Mask.Width; ++X) {
                    int Have = Mask.Coverage[static_cast<std::size_t>(Y) * Mask.Width + X], Drawn = Want.At(X, Y);
                    if (Have && (X < First || X >= Last)) ADD_FAILURE() << "ink outside the span at " << X << "," << Y;
                    if ((Drawn == 0 && Have > 32) || (Drawn == 255 && Have < 224) || (Have == 0 && Drawn > 0) ||
                        (Have == 255 && Drawn < 240))
                        ADD_FAILURE() << "at " << X << "," << Y << " the mask has " << Have << ", GDI drew " << Drawn;
                    Lowest[Have] = std::min(Lowest[Have], Drawn);
                    Highest[Have] = std::max(Highest[Have], Drawn);
                    Ink += Drawn > 0;
                }
            }
            EXPECT_GT(Ink, 10);
            for (int Less = 0; Less < 256; ++Less)
                for (int More = Less + 9; More < 256; ++More)
                    if (Highest[Less] > Lowest[More])
                        ADD_FAILURE() << "coverage " << Less << " drawn as " << Highest[Less] << " but coverage "
                                      << More << " as " << Lowest[More];
        }
}

TEST_F(GdiFontEngineTest, ExtentsOfTheBoardsLetters)
{
    // DejaVu Sans stands in for the form's face under Wine, with a 32-pixel em in a 38-pixel cell.
    struct Case {
        unsigned char Code;
        int Width1251, Width1252;
    };
    const Case Cases[] = {
        {0xC0 /* А À */, 22, 22}, {0xC6 /* Ж Æ */, 34, 31}, {0xD8 /* Ш Ø */, 34, 25}, {0xDF /* Я ß */, 22, 20}};
    TFont Font = MakeFont(-32);
    TFontEngine& Engine = TFontEngine::Instance();
    EXPECT_EQ(Engine.FontFile(Font, "A"), "DejaVu Sans");
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Code);
        int Width = ExpectedCodePage() == 1251 ? C.Width1251 : C.Width1252;
        std::string One(1, static_cast<char>(C.Code));
        EXPECT_EQ(Engine.TextExtent(Font, One), (TTextExtent{Width, 38}));
        EXPECT_EQ(Engine.TextExtent(Font, One + One), (TTextExtent{2 * Width, 38}));
    }
    // Nothing takes no room but keeps the cell; a label's text ends at a NUL, as Windows draws it.
    EXPECT_EQ(Engine.TextExtent(Font, ""), (TTextExtent{0, 38}));
    EXPECT_EQ(Engine.Mask(Font, "").Width, 0);
    EXPECT_EQ(Engine.TextExtent(Font, std::string("A\0BB", 4)), Engine.TextExtent(Font, "A"));
    EXPECT_EQ(&Engine.Mask(Font, std::string("A\0BB", 4)), &Engine.Mask(Font, "A"));
    // The form's font before it is given a size: 8 points at 96 dpi, 11 pixels.
    EXPECT_EQ(Engine.TextExtent(MakeFont(0), "AB"), Engine.TextExtent(MakeFont(-11), "AB"));
}

// Labels keep the mask they were given; it must stay where it is, whatever is rendered after.
TEST_F(GdiFontEngineTest, MasksAreMadeOnceAndStayPut)
{
    TFontEngine& Engine = TFontEngine::Instance();
    TFont Font = MakeFont(-32);
    const TGlyphMask& First = Engine.Mask(Font, "\xC0");
    std::vector<std::uint8_t> Coverage = First.Coverage;
    TFont Coloured = MakeFont(-32);
    Coloured.SetColor(0x0000FF);
    EXPECT_EQ(&Engine.Mask(Coloured, "\xC0"), &First) << "colour is not part of the shape";
    EXPECT_NE(&Engine.Mask(MakeFont(-32, TFontStyles{fsBold}), "\xC0"), &First);
    for (int Code = 0x41; Code < 0x41 + 26; ++Code)
        for (int Height = -20; Height >= -40; Height -= 5) Engine.Mask(MakeFont(Height), std::string(1, char(Code)));
    EXPECT_EQ(&Engine.Mask(Font, "\xC0"), &First);
    EXPECT_EQ(First.Coverage, Coverage);
}

}  // namespace
