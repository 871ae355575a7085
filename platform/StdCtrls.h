// The label: one line of text without a window of its own, painted by its parent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Controls.h"

struct TGlyphMask;

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* AOwner) : TControl(AOwner) {}
    const char* ClassName() const override { return "TLabel"; }

    // One-byte text in the system's ANSI code page.
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // A transparent label paints no background: whatever lies beneath shows around the text.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);

    void Paint(TCanvas& Canvas) override;
    // A transparent label's ink alone, as its text is rendered at the scale; an opaque one's whole
    // rectangle.
    TRect InkRect(int Scale) override;
    std::string AccessibleName() const override;
    TAccessibleRole AccessibleRole() const override { return arLabel; }

protected:
    void FontChanged(TFont::TChange What) override;

private:
    void AdjustSize();
    // The text rendered for a canvas of this scale.
    const TGlyphMask& TextMask(int Scale);
    // The text blended over one backdrop colour, made again only when the text, ink or backdrop change.
    TPixelImage Blended(const TGlyphMask& Mask, std::uint32_t Ink, std::uint32_t Backdrop);

    std::string FCaption;
    bool FAutoSize = true;
    bool FTransparent = false;
    const TGlyphMask* FMask = nullptr;  // owned by the font engine, rendered on first paint
    int FMaskScale = 1;                 // the scale FMask is rendered at
    std::vector<std::uint32_t> FBlended;
    const TGlyphMask* FBlendedMask = nullptr;
    std::uint32_t FBlendedInk = 0, FBlendedBackdrop = 0;
    std::uint64_t FBlendedStamp = 0;
};
