// Messages of a form's window. While a button is held the window has the capture, so the pointer's
// messages come here wherever it goes and a drag's release always arrives.
#include "platform/win32/Win32Window.h"

#include <windowsx.h>

#include <string>
#include <type_traits>

#include "platform/SysUtils.h"
#include "platform/win32/Win32Errors.h"
#include "platform/win32/Win32Host.h"
#include "platform/win32/Win32Text.h"

namespace {

bool AltDown() { return GetKeyState(VK_MENU) < 0; }

}  // namespace

TWin32Window::TWin32Window(TWin32Host& Host, const TWindowParams& Params) : FHost(Host), FContent(Params.Content)
{
    const wchar_t* Class = Host.WindowClass(Params.Identity, Params.Icons);
    // The stored size is the outer one, frame and caption included, as CreateWindowExW takes it.
    std::wstring Caption = Utf8ToUtf16(Params.Caption);
    FHandle = CreateWindowExW(0, Class, Caption.c_str(), WS_OVERLAPPEDWINDOW, Params.Outer.Left, Params.Outer.Top,
                              Params.Outer.Width(), Params.Outer.Height(), nullptr, nullptr, Host.Instance(), this);
    if (!FHandle) throw EPlatformError("cannot create the window (" + LastErrorText() + ")");
    RECT Client{};
    GetClientRect(FHandle, &Client);
    FClient = {Client.right - Client.left, Client.bottom - Client.top};
}

TWin32Window::~TWin32Window()
{
    FHost.Forget(this);
    // Nothing this window sends while it goes away reaches the layer.
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
    DestroyWindow(FHandle);
}

void TWin32Window::Show()
{
    // SW_SHOWDEFAULT: the first window shows as the starter asked (a shortcut may say minimized).
    ShowWindow(FHandle, SW_SHOWDEFAULT);
}

void TWin32Window::SetCaption(const std::string& Caption) { SetWindowTextW(FHandle, Utf8ToUtf16(Caption).c_str()); }

TFrameBuffer TWin32Window::Frame(const TRect& /*Bounds*/)
{
    int Width = std::max(1, FClient.X), Height = std::max(1, FClient.Y);
    if (!FFrame || FFrame->Width() != Width || FFrame->Height() != Height) {
        FFrame.reset();
        FFrame = std::make_unique<TWin32Frame>(Width, Height);
    }
    return FFrame->Pixels();
}

void TWin32Window::Present(std::span<const TRect> Rects)
{
    if (!FFrame) return;
    HDC Dc = GetDC(FHandle);
    if (!Dc) return;
    for (const TRect& R : Rects) FFrame->CopyTo(Dc, RECT{R.Left, R.Top, R.Right, R.Bottom});
    ReleaseDC(FHandle, Dc);
}

void TWin32Window::Push(const THostEvent& Event)
{
    THostEvent E = Event;
    E.Window = this;
    FHost.Push(E);
}

void TWin32Window::Paint()
{
    // The frame holds what was last painted, and answers on its own where the layer cannot run (a
    // handler's message box). Where the layer waits, also in the system's loop of a resize, what
    // the frame does not hold yet is painted first, so nothing shows black.
    if (!FFrame || FFrame->Width() < FClient.X || FFrame->Height() < FClient.Y) {
        RECT Asked{};
        GetUpdateRect(FHandle, &Asked, FALSE);
        THostEvent E;
        E.Kind = THostEventKind::Exposed;
        E.Area = {Asked.left, Asked.top, Asked.right, Asked.bottom};
        Push(E);
    }
    FHost.HandleNow();
    PAINTSTRUCT Paint;
    HDC Dc = BeginPaint(FHandle, &Paint);
    if (Dc && FFrame) FFrame->CopyTo(Dc, Paint.rcPaint);
    EndPaint(FHandle, &Paint);
}

