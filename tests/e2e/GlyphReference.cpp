/*
 * Builds reference bitmaps of 32 Cyrillic capitals and finds the one a screenshot's ink is nearest
 * to. The constructor asks fontconfig for a font file, has FreeType render each letter from it and
 * keeps the coverage in FGlyphs. Best then slides every stored glyph around the expected cell and
 * scores each placement with Mismatch, where lower is better. Neither of them changes the stored
 * glyphs.
 */
#include "GlyphReference.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace e2e {

namespace {

// Fontconfig is made ready for the one question and put away again, all it holds freed.
std::string FontFileOf(const std::string& Family)
{
    if (!FcInit()) throw std::runtime_error("cannot initialise fontconfig");
    FcPattern* Pattern = FcNameParse(reinterpret_cast<const FcChar8*>(Family.c_str()));
    // Both substitutions must come before the match: FcFontMatch expects a pattern already filled
    // in by the configuration's rules and the defaults.
    FcConfigSubstitute(nullptr, Pattern, FcMatchPattern);
    FcDefaultSubstitute(Pattern);
    FcResult Result;
    FcPattern* Found = FcFontMatch(nullptr, Pattern, &Result);
    FcPatternDestroy(Pattern);
    FcChar8* File = nullptr;
    std::string Path;
    // File points into Found's own storage, so the path is copied out before Found is destroyed.
    if (Found && FcPatternGetString(Found, FC_FILE, 0, &File) == FcResultMatch)
        Path = reinterpret_cast<const char*>(File);
    if (Found) FcPatternDestroy(Found);
    FcFini();
    if (Path.empty()) throw std::runtime_error("fontconfig has no face for " + Family);
    return Path;
}

}  // namespace

GlyphReference::GlyphReference(const std::string& Family, int Pixels)
{
    const std::string File = FontFileOf(Family);
    if (FT_Init_FreeType(&FLibrary) || FT_New_Face(FLibrary, File.c_str(), 0, &FFace) ||
        FT_Set_Pixel_Sizes(FFace, 0, static_cast<FT_UInt>(Pixels)))
        throw std::runtime_error("FreeType cannot open " + File + " at " + std::to_string(Pixels) + " px");
    // FreeType gives the ascender in 64ths of a pixel: 1850 becomes 28.9 and rounds up to 29.
    const int Ascent = static_cast<int>(std::ceil(FFace->size->metrics.ascender / 64.0));
    // The order matters: Best turns an index back into a letter by adding 0x410.
    for (char32_t C = 0x410; C <= 0x42F; ++C) {
        if (FT_Load_Char(FFace, C, FT_LOAD_RENDER))
            throw std::runtime_error("FreeType cannot render U+" + std::to_string(C) + " of " + File);
        const FT_Bitmap& B = FFace->glyph->bitmap;
        Glyph G{FFace->glyph->bitmap_left,
                Ascent - FFace->glyph->bitmap_top,
                static_cast<int>(B.width),
                static_cast<int>(B.rows),
                {}};
        // Rows are B.pitch bytes apart, which can exceed the width; copying by pixel leaves
        // Coverage with exactly Width bytes a row.
        for (int Y = 0; Y < G.Rows; ++Y)
            for (int X = 0; X < G.Width; ++X) G.Coverage.push_back(B.buffer[Y * B.pitch + X]);
        FGlyphs.push_back(std::move(G));
    }
}

GlyphReference::~GlyphReference()
{
    if (FFace) FT_Done_Face(FFace);
    if (FLibrary) FT_Done_FreeType(FLibrary);
}

// The coverage a pixel shows, read through the channel where ink and background differ most.
double GlyphReference::Mismatch(const Image& Img, const Rect& Area, Point At, const Glyph& G, std::uint32_t Ink,
                                std::uint32_t Bg) const
{
    // Spread keeps its sign, so ink darker than the background still gives positive coverage. Ink
    // and Bg must differ in some channel, as Spread is the divisor below.
    int Shift = 0, Spread = 0;
    for (int S : {16, 8, 0}) {
        const int D = static_cast<int>(Ink >> S & 0xFF) - static_cast<int>(Bg >> S & 0xFF);
        if (std::abs(D) > std::abs(Spread)) Spread = D, Shift = S;
    }
    double Sum = 0;
    int Count = 0;
    for (int Y = Area.Top; Y < Area.Bottom; ++Y)
        for (int X = Area.Left; X < Area.Right; ++X) {
            if (!Img.Contains(X, Y)) continue;
            const int GX = X - At.X, GY = Y - At.Y;
            const int Want = GX >= 0 && GY >= 0 && GX < G.Width && GY < G.Rows ? G.Coverage[GY * G.Width + GX] : 0;
            const std::uint32_t P = Img.At(X, Y);
            // Pixels blank in both are left out, so empty space in Area does not dilute the mean.
            if (Want == 0 && P == Bg) continue;
            // With background 192, ink 0 and a pixel of 96, this is -96 * 255 / -192 = 127.5,
            // rounded to 128.
            const int Shown = static_cast<int>(std::lround(
                (static_cast<int>(P >> Shift & 0xFF) - static_cast<int>(Bg >> Shift & 0xFF)) * 255.0 / Spread));
            Sum += std::abs(std::clamp(Shown, 0, 255) - Want);
            ++Count;
        }
    return Count ? Sum / Count : 1e9;
}

GlyphReference::Match GlyphReference::Best(const Image& Img, const Rect& Area, Point Cell, std::uint32_t Ink,
                                           std::uint32_t Bg) const
{
    Match Best;
    for (std::size_t I = 0; I < FGlyphs.size(); ++I) {
        const Glyph& G = FGlyphs[I];
        // A pixel or two either way: where a cell puts its baseline and a mask its left edge are the
        // program's to round.
        for (int DY = -3; DY <= 3; ++DY)
            for (int DX = -3; DX <= 3; ++DX) {
                const double M =
                    Mismatch(Img, Area, {Cell.X + std::max(0, G.Left) + DX, Cell.Y + G.Top + DY}, G, Ink, Bg);
                // Strictly less, so a tie keeps the earlier letter, and Letter stays 0 when no
                // placement had a pixel to compare.
                if (M < Best.Mismatch) Best = {static_cast<char32_t>(0x410 + I), M};
            }
    }
    return Best;
}

}  // namespace e2e
