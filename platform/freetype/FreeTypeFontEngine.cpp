// Fonts through fontconfig (the face that has the glyphs) and FreeType (metrics and rendering).
//
// Masks and extents are SDL2_ttf 2.20's to the pixel (the unit tests hold them to it): the cell,
// the hinting, the synthetic bold, the lines and the way glyphs combine.
#include "platform/FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/CodePage.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "platform/freetype/FontFileStream.h"

namespace {

// Debian's FreeType is built without FT_Error_String, so the messages come from its own table.
std::string FreeTypeMessage(FT_Error Error)
{
#undef FTERRORS_H_
#define FT_ERROR_START_LIST {
#define FT_ERRORDEF(Code, Value, Text) {Value, Text},
#define FT_ERROR_END_LIST }
    static const struct {
        int Code;
        const char* Text;
    } Messages[] =
#include FT_ERRORS_H
        ;
    for (const auto& M : Messages)
        if (M.Code == Error) return M.Text;
    return "FreeType error " + std::to_string(Error);
}

// 26.6 fixed point to whole pixels.
int Ceil26(FT_Pos V) { return static_cast<int>((V + 63) >> 6); }
int Floor26(FT_Pos V) { return static_cast<int>(V >> 6); }

enum : int { StyleBold = 1, StyleUnderline = 2, StyleStrikeOut = 4 };

struct TFaceCandidate {
    std::string File;
    int Index;
    FcCharSet* Charset;  // owned by the pattern it came from
};

// Fontconfig's best face for a family and, once a text needs a glyph it lacks, every face it
// would offer, best first: sorting them all costs as much again as the match.
struct TFamily {
    FcPattern* Request = nullptr;  // as substituted, for the sort
    FcPattern* Match = nullptr;
    std::optional<TFaceCandidate> Best;
    FcFontSet* Sorted = nullptr;
    std::vector<TFaceCandidate> Faces;
};

// One face at one pixel size and style, with the cell metrics the layout needs.
struct TSizedFace {
    FT_Face Face = nullptr;  // shared by every size of the same face
    FT_Size Size = nullptr;  // this one's, owned by the face
    int Ascent = 0;
    int Height = 0;  // the cell, which an underline below the descender makes taller
    int LineThickness = 1, UnderlineTop = 0, StrikeOutTop = 0;
    int Style = 0;
    // Columns synthetic bold adds to every glyph; 0 when the face is bold itself or no bold was asked.
    int BoldOverhang = 0;
    std::unordered_map<char32_t, int> Advances;
};

using TFamilyKey = std::tuple<std::string, bool, bool>;        // name, bold, italic
using TSizedFaceKey = std::tuple<std::string, int, int, int>;  // file, index, pixels, style
using TMaskKey = std::pair<const TSizedFace*, std::u32string>;

int StyleOf(TFontStyles Style)
{
    int S = 0;
    if (Style.Contains(fsBold)) S |= StyleBold;
    if (Style.Contains(fsUnderline)) S |= StyleUnderline;
    if (Style.Contains(fsStrikeOut)) S |= StyleStrikeOut;
    return S;
}

// A rendered glyph: its coverage and where it sits from the pen and from the cell's top.
struct TGlyphImage {
    int Left = 0, Top = 0, Width = 0, Rows = 0;
    std::vector<std::uint8_t> Pixels;
};

TGlyphImage RenderGlyph(const TSizedFace& F, FT_UInt Index)
{
    FT_Activate_Size(F.Size);
    // Normal hinting: FreeType's default load.
    FT_Error Error = FT_Load_Glyph(F.Face, Index, FT_LOAD_DEFAULT);
    if (!Error) Error = FT_Render_Glyph(F.Face->glyph, FT_RENDER_MODE_NORMAL);
    if (Error)
        throw Exception("cannot render glyph " + std::to_string(Index) + " of " +
                        (F.Face->family_name ? F.Face->family_name : "a font") + ": " + FreeTypeMessage(Error));
    const FT_Bitmap& Bitmap = F.Face->glyph->bitmap;
    TGlyphImage G;
    G.Left = F.Face->glyph->bitmap_left;
    G.Top = F.Ascent - F.Face->glyph->bitmap_top;
    G.Rows = static_cast<int>(Bitmap.rows);
    // Synthetic bold is a smear to the right, not a fatter outline: each pass adds the pixel's left
    // neighbour, clamped, so the left edge stays and the right one moves out by the overhang.
    G.Width = static_cast<int>(Bitmap.width) + F.BoldOverhang;
    G.Pixels.assign(static_cast<std::size_t>(G.Width) * G.Rows, 0);
    for (int Y = 0; Y < G.Rows; ++Y) {
        const std::uint8_t* Source = Bitmap.buffer + static_cast<long>(Y) * Bitmap.pitch;
        std::uint8_t* Row = G.Pixels.data() + static_cast<std::size_t>(Y) * G.Width;
        std::copy(Source, Source + Bitmap.width, Row);
        for (int Pass = 0; Pass < F.BoldOverhang; ++Pass)
            for (int X = G.Width - 1; X > 0; --X)
                Row[X] = static_cast<std::uint8_t>(std::min(255, Row[X] + Row[X - 1]));
    }
    return G;
}

// The advance the extent counts: the hinted advance, plus the bold overhang.
int Advance(TSizedFace& F, char32_t C)
{
    auto Found = F.Advances.find(C);
    if (Found != F.Advances.end()) return Found->second;
    int Result = 0;  // a glyph that does not load takes no room
    FT_Activate_Size(F.Size);
    if (FT_Load_Glyph(F.Face, FT_Get_Char_Index(F.Face, C), FT_LOAD_DEFAULT) == 0)
        Result = Ceil26(F.Face->glyph->metrics.horiAdvance) + F.BoldOverhang;
    F.Advances.emplace(C, Result);
    return Result;
}

void FillRows(TGlyphMask& Mask, int Top, int Rows)
{
    for (int Y = std::max(0, Top); Y < std::min(Mask.Height, Top + Rows); ++Y)
        std::fill_n(Mask.Coverage.begin() + static_cast<long>(Y) * Mask.Width, Mask.Width, 255);
}

TGlyphMask RenderText(const TSizedFace& F, std::u32string_view Text)
{
    // A mask is drawn up to the text's first NUL; an extent counts every character.
    Text = Text.substr(0, Text.find(U'\0'));
    struct TPlaced {
        int X, Y;
        TGlyphImage Image;
    };
    std::vector<TPlaced> Glyphs;
    FT_Pos Pen = 0;
    // The box starts at the pen and the cell, and grows for ink left of the pen (a first glyph's
    // negative bearing), above the cell or below it; the pen's end counts too, so spaces take room.
    int MinX = 0, MaxX = 0, MinY = 0, MaxY = F.Height;
    for (char32_t C : Text) {
        FT_UInt Index;
        bool ZeroAdvance = false;
        if (C == 0x00AD) {
            // A soft hyphen is never shown on one line: it is drawn as a space that takes no room.
            Index = FT_Get_Char_Index(F.Face, ' ');
            if (Index == 0) continue;
            ZeroAdvance = true;
        } else {
            Index = FT_Get_Char_Index(F.Face, C);
        }
        TGlyphImage Image = RenderGlyph(F, Index);
        FT_Pos GlyphAdvance = ZeroAdvance ? 0 : F.Face->glyph->advance.x;
        int X = Floor26(Pen) + Image.Left, Y = Image.Top;
        MinX = std::min(MinX, X);
        MaxX = std::max(MaxX, X + Image.Width);
        MinY = std::min(MinY, Y);
        MaxY = std::max(MaxY, Y + Image.Rows);
        Pen += GlyphAdvance;
        Glyphs.push_back({X, Y, std::move(Image)});
    }
    MaxX = std::max(MaxX, Floor26(Pen));

    TGlyphMask Mask;
    Mask.Height = F.Height;
    if (MaxX == MinX) return Mask;  // nothing takes room: an empty mask, like an empty text
    Mask.Width = MaxX - MinX;
    Mask.Height = MaxY - MinY;
    Mask.Coverage.assign(static_cast<std::size_t>(Mask.Width) * Mask.Height, 0);
    // Where glyphs overlap their coverages are or-ed, not added.
    for (const TPlaced& G : Glyphs)
        for (int Y = 0; Y < G.Image.Rows; ++Y) {
            int DestY = G.Y - MinY + Y;
            if (DestY < 0 || DestY >= Mask.Height) continue;
            for (int X = 0; X < G.Image.Width; ++X) {
                int DestX = G.X - MinX + X;
                if (DestX < 0 || DestX >= Mask.Width) continue;
                Mask.Coverage[static_cast<std::size_t>(DestY) * Mask.Width + DestX] |=
                    G.Image.Pixels[static_cast<std::size_t>(Y) * G.Image.Width + X];
            }
        }
    // The lines run the whole width, solid, over the glyphs.
    if (F.Style & StyleUnderline) FillRows(Mask, F.UnderlineTop - MinY, F.LineThickness);
    if (F.Style & StyleStrikeOut) FillRows(Mask, F.StrikeOutTop - MinY, F.LineThickness);

    Mask.FindInkSpans();
    return Mask;
}

class TFreeTypeFontEngine : public TFontEngine {
public:
    TFreeTypeFontEngine()
    {
        if (!FcInit()) throw EPlatformError("cannot initialise fontconfig");
        if (FT_Error Error = FT_Init_FreeType(&Library)) {
            FcFini();
            throw EPlatformError("cannot initialise the font renderer: " + FreeTypeMessage(Error));
        }
    }