void TWin32Window::Mouse(UINT Message, WPARAM WParam, LPARAM LParam)
{
    THostEvent E;
    E.Kind = THostEventKind::Mouse;
    if (!FMouse.Translate(Message, WParam, LParam, AltDown(), E.Mouse)) return;
    if (E.Mouse.Action == maDown && GetCapture() != FHandle) SetCapture(FHandle);
    Push(E);
    // Capture ends with the last button; the layer has the release first.
    if (E.Mouse.Action == maUp && !FMouse.Held() && GetCapture() == FHandle) ReleaseCapture();
}

void TWin32Window::Wheel(bool Horizontal, WPARAM WParam, LPARAM LParam)
{
    // Wheel messages give the pointer in screen coordinates.
    POINT P{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
    ScreenToClient(FHandle, &P);
    THostEvent E;
    E.Kind = THostEventKind::Mouse;
    if (FMouse.TranslateWheel(Horizontal, WParam, P, AltDown(), E.Mouse)) Push(E);
}

// Another window took the capture (a message box, a switch of windows) while buttons were held:
// their releases will not come here, so the layer is given them now and no drag outlives its button.
void TWin32Window::CaptureLost()
{
    WPARAM Keys = (GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0) | (GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0);
    TMouseMessage Releases[3];
    int Count = FMouse.ReleaseAll(Keys, AltDown(), Releases);
    THostEvent E;
    E.Kind = THostEventKind::Mouse;
    for (int I = 0; I < Count; ++I) {
        E.Mouse = Releases[I];
        Push(E);
    }
}

bool TWin32Window::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result)
{
    Result = 0;
    switch (Message) {
        case WM_PAINT: Paint(); return true;
        // Every pixel is the form's: the system never clears the window first.
        case WM_ERASEBKGND: Result = 1; return true;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_MBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_RBUTTONUP: Mouse(Message, WParam, LParam); return true;
        case WM_MOUSEWHEEL: Wheel(false, WParam, LParam); return true;
        case WM_MOUSEHWHEEL: Wheel(true, WParam, LParam); return true;
        case WM_GETOBJECT: return FAccessible.Answer(FHandle, FContent, WParam, LParam, Result);
        case WM_ACTIVATE: {
            THostEvent E;
            E.Kind = LOWORD(WParam) == WA_INACTIVE ? THostEventKind::Deactivated : THostEventKind::Activated;
            Push(E);
            return false;  // the system still gives the window the keyboard focus
        }
        case WM_CAPTURECHANGED:
            if (PointerIn<std::remove_pointer_t<HWND>>(LParam) != FHandle) CaptureLost();
            return true;
        case WM_SIZE: {
            // Minimized, the client is empty; the form keeps its size for when it comes back.
            if (WParam == SIZE_MINIMIZED) return true;
            TPoint Size{LOWORD(LParam), HIWORD(LParam)};
            if (Size == FClient) return true;
            FClient = Size;
            THostEvent E;
            E.Kind = THostEventKind::Resized;
            E.Area = {0, 0, Size.X, Size.Y};
            Push(E);
            // In the system's loop of a resize this is the only chance to lay out and paint the
            // new size before it shows.
            FHost.HandleNow();
            return true;
        }
        case WM_DPICHANGED: {
            // The letters follow the monitor's resolution, as fonts in points do; the system
            // suggests the bounds that keep the window's size on it.
            THostEvent E;
            E.Kind = THostEventKind::ResolutionChanged;
            E.PixelsPerInch = HIWORD(WParam);
            Push(E);
            const RECT& R = *PointerIn<const RECT>(LParam);
            SetWindowPos(FHandle, nullptr, R.left, R.top, R.right - R.left, R.bottom - R.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return true;
        }
        // A new colour scheme or high contrast: sent to every top-level window.
        case WM_SYSCOLORCHANGE: {
            THostEvent E;
            E.Kind = THostEventKind::SystemColorsChanged;
            Push(E);
            return true;
        }
        // The close box, the system menu and Alt+F4 all end here; the form decides.
        case WM_CLOSE: {
            THostEvent E;
            E.Kind = THostEventKind::CloseRequested;
            Push(E);
            return true;
        }
        default: return false;
    }
}
