// Fonts through fontconfig (the face that has the glyphs) and SDL2_ttf (metrics and rendering).
#include "platform/FontEngine.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "platform/CodePage.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

namespace {

struct TFaceCandidate {
    std::string File;
    int Index;
    FcCharSet* Charset;  // owned by the sorted set
};

// Every face fontconfig would offer for a family, best first.
struct TFamily {
    FcFontSet* Sorted = nullptr;
    std::vector<TFaceCandidate> Faces;
};

using TFamilyKey = std::tuple<std::string, bool, bool>;        // name, bold, italic
using TSizedFaceKey = std::tuple<std::string, int, int, int>;  // file, index, pixels, ttf style
using TMaskKey = std::pair<TTF_Font*, std::u32string>;

int TtfStyle(TFontStyles Style, bool FaceIsBold)
{
    int S = TTF_STYLE_NORMAL;
    if (Style.Contains(fsBold) && !FaceIsBold) S |= TTF_STYLE_BOLD;
    if (Style.Contains(fsUnderline)) S |= TTF_STYLE_UNDERLINE;
    if (Style.Contains(fsStrikeOut)) S |= TTF_STYLE_STRIKETHROUGH;
    return S;
}

}  // namespace

struct TFontEngine::TImpl {
    std::map<TFamilyKey, TFamily> Families;
    std::map<TSizedFaceKey, TTF_Font*> Fonts;
    std::map<TMaskKey, TGlyphMask> Masks;

    TImpl()
    {
        if (!FcInit()) throw EPlatformError("cannot initialise fontconfig");
        if (TTF_Init() != 0)
            throw EPlatformError(std::string("cannot initialise the font renderer: ") + TTF_GetError());
    }

    ~TImpl()
    {
        for (auto& [Key, Font] : Fonts) TTF_CloseFont(Font);
        for (auto& [Key, Family] : Families)
            if (Family.Sorted) FcFontSetDestroy(Family.Sorted);
        TTF_Quit();
        FcFini();
    }

    TFamily& FamilyOf(const TFont& Font)
    {
        TFamilyKey Key{Font.Name(), Font.Style().Contains(fsBold), Font.Style().Contains(fsItalic)};
        auto Found = Families.find(Key);
        if (Found != Families.end()) return Found->second;

        FcPattern* Pattern = FcPatternCreate();
        FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Font.Name().c_str()));
        FcPatternAddInteger(Pattern, FC_WEIGHT, std::get<1>(Key) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(Pattern, FC_SLANT, std::get<2>(Key) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcConfigSubstitute(nullptr, Pattern, FcMatchPattern);
        FcDefaultSubstitute(Pattern);
        FcResult Result;
        TFamily Family;
        Family.Sorted = FcFontSort(nullptr, Pattern, FcTrue, nullptr, &Result);
        FcPatternDestroy(Pattern);
        if (Family.Sorted)
            for (int I = 0; I < Family.Sorted->nfont; ++I) {
                FcPattern* Face = Family.Sorted->fonts[I];
                FcChar8* File = nullptr;
                int Index = 0;
                FcCharSet* Charset = nullptr;
                if (FcPatternGetString(Face, FC_FILE, 0, &File) != FcResultMatch) continue;
                FcPatternGetInteger(Face, FC_INDEX, 0, &Index);
                if (FcPatternGetCharSet(Face, FC_CHARSET, 0, &Charset) != FcResultMatch) continue;
                Family.Faces.push_back({reinterpret_cast<const char*>(File), Index, Charset});
            }
        return Families.emplace(Key, std::move(Family)).first->second;
    }

    // The best face that has every glyph of the text.
    const TFaceCandidate& FaceFor(const TFont& Font, const std::u32string& Text)
    {
        TFamily& Family = FamilyOf(Font);
        for (const TFaceCandidate& Face : Family.Faces) {
            bool All = true;
            for (char32_t C : Text)
                if (C > ' ' && !FcCharSetHasChar(Face.Charset, C)) {
                    All = false;
                    break;
                }
            if (All) return Face;
        }
        throw EPlatformError("no font for '" + Font.Name() + "' has the glyphs of '" + CodePointsToUtf8(Text) + "' (" +
                             std::to_string(Family.Faces.size()) + " fonts tried)");
    }

    TTF_Font* Open(const TFaceCandidate& Face, int Pixels, int Style)
    {
        TSizedFaceKey Key{Face.File, Face.Index, Pixels, Style};
        auto Found = Fonts.find(Key);
        if (Found != Fonts.end()) return Found->second;
        // SDL_ttf sizes are points at 72 dpi, so a point is a pixel.
        TTF_Font* Opened = TTF_OpenFontIndex(Face.File.c_str(), Pixels, Face.Index);
        if (!Opened) throw EPlatformError("cannot open font " + Face.File + ": " + TTF_GetError());
        TTF_SetFontStyle(Opened, Style);
        Fonts.emplace(Key, Opened);
        return Opened;
    }

    // A negative height is the em size; a positive one the whole cell, which the em is scaled to fill.
    TTF_Font* FontFor(const TFont& Font, const std::u32string& Text)
    {
        const TFaceCandidate& Face = FaceFor(Font, Text);
        int Style = TtfStyle(Font.Style(), false);
        int Height = Font.Height() == 0 ? -MulDiv(8, Font.PixelsPerInch(), 72) : Font.Height();
        if (Height < 0) return Open(Face, -Height, Style);
        TTF_Font* Probe = Open(Face, Height, Style);
        int Cell = TTF_FontHeight(Probe);
        int Em = Cell > 0 ? static_cast<int>(std::lround(double(Height) * Height / Cell)) : Height;
        return Open(Face, std::max(1, Em), Style);
    }
};

