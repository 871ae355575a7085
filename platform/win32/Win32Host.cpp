// The loop's side of the Windows API. A window procedure queues what it makes of a message, and
// the layer takes the events from the queue; only where the system holds the thread in a loop of
// its own (a resize or move) does the layer run inside a message, and only while it waits.
#include "platform/win32/Win32Host.h"

#include "platform/SysUtils.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32Icons.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/Win32Window.h"

namespace {

LRESULT CALLBACK WindowProcedure(HWND Handle, UINT Message, WPARAM WParam, LPARAM LParam)
{
    if (Message == WM_NCCREATE) {
        const auto* Create = PointerIn<const CREATESTRUCTW>(LParam);
        SetWindowLongPtrW(Handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Create->lpCreateParams));
    }
    auto* Window = PointerIn<TWin32Window>(GetWindowLongPtrW(Handle, GWLP_USERDATA));
    LRESULT Result = 0;
    if (Window && Window->HandleMessage(Message, WParam, LParam, Result)) return Result;
    return DefWindowProcW(Handle, Message, WParam, LParam);
}

}  // namespace

TWin32Host::~TWin32Host()
{
    if (FClass) UnregisterClassW(FClassName.c_str(), FInstance);
    if (FBigIcon) DestroyIcon(FBigIcon);
    if (FSmallIcon) DestroyIcon(FSmallIcon);
}

void TWin32Host::Open() { FInstance = GetModuleHandleW(nullptr); }

int TWin32Host::PixelsPerInch() { return FWindows.empty() ? SystemDpi() : WindowDpi(FWindows.front()->Handle()); }

const wchar_t* TWin32Host::WindowClass(const TProgramIdentity& Identity, std::span<const TIconImage> Icons)
{
    if (FClass) return FClassName.c_str();
    if (Identity.Name.empty()) throw EPlatformError("cannot register the window class: the program has no name");
    FClassName = Utf8ToUtf16(Identity.Name);
    int Dpi = SystemDpi();
    FBigIcon = CreateIconOfSize(Icons, SystemMetricForDpi(SM_CXICON, Dpi));
    FSmallIcon = CreateIconOfSize(Icons, SystemMetricForDpi(SM_CXSMICON, Dpi));
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof Class;
    // Double clicks are the system's to tell, by its own time and distance.
    Class.style = CS_DBLCLKS;
    Class.lpfnWndProc = WindowProcedure;
    Class.hInstance = FInstance;
    Class.hIcon = FBigIcon;
    Class.hIconSm = FSmallIcon;
    Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    Class.hbrBackground = nullptr;  // the form paints every pixel
    Class.lpszClassName = FClassName.c_str();
    FClass = RegisterClassExW(&Class);
    if (!FClass) throw EPlatformError("cannot register the window class");
    return FClassName.c_str();
}

std::unique_ptr<TWindow> TWin32Host::CreateWindow(const TWindowParams& Params)
{
    if (!FInstance) throw EPlatformError("cannot create a window: the host is not open");
    auto Window = std::make_unique<TWin32Window>(*this, Params);
    FWindows.push_back(Window.get());
    return Window;
}

void TWin32Host::Forget(const TWin32Window* Window)
{
    std::erase(FWindows, Window);
    FEvents.Forget(Window);
}

void TWin32Host::HandleNow()
{
    if (!FLayerWaits || !OnHandleReceived) return;
    FLayerWaits = false;
    OnHandleReceived();
    FLayerWaits = true;
    FLayerRan = true;
}

bool TWin32Host::TakeInMessages()
{
    struct TWaiting {
        bool& Flag;
        explicit TWaiting(bool& F) : Flag(F) { Flag = true; }
        ~TWaiting() { Flag = false; }
    } Waiting(FLayerWaits);
    MSG Message;
    while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
        if (Message.message == WM_QUIT) {
            FQuit = true;
            return false;
        }
        TranslateMessage(&Message);
        DispatchMessageW(&Message);
    }
    return true;
}

bool TWin32Host::PollReceivedEvent(THostEvent& Event) { return FEvents.Pop(Event); }

bool TWin32Host::PollEvent(THostEvent& Event)
{
    if (FEvents.Pop(Event)) return true;
    TakeInMessages();
    return FEvents.Pop(Event);
}

// Each wait takes in every message there is, so a burst of moves still costs one paint. It waits
// in MsgWaitForMultipleObjectsEx, not GetMessageW: a message sent to the window (a resize) makes an
// event without posting anything, and GetMessageW would go on waiting past it.
bool TWin32Host::WaitEvent(THostEvent& Event)
{
    for (;;) {
        if (FEvents.Pop(Event)) return true;
        if (FQuit || !TakeInMessages()) return FEvents.Pop(Event);
        if (FEvents.Pop(Event)) return true;
        // The layer ran inside a window procedure and may have ended: the loop hears of it with an
        // exposure of nothing before it waits again.
        if (FLayerRan && !FWindows.empty()) {
            FLayerRan = false;
            Event = {THostEventKind::Exposed, FWindows.front(), {}, {}};
            return true;
        }
        if (MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_FAILED)
            throw EPlatformError("cannot wait for the window's messages");
    }
}

void TWin32Host::ShowError(const std::string& Title, const std::string& Text) { Box(Title, Text); }

// A program without a console has no other way to say why it stops.
void TWin32Host::ShowFatalError(const std::string& Title, const std::string& Text) { Box(Title, Text); }

void TWin32Host::Box(const std::string& Title, const std::string& Text)
{
    // One at a time: a handler that fails on every move would otherwise stack box on box.
    if (FShowingError) return;
    FShowingError = true;
    HWND Owner = FWindows.empty() ? nullptr : FWindows.front()->Handle();
    MessageBoxW(Owner, Utf8ToUtf16(Text).c_str(), Utf8ToUtf16(Title).c_str(), MB_OK | MB_ICONERROR);
    FShowingError = false;
}

// The layer's system colours carry the system's own indices, COLOR_BTNFACE and the rest.
bool TWin32Host::SystemColor(std::int32_t Color, std::int32_t& Value)
{
    Value = static_cast<std::int32_t>(GetSysColor(static_cast<int>(Color & 0xFF)));
    return true;
}

std::unique_ptr<THost> CreateDefaultHost() { return std::make_unique<TWin32Host>(); }
