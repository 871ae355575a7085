/*
 * The newer user32 functions are each looked up once and kept in a static; where one is missing,
 * or gives no window resolution, the older calls answer, with 96 as the last resort.
 */
#include "platform/win32/Win32Dpi.h"

namespace {

template <class F>
F User32Function(const char* Name)
{
    HMODULE User32 = GetModuleHandleW(L"user32.dll");
    return User32 ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(User32, Name))) : nullptr;
}

}  // namespace

int SystemDpi()
{
    static auto GetForSystem = User32Function<UINT(WINAPI*)()>("GetDpiForSystem");
    if (GetForSystem) return static_cast<int>(GetForSystem());
    HDC Screen = GetDC(nullptr);
    int Dpi = Screen ? GetDeviceCaps(Screen, LOGPIXELSY) : 96;
    if (Screen) ReleaseDC(nullptr, Screen);
    return Dpi > 0 ? Dpi : 96;
}

int WindowDpi(HWND Window)
{
    static auto GetForWindow = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    UINT Dpi = GetForWindow && Window ? GetForWindow(Window) : 0;
    return Dpi ? static_cast<int>(Dpi) : SystemDpi();
}

int SystemMetricForDpi(int Index, int Dpi)
{
    static auto GetForDpi = User32Function<int(WINAPI*)(int, UINT)>("GetSystemMetricsForDpi");
    if (GetForDpi) return GetForDpi(Index, static_cast<UINT>(Dpi));
    // Scales the system's own metric: 32 pixels at a system resolution of 96 become 48 for a Dpi
    // of 144.
    return MulDiv(GetSystemMetrics(Index), Dpi, SystemDpi());
}