    ~TFreeTypeFontEngine() override
    {
        for (auto& [Key, Face] : Faces) FT_Done_Face(Face);  // and every size of it
        FT_Done_FreeType(Library);
        for (auto& [Key, Family] : Families) {
            if (Family.Sorted) FcFontSetDestroy(Family.Sorted);
            if (Family.Match) FcPatternDestroy(Family.Match);
            if (Family.Request) FcPatternDestroy(Family.Request);
        }
        FcFini();
    }

    TFreeTypeFontEngine(const TFreeTypeFontEngine&) = delete;
    TFreeTypeFontEngine& operator=(const TFreeTypeFontEngine&) = delete;

    TTextExtent TextExtent(const TFont& Font, std::string_view AnsiText) override
    {
        std::u32string Text = AnsiToCodePoints(AnsiText);
        TSizedFace& F = FontFor(Font, Text);
        TTextExtent Extent{0, F.Height};
        for (char32_t C : Text) Extent.Width += Advance(F, C);
        return Extent;
    }

    const TGlyphMask& Mask(const TFont& Font, std::string_view AnsiText) override
    {
        std::u32string Text = AnsiToCodePoints(AnsiText);
        const TSizedFace& F = FontFor(Font, Text);
        TMaskKey Key{&F, Text};
        auto Found = Masks.find(Key);
        if (Found != Masks.end()) return Found->second;
        return Masks.emplace(std::move(Key), RenderText(F, Text)).first->second;
    }

