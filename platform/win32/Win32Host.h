// The host of the Windows build: one window class, messages turned into the layer's events in a
// queue of their own, and the application's errors in a modal message box.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/HostEventQueue.h"
#include "platform/IconImage.h"
#include "platform/win32/Win32Api.h"

class TWin32Window;

class TWin32Host : public THost {
public:
    ~TWin32Host() override;
    void Open() override;
    int PixelsPerInch() override;
    std::unique_ptr<TWindow> CreateWindow(const TWindowParams& Params) override;
    bool PollEvent(THostEvent& Event) override;
    bool PollReceivedEvent(THostEvent& Event) override;
    bool WaitEvent(THostEvent& Event) override;
    void ShowError(const std::string& Title, const std::string& Text) override;
    void ShowFatalError(const std::string& Title, const std::string& Text) override;
    bool SystemColor(std::int32_t Color, std::int32_t& Value) override;

    // The window class, named after the program and registered for the first window with its
    // icons, the program's, as the class icons Explorer's taskbar and the caption show.
    const wchar_t* WindowClass(const TProgramIdentity& Identity, std::span<const TIconImage> Icons);
    HINSTANCE Instance() const { return FInstance; }
    // What a window procedure makes of a message, for the loop to hand out.
    void Push(const THostEvent& Event) { FEvents.Push(Event); }
    void Forget(const TWin32Window* Window);
    // Lets the layer handle what is queued and paint now, inside a window procedure, where the
    // layer waits for messages (also in the system's own loop of a resize or move); nothing
    // where it does not, as inside a handler's message box.
    void HandleNow();

private:
    void Box(const std::string& Title, const std::string& Text);
    // Dispatches every message waiting; false once WM_QUIT was among them.
    bool TakeInMessages();

    HINSTANCE FInstance = nullptr;
    ATOM FClass = 0;
    std::wstring FClassName;
    HICON FBigIcon = nullptr, FSmallIcon = nullptr;
    std::vector<TWin32Window*> FWindows;  // owned by their forms
    THostEventQueue FEvents{64};
    bool FQuit = false;
    bool FLayerWaits = false;  // inside TakeInMessages, and not in the layer
    bool FLayerRan = false;    // since the loop last had an event
    bool FShowingError = false;
};
