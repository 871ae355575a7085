// The layer's one rasteriser: every pixel the program paints itself is set here.
#include "platform/Rasterizer.h"

#include <algorithm>

#include "platform/FontEngine.h"
#include "platform/PaintList.h"

// Sets pixels in FFrame, whose rows lie Stride pixels apart. Fill, Copy and Blend take Area in
// frame pixels and expect it clipped to the frame already. Replay does that clipping itself, then
// hands each operation of a paint list to Fill or Copy in list order, so later ones cover earlier
// ones.
void TRasterizer::Fill(const TRect& Area, std::uint32_t Pixel)
{
    for (int Y = Area.Top; Y < Area.Bottom; ++Y) {
        std::uint32_t* Row = FFrame.Pixels + static_cast<long>(Y) * FFrame.Stride;
        std::fill(Row + Area.Left, Row + Area.Right, Pixel);
    }
}

void TRasterizer::Copy(const TPixelImage& Image, TPoint Origin, const TRect& Area)
{
    for (int PY = Area.Top; PY < Area.Bottom; ++PY) {
        // Image rows are Width apart, without padding; with Origin.X 10 and Area.Left 12, copying
        // starts at image column 2.
        const std::uint32_t* From =
            Image.Pixels + static_cast<long>(PY - Origin.Y) * Image.Width + (Area.Left - Origin.X);
        std::copy(From, From + Area.Width(), FFrame.Pixels + static_cast<long>(PY) * FFrame.Stride + Area.Left);
    }
}

void TRasterizer::Blend(const TGlyphMask& Mask, TPoint Origin, const TRect& Area, std::uint32_t Pixel)
{
    const int Left = Origin.X, Top = Origin.Y;
    const std::uint32_t R = (Pixel >> 16) & 0xFF, G = (Pixel >> 8) & 0xFF, B = Pixel & 0xFF;
    for (int PY = Area.Top; PY < Area.Bottom; ++PY) {
        std::uint32_t* Row = FFrame.Pixels + static_cast<long>(PY) * FFrame.Stride;
        // Shifted back by Left, so that the frame's own PX indexes it.
        const std::uint8_t* Cover = Mask.Coverage.data() + static_cast<long>(PY - Top) * Mask.Width - Left;
        int From = Area.Left, To = Area.Right;
        if (!Mask.InkSpans.empty()) {
            const auto& [First, Last] = Mask.InkSpans[static_cast<std::size_t>(PY - Top)];
            // Spans are in mask columns with Last exclusive; without any, the whole row is
            // scanned.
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
            // Adding 127 rounds to nearest: 200 over 100 at coverage 128 gives 38427 / 255 = 150.
            std::uint32_t DR = (R * A + ((D >> 16) & 0xFF) * Rest + 127) / 255;
            std::uint32_t DG = (G * A + ((D >> 8) & 0xFF) * Rest + 127) / 255;
            std::uint32_t DB = (B * A + (D & 0xFF) * Rest + 127) / 255;
            Row[PX] = (DR << 16) | (DG << 8) | DB;
        }
    }
}

void TRasterizer::Replay(const TPaintList& List)
{
    // List coordinates become frame ones: with the frame's origin at X = 100, a fill from 120
    // starts at column 20.
    const TPoint At{-FFrame.Origin.X, -FFrame.Origin.Y};
    for (const TPaintOp& Op : List.Ops()) {
        // The frame may hold only part of what the list covers.
        const TRect Area = Op.Area.Offset(At.X, At.Y).Intersection(Extent());
        if (Area.IsEmpty()) continue;
        if (Op.Kind == TPaintOp::Fill)
            Fill(Area, Op.Pixel);
        else
            Copy(Op.Image, {Op.ImageOrigin.X + At.X, Op.ImageOrigin.Y + At.Y}, Area);
    }
}