namespace {
TFontEngine* TheEngine = nullptr;
}

TFontEngine& TFontEngine::Instance()
{
    if (!TheEngine) TheEngine = new TFontEngine();
    return *TheEngine;
}

void TFontEngine::Shutdown()
{
    delete TheEngine;
    TheEngine = nullptr;
}

TFontEngine::TFontEngine() : FImpl(std::make_unique<TImpl>()) {}
TFontEngine::~TFontEngine() = default;

TTextExtent TFontEngine::TextExtent(const TFont& Font, std::string_view AnsiText)
{
    std::u32string Text = AnsiToCodePoints(AnsiText);
    TTF_Font* F = FImpl->FontFor(Font, Text);
    TTextExtent Extent{0, TTF_FontHeight(F)};
    for (char32_t C : Text) {
        int MinX, MaxX, MinY, MaxY, Advance;
        if (TTF_GlyphMetrics32(F, C, &MinX, &MaxX, &MinY, &MaxY, &Advance) == 0) Extent.Width += Advance;
    }
    return Extent;
}

const TGlyphMask& TFontEngine::Mask(const TFont& Font, std::string_view AnsiText)
{
    std::u32string Text = AnsiToCodePoints(AnsiText);
    TTF_Font* F = FImpl->FontFor(Font, Text);
    TMaskKey Key{F, Text};
    auto Found = FImpl->Masks.find(Key);
    if (Found != FImpl->Masks.end()) return Found->second;

    TGlyphMask Mask;
    Mask.Height = TTF_FontHeight(F);
    std::string Utf8 = CodePointsToUtf8(Text);
    if (!Text.empty()) {
        SDL_Surface* Rendered = TTF_RenderUTF8_Blended(F, Utf8.c_str(), SDL_Color{255, 255, 255, 255});
        if (!Rendered) throw Exception(std::string("cannot render text: ") + TTF_GetError());
        SDL_Surface* Argb = SDL_ConvertSurfaceFormat(Rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(Rendered);
        if (!Argb) throw Exception(std::string("cannot convert rendered text: ") + SDL_GetError());
        Mask.Width = Argb->w;
        Mask.Height = Argb->h;
        Mask.Coverage.resize(static_cast<std::size_t>(Mask.Width) * Mask.Height);
        for (int Y = 0; Y < Argb->h; ++Y) {
            auto* Row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(Argb->pixels) +
                                                               static_cast<long>(Y) * Argb->pitch);
            for (int X = 0; X < Argb->w; ++X)
                Mask.Coverage[static_cast<std::size_t>(Y) * Mask.Width + X] = static_cast<std::uint8_t>(Row[X] >> 24);
        }
        SDL_FreeSurface(Argb);
        Mask.InkSpans.assign(static_cast<std::size_t>(Mask.Height), {0, 0});
        for (int Y = 0; Y < Mask.Height; ++Y) {
            const std::uint8_t* Row = Mask.Coverage.data() + static_cast<std::size_t>(Y) * Mask.Width;
            int First = 0, Last = Mask.Width;
            while (First < Last && Row[First] == 0) ++First;
            while (Last > First && Row[Last - 1] == 0) --Last;
            Mask.InkSpans[static_cast<std::size_t>(Y)] = {First, Last};
        }
    }
    return FImpl->Masks.emplace(std::move(Key), std::move(Mask)).first->second;
}

std::string TFontEngine::FontFile(const TFont& Font, std::string_view AnsiText)
{
    return FImpl->FaceFor(Font, AnsiToCodePoints(AnsiText)).File;
}
