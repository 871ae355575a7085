// The compositor, not the program, places the window: the stored position is not used here. The
// board keeps its own pixels whatever the output's scale, and a buffer pixel shows a logical one
// at that scale.
#include "platform/wayland/WaylandWindow.h"

#include <algorithm>
#include <cstring>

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
    SetCaption(Params.Caption);
    // Our own title bar unless the compositor agrees to draw its frame.
    FTitleBar.emplace();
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
    xdg_toplevel_show_window_menu(FToplevel, Seat, Serial, X, Y);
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
        Self->FTitleBar.emplace();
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

TPoint TWaylandWindow::BufferSize() const { return {FClient.X * FScale, (FClient.Y + TitleHeight()) * FScale}; }

bool TWaylandWindow::BufferFits() const
{
    const TWaylandBuffer* B = FBuffers[FCurrent].get();
    const TPoint Size = BufferSize();
    return B && B->Width() == Size.X && B->Height() == Size.Y;
}

TFrameBuffer TWaylandWindow::Frame(const TRect&)
{
    const std::size_t Pixels = static_cast<std::size_t>(FClient.X) * FClient.Y;
    if (FFrameSize != FClient || FFrame.size() != Pixels) {
        FFrame.assign(Pixels, 0);
        FFrameSize = FClient;
    }
    return {FFrame.data(), FFrameSize.X, FFrameSize.Y, FFrameSize.X};
}

void TWaylandWindow::Show(TWaylandBuffer& Buffer, const TRect& R)
{
    const TRect C = R.Intersection({0, 0, FFrameSize.X, FFrameSize.Y});
    if (C.IsEmpty()) return;
    const TFrameBuffer To = Buffer.Pixels();
    const TPoint Origin = ClientOrigin();
    const int S = FScale;
    for (int Y = C.Top; Y < C.Bottom; ++Y) {
        const std::uint32_t* From = FFrame.data() + static_cast<std::size_t>(Y) * FFrameSize.X;
        std::uint32_t* Row = To.Pixels + static_cast<std::ptrdiff_t>((Origin.Y + Y) * S) * To.Stride;
        std::uint32_t* Out = Row + (Origin.X + C.Left) * S;
        if (S == 1) {
            for (int X = C.Left; X < C.Right; ++X) *Out++ = From[X] | 0xFF000000;
            continue;
        }
        for (int X = C.Left; X < C.Right; ++X) Out = std::fill_n(Out, S, From[X] | 0xFF000000);
        // The other rows of this one's scale are copies of it.
        const std::size_t Bytes = static_cast<std::size_t>(C.Width()) * S * 4;
        for (int Copy = 1; Copy < S; ++Copy)
            std::memcpy(Row + static_cast<std::ptrdiff_t>(Copy) * To.Stride + (Origin.X + C.Left) * S,
                        Row + (Origin.X + C.Left) * S, Bytes);
    }
}

void TWaylandWindow::Redraw(TWaylandBuffer& Buffer)
{
    if (FTitleBar && !FBarHidden) FTitleBar->Paint(Buffer.Pixels(), FScale);
    Show(Buffer, {0, 0, FFrameSize.X, FFrameSize.Y});
}

TWaylandBuffer& TWaylandWindow::Writable()
{
    const TPoint Size = BufferSize();
    if (!BufferFits()) {
        FBuffers = {};
        FBuffers[0] = std::make_unique<TWaylandBuffer>(FHost.Shm(), Size.X, Size.Y);
        FCurrent = 0;
        FStale[0] = FStale[1] = {};
        Redraw(*FBuffers[0]);
        FDamage.Clear();
        FDamage.Add({0, 0, Size.X, Size.Y});
        FUncommitted = true;
        FShapeShown = false;
        return *FBuffers[0];
    }
    // What the compositor has not been given, or has let go of, is written on as it is.
    if (FUncommitted || !FBuffers[FCurrent]->Busy()) return *FBuffers[FCurrent];
    const int Other = 1 - FCurrent;
    if (!FBuffers[Other]) {
        FBuffers[Other] = std::make_unique<TWaylandBuffer>(FHost.Shm(), Size.X, Size.Y);
        Redraw(*FBuffers[Other]);
    } else {
        FHost.DispatchUntil([this, Other] { return !FBuffers[Other] || !FBuffers[Other]->Busy(); });
        // A configure or a new scale met while waiting has changed the shape.
        if (!FBuffers[Other] || !BufferFits()) return Writable();
        FBuffers[Other]->CopyFrom(*FBuffers[FCurrent], FStale[Other]);
    }
    FStale[Other] = {};
    FCurrent = Other;
    return *FBuffers[Other];
}

void TWaylandWindow::Present(std::span<const TRect> Rects)
{
    // A frame of another shape than the window's now is painted again whole: nothing of it shows.
    if (FFrameSize != FClient || FFrame.empty()) return;
    TWaylandBuffer& Buffer = Writable();
    const TPoint Origin = ClientOrigin();
    for (const TRect& R : Rects) {
        TRect C = R.Intersection({0, 0, FClient.X, FClient.Y});
        if (C.IsEmpty()) continue;
        Show(Buffer, C);
        const TRect Shown = C.Offset(Origin.X, Origin.Y);
        const TRect InBuffer{Shown.Left * FScale, Shown.Top * FScale, Shown.Right * FScale, Shown.Bottom * FScale};
        FStale[1 - FCurrent] = FStale[1 - FCurrent].Union(InBuffer);
        FDamage.Add(InBuffer);
        FUncommitted = true;
    }
    if (FUncommitted && (!FFrameCallback || FAckPending)) Commit();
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
        for (const TRect& R : FDamage) wl_surface_damage_buffer(FSurface, R.Left, R.Top, R.Width(), R.Height());
        Buffer.Attached();
    }
    if (!FShapeShown) {
        wl_surface_set_buffer_scale(FSurface, FScale);
        xdg_surface_set_window_geometry(FXdgSurface, 0, 0, FClient.X, FClient.Y + TitleHeight());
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

// The compositor has shown the last commit: paint made since then goes now, in one commit.
void TWaylandWindow::FrameDone(void* Data, wl_callback* Callback, std::uint32_t)
{
    auto* Self = static_cast<TWaylandWindow*>(Data);
    wl_callback_destroy(Callback);
    Self->FFrameCallback = nullptr;
    if (Self->FUncommitted && Self->BufferFits()) Self->Commit();
}
