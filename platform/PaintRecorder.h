// Painting written down instead of done: a canvas's device that fills a paint list.
#pragma once

#include "platform/Canvas.h"
#include "platform/PaintList.h"

class TPaintRecorder final : public TPaintDevice {
public:
    // Writes into List what is painted on a Width by Height client.
    TPaintRecorder(TPaintList& List, int Width, int Height) : FList(List), FWidth(Width), FHeight(Height) {}

    TRect Extent() const override { return {0, 0, FWidth, FHeight}; }
    void Fill(const TRect& Area, std::uint32_t Pixel) override { FList.Fill(Area, Pixel); }
    void Copy(const TPixelImage& Image, TPoint Origin, const TRect& Area) override { FList.Copy(Image, Origin, Area); }
    // Blending needs what lies beneath, which only the frame has.
    void Blend(const TGlyphMask&, TPoint, const TRect& Area, std::uint32_t) override { FList.PaintInFrame(Area); }
    // The frame paints the area again, over what the list draws, and blends it there.
    bool KeepsBackdropOver(const TRect& Area) override
    {
        FList.PaintInFrame(Area);
        return true;
    }

private:
    TPaintList& FList;
    int FWidth, FHeight;
};
