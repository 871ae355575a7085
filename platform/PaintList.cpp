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
    // A copy hides what was filled beneath it, so that part is not filled at all: whoever draws
    // the list then writes each pixel once. A fill stays whole where cutting it would make the
    // list too long.
    for (std::size_t I = 0; I < FOps.size(); ++I) {
        if (FOps[I].Kind != TPaintOp::Fill || !FOps[I].Area.Intersects(Area)) continue;
        TRect Pieces[4];
        const int N = Subtract(FOps[I].Area, Area, Pieces);
        if (FOps.size() + static_cast<std::size_t>(N) > MaxOps) continue;
        const auto At = FOps.begin() + static_cast<std::ptrdiff_t>(I);
        if (N == 0) {
            FOps.erase(At);
            --I;
            continue;
        }
        const std::uint32_t Pixel = FOps[I].Pixel;
        FOps[I].Area = Pieces[0];
        for (int K = 1; K < N; ++K) {
            TPaintOp Piece;
            Piece.Kind = TPaintOp::Fill, Piece.Area = Pieces[K], Piece.Pixel = Pixel;
            FOps.insert(FOps.begin() + static_cast<std::ptrdiff_t>(I) + K, Piece);
        }
        I += static_cast<std::size_t>(N - 1);
    }
    if (FOps.size() == MaxOps) {
        FComplete = false;
        return;
    }
    TPaintOp& Op = FOps.emplace_back();
    Op.Kind = TPaintOp::Copy, Op.Area = Area, Op.Image = Image, Op.ImageOrigin = Origin;
}
