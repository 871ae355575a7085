// Colours and fonts as the forms and labels describe them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/Classes.h"

// A colour reference: red in the low byte, then green, then blue; or a system colour.
using TColor = std::int32_t;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

// Whether the layer can show the colour: a red-green-blue value (high byte 0) or one of its
// system colours. Setting any other raises EInvalidColor, and the stream reader refuses it.
bool IsColorShown(TColor Color);

// The colour as 0x00RRGGBB, the order of the frames the layer paints into; EInvalidColor for a
// colour the layer cannot show, which no setter lets through.
std::uint32_t ColorToPixel(TColor Color);

// The system colours the layer shows. They start as the layer's own palette of a light theme;
// the application sets them from the window system where its host gives them.
std::span<const TColor> SystemColorList();
// What the system colour Color shows from now on: Value, a red-green-blue colour. EInvalidColor
// for a Color the layer does not show or a Value that is not red-green-blue.
void SetSystemColor(TColor Color, TColor Value);
// Every system colour back to the layer's own palette.
void ResetSystemColors();

// "0x01000005 is not a colour the layer can show", for the errors about one.
std::string ColorNotShown(TColor Color);

// Maps the identifiers the stored description may use; false when Name is none of them.
bool IdentToColor(const std::string& Name, TColor& Color);

constexpr std::uint8_t ANSI_CHARSET = 0;
constexpr std::uint8_t DEFAULT_CHARSET = 1;
bool IdentToCharset(const std::string& Name, std::uint8_t& Charset);

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
bool IdentToFontStyle(const std::string& Name, TFontStyle& Style);

// Rounded a * b / c, halves away from zero.
int MulDiv(int A, int B, int C);

class TFont : public TObject {
public:
    TFont();
    const char* ClassName() const override { return "TFont"; }

    // Everything but the change handler.
    void Assign(const TFont& Source);

    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value);
    // Negative: the character height without internal leading, in pixels; positive: the cell height.
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    // Points, through the logical resolution the font was made for.
    int Size() const;
    void SetSize(int Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    std::uint8_t Charset() const { return FCharset; }
    void SetCharset(std::uint8_t Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }

    // Whether a change can alter the text's shape, or only its colour.
    enum TChange { fcShape, fcColor };
    TMethod<TChange> OnChange;

private:
    void Changed(TChange What) { OnChange(What); }

    std::string FName = "MS Sans Serif";
    int FHeight = -11;
    TColor FColor = clWindowText;
    std::uint8_t FCharset = DEFAULT_CHARSET;
    TFontStyles FStyle;
    int FPixelsPerInch;
};
