// Fonts through GDI: the face Windows picks for the form's font name, its extents, and the coverage
// of each glyph as GDI outlines it, composed here so the layer blends and stacks text itself.
//
// The layer's headers come before <windows.h>, whose DEFAULT_CHARSET and ANSI_CHARSET are macros of
// the same values as the layer's constants; its MulDiv is declared aside, so MulDiv is the layer's.
#include "platform/CodePage.h"
#include "platform/FontEngine.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

// clang-format off
#define MulDiv WindowsMulDiv
#include "platform/win32/Win32Api.h"
#undef MulDiv
// clang-format on

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>

namespace {

std::wstring ToUtf16(std::u32string_view Text)
{
    std::wstring Out;
    Out.reserve(Text.size());
    for (char32_t C : Text) {
        if (C < 0x10000) {
            Out += static_cast<wchar_t>(C);
        } else {
            C -= 0x10000;
            Out += static_cast<wchar_t>(0xD800 + (C >> 10));
            Out += static_cast<wchar_t>(0xDC00 + (C & 0x3FF));
        }
    }
    return Out;
}

std::string ToUtf8(std::wstring_view Text)
{
    if (Text.empty()) return {};
    int Size =
        WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0, nullptr, nullptr);
    std::string Out(static_cast<std::size_t>(std::max(Size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Out.data(), Size, nullptr, nullptr);
    return Out;
}

// Everything of a TFont that changes the glyphs: name, height, style, charset.
using TFontKey = std::tuple<std::string, int, int, int>;

TFontKey KeyOf(const TFont& Font)
{
    int Style = 0;
    for (TFontStyle S : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        if (Font.Style().Contains(S)) Style |= 1 << S;
    // A height of 0 is the layer's default size, 8 points, not GDI's own default.
    int Height = Font.Height() == 0 ? -MulDiv(8, Font.PixelsPerInch(), 72) : Font.Height();
    return {Font.Name(), Height, Style, Font.Charset()};
}

// One GDI font, with the cell metrics the layout needs.
struct TGdiFont {
    HFONT Handle = nullptr;
    std::string Description;  // for messages: the name asked for and the height
    int Height = 0, Ascent = 0;
    bool Underline = false, StrikeOut = false;
    int UnderlineTop = 0, UnderlineSize = 0, StrikeOutTop = 0, StrikeOutSize = 0;
};

// The identity matrix GetGlyphOutlineW requires.
constexpr MAT2 Identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

void FillRows(TGlyphMask& Mask, int Top, int Rows)
{
    for (int Y = std::max(0, Top); Y < std::min(Mask.Height, Top + Rows); ++Y)
        std::fill_n(Mask.Coverage.begin() + static_cast<long>(Y) * Mask.Width, Mask.Width, 255);
}

class TGdiFontEngine final : public TFontEngine {
public:
    TGdiFontEngine()
    {
        // A memory DC needs no window; its fonts are sized in pixels whatever the screen.
        FDC = CreateCompatibleDC(nullptr);
        if (!FDC)
            throw EPlatformError("cannot make a device context for text (error " + std::to_string(GetLastError()) +
                                 ")");
        FInitialFont = SelectObject(FDC, GetStockObject(DEFAULT_GUI_FONT));
    }

    ~TGdiFontEngine() override
    {
        SelectObject(FDC, FInitialFont);
        for (auto& [Key, Font] : FFonts) DeleteObject(Font.Handle);
        DeleteDC(FDC);
    }

    TGdiFontEngine(const TGdiFontEngine&) = delete;
    TGdiFontEngine& operator=(const TGdiFontEngine&) = delete;

    TTextExtent TextExtent(const TFont& Font, std::string_view AnsiText) override
    {
        const TGdiFont& F = Select(Font);
        std::wstring Text = Shown(AnsiText);
        SIZE Size{};
        if (!Text.empty() && !GetTextExtentPoint32W(FDC, Text.data(), static_cast<int>(Text.size()), &Size))
            throw EPlatformError("cannot measure text in " + F.Description + " (error " +
                                 std::to_string(GetLastError()) + ")");
        return {static_cast<int>(Size.cx), F.Height};
    }

    const TGlyphMask& Mask(const TFont& Font, std::string_view AnsiText) override
    {
        TFontKey Key = KeyOf(Font);
        std::wstring Text = Shown(AnsiText);
        auto Found = FMasks.find({Key, Text});
        if (Found != FMasks.end()) return Found->second;
        TGlyphMask Mask = Render(Select(Font), Text);
        return FMasks.emplace(std::make_pair(std::move(Key), std::move(Text)), std::move(Mask)).first->second;
    }

    // GDI does not say which file a face came from; the face's own name is what a message can show.
    std::string FontFile(const TFont& Font, std::string_view /*AnsiText*/) override
    {
        Select(Font);
        wchar_t Face[LF_FACESIZE] = {};
        int Length = GetTextFaceW(FDC, LF_FACESIZE, Face);
        return ToUtf8(std::wstring_view(Face, static_cast<std::size_t>(std::max(Length - 1, 0))));
    }

private:
    // The text as a label shows it: in the system's code page, up to a NUL as Windows draws it.
    static std::wstring Shown(std::string_view AnsiText)
    {
        AnsiText = AnsiText.substr(0, AnsiText.find('\0'));
        return ToUtf16(AnsiToCodePoints(AnsiText));
    }

    const TGdiFont& Select(const TFont& Font)
    {
        TFontKey Key = KeyOf(Font);
        auto Found = FFonts.find(Key);
        if (Found == FFonts.end()) Found = FFonts.emplace(Key, Make(Key)).first;
        SelectObject(FDC, Found->second.Handle);
        return Found->second;
    }

    TGdiFont Make(const TFontKey& Key)
    {
        const auto& [Name, Height, Style, Charset] = Key;
        TGdiFont F;
        F.Description = "font '" + Name + "' at " + std::to_string(Height) + " pixels";
        LOGFONTW Log{};
        Log.lfHeight = Height;  // GDI's own convention: negative is the em, positive the cell
        Log.lfWeight = (Style & (1 << fsBold)) ? FW_BOLD : FW_NORMAL;
        Log.lfItalic = (Style & (1 << fsItalic)) != 0;
        Log.lfUnderline = (Style & (1 << fsUnderline)) != 0;
        Log.lfStrikeOut = (Style & (1 << fsStrikeOut)) != 0;
        Log.lfCharSet = static_cast<BYTE>(Charset);
        // Outlines only: a raster face of the name (Windows' own "MS Sans Serif" is one) has a few
        // sizes and no glyph outlines, and would not follow the window's resolution.
        Log.lfOutPrecision = OUT_TT_ONLY_PRECIS;
        Log.lfQuality = ANTIALIASED_QUALITY;
        // A longer name is cut to what a LOGFONT holds, as every Windows program's font is.
        std::wstring Face = ToUtf16(AnsiToCodePoints(Name)).substr(0, LF_FACESIZE - 1);
        std::copy(Face.begin(), Face.end(), Log.lfFaceName);
        F.Handle = CreateFontIndirectW(&Log);
        if (!F.Handle) throw EPlatformError("cannot create " + F.Description);
        F.Underline = Log.lfUnderline, F.StrikeOut = Log.lfStrikeOut;

        HGDIOBJ Old = SelectObject(FDC, F.Handle);
        OUTLINETEXTMETRICW Metrics{};
        Metrics.otmSize = sizeof Metrics;
        bool Known = GetOutlineTextMetricsW(FDC, sizeof Metrics, &Metrics) != 0;
        SelectObject(FDC, Old);
        if (!Known) {
            DeleteObject(F.Handle);
            throw EPlatformError("no outline font for " + F.Description);
        }
        const TEXTMETRICW& Text = Metrics.otmTextMetrics;
        F.Height = static_cast<int>(Text.tmHeight);
        F.Ascent = static_cast<int>(Text.tmAscent);
        // The lines as GDI draws them: their position is the top edge, measured up from the baseline.
        F.UnderlineSize = std::max(1, static_cast<int>(Metrics.otmsUnderscoreSize));
        F.UnderlineTop = F.Ascent - static_cast<int>(Metrics.otmsUnderscorePosition);
        F.StrikeOutSize = std::max(1, static_cast<int>(Metrics.otmsStrikeoutSize));
        F.StrikeOutTop = F.Ascent - static_cast<int>(Metrics.otmsStrikeoutPosition);
        return F;
    }

    // The glyphs at their advances from a pen at 0 and the baseline at the ascent, inside the
    // extent's box: ink past it is clipped, as a label's own rectangle clips it on Windows.
    TGlyphMask Render(const TGdiFont& F, const std::wstring& Text)
    {
        TGlyphMask Mask;
        Mask.Height = F.Height;
        SIZE Size{};
        if (!Text.empty()) GetTextExtentPoint32W(FDC, Text.data(), static_cast<int>(Text.size()), &Size);
        Mask.Width = static_cast<int>(Size.cx);
        if (Mask.Width == 0) return Mask;
        Mask.Coverage.assign(static_cast<std::size_t>(Mask.Width) * Mask.Height, 0);

        int Pen = 0;
        for (wchar_t C : Text) {
            GLYPHMETRICS Glyph{};
            DWORD Bytes = GetGlyphOutlineW(FDC, C, GGO_GRAY8_BITMAP, &Glyph, 0, nullptr, &Identity);
            if (Bytes == GDI_ERROR) Fail(F, C);
            if (Bytes > 0) {
                FBitmap.resize(Bytes);
                if (GetGlyphOutlineW(FDC, C, GGO_GRAY8_BITMAP, &Glyph, Bytes, FBitmap.data(), &Identity) == GDI_ERROR)
                    Fail(F, C);
                Place(Mask, Pen + static_cast<int>(Glyph.gmptGlyphOrigin.x),
                      F.Ascent - static_cast<int>(Glyph.gmptGlyphOrigin.y), Glyph);
            }
            Pen += Glyph.gmCellIncX;
        }
        if (F.Underline) FillRows(Mask, F.UnderlineTop, F.UnderlineSize);
        if (F.StrikeOut) FillRows(Mask, F.StrikeOutTop, F.StrikeOutSize);

        Mask.FindInkSpans();
        return Mask;
    }

    [[noreturn]] static void Fail(const TGdiFont& F, wchar_t C)
    {
        char Code[8];
        std::snprintf(Code, sizeof Code, "%04X", static_cast<unsigned>(C));
        throw EPlatformError(std::string("cannot outline U+") + Code + " in " + F.Description);
    }

    // GGO_GRAY8_BITMAP rows are DWORD-aligned with 65 levels, 0..64; where glyphs overlap the
    // darker coverage wins, as one glyph drawn over another looks.
    void Place(TGlyphMask& Mask, int Left, int Top, const GLYPHMETRICS& Glyph) const
    {
        int Width = static_cast<int>(Glyph.gmBlackBoxX), Rows = static_cast<int>(Glyph.gmBlackBoxY);
        int Pitch = (Width + 3) & ~3;
        for (int Y = 0; Y < Rows; ++Y) {
            int DestY = Top + Y;
            if (DestY < 0 || DestY >= Mask.Height) continue;
            for (int X = 0; X < Width; ++X) {
                int DestX = Left + X;
                if (DestX < 0 || DestX >= Mask.Width) continue;
                int Level = std::min<int>(FBitmap[static_cast<std::size_t>(Y) * Pitch + X], 64);
                auto Coverage = static_cast<std::uint8_t>((Level * 255 + 32) / 64);
                std::uint8_t& Dest = Mask.Coverage[static_cast<std::size_t>(DestY) * Mask.Width + DestX];
                Dest = std::max(Dest, Coverage);
            }
        }
    }

    HDC FDC = nullptr;
    HGDIOBJ FInitialFont = nullptr;
    std::map<TFontKey, TGdiFont> FFonts;
    std::map<std::pair<TFontKey, std::wstring>, TGlyphMask> FMasks;
    std::vector<std::uint8_t> FBitmap;  // one glyph's outline, reused
};

}  // namespace

std::unique_ptr<TFontEngine> CreateFontEngine() { return std::make_unique<TGdiFontEngine>(); }
