#include "Screenshot.h"

#include <X11/Xutil.h>

#include <cstdio>

namespace e2e {

namespace {

// The shift that brings a colour mask's top bit to bit 7 of a byte.
int ShiftOf(unsigned long Mask)
{
    int Top = -1;
    for (int B = 0; B < 64; ++B)
        if (Mask & (1ul << B)) Top = B;
    return Top - 7;
}

std::uint32_t Channel(unsigned long Pixel, unsigned long Mask)
{
    int S = ShiftOf(Mask);
    unsigned long V = Pixel & Mask;
    return static_cast<std::uint32_t>((S >= 0 ? V >> S : V << -S) & 0xFF);
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

Image Grab(Display* D, Window W)
{
    Image Img;
    XWindowAttributes A{};
    // The window may vanish between the two requests; its BadMatch/BadWindow must not end the test.
    XSync(D, False);
    auto Old = XSetErrorHandler(IgnoreErrors);
    Status Ok = XGetWindowAttributes(D, W, &A);
    XImage* X = Ok && A.map_state == IsViewable ? XGetImage(D, W, 0, 0, static_cast<unsigned>(A.width),
                                                            static_cast<unsigned>(A.height), AllPlanes, ZPixmap)
                                                : nullptr;
    XSync(D, False);
    XSetErrorHandler(Old);
    if (!X) return Img;
    Img.Width = X->width;
    Img.Height = X->height;
    Img.Pixels.resize(static_cast<std::size_t>(Img.Width) * Img.Height);
    for (int Y = 0; Y < Img.Height; ++Y)
        for (int Xp = 0; Xp < Img.Width; ++Xp) {
            unsigned long P = XGetPixel(X, Xp, Y);
            Img.Pixels[static_cast<std::size_t>(Y) * Img.Width + Xp] =
                Channel(P, X->red_mask) << 16 | Channel(P, X->green_mask) << 8 | Channel(P, X->blue_mask);
        }
    XDestroyImage(X);
    return Img;
}

bool SavePpm(const Image& Img, const std::string& Path)
{
    std::FILE* F = std::fopen(Path.c_str(), "wb");
    if (!F) return false;
    std::fprintf(F, "P6\n%d %d\n255\n", Img.Width, Img.Height);
    for (std::uint32_t P : Img.Pixels) {
        unsigned char RGB[3] = {static_cast<unsigned char>(P >> 16), static_cast<unsigned char>(P >> 8),
                                static_cast<unsigned char>(P)};
        std::fwrite(RGB, 1, 3, F);
    }
    return std::fclose(F) == 0;
}

}  // namespace e2e
