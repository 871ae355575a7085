// Drawing into a frame of 0x00RRGGBB pixels, clipped to a rectangle, at an origin.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/PixelImage.h"
#include "platform/Types.h"

struct TFrameBuffer {
    TFrameBuffer() = default;
    TFrameBuffer(std::uint32_t* P, int W, int H, int S, TPoint O = {})
        : Pixels(P), Width(W), Height(H), Stride(S), Origin(O)
    {
    }

    std::uint32_t* Pixels = nullptr;
    int Width = 0, Height = 0;
    int Stride = 0;  // in pixels
    TPoint Origin;   // the client position of the first pixel
};

struct TGlyphMask;
class TPaintList;

class TCanvas {
public:
    TCanvas(const TFrameBuffer& Frame, const TRect& Clip, TPoint Origin = {});
    // A canvas that writes down what is painted on a Width by Height client instead of doing it.
    TCanvas(TPaintList& List, int Width, int Height, const TRect& Clip);

    // A canvas for a part of this one: coordinates from Origin, drawing confined to Clip.
    TCanvas Sub(TPoint Origin, const TRect& Clip) const;

    void FillRect(const TRect& R, std::uint32_t Pixel);
    // Blends Pixel into the frame through the mask's coverage, the mask's top-left at (X, Y).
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

    // Whether this canvas writes a paint down (a TPaintList) rather than painting the frame.
    bool Recording() const { return FList != nullptr; }
    // When recording: R, in this canvas's coordinates, is to be painted in the frame after all.
    void PaintInFrame(const TRect& R);

private:
    TFrameBuffer FFrame;
    TPaintList* FList = nullptr;
    TRect FClip;
    TPoint FOrigin;
    std::optional<std::uint32_t> FBackdrop;
};
