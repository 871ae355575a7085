// The host for Wayland compositors: libwayland-client, xdg-shell, shared-memory frames, the
// seat's pointer for the mouse and its keyboard's modifiers.
#pragma once

#include <poll.h>

#include <memory>
#include <vector>

#include "platform/DoubleClick.h"
#include "platform/Host.h"
#include "platform/HostEventQueue.h"
#include "platform/wayland/WaylandKeyboard.h"
#include "platform/wayland/WaylandLibraries.h"
#include "platform/wayland/WaylandMessageBox.h"
#include "wayland-protocols/xdg-decoration-unstable-v1-client-protocol.h"
#include "wayland-protocols/xdg-shell-client-protocol.h"

class TWaylandWindow;
class TWaylandBuffer;
class TWaylandMenu;

class TWaylandHost : public THost {
public:
    ~TWaylandHost() override;
    void Open() override;
    // The board is laid out and painted in logical pixels; each window shows them at its output's scale.
    int PixelsPerInch() override { return 96; }
    std::unique_ptr<TWindow> CreateWindow(const TWindowParams& Params) override;
    bool PollEvent(THostEvent& Event) override;
    bool PollReceivedEvent(THostEvent& Event) override;
    bool WaitEvent(THostEvent& Event) override;
    // A box of our own over the window, which takes no input until it is answered.
    void ShowError(const std::string& Title, const std::string& Text) override;
    bool WatchInput(int Fd, bool Watch) override;
    std::unique_ptr<TAccessibility> CreateAccessibility() override;

    // What the windows need of the connection.
    wl_display* Display() const { return FDisplay; }
    wl_compositor* Compositor() const { return FCompositor; }
    wl_shm* Shm() const { return FShm; }
    xdg_wm_base* WmBase() const { return FWmBase; }
    zxdg_decoration_manager_v1* DecorationManager() const { return FDecorationManager; }
    // The largest of the outputs' scales: a window's until it is shown on one.
    int Scale() const { return FScale; }
    int ScaleOf(wl_output* Output) const;
    void Push(const THostEvent& Event) { FQueue.Push(Event); }
    void Forget(const TWaylandWindow* Window);
    // Reads and dispatches until the compositor has sent what a window waits for.
    template <class Done>
    void DispatchUntil(Done IsDone)
    {
        while (!IsDone())
            if (wl_display_dispatch(FDisplay) < 0) Lost();
    }
    [[noreturn]] void Lost() const;

private:
    struct TOutput {
        wl_output* Output;
        int Scale = 1;
    };

    static const wl_registry_listener RegistryListener;
    static const wl_seat_listener SeatListener;
    static const wl_pointer_listener PointerListener;
    static const wl_output_listener OutputListener;
    static const xdg_wm_base_listener WmBaseListener;
    static void Global(void* Data, wl_registry* Registry, std::uint32_t Name, const char* Interface,
                       std::uint32_t Version);
    static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
    static void SeatCapabilities(void* Data, wl_seat* Seat, std::uint32_t Capabilities);
    static void SeatName(void*, wl_seat*, const char*) {}
    static void PointerEnter(void* Data, wl_pointer* Pointer, std::uint32_t Serial, wl_surface* Surface, wl_fixed_t X,
                             wl_fixed_t Y);
    static void PointerLeave(void* Data, wl_pointer* Pointer, std::uint32_t Serial, wl_surface* Surface);
    static void PointerMotion(void* Data, wl_pointer* Pointer, std::uint32_t Time, wl_fixed_t X, wl_fixed_t Y);
    static void PointerButton(void* Data, wl_pointer* Pointer, std::uint32_t Serial, std::uint32_t Time,
                              std::uint32_t Button, std::uint32_t State);
    static void PointerAxis(void* Data, wl_pointer* Pointer, std::uint32_t Time, std::uint32_t Axis, wl_fixed_t Value);
    static void PointerAxisDiscrete(void* Data, wl_pointer* Pointer, std::uint32_t Axis, std::int32_t Discrete);
    static void OutputScale(void* Data, wl_output* Output, std::int32_t Factor);
    static void Ping(void* Data, xdg_wm_base* WmBase, std::uint32_t Serial);

    void FlushWindows();
    // Takes in what the compositor has sent, waiting at most TimeoutMs (-1: until something comes).
    void Read(int TimeoutMs);
    TWaylandWindow* WindowOf(wl_surface* Surface) const;
    // The window whose menu this is.
    TWaylandWindow* MenuOwnerOf(wl_surface* Surface) const;
    // The menu under the pointer, if one is open.
    TWaylandMenu* Menu();
    TShiftState Shift() const;
    // Queues a mouse message for the window under the pointer or holding it, in client pixels;
    // the message, valid until the next is queued, or nullptr when no window is to have it.
    THostEvent* PushMouse(TMouseAction Action, TMouseButton Button, int WheelDelta);
    void Wheel(std::uint32_t Axis, int Notches);
    // Shows the theme's cursor of this name over the window under the pointer.
    void SetCursor(const char* Name);
    void Hover();

    wl_display* FDisplay = nullptr;
    wl_registry* FRegistry = nullptr;
    wl_compositor* FCompositor = nullptr;
    wl_shm* FShm = nullptr;
    xdg_wm_base* FWmBase = nullptr;
    zxdg_decoration_manager_v1* FDecorationManager = nullptr;
    wl_seat* FSeat = nullptr;
    wl_pointer* FPointer = nullptr;
    std::unique_ptr<TWaylandKeyboard> FKeyboard;
    std::vector<TOutput> FOutputs;
    int FScale = 1;
    wl_cursor_theme* FCursorTheme = nullptr;
    int FCursorScale = 0;               // the theme's
    const char* FCursorName = nullptr;  // what the pointer shows over our surface
    std::uint32_t FEnterSerial = 0;     // of the pointer's entry, which setting a cursor names
    wl_surface* FCursorSurface = nullptr;

    std::vector<TWaylandWindow*> FWindows;  // owned by their forms
    // Events made by the listeners.
    THostEventQueue FQueue{256};
    std::vector<pollfd> FInputs;   // watched beside the connection
    std::vector<pollfd> FWaitSet;  // the connection and FInputs, kept so that a wait does not allocate

    // The pointer: where it is, over which window, what it pressed on.
    enum class TGrab { None, Client, Button };
    TWaylandWindow* FPointerWindow = nullptr;
    TWaylandWindow* FMenuWindow = nullptr;  // whose menu the pointer is over
    std::unique_ptr<TWaylandMessageBox> FMessageBox;
    bool FOverBox = false;  // the pointer is over the box
    TWaylandWindow* FGrabWindow = nullptr;
    TGrab FGrab = TGrab::None;
    int FX = 0, FY = 0;  // logical pixels of the surface
    TShiftState FButtons;
    double FAxisRest[2] = {0, 0};
    bool FAxisDiscrete[2] = {false, false};
    // Compositors leave double clicks to the program: the desktops' usual rule.
    TDoubleClick FDoubleClick;
};
