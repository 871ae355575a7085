// Canvases: a control's coordinates and clip, turned into the device's pixels.
#include "platform/Canvas.h"

#include "platform/FontEngine.h"

TCanvas::TCanvas(TPaintDevice& Device, const TRect& Clip, TPoint Origin)
    : FDevice(&Device), FClip(Clip.Intersection(Device.Extent())), FOrigin(Origin)
{
}

TCanvas TCanvas::Sub(TPoint Origin, const TRect& Clip) const
{
    TCanvas C(*this);
    C.FBackdrop.reset();  // the part's painter says what it knows
    C.FOrigin = {FOrigin.X + Origin.X, FOrigin.Y + Origin.Y};
    C.FClip = FClip.Intersection(Clip.Offset(C.FOrigin.X, C.FOrigin.Y));
    return C;
}

bool TCanvas::KeepsBackdropOver(const TRect& R)
{
    return FDevice->KeepsBackdropOver(R.Offset(FOrigin.X, FOrigin.Y).Intersection(FClip));
}

void TCanvas::FillRect(const TRect& R, std::uint32_t Pixel)
{
    TRect Area = R.Offset(FOrigin.X, FOrigin.Y).Intersection(FClip);
    if (!Area.IsEmpty()) FDevice->Fill(Area, Pixel);
}

void TCanvas::CopyImage(const TPixelImage& Image, int X, int Y, const TRect* Within)
{
    TPoint Origin{FOrigin.X + X, FOrigin.Y + Y};
    TRect Area = Bounds(Origin.X, Origin.Y, Image.Width, Image.Height).Intersection(FClip);
    if (Within) Area = Area.Intersection(Within->Offset(FOrigin.X, FOrigin.Y));
    if (!Area.IsEmpty()) FDevice->Copy(Image, Origin, Area);
}

void TCanvas::DrawMask(const TGlyphMask& Mask, int X, int Y, std::uint32_t Pixel)
{
    TPoint Origin{FOrigin.X + X, FOrigin.Y + Y};
    TRect Area = Bounds(Origin.X, Origin.Y, Mask.Width, Mask.Height).Intersection(FClip);
    if (!Area.IsEmpty()) FDevice->Blend(Mask, Origin, Area, Pixel);
}
