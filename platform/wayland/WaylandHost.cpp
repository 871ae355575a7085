// Wayland events translated to the layer's messages. The listeners only queue what they are told;
// the loop takes the queue in order. While a button is held the compositor sends the pointer's
// events to the surface it was pressed on, wherever the pointer goes, so a drag's release arrives.
#include "platform/wayland/WaylandHost.h"

#include <linux/input-event-codes.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Accessible.h"
#include "platform/SysUtils.h"
#include "platform/atspi/AtSpiBridge.h"
#include "platform/wayland/WaylandWindow.h"

namespace {

// A wheel's notch, in the units of a continuous axis.
constexpr double AxisNotch = 10.0;

std::string DisplayName()
{
    const char* Name = std::getenv("WAYLAND_DISPLAY");
    return Name && *Name ? Name : "wayland-0";
}

bool MapButton(std::uint32_t In, TMouseButton& Out, TShiftStateMember& Held)
{
    switch (In) {
        case BTN_LEFT: Out = mbLeft, Held = ssLeft; return true;
        case BTN_RIGHT: Out = mbRight, Held = ssRight; return true;
        case BTN_MIDDLE: Out = mbMiddle, Held = ssMiddle; return true;
        default: return false;
    }
}

bool AnyButton(TShiftState S) { return S.Contains(ssLeft) || S.Contains(ssRight) || S.Contains(ssMiddle); }

}  // namespace

