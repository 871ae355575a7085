// The one engine of the process, made by whichever font library the build links in.
#include "platform/FontEngine.h"

#include "platform/Graphics.h"

namespace {
TFontEngine* TheEngine = nullptr;
}

void TGlyphMask::FindInkSpans()
{
    InkSpans.assign(static_cast<std::size_t>(Height), {0, 0});
    InkBox = {};
    for (int Y = 0; Y < Height; ++Y) {
        const std::uint8_t* Row = Coverage.data() + static_cast<std::size_t>(Y) * Width;
        int First = 0, Last = Width;
        while (First < Last && Row[First] == 0) ++First;
        while (Last > First && Row[Last - 1] == 0) --Last;
        InkSpans[static_cast<std::size_t>(Y)] = {First, Last};
        if (First < Last) InkBox = InkBox.Union({First, Y, Last, Y + 1});
    }
}

// The size in points stays, and with it the pixels a height of 0 (the default size) comes to.
const TGlyphMask& TFontEngine::ScaledMask(const TFont& Font, std::string_view AnsiText, int Scale)
{
    if (Scale == 1) return Mask(Font, AnsiText);
    TFont Fine;
    Fine.Assign(Font);
    Fine.SetPixelsPerInch(Font.PixelsPerInch() * Scale);
    Fine.SetHeight(Font.Height() * Scale);
    return Mask(Fine, AnsiText);
}

TFontEngine& TFontEngine::Instance()
{
    if (!TheEngine) TheEngine = CreateFontEngine().release();
    return *TheEngine;
}

void TFontEngine::Shutdown()
{
    delete TheEngine;
    TheEngine = nullptr;
}