    std::string FontFile(const TFont& Font, std::string_view AnsiText) override
    {
        return FaceFor(Font, AnsiToCodePoints(AnsiText)).File;
    }

private:
    FT_Library Library = nullptr;
    std::map<TFamilyKey, TFamily> Families;
    // One face per font file: its sizes share what is read of the file and the hinter's analysis.
    std::map<std::pair<std::string, int>, FT_Face> Faces;
    std::map<TSizedFaceKey, TSizedFace> Fonts;
    std::map<TMaskKey, TGlyphMask> Masks;

    // A face fontconfig names, if it can serve: sizes are any number of pixels, so a bitmap-only
    // face cannot.
    static std::optional<TFaceCandidate> CandidateOf(FcPattern* Face)
    {
        FcChar8* File = nullptr;
        int Index = 0;
        FcCharSet* Charset = nullptr;
        FcBool Scalable = FcTrue;
        if (FcPatternGetString(Face, FC_FILE, 0, &File) != FcResultMatch) return {};
        FcPatternGetInteger(Face, FC_INDEX, 0, &Index);
        if (FcPatternGetCharSet(Face, FC_CHARSET, 0, &Charset) != FcResultMatch) return {};
        FcPatternGetBool(Face, FC_SCALABLE, 0, &Scalable);
        if (!Scalable) return {};
        return TFaceCandidate{reinterpret_cast<const char*>(File), Index, Charset};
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
        TFamily& Family = Families.emplace(Key, TFamily{}).first->second;
        Family.Request = Pattern;
        FcResult Result;
        Family.Match = FcFontMatch(nullptr, Pattern, &Result);
        if (Family.Match) Family.Best = CandidateOf(Family.Match);
        return Family;
    }

    const std::vector<TFaceCandidate>& SortedFaces(TFamily& Family)
    {
        if (Family.Sorted || !Family.Request) return Family.Faces;
        FcResult Result;
        Family.Sorted = FcFontSort(nullptr, Family.Request, FcTrue, nullptr, &Result);
        if (Family.Sorted)
            for (int I = 0; I < Family.Sorted->nfont; ++I)
                if (std::optional<TFaceCandidate> Face = CandidateOf(Family.Sorted->fonts[I]))
                    Family.Faces.push_back(*Face);
        return Family.Faces;
    }

