// 32 bits a pixel, rows top to bottom: the layer's 0x00RRGGBB words are what such a DIB holds.
#include "platform/win32/Win32Frame.h"

#include <algorithm>
#include <string>

#include "platform/SysUtils.h"

TWin32Frame::TWin32Frame(int Width, int Height) : FWidth(Width), FHeight(Height)
{
    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof Info.bmiHeader;
    Info.bmiHeader.biWidth = Width;
    Info.bmiHeader.biHeight = -Height;  // negative: top-down
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = 32;
    Info.bmiHeader.biCompression = BI_RGB;
    void* Bits = nullptr;
    FDc = CreateCompatibleDC(nullptr);
    if (FDc) FBitmap = CreateDIBSection(FDc, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    if (!FBitmap || !Bits) {
        if (FDc) DeleteDC(FDc);
        throw EPlatformError("cannot make a frame of " + std::to_string(Width) + "x" + std::to_string(Height) +
                             " pixels for the window");
    }
    FBits = static_cast<std::uint32_t*>(Bits);
    FOldBitmap = SelectObject(FDc, FBitmap);
}

TWin32Frame::~TWin32Frame()
{
    SelectObject(FDc, FOldBitmap);
    DeleteObject(FBitmap);
    DeleteDC(FDc);
}

TFrameBuffer TWin32Frame::Pixels()
{
    // GDI may still be reading the frame for a copy it has queued.
    GdiFlush();
    return {FBits, FWidth, FHeight, FWidth};
}

void TWin32Frame::CopyTo(HDC Target, const RECT& Area) const
{
    LONG Right = std::min<LONG>(Area.right, FWidth), Bottom = std::min<LONG>(Area.bottom, FHeight);
    LONG Left = std::max<LONG>(Area.left, 0), Top = std::max<LONG>(Area.top, 0);
    if (Right <= Left || Bottom <= Top) return;
    BitBlt(Target, Left, Top, Right - Left, Bottom - Top, FDc, Left, Top, SRCCOPY);
}
