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

void TPaintList::Copy(const TPixelImage& Image, TPoint Origin, const TRect& Area)
{
    if (!FComplete || Area.IsEmpty()) return;
    if (FOps.size() == MaxOps) {
        FComplete = false;
        return;
    }
    TPaintOp& Op = FOps.emplace_back();
    Op.Kind = TPaintOp::Copy, Op.Area = Area, Op.Image = Image, Op.ImageOrigin = Origin;
}
