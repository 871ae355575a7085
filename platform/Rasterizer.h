// Painting done in pixels: fills, copies and blends into a frame, and paint lists replayed there.
#pragma once

#include "platform/Canvas.h"

class TPaintList;

class TRasterizer final : public TPaintDevice {
public:
    explicit TRasterizer(const TFrameBuffer& Frame) : FFrame(Frame) {}

    TRect Extent() const override { return {0, 0, FFrame.Width, FFrame.Height}; }
    void Fill(const TRect& Area, std::uint32_t Pixel) override;
    void Copy(const TPixelImage& Image, TPoint Origin, const TRect& Area) override;
    void Blend(const TGlyphMask& Mask, TPoint Origin, const TRect& Area, std::uint32_t Pixel) override;
    // What lies beneath is in the frame, so a paint over something else is blended at once.
    bool KeepsBackdropOver(const TRect&) override { return false; }

    // Does a list's operations in order, its client pixels placed at the frame's origin.
    void Replay(const TPaintList& List);

private:
    TFrameBuffer FFrame;
};
