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
    // Coordinates from Origin of the device's pixels, drawing confined to Clip (both in the
    // device's); each pixel of the canvas is Scale x Scale of the device's.
    TCanvas(TPaintDevice& Device, const TRect& Clip, TPoint Origin = {}, int Scale = 1);

    // A canvas for a part of this one: coordinates from Origin, drawing confined to Clip.
    TCanvas Sub(TPoint Origin, const TRect& Clip) const;

    // The device's pixels to one of the canvas's, on a side. Rectangles and positions are the
    // canvas's pixels; images and masks are the device's, so text is rendered at the resolution
    // it is shown at (TFontEngine::Mask with this scale).
    int Scale() const { return FScale; }

    void FillRect(const TRect& R, std::uint32_t Pixel);
    // Blends Pixel over what lies beneath through the mask's coverage (the device's pixels), the
    // mask's top-left at (X, Y).
    void DrawMask(const TGlyphMask& Mask, int X, int Y, std::uint32_t Pixel);
    void HLine(int X0, int X1, int Y, std::uint32_t Pixel) { FillRect({X0, Y, X1, Y + 1}, Pixel); }
    void VLine(int X, int Y0, int Y1, std::uint32_t Pixel) { FillRect({X, Y0, X + 1, Y1}, Pixel); }

    // Copies an image of the device's pixels, its top-left at (X, Y); only the part Within (in
    // this canvas's coordinates) when given.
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
    // The device's pixels of a rectangle of the canvas's.
    TRect OnDevice(const TRect& R) const
    {
        return {FOrigin.X + R.Left * FScale, FOrigin.Y + R.Top * FScale, FOrigin.X + R.Right * FScale,
                FOrigin.Y + R.Bottom * FScale};
    }

    TRect FClip;     // the device's pixels
    TPoint FOrigin;  // the device's pixels
    int FScale;
    std::optional<std::uint32_t> FBackdrop;
};