    static bool HasGlyphs(const TFaceCandidate& Face, const std::u32string& Text)
    {
        for (char32_t C : Text)
            if (C > ' ' && !FcCharSetHasChar(Face.Charset, C)) return false;
        return true;
    }

    // The best face that has every glyph of the text.
    const TFaceCandidate& FaceFor(const TFont& Font, const std::u32string& Text)
    {
        TFamily& Family = FamilyOf(Font);
        if (Family.Best && HasGlyphs(*Family.Best, Text)) return *Family.Best;
        for (const TFaceCandidate& Face : SortedFaces(Family))
            if (HasGlyphs(Face, Text)) return Face;
        throw EPlatformError("no font for '" + Font.Name() + "' has the glyphs of '" + CodePointsToUtf8(Text) + "' (" +
                             std::to_string(Family.Faces.size()) + " fonts tried)");
    }

    FT_Face OpenFace(const TFaceCandidate& Face)
    {
        auto Found = Faces.find({Face.File, Face.Index});
        if (Found != Faces.end()) return Found->second;
        FT_Face F = nullptr;
        FT_Error Error = OpenFontFile(Library, Face.File.c_str(), Face.Index, &F);
        if (Error) throw EPlatformError("cannot open font " + Face.File + ": " + FreeTypeMessage(Error));
        if (!FT_IS_SCALABLE(F)) {
            FT_Done_Face(F);
            throw EPlatformError("cannot open font " + Face.File + ": " + FreeTypeMessage(FT_Err_Invalid_File_Format));
        }
        Faces.emplace(std::pair{Face.File, Face.Index}, F);
        return F;
    }

    TSizedFace& Open(const TFaceCandidate& Face, int Pixels, int Style)
    {
        TSizedFaceKey Key{Face.File, Face.Index, Pixels, Style};
        auto Found = Fonts.find(Key);
        if (Found != Fonts.end()) return Found->second;

        TSizedFace F;
        F.Face = OpenFace(Face);
        FT_Error Error = FT_New_Size(F.Face, &F.Size);
        // At FreeType's default 72 dpi a point is a pixel.
        if (!Error) Error = FT_Activate_Size(F.Size);
        if (!Error) Error = FT_Set_Char_Size(F.Face, 0, static_cast<FT_F26Dot6>(Pixels) * 64, 0, 0);
        if (Error) {
            if (F.Size) FT_Done_Size(F.Size);
            throw EPlatformError("cannot open font " + Face.File + " at " + std::to_string(Pixels) +
                                 " pixels: " + FreeTypeMessage(Error));
        }
        // The cell is the face's ascender to descender, each scaled and rounded up to whole pixels.
        FT_Fixed Scale = F.Face->size->metrics.y_scale;
        F.Ascent = Ceil26(FT_MulFix(F.Face->ascender, Scale));
        F.Height = Ceil26(FT_MulFix(F.Face->ascender - F.Face->descender, Scale));
        F.LineThickness = std::max(1, Floor26(FT_MulFix(F.Face->underline_thickness, Scale)));
        F.UnderlineTop = F.Ascent - Floor26(FT_MulFix(F.Face->underline_position, Scale)) - 1;
        F.StrikeOutTop = F.Height / 2;
        F.Style = Style;
        if ((Style & StyleBold) && !(F.Face->style_flags & FT_STYLE_FLAG_BOLD))
            F.BoldOverhang = F.Face->size->metrics.y_ppem / 10;
        if (Style & StyleUnderline) F.Height = std::max(F.Height, F.UnderlineTop + F.LineThickness);
        return Fonts.emplace(Key, std::move(F)).first->second;
    }

    // A negative height is the em size; a positive one the whole cell, which the em is scaled to fill.
    TSizedFace& FontFor(const TFont& Font, const std::u32string& Text)
    {
        const TFaceCandidate& Face = FaceFor(Font, Text);
        int Style = StyleOf(Font.Style());
        int Height = Font.Height() == 0 ? -MulDiv(8, Font.PixelsPerInch(), 72) : Font.Height();
        if (Height < 0) return Open(Face, -Height, Style);
        int Cell = Open(Face, Height, Style).Height;
        int Em = Cell > 0 ? static_cast<int>(std::lround(double(Height) * Height / Cell)) : Height;
        return Open(Face, std::max(1, Em), Style);
    }
};

}  // namespace

std::unique_ptr<TFontEngine> CreateFontEngine() { return std::make_unique<TFreeTypeFontEngine>(); }
