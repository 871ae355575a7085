// A form's window: WS_OVERLAPPEDWINDOW at the stored outer bounds, painted from a frame of its own.
#pragma once

#include <memory>

#include "platform/Host.h"
#include "platform/win32/Win32Accessible.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Frame.h"
#include "platform/win32/Win32Input.h"

class TWin32Host;

class TWin32Window : public TWindow {
public:
    // EPlatformError when the system will not make the window.
    TWin32Window(TWin32Host& Host, const TWindowParams& Params);
    ~TWin32Window() override;

    void Show() override;
    TFrameBuffer Frame(const TRect& Bounds) override;
    void Present(std::span<const TRect> Rects) override;
    void SetCaption(const std::string& Caption) override;
    TPoint ClientSize() override { return FClient; }

    HWND Handle() const { return FHandle; }
    // The window procedure's part: false for a message left to DefWindowProcW.
    bool HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result);

private:
    void Paint();
    void Mouse(UINT Message, WPARAM WParam, LPARAM LParam);
    void Wheel(bool Horizontal, WPARAM WParam, LPARAM LParam);
    void CaptureLost();
    void Push(const THostEvent& Event);

    TWin32Host& FHost;
    HWND FHandle = nullptr;
    TPoint FClient;
    std::unique_ptr<TWin32Frame> FFrame;
    TMouseTranslator FMouse;
    TWinControl* FContent;
    TWin32AccessibleClient FAccessible;
};
