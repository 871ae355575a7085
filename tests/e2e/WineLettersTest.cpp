// The letters are the system's ANSI code page's capitals: under Wine the locale picks it. Each
// tile's coverage is held to the glyphs of the same font rendered here with FreeType, and must be
// nearest to one of the code page's capitals, not of the other's.

// The fixture first: it brings gtest in before any X11 header.
#include "WineFixture.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "ImageChecks.h"

namespace e2e {
namespace {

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

// A glyph's coverage, 0..1 a pixel, relative to the pen at the top of the line.
struct TShape {
    struct TPixel {
        int X, Y;
        double Coverage;
    };
    std::vector<TPixel> Pixels;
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
                if (int C = B.buffer[Y * B.pitch + X])
                    S.Pixels.push_back({FFace->glyph->bitmap_left + static_cast<int>(X),
                                        Ascent - FFace->glyph->bitmap_top + static_cast<int>(Y), C / 255.0});
        return S;
    }

private:
    FT_Library FLibrary = nullptr;
    FT_Face FFace = nullptr;
    bool FOk = false;
};

// A tile's coverage over its area, from each pixel's place between the form's colour and the ink.
struct TInk {
    Rect Area;
    std::vector<double> Coverage;  // negative where another tile's ink hides it
    double Sum = 0;
    double At(int X, int Y) const
    {
        if (X < Area.Left || X >= Area.Right || Y < Area.Top || Y >= Area.Bottom) return -1;
        return Coverage[static_cast<std::size_t>(Y - Area.Top) * (Area.Right - Area.Left) + (X - Area.Left)];
    }
};

// How much of Colour a pixel P shows, 0..1 on the line from the form's colour to it; negative off
// that line: another tile's pixel, or a blend with one.
double CoverageOf(std::uint32_t P, std::uint32_t Colour)
{
    auto Channel = [](std::uint32_t C, int S) { return static_cast<double>((C >> S) & 0xFF); };
    double Length = 0, Dot = 0;
    for (int S : {0, 8, 16}) {
        Length += (Channel(Colour, S) - Channel(Background, S)) * (Channel(Colour, S) - Channel(Background, S));
        Dot += (Channel(P, S) - Channel(Background, S)) * (Channel(Colour, S) - Channel(Background, S));
    }
    double C = Length > 0 ? std::clamp(Dot / Length, 0.0, 1.0) : 0;
    double Off = 0;
    for (int S : {0, 8, 16}) {
        double D = Channel(P, S) - Channel(Background, S) - C * (Channel(Colour, S) - Channel(Background, S));
        Off += D * D;
    }
    return Off > 24 * 24 ? -1 : C;
}

TInk InkOf(const Image& Img, const Rect& Area, std::uint32_t Colour)
{
    TInk Ink{Area, std::vector<double>(static_cast<std::size_t>(Area.Right - Area.Left) * (Area.Bottom - Area.Top)), 0};
    ForEachPixel(Img, Area, [&](int X, int Y, std::uint32_t P) {
        double C = CoverageOf(P, Colour);
        Ink.Coverage[static_cast<std::size_t>(Y - Area.Top) * (Area.Right - Area.Left) + (X - Area.Left)] = C;
        if (C > 0) Ink.Sum += C;
    });
    return Ink;
}

// Leaves the rows from Top to Bottom out, as if hidden: a neighbour's ink there cannot be told
// from the tile's own by its colour.
void Hide(TInk& Ink, int Top, int Bottom)
{
    const int Width = Ink.Area.Right - Ink.Area.Left;
    for (int Y = std::max(Top, Ink.Area.Top); Y < std::min(Bottom, Ink.Area.Bottom); ++Y)
        for (int X = 0; X < Width; ++X) {
            double& C = Ink.Coverage[static_cast<std::size_t>(Y - Ink.Area.Top) * Width + X];
            if (C > 0) Ink.Sum -= C;
            C = -1;
        }
}

// How well the ink matches a shape placed at (X, Y), at the best of a few pixels' shift either way
// (two renderers' hinting differs): the overlap of the two coverages over their union.
double Match(const TInk& Ink, const TShape& Shape, int X, int Y)
{
    double Best = 0;
    for (int DY = -3; DY <= 3; ++DY)
        for (int DX = -3; DX <= 3; ++DX) {
            double Both = 0, Inside = 0;
            for (const TShape::TPixel& P : Shape.Pixels) {
                int PX = X + DX + P.X, PY = Y + DY + P.Y;
                if (PX < Ink.Area.Left || PX >= Ink.Area.Right || PY < Ink.Area.Top || PY >= Ink.Area.Bottom) continue;
                double Seen = Ink.At(PX, PY);
                if (Seen < 0) continue;
                Inside += P.Coverage;
                Both += std::min(P.Coverage, Seen);
            }
            double Union = Ink.Sum + Inside - Both;
            if (Union > 0) Best = std::max(Best, Both / Union);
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
    // The ink is the commonest colour of the tile's own rows, above the next tile.
    auto OwnRows = [](int N) { return Rect{0, 5 + 30 * N, 100, 5 + 30 * N + 30}; };
    std::optional<std::uint32_t> Colours[15];
    for (int N = 0; N < 15; ++N) Colours[N] = InkColour(Img, OwnRows(N));
    for (int N = 0; N < 15; ++N) {
        SCOPED_TRACE("tile " + std::to_string(N + 1));
        int Top = OwnRows(N).Top;
        ASSERT_TRUE(Colours[N].has_value()) << "no letter";
        // The cell reaches into the neighbours' rows, what their ink hides in it left out; where a
        // neighbour's colour is like this tile's, its rows are left out whole.
        TInk Ink = InkOf(Img, {0, Top - 2, 100, Top + 42}, *Colours[N]);
        for (int M : {N - 1, N + 1})
            if (M >= 0 && M < 15 && Colours[M] && CoverageOf(*Colours[M], *Colours[N]) > 0)
                Hide(Ink, OwnRows(M).Top, OwnRows(M).Bottom);
        double Best = 0, BestOther = 0;
        int Which = 0, WhichOther = 0;
        for (int C = 0; C < 32; ++C) {
            if (double M = Match(Ink, Expected[C], 10, Top); M > Best) Best = M, Which = C;
            if (double M = Match(Ink, Other[C], 10, Top); M > BestOther) BestOther = M, WhichOther = C;
        }
        // Seen: 0.83 and more for the right letter, also with a like-coloured neighbour's rows left
        // out; Latin and Cyrillic twins (À and А) are told apart by the second check.
        EXPECT_GT(Best, 0.65) << "the ink matches no capital of the code page well: at best letter " << Which << " ("
                              << Best << ")";
        EXPECT_GT(Best, BestOther) << "the ink is nearer letter " << WhichOther << " of the other code page ("
                                   << BestOther << ") than letter " << Which << " of this one (" << Best << ")";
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
}  // namespace e2e
