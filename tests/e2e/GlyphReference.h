// The board's letters as FreeType renders them on its own, at any size: what a screenshot's
// letter is held to, with no part of the program's text path in between.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <vector>

#include "ImageChecks.h"

namespace e2e {

class GlyphReference {
public:
    // The face fontconfig gives for Family, at Pixels to the em; std::runtime_error when there is none.
    GlyphReference(const std::string& Family, int Pixels);
    ~GlyphReference();
    GlyphReference(const GlyphReference&) = delete;
    GlyphReference& operator=(const GlyphReference&) = delete;

    struct Match {
        char32_t Letter = 0;
        double Mismatch = 1e9;  // the mean coverage difference (0..255) where either has ink
    };
    // The capital Cyrillic letter (А to Я) that the ink in Img best matches, of the colour Ink over
    // Bg, its cell's top-left near Cell; only the rows and columns of Area are compared.
    Match Best(const Image& Img, const Rect& Area, Point Cell, std::uint32_t Ink, std::uint32_t Bg) const;

private:
    struct Glyph {
        int Left = 0, Top = 0, Width = 0, Rows = 0;  // Top: below the cell's top
        std::vector<std::uint8_t> Coverage;
    };
    double Mismatch(const Image& Img, const Rect& Area, Point At, const Glyph& G, std::uint32_t Ink,
                    std::uint32_t Bg) const;

    FT_Library FLibrary = nullptr;
    FT_Face FFace = nullptr;
    std::vector<Glyph> FGlyphs;  // А to Я
};

}  // namespace e2e
