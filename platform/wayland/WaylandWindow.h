// A top-level Wayland surface. The board is painted at the output's scale into a frame of the
// window's, and shown through two shared-memory buffers, used in turn: one may be
// read by the compositor while the other is written, and each commit waits for the compositor's
// last frame to be shown. Drawing never waits for a buffer: what is painted while both are held
// goes with the next commit a release allows.
#pragma once

#include "platform/wayland/WaylandLibraries.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Host.h"
#include "platform/RectList.h"
#include "platform/wayland/WaylandBuffer.h"
#include "platform/wayland/WaylandMenu.h"
#include "platform/wayland/WaylandTitleBar.h"
#include "wayland-protocols/xdg-decoration-unstable-v1-client-protocol.h"
#include "wayland-protocols/xdg-shell-client-protocol.h"

class TWaylandHost;

class TWaylandWindow : public TWindow {
public:
    // Returns once the compositor has said how large the window is to be.
    TWaylandWindow(TWaylandHost& Host, const TWindowParams& Params);
    ~TWaylandWindow() override;
    TWaylandWindow(const TWaylandWindow&) = delete;
    TWaylandWindow& operator=(const TWaylandWindow&) = delete;

    void Show() override {}  // the surface appears with its first frame
    TFrameBuffer Frame(const TRect& Bounds) override;
    void Present(std::span<const TRect> Rects) override;
    void SetCaption(const std::string& Caption) override;
    TPoint ClientSize() override { return FClient; }

    wl_surface* Surface() const { return FSurface; }
    xdg_toplevel* Toplevel() const { return FToplevel; }
    int Scale() const { return FScale; }
    // The title bar drawn by the window, when the compositor draws none.
    const std::optional<TWaylandTitleBar>& TitleBar() const { return FTitleBar; }

    // The layout of the surface, in logical pixels: an invisible border to resize the window by,
    // where it has one, then the title bar, where one shows, then the client area.
    int Border() const;
    int TitleHeight() const { return FTitleBar && !FBarHidden ? TWaylandTitleBar::Height : 0; }
    TPoint ClientOrigin() const { return {Border(), Border() + TitleHeight()}; }
    // The compositor tells no position on the screen: where the client area is in the window as
    // the user sees it, below the title bar.
    TPoint ClientOnScreen() const override { return {0, TitleHeight()}; }
    // What lies at a point of the surface: the client area, a part of the title bar, or an edge
    // to resize by (the xdg_toplevel resize edge).
    struct THit {
        enum { InClient, InBar, OnEdge, Outside } Zone = Outside;
        TWaylandTitleBar::TPart Part = TWaylandTitleBar::TPart::None;
        std::uint32_t Edge = XDG_TOPLEVEL_RESIZE_EDGE_NONE;
    };
    THit HitTest(TPoint P) const;

    // What the compositor does for the window at the user's request, from a press with this serial.
    void BeginMove(wl_seat* Seat, std::uint32_t Serial);
    void BeginResize(wl_seat* Seat, std::uint32_t Serial, std::uint32_t Edge);
    // Opens the window's own menu at a point of the surface.
    void ShowMenu(wl_seat* Seat, std::uint32_t Serial, TPoint P);
    TWaylandMenu* Menu() const { return FMenu.get(); }
    // Takes the menu down; whether one was open.
    bool CloseMenu();
    void MenuChosen(TWaylandMenu::TItem Item);
    void Minimise();
    void ToggleMaximised();
    bool Maximised() const { return FState.Maximized; }
    // The title bar's buttons as the pointer lights and presses them.
    void SetBarHover(TWaylandTitleBar::TPart Part);
    void SetBarPressed(TWaylandTitleBar::TPart Part);

    // Shows what changed of the window's own drawing (its title bar); called by the loop, never
    // from a listener.
    void Flush();

