// Writing a paint down.
#include "platform/PaintList.h"

namespace {

std::uint64_t LastStamp = 0;

}  // namespace

std::uint64_t NewPixelImageStamp() { return ++LastStamp; }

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

namespace {

// The parts of R outside Hole, which meets it: up to four bands.
int Subtract(const TRect& R, const TRect& Hole, TRect (&Out)[4])
{
    TRect I = R.Intersection(Hole);
    int N = 0;
    if (I.Top > R.Top) Out[N++] = {R.Left, R.Top, R.Right, I.Top};
    if (I.Bottom < R.Bottom) Out[N++] = {R.Left, I.Bottom, R.Right, R.Bottom};
    if (I.Left > R.Left) Out[N++] = {R.Left, I.Top, I.Left, I.Bottom};
    if (I.Right < R.Right) Out[N++] = {I.Right, I.Top, R.Right, I.Bottom};
    return N;
}

}  // namespace

void TPaintList::Copy(const TPixelImage& Image, TPoint Origin, const TRect& Area)
{
    if (!FComplete || Area.IsEmpty()) return;
    // A copy hides what was filled beneath it: a fill it covers goes, and one it covers across a
    // whole side is cut back to the rest. One it would cut into several pieces stays whole, and the
    // window system fills those few pixels twice, which costs it less than more rectangles cost us.
    for (std::size_t I = 0; I < FOps.size(); ++I) {
        TPaintOp& Op = FOps[I];
        if (Op.Kind != TPaintOp::Fill || !Op.Area.Intersects(Area)) continue;
        TRect Pieces[4];
        const int N = Subtract(Op.Area, Area, Pieces);
        if (N == 0) {
            FOps.erase(FOps.begin() + static_cast<std::ptrdiff_t>(I));
            --I;
        } else if (N == 1) {
            Op.Area = Pieces[0];
        }
    }
    if (FOps.size() == MaxOps) {
        FComplete = false;
        return;
    }
    TPaintOp& Op = FOps.emplace_back();
    Op.Kind = TPaintOp::Copy, Op.Area = Area, Op.Image = Image, Op.ImageOrigin = Origin;
}
