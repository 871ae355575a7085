// Pixel drawing for the layer's painting.
#include "platform/Canvas.h"

#include <algorithm>

#include "platform/FontEngine.h"
#include "platform/PaintList.h"

TCanvas::TCanvas(const TFrameBuffer& Frame, const TRect& Clip, TPoint Origin)
    : FFrame(Frame), FClip(Clip.Intersection({0, 0, Frame.Width, Frame.Height})), FOrigin(Origin)
{
}

TCanvas::TCanvas(TPaintList& List, int Width, int Height, const TRect& Clip)
    : FFrame{nullptr, Width, Height, Width}, FList(&List), FClip(Clip.Intersection({0, 0, Width, Height}))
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

void TCanvas::PaintInFrame(const TRect& R)
{
    if (FList) FList->PaintInFrame(R.Offset(FOrigin.X, FOrigin.Y).Intersection(FClip));
}

void TCanvas::FillRect(const TRect& R, std::uint32_t Pixel)
{
    TRect Area = R.Offset(FOrigin.X, FOrigin.Y).Intersection(FClip);
    if (FList) return FList->Fill(Area, Pixel);
    for (int Y = Area.Top; Y < Area.Bottom; ++Y) {
        std::uint32_t* Row = FFrame.Pixels + static_cast<long>(Y) * FFrame.Stride;
        std::fill(Row + Area.Left, Row + Area.Right, Pixel);
    }
}

void TCanvas::CopyImage(const TPixelImage& Image, int X, int Y, const TRect* Within)
{
    TPoint Origin{FOrigin.X + X, FOrigin.Y + Y};
    TRect Area = Bounds(Origin.X, Origin.Y, Image.Width, Image.Height).Intersection(FClip);
    if (Within) Area = Area.Intersection(Within->Offset(FOrigin.X, FOrigin.Y));
    if (FList) return FList->Copy(Image, Origin, Area);
    for (int PY = Area.Top; PY < Area.Bottom; ++PY) {
        const std::uint32_t* From =
            Image.Pixels + static_cast<long>(PY - Origin.Y) * Image.Width + (Area.Left - Origin.X);
        std::copy(From, From + Area.Width(), FFrame.Pixels + static_cast<long>(PY) * FFrame.Stride + Area.Left);
    }
}

void TCanvas::DrawMask(const TGlyphMask& Mask, int X, int Y, std::uint32_t Pixel)
{
    // Blending needs what lies beneath, which only the frame has.
    if (FList)
        return FList->PaintInFrame(Bounds(FOrigin.X + X, FOrigin.Y + Y, Mask.Width, Mask.Height).Intersection(FClip));
    int Left = FOrigin.X + X;
    int Top = FOrigin.Y + Y;
    TRect Area = Bounds(Left, Top, Mask.Width, Mask.Height).Intersection(FClip);
    const std::uint32_t R = (Pixel >> 16) & 0xFF, G = (Pixel >> 8) & 0xFF, B = Pixel & 0xFF;
    for (int PY = Area.Top; PY < Area.Bottom; ++PY) {
        std::uint32_t* Row = FFrame.Pixels + static_cast<long>(PY) * FFrame.Stride;
        const std::uint8_t* Cover = Mask.Coverage.data() + static_cast<long>(PY - Top) * Mask.Width - Left;
        int From = Area.Left, To = Area.Right;
        if (!Mask.InkSpans.empty()) {
            const auto& [First, Last] = Mask.InkSpans[static_cast<std::size_t>(PY - Top)];
            From = std::max(From, Left + First);
            To = std::min(To, Left + Last);
        }
        for (int PX = From; PX < To; ++PX) {
            std::uint32_t A = Cover[PX];
            if (A == 0) continue;
            if (A == 255) {
                Row[PX] = Pixel;
                continue;
            }
            std::uint32_t D = Row[PX], Rest = 255 - A;
            std::uint32_t DR = (R * A + ((D >> 16) & 0xFF) * Rest + 127) / 255;
            std::uint32_t DG = (G * A + ((D >> 8) & 0xFF) * Rest + 127) / 255;
            std::uint32_t DB = (B * A + (D & 0xFF) * Rest + 127) / 255;
            Row[PX] = (DR << 16) | (DG << 8) | DB;
        }
    }
}
