// Colours and fonts.
#include "platform/Graphics.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/Screen.h"
#include "platform/SysUtils.h"

namespace {

struct TSystemColor {
    TColor Color;
    std::uint32_t Pixel;
};

// The palette of a classic light desktop theme, what the system colours are until a host gives
// the window system's own.
constexpr std::array<TSystemColor, 6> LayerPalette = {{
    {clScrollBar, 0xC8C8C8},
    {clWindowText, 0x000000},
    {clBtnFace, 0xF0F0F0},
    {clBtnShadow, 0xA0A0A0},
    {clBtnHighlight, 0xFFFFFF},
    {cl3DDkShadow, 0x696969},
}};
// Derived from the palette at compile time, so both have the same colours in the same order, and
// the span SystemColorList returns stays valid throughout.
constexpr auto ColorList = [] {
    std::array<TColor, LayerPalette.size()> List{};
    for (std::size_t I = 0; I < List.size(); ++I) List[I] = LayerPalette[I].Color;
    return List;
}();

// The values now: one thread paints, and it alone sets them.
std::array<TSystemColor, LayerPalette.size()> SystemColors = LayerPalette;

// A TColor has red in its low byte, a pixel has it in the third, so the outer two swap: 0x332211
// becomes 0x112233. The top byte is dropped; callers test it first.
std::uint32_t RgbToPixel(std::uint32_t Ref) { return ((Ref & 0xFF) << 16) | (Ref & 0xFF00) | ((Ref >> 16) & 0xFF); }

struct TNamedValue {
    const char* Name;
    int Value;
};

constexpr TNamedValue ColorNames[] = {
    {"clBtnFace", clBtnFace},     {"clWindowText", clWindowText},
    {"clBtnShadow", clBtnShadow}, {"clBtnHighlight", clBtnHighlight},
    {"clScrollBar", clScrollBar}, {"clBlack", clBlack},
    {"clWhite", clWhite},
};

// The match is exact, including case. Out is left untouched when the name is not found.
template <class T, std::size_t N>
bool Lookup(const TNamedValue (&Table)[N], const std::string& Name, T& Out)
{
    for (const TNamedValue& E : Table)
        if (Name == E.Name) {
            Out = static_cast<T>(E.Value);
            return true;
        }
    return false;
}

}  // namespace

// A zero top byte means a plain colour; anything else must be in the system table. ColorToPixel
// applies the same two tests, so a colour accepted here will not make it throw.
bool IsColorShown(TColor Color)
{
    if ((static_cast<std::uint32_t>(Color) & 0xFF000000u) == 0) return true;
    for (const TSystemColor& S : SystemColors)
        if (S.Color == Color) return true;
    return false;
}

std::uint32_t ColorToPixel(TColor Color)
{
    auto Ref = static_cast<std::uint32_t>(Color);
    if ((Ref & 0xFF000000u) == 0) return RgbToPixel(Ref);
    for (const TSystemColor& S : SystemColors)
        if (S.Color == Color) return S.Pixel;
    throw EInvalidColor(ColorNotShown(Color));
}

std::span<const TColor> SystemColorList() { return ColorList; }

void SetSystemColor(TColor Color, TColor Value)
{
    // A system colour takes a plain colour only, never another system colour. Both failures leave
    // the table as it was.
    if (static_cast<std::uint32_t>(Value) & 0xFF000000u)
        throw EInvalidColor(ColorNotShown(Value) + " as the value of a system colour");
    for (TSystemColor& S : SystemColors)
        if (S.Color == Color) {
            S.Pixel = RgbToPixel(static_cast<std::uint32_t>(Value));
            return;
        }
    throw EInvalidColor(ColorNotShown(Color));
}

void ResetSystemColors() { SystemColors = LayerPalette; }