    // The outputs the surface is on, by their scales: it is drawn at the largest.
    void OutputScaleChanged();

private:
    static const xdg_surface_listener SurfaceListener;
    static const xdg_toplevel_listener ToplevelListener;
    static const zxdg_toplevel_decoration_v1_listener DecorationListener;
    static const wl_callback_listener FrameListener;
    static const wl_surface_listener SurfaceEnterListener;
    static void SurfaceConfigure(void* Data, xdg_surface* Surface, std::uint32_t Serial);
    static void ToplevelConfigure(void* Data, xdg_toplevel* Toplevel, std::int32_t Width, std::int32_t Height,
                                  wl_array* States);
    static void ToplevelClose(void* Data, xdg_toplevel* Toplevel);
    static void DecorationConfigure(void* Data, zxdg_toplevel_decoration_v1* Decoration, std::uint32_t Mode);
    static void FrameDone(void* Data, wl_callback* Callback, std::uint32_t Time);
    static void Enter(void* Data, wl_surface* Surface, wl_output* Output);
    static void Leave(void* Data, wl_surface* Surface, wl_output* Output);

    // The surface in buffer pixels: the window at the scale.
    TPoint BufferSize() const;
    // Whether the buffers have the shape and scale the window has now.
    bool BufferFits() const;
    // Whether the board's frame has them, so what is painted in it can show.
    bool FrameFits() const;
    // The client area of a window geometry of this logical size.
    TPoint ClientFor(TPoint Geometry) const;
    // A buffer the compositor does not hold, brought up to date with the frame and the title bar
    // (made anew, whole, for a new shape); none while the compositor holds both.
    TWaylandBuffer* Ready();
    // Shows a rectangle of the frame (client pixels) in the buffer, at the scale.
    void Show(TWaylandBuffer& Buffer, const TRect& R);
    // Shows the title bar's new look.
    void RepaintBar();
    // Gives the compositor what it has not been given, and the answer to its last configure, as
    // soon as a frame of the window's shape and a buffer to hold it allow.
    void Commit();

    TWaylandHost& FHost;
    int FScale;
    wl_surface* FSurface = nullptr;
    xdg_surface* FXdgSurface = nullptr;
    xdg_toplevel* FToplevel = nullptr;
    zxdg_toplevel_decoration_v1* FDecoration = nullptr;
    wl_callback* FFrameCallback = nullptr;  // the compositor has not yet shown the last commit
    std::optional<TWaylandTitleBar> FTitleBar;
    std::unique_ptr<TWaylandMenu> FMenu;
    std::vector<wl_output*> FEntered;  // the outputs the surface shows on
    bool FConfigured = false;
    bool FActivated = false;
    TPoint FClient;                     // logical pixels, as the board has them
    std::vector<std::uint32_t> FFrame;  // the board's pixels, at FFrameScale buffer pixels to one
    TPoint FFrameSize;                  // as painted: the client's size when the board last painted
    int FFrameScale = 1;

    // What the compositor's configure sequence says, applied at its xdg_surface.configure.
    struct TState {
        bool Maximized = false, Fullscreen = false, Tiled = false;
        bool operator==(const TState&) const = default;
    };
    TState FPendingState, FState;
    TPoint FPendingSize;  // logical pixels of the window geometry; 0 where the choice is left to us
    // The window's size outside maximised, fullscreen and tiled states, in logical pixels: what a
    // configure that leaves the choice to us brings back.
    TPoint FFloating;
    // The last configure is acknowledged with the first commit of a frame of its shape.
    std::uint32_t FAckSerial = 0;
    bool FAckPending = false;
    bool FBarHidden = false;  // fullscreen: no title bar
    int FShownBorder = 0;     // the border of the shape last configured
    bool FBarStale = false;   // the title bar's look changed since it was drawn
    TFont FFont;              // the form's, for the caption
    std::string FCaption;

    // Each buffer is brought up to date from the frame when it is next given to the compositor:
    // what was painted since it was last given (client pixels), and whether the bar changed.
    struct TSlot {
        std::unique_ptr<TWaylandBuffer> Buffer;
        TRectList Behind;
        bool BarBehind = false;
    };
    std::array<TSlot, 2> FSlots;
    int FCurrent = 0;           // the buffer given last
    bool FUncommitted = false;  // painted since the last commit, or a new shape to show
    bool FShapeShown = false;   // the compositor has the buffers' size, scale and title bar
    TPoint FBufferOrigin;       // where the buffers hold the client, in buffer pixels
    TRectList FDamage;          // what changed since the last commit, in buffer pixels
};
