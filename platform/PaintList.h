// A paint written down instead of done: fills and copies of stamped images, in frame pixels and in
// order, for a window that can have them drawn where it is shown. What needs the pixels beneath
// (text blended over anything but the plain backdrop) marks its area for painting in the frame
// after the list is drawn.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/PixelImage.h"
#include "platform/Types.h"

struct TPaintOp {
    enum TKind { Fill, Copy } Kind = Fill;
    TRect Area;               // what the operation covers, clipped
    std::uint32_t Pixel = 0;  // Fill
    TPixelImage Image;        // Copy: the image's top-left lies at ImageOrigin
    TPoint ImageOrigin;
};

class TPaintList {
public:
    // Lists longer than this are a whole repaint, cheaper done in the frame and put at once.
    static constexpr std::size_t MaxOps = 64;

    void Clear()
    {
        FOps.clear();
        FComplete = true;
        FInFrame = {};
    }
    void Fill(const TRect& Area, std::uint32_t Pixel);
    void Copy(const TPixelImage& Image, TPoint Origin, const TRect& Area);
    // This area is to be painted in the frame and presented over what the list draws.
    void PaintInFrame(const TRect& Area) { FInFrame = FInFrame.Union(Area); }

    // False when the list grew too long to be worth drawing: the whole area is painted in the frame.
    bool Complete() const { return FComplete; }
    std::span<const TPaintOp> Ops() const { return FOps; }
    const TRect& InFrame() const { return FInFrame; }

private:
    std::vector<TPaintOp> FOps;  // kept between paints, so a paint does not allocate
    bool FComplete = true;
    TRect FInFrame;
};
