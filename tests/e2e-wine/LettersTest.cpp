// The letters are the system's ANSI code page's capitals: under Wine the locale picks it. Each
// tile's solid ink is held to the glyphs of the same font rendered here with FreeType, and must be
// nearest to one of the code page's capitals, not of the other's.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "ImageChecks.h"
#include "WineFixture.h"

namespace wine_e2e {
namespace {

using e2e::Rect;

// 0xC0..0xDF of each code page, the bytes the program picks from.
const char32_t Cyrillic[] = U"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
const char32_t Latin[] = U"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß";

// Wine draws "MS Sans Serif" with what fontconfig offers for it, as the Linux build does.
std::string FontFile()
{
    FcInit();
    FcPattern* Pattern = FcNameParse(reinterpret_cast<const FcChar8*>("MS Sans Serif"));
    FcConfigSubstitute(nullptr, Pattern, FcMatchPattern);
    FcDefaultSubstitute(Pattern);
    FcResult Result;
    FcPattern* Match = FcFontMatch(nullptr, Pattern, &Result);
    std::string Path;
    FcChar8* File = nullptr;
    if (Match && FcPatternGetString(Match, FC_FILE, 0, &File) == FcResultMatch) Path = reinterpret_cast<char*>(File);
    if (Match) FcPatternDestroy(Match);
    FcPatternDestroy(Pattern);
    return Path;
}

// Pixels a glyph covers at least half, relative to the pen at the top of the line.
struct TShape {
    std::vector<e2e::Point> Pixels;
};

class TGlyphs {
public:
    explicit TGlyphs(int PixelHeight)
    {
        std::string Path = FontFile();
        EXPECT_FALSE(Path.empty()) << "fontconfig has no font for MS Sans Serif";
        FOk = FT_Init_FreeType(&FLibrary) == 0 && FT_New_Face(FLibrary, Path.c_str(), 0, &FFace) == 0 &&
              FT_Set_Pixel_Sizes(FFace, 0, static_cast<FT_UInt>(PixelHeight)) == 0;
        EXPECT_TRUE(FOk) << "FreeType cannot read " << Path;
    }
    ~TGlyphs()
    {
        if (FFace) FT_Done_Face(FFace);
        if (FLibrary) FT_Done_FreeType(FLibrary);
    }
    TShape Shape(char32_t C) const
    {
        TShape S;
        if (!FOk || FT_Load_Char(FFace, C, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return S;
        const FT_Bitmap& B = FFace->glyph->bitmap;
        int Ascent = static_cast<int>(FFace->size->metrics.ascender >> 6);
        for (unsigned Y = 0; Y < B.rows; ++Y)
            for (unsigned X = 0; X < B.width; ++X)
                if (B.buffer[Y * B.pitch + X] >= 128)
                    S.Pixels.push_back({FFace->glyph->bitmap_left + static_cast<int>(X),
                                        Ascent - FFace->glyph->bitmap_top + static_cast<int>(Y)});
        return S;
    }

private:
    FT_Library FLibrary = nullptr;
    FT_Face FFace = nullptr;
    bool FOk = false;
};

// The tile's solid pixels as a grid over its area.
struct TInk {
    Rect Area;
    std::vector<char> Set;
    int Count = 0;
    bool At(int X, int Y) const
    {
        return X >= Area.Left && X < Area.Right && Y >= Area.Top && Y < Area.Bottom &&
               Set[static_cast<std::size_t>(Y - Area.Top) * (Area.Right - Area.Left) + (X - Area.Left)];
    }
};

TInk InkOf(const Image& Img, const Rect& Area, std::uint32_t Colour)
{
    TInk Ink{Area, std::vector<char>(static_cast<std::size_t>(Area.Right - Area.Left) * (Area.Bottom - Area.Top)), 0};
    for (e2e::Point P : e2e::PixelsOf(Img, Area, Colour)) {
        Ink.Set[static_cast<std::size_t>(P.Y - Area.Top) * (Area.Right - Area.Left) + (P.X - Area.Left)] = 1;
        ++Ink.Count;
    }
    return Ink;
}

// How well the ink matches a shape placed at (X, Y), at the best of a few pixels' shift either way
// (two renderers' hinting differs): intersection over union, within the ink's area.
double Match(const TInk& Ink, const TShape& Shape, int X, int Y)
{
    double Best = 0;
    for (int DY = -3; DY <= 3; ++DY)
        for (int DX = -3; DX <= 3; ++DX) {
            int Both = 0, Inside = 0;
            for (e2e::Point P : Shape.Pixels) {
                int PX = X + DX + P.X, PY = Y + DY + P.Y;
                if (PX < Ink.Area.Left || PX >= Ink.Area.Right || PY < Ink.Area.Top || PY >= Ink.Area.Bottom) continue;
                ++Inside;
                Both += Ink.At(PX, PY);
            }
            int Union = Ink.Count + Inside - Both;
            if (Union > 0) Best = std::max(Best, static_cast<double>(Both) / Union);
        }
    return Best;
}

struct TLocaleCase {
    const char* Locale;
    const char32_t* Expected;
    const char32_t* Other;
};

class LettersTest : public WineBoardTest, public ::testing::WithParamInterface<TLocaleCase> {
protected:
    std::string Locale() const override { return GetParam().Locale; }
};

TEST_P(LettersTest, AreCapitalsOfTheLocalesCodePage)
{
    Image Img = Shot();
    // 24 pt at 96 dpi: a 32 px em, as GDI takes a height of -32.
    TGlyphs Glyphs(32);
    std::vector<TShape> Expected, Other;
    for (int I = 0; I < 32; ++I) {
        Expected.push_back(Glyphs.Shape(GetParam().Expected[I]));
        Other.push_back(Glyphs.Shape(GetParam().Other[I]));
    }
    for (int N = 0; N < 15; ++N) {
        SCOPED_TRACE("tile " + std::to_string(N + 1));
        int Top = 5 + 30 * N;
        // The tile's own rows, above the next tile, which is drawn over it; its ink is its colour.
        Rect Own{0, Top, 100, Top + 30};
        std::optional<std::uint32_t> Ink = e2e::InkColour(Img, Own);
        ASSERT_TRUE(Ink.has_value()) << "no letter";
        TInk Solid = InkOf(Img, Own, *Ink);
        double BestExpected = 0, BestOther = 0;
        int Which = 0;
        for (int C = 0; C < 32; ++C) {
            double M = Match(Solid, Expected[C], 10, Top);
            if (M > BestExpected) BestExpected = M, Which = C;
            BestOther = std::max(BestOther, Match(Solid, Other[C], 10, Top));
        }
        EXPECT_GT(BestExpected, 0.6) << "the ink matches no capital of the code page well (best "
                                     << BestExpected << ")";
        EXPECT_GT(BestExpected, BestOther) << "the ink is nearer a capital of the other code page";
        RecordProperty("tile" + std::to_string(N + 1), static_cast<int>(GetParam().Expected[Which]));
    }
    ExpectCleanClose();
}

INSTANTIATE_TEST_SUITE_P(CodePages, LettersTest,
                         ::testing::Values(TLocaleCase{"ru_RU.UTF-8", Cyrillic, Latin},
                                           TLocaleCase{"en_US.UTF-8", Latin, Cyrillic}),
                         [](const ::testing::TestParamInfo<TLocaleCase>& Info) {
                             return std::string(Info.param.Locale).substr(0, 5);
                         });

}  // namespace
}  // namespace wine_e2e