const wl_registry_listener TWaylandHost::RegistryListener = {
    .global = &TWaylandHost::Global,
    .global_remove = &TWaylandHost::GlobalRemove,
};
const wl_seat_listener TWaylandHost::SeatListener = {
    .capabilities = &TWaylandHost::SeatCapabilities,
    .name = &TWaylandHost::SeatName,
};
const wl_pointer_listener TWaylandHost::PointerListener = {
    .enter = &TWaylandHost::PointerEnter,
    .leave = &TWaylandHost::PointerLeave,
    .motion = &TWaylandHost::PointerMotion,
    .button = &TWaylandHost::PointerButton,
    .axis = &TWaylandHost::PointerAxis,
    .frame = [](void*, wl_pointer*) {},
    .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
    .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    .axis_discrete = &TWaylandHost::PointerAxisDiscrete,
    .axis_value120 = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
};
const wl_output_listener TWaylandHost::OutputListener = {
    .geometry = [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char*,
                   const char*, std::int32_t) {},
    .mode = [](void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {},
    .done = [](void*, wl_output*) {},
    .scale = &TWaylandHost::OutputScale,
    .name = [](void*, wl_output*, const char*) {},
    .description = [](void*, wl_output*, const char*) {},
};
const xdg_wm_base_listener TWaylandHost::WmBaseListener = {.ping = &TWaylandHost::Ping};

TWaylandHost::~TWaylandHost()
{
    if (!FDisplay) return;
    FMessageBox.reset();
    if (FCursorSurface) wl_surface_destroy(FCursorSurface);
    if (FCursorTheme) wl_cursor_theme_destroy(FCursorTheme);
    FKeyboard.reset();
    if (FPointer) {
        if (wl_pointer_get_version(FPointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
            wl_pointer_release(FPointer);
        else
            wl_pointer_destroy(FPointer);
    }
    if (FSeat) wl_seat_destroy(FSeat);
    for (TOutput& O : FOutputs) wl_output_destroy(O.Output);
    if (FDecorationManager) zxdg_decoration_manager_v1_destroy(FDecorationManager);
    if (FWmBase) xdg_wm_base_destroy(FWmBase);
    if (FShm) wl_shm_destroy(FShm);
    if (FCompositor) wl_compositor_destroy(FCompositor);
    if (FRegistry) wl_registry_destroy(FRegistry);
    wl_display_disconnect(FDisplay);
}

void TWaylandHost::Open()
{
    const char* Name = std::getenv("WAYLAND_DISPLAY");
    if (!Name || !*Name) throw EPlatformError("cannot open a window: no Wayland display (WAYLAND_DISPLAY is not set)");
    LoadWaylandLibraries();
    FDisplay = wl_display_connect(nullptr);
    if (!FDisplay) throw EPlatformError("cannot open Wayland display " + DisplayName() + ": " + std::strerror(errno));
    FRegistry = wl_display_get_registry(FDisplay);
    wl_registry_add_listener(FRegistry, &RegistryListener, this);
    // The globals, then what the seat and the outputs say of themselves.
    if (wl_display_roundtrip(FDisplay) < 0 || wl_display_roundtrip(FDisplay) < 0) Lost();
    auto Missing = [](const char* What) {
        return EPlatformError("cannot open a window on Wayland display " + DisplayName() +
                              ": the compositor offers no " + What);
    };
    if (!FCompositor) throw Missing("wl_compositor (version 4)");
    if (!FShm) throw Missing("shared-memory buffers (wl_shm)");
    if (!FWmBase) throw Missing("desktop windows (xdg_wm_base)");
    // A board nobody can drag is no use: a compositor without input is told so, not shown a window.
    if (!FSeat || !FPointer) throw Missing("pointer (it has no seat with a mouse)");
    for (const TOutput& O : FOutputs) FScale = std::max(FScale, O.Scale);
}

void TWaylandHost::Global(void* Data, wl_registry* Registry, std::uint32_t Name, const char* Interface,
                          std::uint32_t Version)
{
    auto* Self = static_cast<TWaylandHost*>(Data);
    auto Bind = [&](const wl_interface* Wanted, std::uint32_t Highest) {
        return wl_registry_bind(Registry, Name, Wanted, std::min(Version, Highest));
    };
    std::string_view I = Interface;
    if (I == wl_compositor_interface.name && Version >= 4 && !Self->FCompositor) {
        Self->FCompositor = static_cast<wl_compositor*>(Bind(&wl_compositor_interface, 4));
    } else if (I == wl_shm_interface.name && !Self->FShm) {
        Self->FShm = static_cast<wl_shm*>(Bind(&wl_shm_interface, 1));
    } else if (I == xdg_wm_base_interface.name && !Self->FWmBase) {
        Self->FWmBase = static_cast<xdg_wm_base*>(Bind(&xdg_wm_base_interface, 2));
        xdg_wm_base_add_listener(Self->FWmBase, &WmBaseListener, Self);
    } else if (I == zxdg_decoration_manager_v1_interface.name && !Self->FDecorationManager) {
        Self->FDecorationManager =
            static_cast<zxdg_decoration_manager_v1*>(Bind(&zxdg_decoration_manager_v1_interface, 1));
    } else if (I == wl_seat_interface.name && !Self->FSeat) {
        Self->FSeat = static_cast<wl_seat*>(Bind(&wl_seat_interface, 5));
        wl_seat_add_listener(Self->FSeat, &SeatListener, Self);
    } else if (I == wl_output_interface.name) {
        auto* Output = static_cast<wl_output*>(Bind(&wl_output_interface, 2));
        Self->FOutputs.push_back({Output});
        wl_output_add_listener(Output, &OutputListener, Self);
    }
}

void TWaylandHost::SeatCapabilities(void* Data, wl_seat* Seat, std::uint32_t Capabilities)
{
    auto* Self = static_cast<TWaylandHost*>(Data);
    if ((Capabilities & WL_SEAT_CAPABILITY_POINTER) && !Self->FPointer) {
        Self->FPointer = wl_seat_get_pointer(Seat);
        wl_pointer_add_listener(Self->FPointer, &PointerListener, Self);
    }
    if ((Capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !Self->FKeyboard) {
        Self->FKeyboard = std::make_unique<TWaylandKeyboard>(wl_seat_get_keyboard(Seat));
        Self->FKeyboard->OnKey = [Self](wl_surface* Surface, xkb_keysym_t Key, TShiftState Mods) {
            if (Self->FMessageBox) {
                if (Surface == Self->FMessageBox->Surface() && Mods.Empty() &&
                    (Key == XKB_KEY_Return || Key == XKB_KEY_KP_Enter || Key == XKB_KEY_Escape || Key == XKB_KEY_space))
                    Self->FMessageBox->Dismiss();
                return;
            }
            // Where we draw the frame we stand in for the window manager: its close keystroke is ours.
            if (Key != XKB_KEY_F4 || Mods != TShiftState{ssAlt}) return;
            if (TWaylandWindow* W = Self->WindowOf(Surface); W && W->TitleBar())
                Self->Push({THostEventKind::CloseRequested, W, {}, {}});
        };
    }
}

void TWaylandHost::OutputScale(void* Data, wl_output* Output, std::int32_t Factor)
{
    auto* Self = static_cast<TWaylandHost*>(Data);
    for (TOutput& O : Self->FOutputs)
        if (O.Output == Output) O.Scale = std::max(1, Factor);
    for (TWaylandWindow* W : Self->FWindows) W->OutputScaleChanged();
}

int TWaylandHost::ScaleOf(wl_output* Output) const
{
    for (const TOutput& O : FOutputs)
        if (O.Output == Output) return O.Scale;
    return 1;
}

void TWaylandHost::Ping(void*, xdg_wm_base* WmBase, std::uint32_t Serial) { xdg_wm_base_pong(WmBase, Serial); }

std::unique_ptr<TWindow> TWaylandHost::CreateWindow(const TWindowParams& Params)
{
    if (!FDisplay) throw EPlatformError("cannot create a window: no display is open");
    auto Window = std::make_unique<TWaylandWindow>(*this, Params);
    FWindows.push_back(Window.get());
    return Window;
}

void TWaylandHost::Forget(const TWaylandWindow* Window)
{
    std::erase(FWindows, Window);
    if (FPointerWindow == Window) FPointerWindow = nullptr;
    if (FMenuWindow == Window) FMenuWindow = nullptr;
    if (FGrabWindow == Window) FGrabWindow = nullptr, FGrab = TGrab::None;
    FQueue.Forget(Window);
}

TWaylandWindow* TWaylandHost::MenuOwnerOf(wl_surface* Surface) const
{
    for (TWaylandWindow* W : FWindows)
        if (W->Menu() && W->Menu()->Surface() == Surface) return W;
    return nullptr;
}

TWaylandMenu* TWaylandHost::Menu()
{
    // A menu taken down under the pointer sends no leave.
    if (FMenuWindow && (!FMenuWindow->Menu() || FMenuWindow->Menu()->Done())) FMenuWindow = nullptr;
    return FMenuWindow ? FMenuWindow->Menu() : nullptr;
}

TWaylandWindow* TWaylandHost::WindowOf(wl_surface* Surface) const
{
    for (TWaylandWindow* W : FWindows)
        if (W->Surface() == Surface) return W;
    return nullptr;
}

bool TWaylandHost::WatchInput(int Fd, bool Watch)
{
    std::erase_if(FInputs, [Fd](const pollfd& P) { return P.fd == Fd; });
    if (Watch) FInputs.push_back({Fd, POLLIN, 0});
    FWaitSet.reserve(FInputs.size() + 1);
    return true;
}

std::unique_ptr<TAccessibility> TWaylandHost::CreateAccessibility() { return CreateAtSpiBridge(); }

[[noreturn]] void TWaylandHost::Lost() const
{
    int Failure = errno;
    // A compositor that objects to a request says why before it hangs up: read what it sent.
    if (wl_display_get_error(FDisplay) == 0) wl_display_dispatch_pending(FDisplay);
    if (wl_display_get_error(FDisplay) == 0 && wl_display_prepare_read(FDisplay) == 0) {
        wl_display_read_events(FDisplay);
        wl_display_dispatch_pending(FDisplay);
    }
    int Code = wl_display_get_error(FDisplay);
    std::string Why = std::strerror(Code ? Code : Failure);
    if (Code == EPROTO) {
        const wl_interface* Interface = nullptr;
        std::uint32_t Id = 0;
        std::uint32_t Error = wl_display_get_protocol_error(FDisplay, &Interface, &Id);
        Why = "the compositor refused a request (" + std::string(Interface ? Interface->name : "?") + " error " +
              std::to_string(Error) + ")";
    }
    throw EPlatformError("lost the Wayland display " + DisplayName() + ": " + Why);
}

void TWaylandHost::Read(int TimeoutMs)
{
    while (wl_display_prepare_read(FDisplay) != 0)
        if (wl_display_dispatch_pending(FDisplay) < 0) Lost();
    // Requests made by the last paint go out before we wait for the answer.
    pollfd Fd{wl_display_get_fd(FDisplay), POLLIN, 0};
    while (wl_display_flush(FDisplay) < 0) {
        if (errno != EAGAIN) {
            wl_display_cancel_read(FDisplay);
            Lost();
        }
        pollfd Out{Fd.fd, POLLOUT, 0};
        poll(&Out, 1, -1);
    }
    int Ready;
    FWaitSet.clear();
    FWaitSet.push_back(Fd);
    FWaitSet.insert(FWaitSet.end(), FInputs.begin(), FInputs.end());
    do Ready = poll(FWaitSet.data(), FWaitSet.size(), TimeoutMs);
    while (Ready < 0 && errno == EINTR);
    for (std::size_t I = 1; Ready > 0 && I < FWaitSet.size(); ++I)
        if (FWaitSet[I].revents != 0) Push({THostEventKind::Input, nullptr, {}, {}, FWaitSet[I].fd});
    if (Ready > 0 && FWaitSet[0].revents != 0) {
        if (wl_display_read_events(FDisplay) < 0) Lost();
    } else {
        wl_display_cancel_read(FDisplay);
    }
    if (wl_display_dispatch_pending(FDisplay) < 0) Lost();
}

void TWaylandHost::FlushWindows()
{
    // An answered box goes here, not in its own listener; the windows behind take input again.
    if (FMessageBox && FMessageBox->Done()) FMessageBox.reset(), FOverBox = false;
    for (TWaylandWindow* W : FWindows) W->Flush();
}

void TWaylandHost::ShowError(const std::string& Title, const std::string& Text)
{
    // One at a time: a handler that fails on every move would otherwise bury the screen in boxes.
    if (!FDisplay || FMessageBox) return;
    TWaylandWindow* Owner = FWindows.empty() ? nullptr : FWindows.front();
    FMessageBox = std::make_unique<TWaylandMessageBox>(*this, Owner ? Owner->Toplevel() : nullptr, Title, Text,
                                                       Owner ? Owner->Scale() : FScale);
    // The windows behind lose what the pointer held: nothing of theirs answers until it is gone,
    // and the release of a press they had goes to the box.
    if (FGrab == TGrab::Button && FGrabWindow) FGrabWindow->SetBarPressed(TWaylandTitleBar::TPart::None);
    if (FPointerWindow) FPointerWindow->SetBarHover(TWaylandTitleBar::TPart::None);
    FButtons = {}, FGrab = TGrab::None, FGrabWindow = nullptr;
}

bool TWaylandHost::PollEvent(THostEvent& Event)
{
    if (FQueue.Pop(Event)) return true;
    FlushWindows();
    Read(0);
    return FQueue.Pop(Event);
}

bool TWaylandHost::PollReceivedEvent(THostEvent& Event)
{
    if (FQueue.Pop(Event)) return true;
    if (wl_display_dispatch_pending(FDisplay) < 0) Lost();
    return FQueue.Pop(Event);
}

bool TWaylandHost::WaitEvent(THostEvent& Event)
{
    while (!FQueue.Pop(Event)) {
        // Drawing may have taken in events: those are answered before the wait.
        FlushWindows();
        if (FQueue.Pop(Event)) break;
        Read(-1);
    }
    return true;
}

TShiftState TWaylandHost::Shift() const
{
    TShiftState S = FKeyboard ? FKeyboard->Modifiers() : TShiftState{};
    for (TShiftStateMember B : {ssLeft, ssRight, ssMiddle})
        if (FButtons.Contains(B)) S.Include(B);
    return S;
}

THostEvent* TWaylandHost::PushMouse(TMouseAction Action, TMouseButton Button, int WheelDelta)
{
    TWaylandWindow* W = FGrab == TGrab::Client ? FGrabWindow : FPointerWindow;
    if (!W) return nullptr;
    const TPoint Origin = W->ClientOrigin();
    return &FQueue.Push(
        {THostEventKind::Mouse, W, {Action, Button, Shift(), FX - Origin.X, FY - Origin.Y, WheelDelta}, {}});
}

void TWaylandHost::SetCursor(const char* Name)
{
    if (!FPointerWindow) return;
    const int Scale = FPointerWindow->Scale();
    if (Name == FCursorName && Scale == FCursorScale) return;
    FCursorName = Name;
    // The theme's images are made for one scale: loaded again when the pointer meets another.
    if (FCursorTheme && FCursorScale != Scale) {
        wl_cursor_theme_destroy(FCursorTheme);
        FCursorTheme = nullptr;
    }
    if (!FCursorTheme) {
        const char* Size = std::getenv("XCURSOR_SIZE");
        int Pixels = Size && std::atoi(Size) > 0 ? std::atoi(Size) : 24;
        FCursorTheme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), Pixels * Scale, FShm);
        FCursorScale = Scale;
        if (FCursorTheme && !FCursorSurface) FCursorSurface = wl_compositor_create_surface(FCompositor);
    }
    wl_cursor* Cursor = FCursorTheme ? wl_cursor_theme_get_cursor(FCursorTheme, Name) : nullptr;
    if (!Cursor && FCursorTheme) Cursor = wl_cursor_theme_get_cursor(FCursorTheme, "left_ptr");
    if (!Cursor || Cursor->image_count == 0) return;  // the compositor's own stays
    wl_cursor_image* Image = Cursor->images[0];
    wl_buffer* Buffer = wl_cursor_image_get_buffer(Image);
    if (!Buffer) return;
    wl_surface_set_buffer_scale(FCursorSurface, Scale);
    wl_surface_attach(FCursorSurface, Buffer, 0, 0);
    wl_surface_damage_buffer(FCursorSurface, 0, 0, static_cast<std::int32_t>(Image->width),
                             static_cast<std::int32_t>(Image->height));
    wl_surface_commit(FCursorSurface);
    wl_pointer_set_cursor(FPointer, FEnterSerial, FCursorSurface, static_cast<std::int32_t>(Image->hotspot_x) / Scale,
                          static_cast<std::int32_t>(Image->hotspot_y) / Scale);
}

namespace {

// The cursor theme's name for each resize edge, by xdg_toplevel's numbers.
const char* EdgeCursor(std::uint32_t Edge)
{
    switch (Edge) {
        case XDG_TOPLEVEL_RESIZE_EDGE_TOP: return "top_side";
        case XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM: return "bottom_side";
        case XDG_TOPLEVEL_RESIZE_EDGE_LEFT: return "left_side";
        case XDG_TOPLEVEL_RESIZE_EDGE_RIGHT: return "right_side";
        case XDG_TOPLEVEL_RESIZE_EDGE_TOP_LEFT: return "top_left_corner";
        case XDG_TOPLEVEL_RESIZE_EDGE_TOP_RIGHT: return "top_right_corner";
        case XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM_LEFT: return "bottom_left_corner";
        case XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM_RIGHT: return "bottom_right_corner";
        default: return "left_ptr";
    }
}

}  // namespace

// With no button held, the pointer says what a press would do: the cursor shows an edge, and
// the bar lights the button under it.
void TWaylandHost::Hover()
{
    TWaylandWindow* W = FPointerWindow;
    if (!W || FMessageBox) return;
    TWaylandWindow::THit Hit = W->HitTest({FX, FY});
    SetCursor(Hit.Zone == TWaylandWindow::THit::OnEdge ? EdgeCursor(Hit.Edge) : "left_ptr");
    W->SetBarHover(Hit.Zone == TWaylandWindow::THit::InBar ? Hit.Part : TWaylandTitleBar::TPart::None);
}

void TWaylandHost::PointerEnter(void* Data, wl_pointer*, std::uint32_t Serial, wl_surface* Surface, wl_fixed_t X,
                                wl_fixed_t Y)
{
    auto* Self = static_cast<TWaylandHost*>(Data);
    Self->FPointerWindow = Self->WindowOf(Surface);
    Self->FMenuWindow = Self->MenuOwnerOf(Surface);
    Self->FX = static_cast<int>(std::floor(wl_fixed_to_double(X)));
    Self->FY = static_cast<int>(std::floor(wl_fixed_to_double(Y)));
    Self->FEnterSerial = Serial;
    Self->FCursorName = nullptr;  // a surface entered has no cursor until it sets one
    Self->FOverBox = Self->FMessageBox && Surface == Self->FMessageBox->Surface();
    if (Self->FOverBox) Self->FPointerWindow = nullptr;
    Self->Hover();
}

void TWaylandHost::PointerLeave(void* Data, wl_pointer*, std::uint32_t, wl_surface*)
{
    auto* Self = static_cast<TWaylandHost*>(Data);
    if (TWaylandWindow* W = Self->FPointerWindow) W->SetBarHover(TWaylandTitleBar::TPart::None);
    if (TWaylandWindow* W = Self->FMenuWindow; W && W->Menu()) W->Menu()->PointerLeft();
    Self->FOverBox = false;
    Self->FPointerWindow = Self->FMenuWindow = nullptr;
    // A move, a resize or a window menu took the pointer: no release of that press will come to us.
    if (Self->FGrab != TGrab::Client) {
        if (Self->FGrab == TGrab::Button && Self->FGrabWindow)
            Self->FGrabWindow->SetBarPressed(TWaylandTitleBar::TPart::None);
        Self->FButtons = {}, Self->FGrab = TGrab::None, Self->FGrabWindow = nullptr;
    }
}

void TWaylandHost::PointerMotion(void* Data, wl_pointer*, std::uint32_t, wl_fixed_t X, wl_fixed_t Y)
{
    auto* Self = static_cast<TWaylandHost*>(Data);
    Self->FX = static_cast<int>(std::floor(wl_fixed_to_double(X)));
    Self->FY = static_cast<int>(std::floor(wl_fixed_to_double(Y)));
    if (TWaylandMenu* Menu = Self->Menu()) return Menu->PointerMoved({Self->FX, Self->FY});
    if (Self->FMessageBox) return;  // the windows behind the box take no input
    TWaylandWindow* W = Self->FPointerWindow;
    switch (Self->FGrab) {
        case TGrab::Client: Self->PushMouse(maMove, mbLeft, 0); return;
        case TGrab::Button:
            // A held button shows pressed while the pointer is on it.
            if (W && W == Self->FGrabWindow) {
                TWaylandWindow::THit Hit = W->HitTest({Self->FX, Self->FY});
                W->SetBarHover(Hit.Zone == TWaylandWindow::THit::InBar ? Hit.Part : TWaylandTitleBar::TPart::None);
            }
            return;
        case TGrab::None:
            Self->Hover();
            // Over the frame the pointer is the frame's.
            if (W && W->HitTest({Self->FX, Self->FY}).Zone == TWaylandWindow::THit::InClient)
                Self->PushMouse(maMove, mbLeft, 0);
            return;
    }
}

// press on an edge        : the compositor resizes the window from that edge
// press on the caption    : left moves the window, or maximises and restores on a double click;
//                           right opens the window's menu
// press on a bar button   : it acts when let go over it, as buttons do
// press in the client     : the board's, and so is everything until the last button is let go
void TWaylandHost::PointerButton(void* Data, wl_pointer*, std::uint32_t Serial, std::uint32_t Time,
                                 std::uint32_t Button, std::uint32_t State)
{
    auto* Self = static_cast<TWaylandHost*>(Data);
    using TPart = TWaylandTitleBar::TPart;
    using THit = TWaylandWindow::THit;
    TMouseButton B;
    TShiftStateMember Held;
    if (!MapButton(Button, B, Held)) return;
    bool Down = State == WL_POINTER_BUTTON_STATE_PRESSED;
    if (Self->FMessageBox) {
        if (!Self->FOverBox) return;  // the windows behind the box take no input
        if (Down && B == mbLeft) Self->FMessageBox->Pressed({Self->FX, Self->FY});
        if (!Down && B == mbLeft) Self->FMessageBox->Released({Self->FX, Self->FY});
        return;
    }
    // The menu's items act when let go over, as a menu's do.
    if (TWaylandMenu* Menu = Self->Menu()) {
        if (!Down)
            if (TWaylandMenu::TItem Item = Menu->Released({Self->FX, Self->FY}); Item != TWaylandMenu::TItem::None)
                Self->FMenuWindow->MenuChosen(Item);
        return;
    }
    if (Down) {
        if (Self->FGrab == TGrab::None) {
            TWaylandWindow* W = Self->FPointerWindow;
            if (!W) return;
            // A press elsewhere in the window takes its menu down, and does nothing more.
            if (W->CloseMenu()) return;
            THit Hit = W->HitTest({Self->FX, Self->FY});
            switch (Hit.Zone) {
                case THit::Outside: return;
                case THit::OnEdge:
                    if (B == mbLeft) W->BeginResize(Self->FSeat, Serial, Hit.Edge);
                    return;
                case THit::InBar:
                    if (Hit.Part == TPart::Caption) {
                        bool Double = Self->FDoubleClick.Press(W, B, Time, {Self->FX, Self->FY});
                        if (B == mbLeft && Double) W->ToggleMaximised();
                        if (B == mbLeft && !Double) W->BeginMove(Self->FSeat, Serial);
                        if (B == mbRight) W->ShowMenu(Self->FSeat, Serial, {Self->FX, Self->FY});
                        return;
                    }
                    if (B != mbLeft) return;
                    Self->FGrab = TGrab::Button;
                    W->SetBarPressed(Hit.Part);
                    break;
                case THit::InClient: Self->FGrab = TGrab::Client; break;
            }
            Self->FGrabWindow = W;
        }
        Self->FButtons.Include(Held);
        if (Self->FGrab != TGrab::Client) return;
        bool Double = Self->FDoubleClick.Press(Self->FGrabWindow, B, Time, {Self->FX, Self->FY});
        if (THostEvent* E = Self->PushMouse(maDown, B, 0); E && Double) E->Mouse.Shift.Include(ssDouble);
        return;
    }
    if (!Self->FButtons.Contains(Held)) return;
    Self->FButtons.Exclude(Held);
    TGrab Grab = Self->FGrab;
    TWaylandWindow* W = Self->FGrabWindow;
    if (Grab == TGrab::Client) Self->PushMouse(maUp, B, 0);
    if (!AnyButton(Self->FButtons)) Self->FGrab = TGrab::None, Self->FGrabWindow = nullptr;
    if (Grab != TGrab::Button || B != mbLeft || !W) return;
    TPart Pressed = W->TitleBar() ? W->TitleBar()->Pressed() : TPart::None;
    W->SetBarPressed(TPart::None);
    THit Hit = W == Self->FPointerWindow ? W->HitTest({Self->FX, Self->FY}) : THit{};
    if (Hit.Zone != THit::InBar || Hit.Part != Pressed) return;
    switch (Pressed) {
        case TPart::Minimise: W->Minimise(); break;
        case TPart::Maximise: W->ToggleMaximised(); break;
        case TPart::Close: Self->Push({THostEventKind::CloseRequested, W, {}, {}}); break;
        default: break;
    }
}

void TWaylandHost::Wheel(std::uint32_t Axis, int Notches)
{
    if (Notches == 0 || FMessageBox) return;
    bool OverClient = FPointerWindow && FPointerWindow->HitTest({FX, FY}).Zone == TWaylandWindow::THit::InClient;
    if (FGrab != TGrab::Client && !(FGrab == TGrab::None && OverClient)) return;
    // Wayland counts down and right positive; the layer counts the wheel away from the user, and
    // a sideways one to the right.
    bool Sideways = Axis == WL_POINTER_AXIS_HORIZONTAL_SCROLL;
    if (THostEvent* E = PushMouse(maWheel, mbLeft, Sideways ? Notches : -Notches)) E->Mouse.Horizontal = Sideways;
}

void TWaylandHost::PointerAxisDiscrete(void* Data, wl_pointer*, std::uint32_t Axis, std::int32_t Discrete)
{
    auto* Self = static_cast<TWaylandHost*>(Data);
    if (Axis > 1) return;
    Self->FAxisDiscrete[Axis] = true;  // the axis event that follows says the same in other units
    Self->Wheel(Axis, Discrete);
}

void TWaylandHost::PointerAxis(void* Data, wl_pointer*, std::uint32_t, std::uint32_t Axis, wl_fixed_t Value)
{
    auto* Self = static_cast<TWaylandHost*>(Data);
    if (Axis > 1) return;
    if (Self->FAxisDiscrete[Axis]) {
        Self->FAxisDiscrete[Axis] = false;
        return;
    }
    // A touchpad's scroll: a notch for every so many units.
    double& Rest = Self->FAxisRest[Axis];
    Rest += wl_fixed_to_double(Value);
    int Notches = static_cast<int>(Rest / AxisNotch);
    Rest -= Notches * AxisNotch;
    Self->Wheel(Axis, Notches);
}

std::unique_ptr<THost> CreateWaylandHost() { return std::make_unique<TWaylandHost>(); }
