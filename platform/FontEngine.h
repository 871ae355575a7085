// Font lookup, text measurement and glyph rendering, shared by every control that shows text.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class TFont;

struct TTextExtent {
    int Width = 0, Height = 0;
    bool operator==(const TTextExtent&) const = default;
};

// The coverage of a rendered text, 0..255 per pixel, its left edge at the pen's start.
struct TGlyphMask {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Coverage;
    // Per row, the columns [first, last) that hold any ink, so drawing skips the empty margins.
    std::vector<std::pair<int, int>> InkSpans;
};

class TFontEngine {
public:
    // Made on first use; fonts and rendered texts live until Shutdown, so callers may keep pointers.
    static TFontEngine& Instance();
    static void Shutdown();

    // The extent a line of ANSI text takes: the sum of advances by the font's cell height.
    TTextExtent TextExtent(const TFont& Font, std::string_view AnsiText);
    // The text rendered once; the same font and text give the same mask.
    const TGlyphMask& Mask(const TFont& Font, std::string_view AnsiText);
    // The file the text would be drawn from, for messages and tests.
    std::string FontFile(const TFont& Font, std::string_view AnsiText);

    ~TFontEngine();

private:
    TFontEngine();
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
