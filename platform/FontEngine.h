// Font lookup, text measurement and glyph rendering, shared by every control that shows text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Types.h"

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
    TRect InkBox;  // the smallest rectangle that holds them all

    // Sets InkSpans and InkBox from Coverage: the last step of every engine's rendering.
    void FindInkSpans();
    // Where the mask has ink: the whole mask until its spans are found.
    TRect InkBounds() const { return InkSpans.empty() ? TRect{0, 0, Width, Height} : InkBox; }
};

// Text is one line of ANSI text. An engine that cannot find or read a font for
// the text raises EPlatformError, naming the font.
class TFontEngine {
public:
    // Made by CreateFontEngine on first use; fonts and rendered texts live until Shutdown, so
    // callers may keep pointers and references to what it returns.
    static TFontEngine& Instance();
    static void Shutdown();

    virtual ~TFontEngine() = default;
    // The extent a line takes: the sum of advances by the font's cell height.
    virtual TTextExtent TextExtent(const TFont& Font, std::string_view AnsiText) = 0;
    // The text up to its first NUL, rendered once; the same font and text give the same mask.
    virtual const TGlyphMask& Mask(const TFont& Font, std::string_view AnsiText) = 0;
    // The same text shown at Scale x Scale pixels to one: the font at Scale times its resolution.
    const TGlyphMask& ScaledMask(const TFont& Font, std::string_view AnsiText, int Scale);
    // The file the text would be drawn from, for messages and tests.
    virtual std::string FontFile(const TFont& Font, std::string_view AnsiText) = 0;
};

// Defined once by the font library linked in (platform/freetype on every system but Windows).
std::unique_ptr<TFontEngine> CreateFontEngine();
