// The label: one line of text without a window of its own, painted by its parent.
#pragma once

#include <string>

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

protected:
    void FontChanged(TFont::TChange What) override;

private:
    void AdjustSize();

    std::string FCaption;
    bool FAutoSize = true;
    bool FTransparent = false;
    const TGlyphMask* FMask = nullptr;  // owned by the font engine, rendered on first paint
};
