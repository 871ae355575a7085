// Painting in a control's own coordinates, clipped to a rectangle, onto a device that does it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/FrameBuffer.h"
#include "platform/PixelImage.h"
#include "platform/Types.h"

struct TGlyphMask;

// What a canvas's painting goes to, in the device's own pixels and clipped already: a rasteriser
// sets the pixels of a frame (platform/Rasterizer.h), a recorder writes the paint down for a window
// system to draw (platform/PaintRecorder.h).
class TPaintDevice {
public:
    // The device's pixels: nothing is painted outside.
    virtual TRect Extent() const = 0;
    virtual void Fill(const TRect& Area, std::uint32_t Pixel) = 0;
    // Area of an image whose top-left lies at Origin.
    virtual void Copy(const TPixelImage& Image, TPoint Origin, const TRect& Area) = 0;
    // Pixel over what lies beneath, through the mask's coverage, the mask's top-left at Origin.
    virtual void Blend(const TGlyphMask& Mask, TPoint Origin, const TRect& Area, std::uint32_t Pixel) = 0;
    // See TCanvas::KeepsBackdropOver.
    virtual bool KeepsBackdropOver(const TRect& Area) = 0;

protected:
    ~TPaintDevice() = default;
};

class TCanvas {
public:
    // Coordinates from Origin of the device's pixels, drawing confined to Clip (in the device's).
    TCanvas(TPaintDevice& Device, const TRect& Clip, TPoint Origin = {});

    // A canvas for a part of this one: coordinates from Origin, drawing confined to Clip.
    TCanvas Sub(TPoint Origin, const TRect& Clip) const;

    void FillRect(const TRect& R, std::uint32_t Pixel);
    // Blends Pixel over what lies beneath through the mask's coverage, the mask's top-left at (X, Y).
    void DrawMask(const TGlyphMask& Mask, int X, int Y, std::uint32_t Pixel);
    void HLine(int X0, int X1, int Y, std::uint32_t Pixel) { FillRect({X0, Y, X1, Y + 1}, Pixel); }
    void VLine(int X, int Y0, int Y1, std::uint32_t Pixel) { FillRect({X, Y0, X + 1, Y1}, Pixel); }

    // Copies an image, its top-left at (X, Y); only the part Within (in this canvas's
    // coordinates) when given.
    void CopyImage(const TPixelImage& Image, int X, int Y, const TRect* Within = nullptr);

    // The one colour every pixel in the clip holds now, when the painter knows it: what is drawn
    // over it may then be blended once and copied ever after.
    const std::optional<std::uint32_t>& Backdrop() const { return FBackdrop; }
    void SetBackdrop(std::optional<std::uint32_t> Pixel) { FBackdrop = Pixel; }

    // Something else than the backdrop lies within R (in this canvas's coordinates) already. True
    // when what comes next may still be painted there as over the backdrop, because the device
    // paints R again afterwards, blended over what lies beneath; false when it must be blended now.
    bool KeepsBackdropOver(const TRect& R);

private:
    TPaintDevice* FDevice;
    TRect FClip;
    TPoint FOrigin;
    std::optional<std::uint32_t> FBackdrop;
};
