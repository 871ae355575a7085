// The compositor, not the program, places the window: the stored position is not used here.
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

TWaylandWindow::TWaylandWindow(TWaylandHost& Host, const TWindowParams& Params) : FHost(Host), FScale(Host.Scale())
{
    FSurface = wl_compositor_create_surface(Host.Compositor());
    FXdgSurface = xdg_wm_base_get_xdg_surface(Host.WmBase(), FSurface);
    xdg_surface_add_listener(FXdgSurface, &SurfaceListener, this);
    FToplevel = xdg_surface_get_toplevel(FXdgSurface);
    xdg_toplevel_add_listener(FToplevel, &ToplevelListener, this);
    // The desktop entry's name, so the compositor shows the launcher's icon and groups the windows.
    xdg_toplevel_set_app_id(FToplevel, "io.github.letterboard.letterboard");
    SetCaption(Params.Caption);
    // Our own title bar unless the compositor agrees to draw its frame.
    FTitleBar.emplace(FScale);
    if (Host.DecorationManager()) {
        FDecoration = zxdg_decoration_manager_v1_get_toplevel_decoration(Host.DecorationManager(), FToplevel);
        zxdg_toplevel_decoration_v1_add_listener(FDecoration, &DecorationListener, this);
        zxdg_toplevel_decoration_v1_set_mode(FDecoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    if (FScale > 1) wl_surface_set_buffer_scale(FSurface, FScale);
    // The outer size asked for is the title bar and the client together; a compositor's own frame
    // takes the title bar's place. Whole logical pixels, so the buffer's size divides by the scale.
    FFloating = {std::max(1, Params.Outer.Width() / FScale), std::max(1, Params.Outer.Height() / FScale)};
    FClient = ClientFor(FFloating);
    wl_surface_commit(FSurface);
    Host.DispatchUntil([this] { return FConfigured; });
}

TWaylandWindow::~TWaylandWindow()
{
    FHost.Forget(this);
    if (FFrameCallback) wl_callback_destroy(FFrameCallback);
    if (FDecoration) zxdg_toplevel_decoration_v1_destroy(FDecoration);
    xdg_toplevel_destroy(FToplevel);
    xdg_surface_destroy(FXdgSurface);
    wl_surface_destroy(FSurface);
    FBuffers = {};
    wl_display_flush(FHost.Display());
}

void TWaylandWindow::SetCaption(const std::string& Caption) { xdg_toplevel_set_title(FToplevel, Caption.c_str()); }

void TWaylandWindow::BeginMove(wl_seat* Seat, std::uint32_t Serial) { xdg_toplevel_move(FToplevel, Seat, Serial); }

void TWaylandWindow::ShowWindowMenu(wl_seat* Seat, std::uint32_t Serial, int X, int Y)
{
    xdg_toplevel_show_window_menu(FToplevel, Seat, Serial, X / FScale, Y / FScale);
}

void TWaylandWindow::ToplevelConfigure(void* Data, xdg_toplevel*, std::int32_t Width, std::int32_t Height,
                                       wl_array* States)
{
    auto* Self = static_cast<TWaylandWindow*>(Data);
    Self->FPendingSize = {std::max(0, Width), std::max(0, Height)};
    TState S;
    const auto* First = static_cast<const std::uint32_t*>(States->data);
    for (std::size_t I = 0; I < States->size / sizeof(std::uint32_t); ++I) {
        switch (First[I]) {
            case XDG_TOPLEVEL_STATE_MAXIMIZED: S.Maximized = true; break;
            case XDG_TOPLEVEL_STATE_FULLSCREEN: S.Fullscreen = true; break;
            case XDG_TOPLEVEL_STATE_TILED_LEFT:
            case XDG_TOPLEVEL_STATE_TILED_RIGHT:
            case XDG_TOPLEVEL_STATE_TILED_TOP:
            case XDG_TOPLEVEL_STATE_TILED_BOTTOM: S.Tiled = true; break;
            default: break;
        }
    }
    Self->FPendingState = S;
}

void TWaylandWindow::DecorationConfigure(void* Data, zxdg_toplevel_decoration_v1*, std::uint32_t Mode)
{
    auto* Self = static_cast<TWaylandWindow*>(Data);
    bool Ours = Mode != ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
    if (Ours == Self->FTitleBar.has_value()) return;
    if (Ours)
        Self->FTitleBar.emplace(Self->FScale);
    else
        Self->FTitleBar.reset();
    // The frames change shape: made again, and painted whole.
    Self->FBuffers = {};
    if (Self->FConfigured)
        Self->FHost.Push({THostEventKind::Exposed, Self, {}, {0, 0, Self->FClient.X, Self->FClient.Y}});
}

TPoint TWaylandWindow::ClientFor(TPoint Geometry) const
{
    int Title = FTitleBar && !FBarHidden ? FTitleBar->Height() : 0;
    return {Geometry.X * FScale, std::max(FScale, Geometry.Y * FScale - Title)};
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
    Self->FBarHidden = Self->FState.Fullscreen;
    const TPoint Client = Self->ClientFor(Geometry);
    const bool First = !Self->FConfigured;
    Self->FConfigured = true;
    if (First) {
        Self->FClient = Client;
        return;  // the first frame goes with the acknowledgement
    }
    if (Client != Self->FClient || BarWasHidden != Self->FBarHidden) {
        // The frames change shape: the next paint makes them anew, painted whole.
        if (Client != Self->FClient) Self->FHost.Push({THostEventKind::Resized, Self, {}, {0, 0, Client.X, Client.Y}});
        Self->FClient = Client;
        Self->FHost.Push({THostEventKind::Exposed, Self, {}, {0, 0, Client.X, Client.Y}});
        return;
    }
    // The same shape: what is shown already answers, and a commit says so.
    if (Self->FBuffers[Self->FCurrent] && Self->BufferFits()) Self->Commit();
}

void TWaylandWindow::ToplevelClose(void* Data, xdg_toplevel*)
{
    auto* Self = static_cast<TWaylandWindow*>(Data);
    Self->FHost.Push({THostEventKind::CloseRequested, Self, {}, {}});
}

void TWaylandWindow::MakeBuffers()
{
    FBuffers = {};
    FBuffers[0] = std::make_unique<TWaylandBuffer>(FHost.Shm(), FClient.X, FClient.Y + TitleHeight());
    if (FTitleBar) FTitleBar->Paint(FBuffers[0]->Pixels());
    FCurrent = 0;
    FUncommitted = false;
    FDamageCount = 0;
    FShapeShown = false;
}

TFrameBuffer TWaylandWindow::Frame(const TRect& Bounds)
{
    const int Height = FClient.Y + TitleHeight();
    if (!FBuffers[FCurrent] || FBuffers[FCurrent]->Width() != FClient.X || FBuffers[FCurrent]->Height() != Height)
        MakeBuffers();
    // Paint not yet committed, or a frame the compositor has let go of, is painted on as it is.
    if (!FUncommitted && FBuffers[FCurrent]->Busy()) {
        int Other = 1 - FCurrent;
        if (!FBuffers[Other]) {
            FBuffers[Other] = std::make_unique<TWaylandBuffer>(FHost.Shm(), FClient.X, Height);
            if (FTitleBar) FTitleBar->Paint(FBuffers[Other]->Pixels());
            FStale[Other] = {0, TitleHeight(), FClient.X, Height};
        }
        FHost.DispatchUntil([this, Other] { return !FBuffers[Other] || !FBuffers[Other]->Busy(); });
        // A change of decoration met while waiting has made the frames again.
        if (!FBuffers[Other] || !FBuffers[FCurrent]) return Frame(Bounds);
        FBuffers[Other]->CopyFrom(*FBuffers[FCurrent], FStale[Other]);
        FStale[Other] = {};
        FCurrent = Other;
    }
    TFrameBuffer Whole = FBuffers[FCurrent]->Pixels();
    int Title = TitleHeight();
    return {Whole.Pixels + static_cast<std::ptrdiff_t>(Title) * Whole.Stride, Whole.Width, Whole.Height - Title,
            Whole.Stride};
}

void TWaylandWindow::Present(std::span<const TRect> Rects)
{
    if (!FBuffers[FCurrent]) return;
    const TRect Client{0, 0, FClient.X, FClient.Y};
    const int Title = TitleHeight();
    for (const TRect& R : Rects) {
        TRect C = R.Intersection(Client);
        if (C.IsEmpty()) continue;
        C = C.Offset(0, Title);
        FStale[1 - FCurrent] = FStale[1 - FCurrent].Union(C);
        if (FDamageCount == MaxDamage) {
            for (int I = 1; I < FDamageCount; ++I) FDamage[0] = FDamage[0].Union(FDamage[I]);
            FDamageCount = 1;
        }
        FDamage[FDamageCount++] = C;
        FUncommitted = true;
    }
    if (FUncommitted && (!FFrameCallback || FAckPending) && BufferFits()) Commit();
}

bool TWaylandWindow::BufferFits() const
{
    const TWaylandBuffer* B = FBuffers[FCurrent].get();
    return B && B->Width() == FClient.X && B->Height() == FClient.Y + TitleHeight();
}

// Paint waits for the compositor to have shown the last frame, unless a configure waits for its
// answer: that goes at once.
void TWaylandWindow::Commit()
{
    TWaylandBuffer& Buffer = *FBuffers[FCurrent];
    if (FAckPending) {
        xdg_surface_ack_configure(FXdgSurface, FAckSerial);
        FAckPending = false;
        FShapeShown = false;
    }
    if (FUncommitted) {
        wl_surface_attach(FSurface, Buffer.Handle(), 0, 0);
        for (int I = 0; I < FDamageCount; ++I)
            wl_surface_damage_buffer(FSurface, FDamage[I].Left, FDamage[I].Top, FDamage[I].Width(),
                                     FDamage[I].Height());
        Buffer.Attached();
    }
    // The first commit of new frames shows the title bar too, and the window's new extent.
    if (!FShapeShown) {
        if (FTitleBar && FUncommitted) wl_surface_damage_buffer(FSurface, 0, 0, Buffer.Width(), TitleHeight());
        xdg_surface_set_window_geometry(FXdgSurface, 0, 0, Buffer.Width() / FScale, Buffer.Height() / FScale);
        FShapeShown = true;
    }
    if (!FFrameCallback) {
        FFrameCallback = wl_surface_frame(FSurface);
        wl_callback_add_listener(FFrameCallback, &FrameListener, this);
    }
    wl_surface_commit(FSurface);
    FUncommitted = false;
    FDamageCount = 0;
}

// The compositor has shown the last commit: paint made since then goes now, in one commit.
void TWaylandWindow::FrameDone(void* Data, wl_callback* Callback, std::uint32_t)
{
    auto* Self = static_cast<TWaylandWindow*>(Data);
    wl_callback_destroy(Callback);
    Self->FFrameCallback = nullptr;
    if (Self->FUncommitted && Self->BufferFits()) Self->Commit();
}
