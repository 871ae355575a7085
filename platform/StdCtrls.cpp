// Labels: measured and rendered through the shared font engine, the glyphs rendered once.
#include "platform/StdCtrls.h"

#include "platform/FontEngine.h"

void TLabel::SetCaption(const std::string& Value)
{
    if (Value == FCaption) return;
    FCaption = Value;
    FMask = nullptr;
    AdjustSize();
    Invalidate();
}

void TLabel::SetAutoSize(bool Value)
{
    if (Value == FAutoSize) return;
    FAutoSize = Value;
    AdjustSize();
}

void TLabel::SetTransparent(bool Value)
{
    if (Value == FTransparent) return;
    FTransparent = Value;
    Invalidate();
}

void TLabel::FontChanged(TFont::TChange What)
{
    if (What == TFont::fcColor) return;  // same shape, same mask
    FMask = nullptr;
    AdjustSize();
}

void TLabel::AdjustSize()
{
    if (!FAutoSize) return;
    TTextExtent Extent = TFontEngine::Instance().TextExtent(*Font(), FCaption);
    SetBounds(Left(), Top(), Extent.Width, Extent.Height);
}

void TLabel::Paint(TCanvas& Canvas)
{
    if (!FTransparent) Canvas.FillRect({0, 0, Width(), Height()}, ColorToPixel(Color()));
    if (FCaption.empty()) return;
    if (!FMask) FMask = &TFontEngine::Instance().Mask(*Font(), FCaption);
    Canvas.DrawMask(*FMask, 0, 0, ColorToPixel(Font()->Color()));
}
