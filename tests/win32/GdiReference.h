// What GDI itself draws: a text put with ExtTextOutW into a DIB, white on black, as the reference
// the engine's masks and the board's frames are held to; and the code page the run's locale gives.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Graphics.h"

// clang-format off
#define MulDiv WindowsMulDiv
#include "platform/win32/Win32Api.h"
#undef MulDiv
// clang-format on

// The code page the test's locale is set up to give (LETTERBOARD_CODE_PAGE), 0 when none is set.
inline unsigned ExpectedCodePage()
{
    const char* Value = std::getenv("LETTERBOARD_CODE_PAGE");
    return Value ? static_cast<unsigned>(std::atoi(Value)) : 0;
}

// The letter codes 192..223 show under the two code pages: А..Я and À..ß.
inline wchar_t CapitalOf(unsigned CodePage, unsigned char Code)
{
    return static_cast<wchar_t>((CodePage == 1251 ? 0x0410 : 0x00C0) + (Code - 192));
}

struct TGdiText {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Grey;  // row by row, 0 where nothing is drawn, 255 full ink
    int At(int X, int Y) const { return Grey[static_cast<std::size_t>(Y) * Width + X]; }
};

// The text in a font made from the description given, clipped to its own extent with the pen at
// the top left, as a label draws its caption.
inline TGdiText DrawWithGdi(const wchar_t* Face, int Height, TFontStyles Style, const std::wstring& Text)
{
    LOGFONTW Log{};
    Log.lfHeight = Height;
    Log.lfWeight = Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    Log.lfItalic = Style.Contains(fsItalic);
    Log.lfUnderline = Style.Contains(fsUnderline);
    Log.lfStrikeOut = Style.Contains(fsStrikeOut);
    Log.lfCharSet = DEFAULT_CHARSET;
    Log.lfQuality = ANTIALIASED_QUALITY;
    wcsncpy(Log.lfFaceName, Face, LF_FACESIZE - 1);
    HDC DC = CreateCompatibleDC(nullptr);
    HFONT Font = CreateFontIndirectW(&Log);
    HGDIOBJ OldFont = SelectObject(DC, Font);
    TEXTMETRICW Metrics{};
    GetTextMetricsW(DC, &Metrics);
    SIZE Size{};
    GetTextExtentPoint32W(DC, Text.data(), static_cast<int>(Text.size()), &Size);

    TGdiText Result;
    Result.Width = static_cast<int>(Size.cx);
    Result.Height = static_cast<int>(Metrics.tmHeight);
    Result.Grey.assign(static_cast<std::size_t>(Result.Width) * Result.Height, 0);
    if (Result.Width > 0) {
        BITMAPINFO Info{};
        Info.bmiHeader.biSize = sizeof Info.bmiHeader;
        Info.bmiHeader.biWidth = Result.Width;
        Info.bmiHeader.biHeight = -Result.Height;  // top-down
        Info.bmiHeader.biPlanes = 1;
        Info.bmiHeader.biBitCount = 32;
        Info.bmiHeader.biCompression = BI_RGB;
        void* Bits = nullptr;
        HBITMAP Bitmap = CreateDIBSection(DC, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
        HGDIOBJ OldBitmap = SelectObject(DC, Bitmap);
        RECT Box{0, 0, Result.Width, Result.Height};
        FillRect(DC, &Box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetTextColor(DC, RGB(255, 255, 255));
        SetBkMode(DC, TRANSPARENT);
        SetTextAlign(DC, TA_TOP | TA_LEFT);
        ExtTextOutW(DC, 0, 0, ETO_CLIPPED, &Box, Text.data(), static_cast<UINT>(Text.size()), nullptr);
        GdiFlush();
        const auto* Pixels = static_cast<const std::uint32_t*>(Bits);
        for (std::size_t I = 0; I < Result.Grey.size(); ++I) Result.Grey[I] = (Pixels[I] >> 8) & 0xFF;
        SelectObject(DC, OldBitmap);
        DeleteObject(Bitmap);
    }
    SelectObject(DC, OldFont);
    DeleteObject(Font);
    DeleteDC(DC);
    return Result;
}
