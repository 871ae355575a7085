// The colour bitmap carries alpha, so the mask bitmap is only there because an icon must have one.
#include "platform/win32/Win32Icons.h"

#include <cstring>

namespace {

// Goes by width alone and skips images without an area. For Size 32, widths 16, 48 and 256 give
// 48, while 16 and 24 give 24; of equal widths the first stays.
const TIconImage* Nearest(std::span<const TIconImage> Images, int Size)
{
    const TIconImage* Best = nullptr;
    for (const TIconImage& Image : Images) {
        if (Image.Width <= 0 || Image.Height <= 0) continue;
        bool Fits = Image.Width >= Size, BestFits = Best && Best->Width >= Size;
        if (!Best || (Fits && (!BestFits || Image.Width < Best->Width)) ||
            (!Fits && !BestFits && Image.Width > Best->Width))
            Best = &Image;
    }
    return Best;
}

HICON CreateIconOfImage(const TIconImage& Image)
{
    BITMAPV5HEADER Header{};
    Header.bV5Size = sizeof Header;
    Header.bV5Width = Image.Width;
    // Negative for top-down rows, so the pixels can be copied in one block.
    Header.bV5Height = -Image.Height;
    Header.bV5Planes = 1;
    Header.bV5BitCount = 32;
    Header.bV5Compression = BI_BITFIELDS;
    Header.bV5RedMask = 0x00FF0000;
    Header.bV5GreenMask = 0x0000FF00;
    Header.bV5BlueMask = 0x000000FF;
    Header.bV5AlphaMask = 0xFF000000;
    void* Bits = nullptr;
    HDC Screen = GetDC(nullptr);
    HBITMAP Color = CreateDIBSection(Screen, reinterpret_cast<BITMAPINFO*>(&Header), DIB_RGB_COLORS, &Bits, nullptr, 0);
    ReleaseDC(nullptr, Screen);
    HBITMAP Mask = CreateBitmap(Image.Width, Image.Height, 1, 1, nullptr);
    HICON Icon = nullptr;
    if (Color && Bits && Mask) {
        // Fills the whole bitmap without a bounds check here: CreateIconOfSize has already
        // compared the pixel count with Width times Height.
        std::memcpy(Bits, Image.Pixels.data(), Image.Pixels.size() * sizeof Image.Pixels[0]);
        ICONINFO Info{TRUE, 0, 0, Mask, Color};
        Icon = CreateIconIndirect(&Info);
    }
    // CreateIconIndirect copies both bitmaps, so they are deleted whether or not an icon came of
    // them.
    if (Mask) DeleteObject(Mask);
    if (Color) DeleteObject(Color);
    return Icon;
}

}  // namespace

HICON CreateIconOfSize(std::span<const TIconImage> Images, int Size)
{
    const TIconImage* Image = Nearest(Images, Size);
    if (!Image || Image->Pixels.size() != static_cast<std::size_t>(Image->Width) * Image->Height) return nullptr;
    HICON Icon = CreateIconOfImage(*Image);
    // LR_COPYDELETEORG destroys the first icon once it is copied; if the copy fails, the unscaled
    // icon is returned. The caller owns the result.
    if (Icon && (Image->Width != Size || Image->Height != Size))
        if (auto Scaled = static_cast<HICON>(CopyImage(Icon, IMAGE_ICON, Size, Size, LR_COPYDELETEORG))) Icon = Scaled;
    return Icon;
}