std::string ColorNotShown(TColor Color)
{
    // Two characters of prefix, eight digits and the NUL.
    char Text[11];
    std::snprintf(Text, sizeof Text, "0x%08X", static_cast<unsigned>(Color));
    return std::string(Text) + " is not a colour the layer can show";
}

bool IdentToColor(const std::string& Name, TColor& Color) { return Lookup(ColorNames, Name, Color); }

bool IdentToCharset(const std::string& Name, std::uint8_t& Charset)
{
    constexpr TNamedValue Names[] = {{"ANSI_CHARSET", ANSI_CHARSET}, {"DEFAULT_CHARSET", DEFAULT_CHARSET}};
    return Lookup(Names, Name, Charset);
}

bool IdentToFontStyle(const std::string& Name, TFontStyle& Style)
{
    constexpr TNamedValue Names[] = {
        {"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}};
    return Lookup(Names, Name, Style);
}

// A * B / C with a 64-bit product, rounded to nearest with halves away from zero: MulDiv(5, 1, 2)
// is 3 and MulDiv(-5, 1, 2) is -3. A zero divisor gives -1, as with the Windows function of this
// name.
int MulDiv(int A, int B, int C)
{
    if (C == 0) return -1;
    long long P = static_cast<long long>(A) * B;
    long long Q = P / C;
    // Division truncates toward zero, so a remainder of half the divisor or more moves Q one
    // further out. The sign comes from the operands because Q may be 0: -11 * 120 / 96 truncates
    // to -13 with remainder -72, and becomes -14.
    if (2 * std::llabs(P % C) >= std::llabs(static_cast<long long>(C))) Q += ((P < 0) != (C < 0)) ? -1 : 1;
    return static_cast<int>(Q);
}

// A font made before the screen exists assumes 96.
TFont::TFont() : FPixelsPerInch(Screen ? Screen->PixelsPerInch() : 96) {}

void TFont::Assign(const TFont& Source)
{
    // The differences must be taken before the fields are copied; afterwards there would be none
    // to see.
    bool Shape =
        FName != Source.FName || FHeight != Source.FHeight || FCharset != Source.FCharset || FStyle != Source.FStyle;
    bool Colour = FColor != Source.FColor;
    FName = Source.FName;
    FHeight = Source.FHeight;
    FColor = Source.FColor;
    FCharset = Source.FCharset;
    FStyle = Source.FStyle;
    FPixelsPerInch = Source.FPixelsPerInch;
    // One notice at most, sent once every field is in place; a change of shape stands for a change
    // of colour as well.
    if (Shape)
        Changed(fcShape);
    else if (Colour)
        Changed(fcColor);
}

void TFont::SetName(const std::string& Value)
{
    if (Value == FName) return;
    FName = Value;
    Changed(fcShape);
}

void TFont::SetHeight(int Value)
{
    // SetSize ends here too, so a size that rounds to the present height causes no notice.
    if (Value == FHeight) return;
    FHeight = Value;
    Changed(fcShape);
}

// Points are 1/72 inch, and a negative height is a positive size: at 96 pixels per inch, -11 gives
// 8, while a height of 13 gives -10.
int TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

// At 96 pixels per inch, 8 points come to 10.67 pixels, stored as -11, which Size turns back into
// 8.
void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

void TFont::SetColor(TColor Value)
{
    // Refused before anything is stored, so the font keeps its old colour and ColorToPixel can
    // later convert the one it holds.
    if (!IsColorShown(Value)) throw EInvalidColor(ColorNotShown(Value));
    if (Value == FColor) return;
    FColor = Value;
    Changed(fcColor);
}

void TFont::SetCharset(std::uint8_t Value)
{
    if (Value == FCharset) return;
    FCharset = Value;
    Changed(fcShape);
}

void TFont::SetStyle(TFontStyles Value)
{
    if (Value == FStyle) return;
    FStyle = Value;
    // Style counts as shape, as in Assign; only colour is reported as fcColor.
    Changed(fcShape);
}
