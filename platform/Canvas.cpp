// Canvases: a control's coordinates and clip, turned into the device's pixels.
#include "platform/Canvas.h"

#include "platform/FontEngine.h"

// Cutting the clip to the device's extent here keeps all later drawing inside it, as each call
// intersects with FClip.
TCanvas::TCanvas(TPaintDevice& Device, const TRect& Clip, TPoint Origin, int Scale)
    : FDevice(&Device), FClip(Clip.Intersection(Device.Extent())), FOrigin(Origin), FScale(Scale)
{
}

TCanvas TCanvas::Sub(TPoint Origin, const TRect& Clip) const
{
    TCanvas C(*this);
    C.FBackdrop.reset();  // the part's painter says what it knows
    C.FOrigin = {FOrigin.X + Origin.X * FScale, FOrigin.Y + Origin.Y * FScale};
    // Clip is converted after the origin has moved, so it is in the part's own coordinates;
    // intersecting means a part can never draw outside its parent.
    C.FClip = FClip.Intersection(C.OnDevice(Clip));
    return C;
}

bool TCanvas::KeepsBackdropOver(const TRect& R) { return FDevice->KeepsBackdropOver(OnDevice(R).Intersection(FClip)); }

void TCanvas::FillRect(const TRect& R, std::uint32_t Pixel)
{
    TRect Area = OnDevice(R).Intersection(FClip);
    if (!Area.IsEmpty()) FDevice->Fill(Area, Pixel);
}

void TCanvas::CopyImage(const TPixelImage& Image, int X, int Y, const TRect* Within)
{
    // Only the position is scaled, not the image's size: at scale 2 from origin (0, 0), a 20 x 10
    // image at (3, 4) covers (6, 8) to (26, 18). Origin stays unclipped, so the device can tell
    // which of the image's pixels Area begins with.
    TPoint Origin{FOrigin.X + X * FScale, FOrigin.Y + Y * FScale};
    TRect Area = Bounds(Origin.X, Origin.Y, Image.Width, Image.Height).Intersection(FClip);
    if (Within) Area = Area.Intersection(OnDevice(*Within));
    if (!Area.IsEmpty()) FDevice->Copy(Image, Origin, Area);
}

void TCanvas::DrawMask(const TGlyphMask& Mask, int X, int Y, std::uint32_t Pixel)
{
    TPoint Origin{FOrigin.X + X * FScale, FOrigin.Y + Y * FScale};
    TRect Area = Bounds(Origin.X, Origin.Y, Mask.Width, Mask.Height).Intersection(FClip);
    if (!Area.IsEmpty()) FDevice->Blend(Mask, Origin, Area, Pixel);
}
