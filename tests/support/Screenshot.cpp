/*
 * Reads a window's pixels from the X server, turns them into 0xRRGGBB values and can write them
 * out as a PPM file. Grab fetches the attributes and the image, and LookupOf prepares the colour
 * tables from the window's visual and colormap. Lookup::Colour then converts pixel by pixel,
 * choosing its method by which tables are filled. The requests about the window run under a
 * handler that ignores X errors, so a window that has gone gives an empty image.
 */
#include "Screenshot.h"

#include <X11/Xutil.h>

#include <cstdio>

namespace e2e {

namespace {

// A channel's value scaled to 0..255 as a display shows it, whatever the mask's width.
std::uint32_t Channel(unsigned long Pixel, unsigned long Mask)
{
    // A zero mask has no set bit for the loop below to stop at.
    if (!Mask) return 0;
    int Shift = 0;
    while (!(Mask >> Shift & 1)) ++Shift;
    unsigned long Largest = Mask >> Shift, V = (Pixel & Mask) >> Shift;
    // Adding half of Largest rounds to the nearest value. With mask 0xF800, Shift is 11 and
    // Largest 31, so a channel value of 16 gives (4080 + 15) / 31 = 132, and 31 gives 255.
    return static_cast<std::uint32_t>((V * 255 + Largest / 2) / Largest);
}

// How a window's pixels show: a palette's are indexes into its colormap, a direct-colour visual's
// hold an index per channel; a true-colour visual's are the colours themselves.
struct Lookup {
    std::vector<std::uint32_t> Palette;           // by pixel
    std::vector<std::uint32_t> Red, Green, Blue;  // by channel value, for direct colour
    unsigned long RedMask = 0, GreenMask = 0, BlueMask = 0;

    std::uint32_t Colour(unsigned long P) const
    {
        // A pixel beyond the palette shows as black rather than reading past the table.
        if (!Palette.empty()) return P < Palette.size() ? Palette[P] : 0;
        // The table entries are already shifted to their place in 0xRRGGBB, so they only need
        // combining.
        if (!Red.empty()) return Red[Index(P, RedMask)] | Green[Index(P, GreenMask)] | Blue[Index(P, BlueMask)];
        return Channel(P, RedMask) << 16 | Channel(P, GreenMask) << 8 | Channel(P, BlueMask);
    }
    static std::size_t Index(unsigned long P, unsigned long Mask)
    {
        int Shift = 0;
        while (Mask && !(Mask >> Shift & 1)) ++Shift;
        return (P & Mask) >> Shift;
    }
};

Lookup LookupOf(Display* D, const XWindowAttributes& A)
{
    Lookup L;
    const Visual* V = A.visual;
    L.RedMask = V->red_mask, L.GreenMask = V->green_mask, L.BlueMask = V->blue_mask;
    // The tables stay empty here, which makes Colour work from the masks alone.
    if (V->c_class == TrueColor || A.colormap == None) return L;
    std::vector<XColor> Cells(static_cast<std::size_t>(V->map_entries));
    if (V->c_class == DirectColor) {
        auto Shift = [](unsigned long Mask) {
            int S = 0;
            while (Mask && !(Mask >> S & 1)) ++S;
            return S;
        };
        for (std::size_t I = 0; I < Cells.size(); ++I)
            Cells[I].pixel = (I << Shift(V->red_mask) & V->red_mask) | (I << Shift(V->green_mask) & V->green_mask) |
                             (I << Shift(V->blue_mask) & V->blue_mask);
    } else {
        for (std::size_t I = 0; I < Cells.size(); ++I) Cells[I].pixel = I;
    }
    XQueryColors(D, A.colormap, Cells.data(), static_cast<int>(Cells.size()));
    for (const XColor& C : Cells) {
        // XColor channels are 16 bits wide; the top byte is the 8-bit value, so 0xFFFF becomes
        // 0xFF.
        std::uint32_t R = C.red >> 8, G = C.green >> 8, B = C.blue >> 8;
        if (V->c_class == DirectColor) {
            L.Red.push_back(R << 16), L.Green.push_back(G << 8), L.Blue.push_back(B);
        } else {
            L.Palette.push_back(R << 16 | G << 8 | B);
        }
    }
    return L;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

Image Grab(Display* D, Window W)
{
    Image Img;
    XWindowAttributes A{};
    // The window may vanish between the two requests; its BadMatch/BadWindow must not end the test.
    XSync(D, False);
    // The handler is shared by the whole process. The sync before it lets errors of earlier
    // requests reach the old handler, and the one before it is restored brings in any errors still
    // due from the requests made here.
    auto Old = XSetErrorHandler(IgnoreErrors);
    Status Ok = XGetWindowAttributes(D, W, &A);
    XImage* X = Ok && A.map_state == IsViewable ? XGetImage(D, W, 0, 0, static_cast<unsigned>(A.width),
                                                            static_cast<unsigned>(A.height), AllPlanes, ZPixmap)
                                                : nullptr;
    Lookup Colours = X ? LookupOf(D, A) : Lookup{};
    XSync(D, False);
    XSetErrorHandler(Old);
    if (!X) return Img;
    Img.Width = X->width;
    Img.Height = X->height;
    // Widened before multiplying, so the product is not computed in int.
    Img.Pixels.resize(static_cast<std::size_t>(Img.Width) * Img.Height);
    for (int Y = 0; Y < Img.Height; ++Y)
        for (int Xp = 0; Xp < Img.Width; ++Xp) {
            unsigned long P = XGetPixel(X, Xp, Y);
            Img.Pixels[static_cast<std::size_t>(Y) * Img.Width + Xp] = Colours.Colour(P);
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
        // Each cast keeps the low byte: 0x123456 is written as 0x12, 0x34, 0x56.
        unsigned char RGB[3] = {static_cast<unsigned char>(P >> 16), static_cast<unsigned char>(P >> 8),
                                static_cast<unsigned char>(P)};
        std::fwrite(RGB, 1, 3, F);
    }
    // fclose flushes what is still buffered, so a failure of that last write also returns false.
    return std::fclose(F) == 0;
}

}  // namespace e2e
