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
    // A transparent label's ink alone; an opaque one's whole rectangle.
    TRect InkRect() override;
    std::string AccessibleName() const override;
    TAccessibleRole AccessibleRole() const override { return arLabel; }

protected:
    void FontChanged(TFont::TChange What) override;

private:
    void AdjustSize();
    const TGlyphMask& TextMask();
    // The text blended over one backdrop colour, made again only when the text, ink or backdrop change.
    TPixelImage Blended(const TGlyphMask& Mask, std::uint32_t Ink, std::uint32_t Backdrop);

    std::string FCaption;
    bool FAutoSize = true;
    bool FTransparent = false;
    const TGlyphMask* FMask = nullptr;  // owned by the font engine, rendered on first paint
    std::vector<std::uint32_t> FBlended;
    const TGlyphMask* FBlendedMask = nullptr;
    std::uint32_t FBlendedInk = 0, FBlendedBackdrop = 0;
    std::uint64_t FBlendedStamp = 0;
};
