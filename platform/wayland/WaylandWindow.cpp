// The compositor, not the program, places the window: the stored position is not used here. The
// board keeps its own layout whatever the output's scale, and is painted at the buffer's pixels:
// its frame holds Scale x Scale of them to each logical one.
#include "platform/wayland/WaylandWindow.h"

#include <algorithm>

#include "platform/SysUtils.h"
#include "platform/wayland/WaylandHost.h"

const xdg_surface_listener TWaylandWindow::SurfaceListener = {.configure = &TWaylandWindow::SurfaceConfigure};
const xdg_toplevel_listener TWaylandWindow::ToplevelListener = {
    .configure = &TWaylandWindow::ToplevelConfigure,
    .close = &TWaylandWindow::ToplevelClose,
    .configure_bounds = [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
    .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {},
};
const zxdg_toplevel_decoration_v1_listener TWaylandWindow::DecorationListener = {
    .configure = &TWaylandWindow::DecorationConfigure,
};
const wl_callback_listener TWaylandWindow::FrameListener = {.done = &TWaylandWindow::FrameDone};
const wl_surface_listener TWaylandWindow::SurfaceEnterListener = {
    .enter = &TWaylandWindow::Enter,
    .leave = &TWaylandWindow::Leave,
};

TWaylandWindow::TWaylandWindow(TWaylandHost& Host, const TWindowParams& Params) : FHost(Host), FScale(Host.Scale())
{
    FSurface = wl_compositor_create_surface(Host.Compositor());
    wl_surface_add_listener(FSurface, &SurfaceEnterListener, this);
    FXdgSurface = xdg_wm_base_get_xdg_surface(Host.WmBase(), FSurface);
    xdg_surface_add_listener(FXdgSurface, &SurfaceListener, this);
    FToplevel = xdg_surface_get_toplevel(FXdgSurface);
    xdg_toplevel_add_listener(FToplevel, &ToplevelListener, this);
    // The desktop entry's name, so the compositor shows the launcher's icon and groups the windows.
    if (!Params.Identity.AppId.empty()) xdg_toplevel_set_app_id(FToplevel, Params.Identity.AppId.c_str());
    xdg_toplevel_set_title(FToplevel, Params.Caption.c_str());
    // Our own title bar unless the compositor agrees to draw its frame.
    FFont.Assign(Params.Font ? *Params.Font : TFont{});
    FCaption = Params.Caption;
    FTitleBar.emplace(FFont, FCaption);
    xdg_toplevel_set_min_size(FToplevel, TWaylandTitleBar::MinWidth, TWaylandTitleBar::Height + 1);
    if (Host.DecorationManager()) {
        FDecoration = zxdg_decoration_manager_v1_get_toplevel_decoration(Host.DecorationManager(), FToplevel);
        zxdg_toplevel_decoration_v1_add_listener(FDecoration, &DecorationListener, this);
        zxdg_toplevel_decoration_v1_set_mode(FDecoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    // The outer size asked for is the title bar and the client together; a compositor's own frame
    // takes the title bar's place.
    FFloating = {std::max(1, Params.Outer.Width()), std::max(1, Params.Outer.Height())};
    FClient = ClientFor(FFloating);
    wl_surface_commit(FSurface);
    Host.DispatchUntil([this] { return FConfigured; });
}

TWaylandWindow::~TWaylandWindow()
{
    FHost.Forget(this);
    FMenu.reset();
    if (FFrameCallback) wl_callback_destroy(FFrameCallback);
    if (FDecoration) zxdg_toplevel_decoration_v1_destroy(FDecoration);
    xdg_toplevel_destroy(FToplevel);
    xdg_surface_destroy(FXdgSurface);
    wl_surface_destroy(FSurface);
    FSlots = {};
    wl_display_flush(FHost.Display());
}

void TWaylandWindow::SetCaption(const std::string& Caption)
{
    xdg_toplevel_set_title(FToplevel, Caption.c_str());
    FCaption = Caption;
    if (FTitleBar && FTitleBar->SetCaption(Caption)) RepaintBar();
}

void TWaylandWindow::BeginMove(wl_seat* Seat, std::uint32_t Serial) { xdg_toplevel_move(FToplevel, Seat, Serial); }

void TWaylandWindow::BeginResize(wl_seat* Seat, std::uint32_t Serial, std::uint32_t Edge)
{
    xdg_toplevel_resize(FToplevel, Seat, Serial, Edge);
}

// A popup is placed in window geometry coordinates.
void TWaylandWindow::ShowMenu(wl_seat* Seat, std::uint32_t Serial, TPoint P)
{
    FMenu.reset();
    FMenu = std::make_unique<TWaylandMenu>(FHost, FXdgSurface, Seat, Serial, TPoint{P.X - Border(), P.Y - Border()},
                                           FFont, FState.Maximized || FState.Fullscreen, FScale);
}

bool TWaylandWindow::CloseMenu()
{
    if (!FMenu) return false;
    FMenu.reset();
    return true;
}

void TWaylandWindow::MenuChosen(TWaylandMenu::TItem Item)
{
    using TItem = TWaylandMenu::TItem;
    switch (Item) {
        case TItem::Restore:
            if (FState.Fullscreen) xdg_toplevel_unset_fullscreen(FToplevel);
            if (FState.Maximized) xdg_toplevel_unset_maximized(FToplevel);
            break;
        case TItem::Minimise: Minimise(); break;
        case TItem::Maximise: xdg_toplevel_set_maximized(FToplevel); break;
        case TItem::Close: FHost.Push({THostEventKind::CloseRequested, this, {}, {}}); break;
        case TItem::None: break;
    }
}

void TWaylandWindow::Minimise() { xdg_toplevel_set_minimized(FToplevel); }

void TWaylandWindow::ToggleMaximised()
{
    if (FState.Maximized)
        xdg_toplevel_unset_maximized(FToplevel);
    else
        xdg_toplevel_set_maximized(FToplevel);
}

void TWaylandWindow::SetBarHover(TWaylandTitleBar::TPart Part)
{
    if (FTitleBar && FTitleBar->SetHover(Part)) RepaintBar();
}

void TWaylandWindow::SetBarPressed(TWaylandTitleBar::TPart Part)
{
    if (FTitleBar && FTitleBar->SetPressed(Part)) RepaintBar();
}

// Outside maximised, fullscreen and tiled states, a window whose frame is ours has a border to
// resize it by, as wide as a hand can find.
int TWaylandWindow::Border() const
{
    return FTitleBar && !FState.Maximized && !FState.Fullscreen && !FState.Tiled ? 8 : 0;
}

// A corner reaches along its two edges, so it is not a pixel's aim.
TWaylandWindow::THit TWaylandWindow::HitTest(TPoint P) const
{
    constexpr int CornerReach = 16;
    const int B = Border(), W = FClient.X, H = TitleHeight() + FClient.Y;
    THit Hit;
    if (P.X < 0 || P.Y < 0 || P.X >= W + 2 * B || P.Y >= H + 2 * B) return Hit;
    bool Left = P.X < B, Right = P.X >= B + W, Top = P.Y < B, Bottom = P.Y >= B + H;
    if (Left || Right || Top || Bottom) {
        if (Left || Right) Top = P.Y < B + CornerReach, Bottom = P.Y >= B + H - CornerReach;
        if (Top || Bottom) Left = P.X < B + CornerReach, Right = P.X >= B + W - CornerReach;
        Hit.Zone = THit::OnEdge;
        Hit.Edge = (Top ? XDG_TOPLEVEL_RESIZE_EDGE_TOP : 0) | (Bottom ? XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM : 0) |
                   (Left ? XDG_TOPLEVEL_RESIZE_EDGE_LEFT : 0) | (Right ? XDG_TOPLEVEL_RESIZE_EDGE_RIGHT : 0);
        return Hit;
    }
    if (P.Y < B + TitleHeight()) {
        Hit.Zone = THit::InBar;
        Hit.Part = FTitleBar->PartAt(W, {P.X - B, P.Y - B});
        return Hit;
    }
    Hit.Zone = THit::InClient;
    return Hit;
}

void TWaylandWindow::Enter(void* Data, wl_surface*, wl_output* Output)
{
    auto* Self = static_cast<TWaylandWindow*>(Data);
    if (std::find(Self->FEntered.begin(), Self->FEntered.end(), Output) == Self->FEntered.end())
        Self->FEntered.push_back(Output);
    Self->OutputScaleChanged();
}

void TWaylandWindow::Leave(void* Data, wl_surface*, wl_output* Output)
{
    auto* Self = static_cast<TWaylandWindow*>(Data);
    std::erase(Self->FEntered, Output);
    Self->OutputScaleChanged();
}

// Off every output (as between two), the window keeps the scale it has.
void TWaylandWindow::OutputScaleChanged()
{
    if (FEntered.empty()) return;
    int Scale = 1;
    for (wl_output* O : FEntered) Scale = std::max(Scale, FHost.ScaleOf(O));
    if (Scale == FScale) return;
    FScale = Scale;
    // The buffers are made again at the new scale when the board is next shown.
    if (FConfigured) FHost.Push({THostEventKind::Exposed, this, {}, {0, 0, FClient.X, FClient.Y}});
}

void TWaylandWindow::ToplevelConfigure(void* Data, xdg_toplevel*, std::int32_t Width, std::int32_t Height,
                                       wl_array* States)
{
    auto* Self = static_cast<TWaylandWindow*>(Data);
    Self->FPendingSize = {std::max(0, Width), std::max(0, Height)};
    TState S;
    bool Activated = false;
    const auto* First = static_cast<const std::uint32_t*>(States->data);
    for (std::size_t I = 0; I < States->size / sizeof(std::uint32_t); ++I) {
        switch (First[I]) {
            case XDG_TOPLEVEL_STATE_MAXIMIZED: S.Maximized = true; break;
            case XDG_TOPLEVEL_STATE_FULLSCREEN: S.Fullscreen = true; break;
            case XDG_TOPLEVEL_STATE_ACTIVATED: Activated = true; break;
            case XDG_TOPLEVEL_STATE_TILED_LEFT:
            case XDG_TOPLEVEL_STATE_TILED_RIGHT:
            case XDG_TOPLEVEL_STATE_TILED_TOP:
            case XDG_TOPLEVEL_STATE_TILED_BOTTOM: S.Tiled = true; break;
            default: break;
        }
    }
    Self->FPendingState = S;
    if (Activated == Self->FActivated) return;
    Self->FActivated = Activated;
    Self->FHost.Push({Activated ? THostEventKind::Activated : THostEventKind::Deactivated, Self, {}, {}});
}

void TWaylandWindow::DecorationConfigure(void* Data, zxdg_toplevel_decoration_v1*, std::uint32_t Mode)
{
    auto* Self = static_cast<TWaylandWindow*>(Data);
    bool Ours = Mode != ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
    if (Ours == Self->FTitleBar.has_value()) return;
    if (Ours)
        Self->FTitleBar.emplace(Self->FFont, Self->FCaption);
    else
        Self->FTitleBar.reset();
    // The buffers change shape: made again when the board is next shown.
    if (Self->FConfigured)
        Self->FHost.Push({THostEventKind::Exposed, Self, {}, {0, 0, Self->FClient.X, Self->FClient.Y}});
}

TPoint TWaylandWindow::ClientFor(TPoint Geometry) const
{
    return {std::max(1, Geometry.X), std::max(1, Geometry.Y - TitleHeight())};
}

// The size asked for, where the compositor gives one; where it leaves the choice to us, the size
// from before a maximise or fullscreen. The configure is acknowledged with the frame of that shape.
void TWaylandWindow::SurfaceConfigure(void* Data, xdg_surface*, std::uint32_t Serial)
{
    auto* Self = static_cast<TWaylandWindow*>(Data);
    Self->FAckSerial = Serial;
    Self->FAckPending = true;
    Self->FState = Self->FPendingState;
    const bool Floating = !Self->FState.Maximized && !Self->FState.Fullscreen && !Self->FState.Tiled;
    TPoint Geometry = Self->FFloating;
    if (Self->FPendingSize.X > 0) Geometry.X = Self->FPendingSize.X;
    if (Self->FPendingSize.Y > 0) Geometry.Y = Self->FPendingSize.Y;
    if (Floating) Self->FFloating = Geometry;
    const bool BarWasHidden = Self->FBarHidden;
    const int BorderWas = Self->FShownBorder;
    Self->FBarHidden = Self->FState.Fullscreen;
    Self->FShownBorder = Self->Border();
    if (Self->FTitleBar) Self->FTitleBar->SetMaximised(Self->FState.Maximized);
    const TPoint Client = Self->ClientFor(Geometry);
    const bool First = !Self->FConfigured;
    Self->FConfigured = true;
    if (First) {
        Self->FClient = Client;
        return;  // the first frame goes with the acknowledgement
    }
    if (Client != Self->FClient || BarWasHidden != Self->FBarHidden || BorderWas != Self->FShownBorder) {
        // The frames change shape: the next paint makes them anew, painted whole.
        if (Client != Self->FClient) Self->FHost.Push({THostEventKind::Resized, Self, {}, {0, 0, Client.X, Client.Y}});
        Self->FClient = Client;
        Self->FHost.Push({THostEventKind::Exposed, Self, {}, {0, 0, Client.X, Client.Y}});
        return;
    }
    // The same shape: what is shown already answers, with the bar's new look if it has one, from
    // the loop.
    Self->RepaintBar();
}

void TWaylandWindow::ToplevelClose(void* Data, xdg_toplevel*)
{
    auto* Self = static_cast<TWaylandWindow*>(Data);
    Self->FHost.Push({THostEventKind::CloseRequested, Self, {}, {}});
}

TPoint TWaylandWindow::BufferSize() const
{
    const int B = 2 * Border();
    return {(FClient.X + B) * FScale, (FClient.Y + TitleHeight() + B) * FScale};
}

bool TWaylandWindow::BufferFits() const
{
    const TWaylandBuffer* B = FSlots[FCurrent].Buffer.get();
    const TPoint Size = BufferSize(), Origin = ClientOrigin();
    return B && B->Width() == Size.X && B->Height() == Size.Y &&
           FBufferOrigin == TPoint{Origin.X * FScale, Origin.Y * FScale};
}

bool TWaylandWindow::FrameFits() const { return FFrameSize == FClient && FFrameScale == FScale && !FFrame.empty(); }

TFrameBuffer TWaylandWindow::Frame(const TRect&)
{
    const int S = FScale;
    if (!FrameFits()) {
        FFrame.assign(static_cast<std::size_t>(FClient.X) * S * FClient.Y * S, 0);
        FFrameSize = FClient;
        FFrameScale = S;
    }
    return {FFrame.data(), FFrameSize.X * S, FFrameSize.Y * S, FFrameSize.X * S, {}, S};
}

void TWaylandWindow::Show(TWaylandBuffer& Buffer, const TRect& R)
{
    // A frame painted at another scale is painted again whole before it shows.
    if (FFrameScale != FScale) return;
    const TRect C = R.Intersection({0, 0, FFrameSize.X, FFrameSize.Y});
    if (C.IsEmpty()) return;
    const TFrameBuffer To = Buffer.Pixels();
    const TPoint Origin = ClientOrigin();
    const int S = FScale, Stride = FFrameSize.X * S;
    for (int Y = C.Top * S; Y < C.Bottom * S; ++Y) {
        const std::uint32_t* From = FFrame.data() + static_cast<std::ptrdiff_t>(Y) * Stride + C.Left * S;
        std::uint32_t* Out =
            To.Pixels + static_cast<std::ptrdiff_t>(Origin.Y * S + Y) * To.Stride + (Origin.X + C.Left) * S;
        for (int X = 0; X < C.Width() * S; ++X) Out[X] = From[X] | 0xFF000000;
    }
}

// Listeners change the bar's look; it is drawn when the loop is about to wait, as the board is
// shown, for drawing may make a buffer, which may fail, and no exception may pass through a
// listener.
void TWaylandWindow::RepaintBar() { FBarStale = true; }

void TWaylandWindow::Flush()
{
    // A menu done with goes here, not in its own listener.
    if (FMenu && FMenu->Done()) FMenu.reset();
    if (FBarStale && FConfigured) {
        FBarStale = false;
        // A hidden bar shows again with a new shape, whose buffers are drawn whole.
        if (TitleHeight() > 0) {
            for (TSlot& Slot : FSlots) Slot.BarBehind = true;
            const int S = FScale, B = Border();
            FDamage.Add({B * S, B * S, (B + FClient.X) * S, (B + TitleHeight()) * S});
            FUncommitted = true;
        }
    }
    Commit();
}

TWaylandBuffer* TWaylandWindow::Ready()
{
    const TPoint Size = BufferSize(), Origin = ClientOrigin();
    if (!BufferFits()) {
        FSlots = {};
        FCurrent = 0;
        FBufferOrigin = {Origin.X * FScale, Origin.Y * FScale};
        FDamage.Clear();
        FDamage.Add({0, 0, Size.X, Size.Y});
        FShapeShown = false;
    }
    // The buffer given last holds the most of what is to show; the other was given before it.
    int Pick = -1;
    for (int I : {FCurrent, 1 - FCurrent})
        if (FSlots[I].Buffer && !FSlots[I].Buffer->Busy()) {
            Pick = I;
            break;
        }
    if (Pick < 0 && !FSlots[1 - FCurrent].Buffer) Pick = 1 - FCurrent;
    if (Pick < 0 && !FSlots[FCurrent].Buffer) Pick = FCurrent;
    if (Pick < 0) return nullptr;
    TSlot& Slot = FSlots[Pick];
    if (!Slot.Buffer) {
        Slot.Buffer = std::make_unique<TWaylandBuffer>(FHost.Shm(), Size.X, Size.Y);
        Slot.Behind.Clear();
        Slot.Behind.Add({0, 0, FClient.X, FClient.Y});
        Slot.BarBehind = true;
    }
    if (Slot.BarBehind && TitleHeight() > 0)
        FTitleBar->Paint(Slot.Buffer->Pixels(), {Border() * FScale, Border() * FScale}, FClient.X, FScale);
    for (const TRect& R : Slot.Behind) Show(*Slot.Buffer, R);
    Slot.Behind.Clear();
    Slot.BarBehind = false;
    FCurrent = Pick;
    return Slot.Buffer.get();
}

void TWaylandWindow::Present(std::span<const TRect> Rects)
{
    // A frame of another shape or scale than the window's now is painted again whole: nothing of
    // it shows.
    if (!FrameFits()) return;
    const TPoint Origin = ClientOrigin();
    for (const TRect& R : Rects) {
        TRect C = R.Intersection({0, 0, FClient.X, FClient.Y});
        if (C.IsEmpty()) continue;
        for (TSlot& Slot : FSlots) Slot.Behind.Add(C);
        const TRect Shown = C.Offset(Origin.X, Origin.Y);
        FDamage.Add({Shown.Left * FScale, Shown.Top * FScale, Shown.Right * FScale, Shown.Bottom * FScale});
        FUncommitted = true;
    }
    Commit();
}

// Paint waits for the compositor to have shown the last frame, unless a configure waits for its
// answer: that goes at once.
void TWaylandWindow::Commit()
{
    if (!FConfigured || (FFrameCallback && !FAckPending)) return;
    if (FUncommitted) {
        // A frame of another shape or scale than the window's is painted again whole before it shows.
        if (!FrameFits()) return;
        TWaylandBuffer* Buffer = Ready();
        // While the compositor holds both, its release brings the loop back here.
        if (!Buffer) return;
        wl_surface_attach(FSurface, Buffer->Handle(), 0, 0);
        for (const TRect& R : FDamage) wl_surface_damage_buffer(FSurface, R.Left, R.Top, R.Width(), R.Height());
        Buffer->Attached();
    } else if (!FAckPending || !BufferFits()) {
        // Nothing new, or a new shape the board has yet to paint.
        return;
    }
    if (FAckPending) {
        xdg_surface_ack_configure(FXdgSurface, FAckSerial);
        FAckPending = false;
        FShapeShown = false;
    }
    if (!FShapeShown) {
        wl_surface_set_buffer_scale(FSurface, FScale);
        const int B = Border(), H = FClient.Y + TitleHeight();
        // The border is not the window: what the compositor places, tiles and maximises is the rest.
        xdg_surface_set_window_geometry(FXdgSurface, B, B, FClient.X, H);
        wl_region* Opaque = wl_compositor_create_region(FHost.Compositor());
        wl_region_add(Opaque, B, B, FClient.X, H);
        wl_surface_set_opaque_region(FSurface, Opaque);
        wl_region_destroy(Opaque);
        FShapeShown = true;
    }
    if (!FFrameCallback) {
        FFrameCallback = wl_surface_frame(FSurface);
        wl_callback_add_listener(FFrameCallback, &FrameListener, this);
    }
    wl_surface_commit(FSurface);
    FUncommitted = false;
    FDamage.Clear();
}

// The compositor has shown the last commit: paint made since then goes in one commit, from the loop.
void TWaylandWindow::FrameDone(void* Data, wl_callback* Callback, std::uint32_t)
{
    auto* Self = static_cast<TWaylandWindow*>(Data);
    wl_callback_destroy(Callback);
    Self->FFrameCallback = nullptr;
}
