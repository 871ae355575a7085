// Labels: measured and rendered through the shared font engine, the glyphs rendered once.
#include "platform/StdCtrls.h"

#include "platform/CodePage.h"
#include "platform/FontEngine.h"
#include "platform/Rasterizer.h"

void TLabel::SetCaption(const std::string& Value)
{
    if (Value == FCaption) return;
    FCaption = Value;
    FMask = nullptr;
    AdjustSize();
    Invalidate();
}

std::string TLabel::AccessibleName() const { return AnsiToUtf8(FCaption); }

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

TPixelImage TLabel::Blended(const TGlyphMask& Mask, std::uint32_t Ink, std::uint32_t Backdrop)
{
    if (FBlendedMask == &Mask && FBlendedInk == Ink && FBlendedBackdrop == Backdrop)
        return {FBlended.data(), Mask.Width, Mask.Height, FBlendedStamp};
    FBlended.assign(static_cast<std::size_t>(Mask.Width) * Mask.Height, Backdrop);
    TRasterizer Own({FBlended.data(), Mask.Width, Mask.Height, Mask.Width});
    Own.Blend(Mask, {0, 0}, Own.Extent(), Ink);
    FBlendedMask = &Mask, FBlendedInk = Ink, FBlendedBackdrop = Backdrop;
    FBlendedStamp = NewPixelImageStamp();
    return {FBlended.data(), Mask.Width, Mask.Height, FBlendedStamp};
}

const TGlyphMask& TLabel::TextMask(int Scale)
{
    if (!FMask || FMaskScale != Scale) {
        FMask = &TFontEngine::Instance().ScaledMask(*Font(), FCaption, Scale);
        FMaskScale = Scale;
    }
    return *FMask;
}

// The ink's device pixels, widened to the whole label pixels that hold them.
TRect TLabel::InkRect(int Scale)
{
    if (!FTransparent) return TControl::InkRect(Scale);
    if (FCaption.empty()) return {};
    const TRect Ink = TextMask(Scale).InkBounds();  // within the mask: never negative
    const TRect Whole{Ink.Left / Scale, Ink.Top / Scale, (Ink.Right + Scale - 1) / Scale,
                      (Ink.Bottom + Scale - 1) / Scale};
    return Whole.Intersection(TControl::InkRect(Scale));
}

// A drag repaints the same tile over the same plain background step after step, so the blend
// is done once and then copied; over anything else it is blended where it lands.
void TLabel::Paint(TCanvas& Canvas)
{
    std::optional<std::uint32_t> Backdrop = Canvas.Backdrop();
    if (!FTransparent) {
        Backdrop = ColorToPixel(Color());
        Canvas.FillRect({0, 0, Width(), Height()}, *Backdrop);
    }
    if (FCaption.empty()) return;
    const TGlyphMask& Mask = TextMask(Canvas.Scale());
    std::uint32_t Ink = ColorToPixel(Font()->Color());
    if (!Backdrop) return Canvas.DrawMask(Mask, 0, 0, Ink);
    // Around its ink a transparent label's blend is the backdrop itself, and what lies there stays.
    const TRect Inked = InkRect(Canvas.Scale());
    Canvas.CopyImage(Blended(Mask, Ink, *Backdrop), 0, 0, &Inked);
}
