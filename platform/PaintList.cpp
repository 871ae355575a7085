// A paint list: the operations kept, and the fills a copy hides cut back.
#include "platform/PaintList.h"

void TPaintList::Fill(const TRect& Area, std::uint32_t Pixel)
{
    if (!FComplete || Area.IsEmpty()) return;
    if (FOps.size() == MaxOps) {
        FComplete = false;
        return;
    }
    TPaintOp& Op = FOps.emplace_back();
    Op.Kind = TPaintOp::Fill, Op.Area = Area, Op.Pixel = Pixel;
}

void TPaintList::Copy(const TPixelImage& Image, TPoint Origin, const TRect& Area)
{
    if (!FComplete || Area.IsEmpty()) return;
    // A copy hides what was filled beneath it: a fill it covers goes, and one it covers across a
    // whole side is cut back to the rest. One it would cut into several pieces stays whole, and the
    // window system fills those few pixels twice, which costs it less than more rectangles cost us.
    for (std::size_t I = 0; I < FOps.size(); ++I) {
        TPaintOp& Op = FOps[I];
        if (Op.Kind != TPaintOp::Fill) continue;
        TRect& F = Op.Area;
        // Only a copy that spans the fill one way can leave it whole or one piece.
        const bool Across = Area.Left <= F.Left && Area.Right >= F.Right;
        const bool Down = Area.Top <= F.Top && Area.Bottom >= F.Bottom;
        if ((!Across && !Down) || !F.Intersects(Area)) continue;
        if (Across && Down) {
            FOps.erase(FOps.begin() + static_cast<std::ptrdiff_t>(I));
            --I;
        } else if (Across && (Area.Top <= F.Top || Area.Bottom >= F.Bottom)) {
            if (Area.Top <= F.Top)
                F.Top = Area.Bottom;
            else
                F.Bottom = Area.Top;
        } else if (Down && (Area.Left <= F.Left || Area.Right >= F.Right)) {
            if (Area.Left <= F.Left)
                F.Left = Area.Right;
            else
                F.Right = Area.Left;
        }
    }
    if (FOps.size() == MaxOps) {
        FComplete = false;
        return;
    }
    TPaintOp& Op = FOps.emplace_back();
    Op.Kind = TPaintOp::Copy, Op.Area = Area, Op.Image = Image, Op.ImageOrigin = Origin;
}
