// The window's own menu, opened from its title bar where the compositor draws no frame: Restore,
// Minimise, Maximise and Close, as an xdg_popup that holds the pointer until it is done.
#pragma once

#include "platform/wayland/WaylandLibraries.h"

#include <memory>

#include "platform/Graphics.h"
#include "platform/wayland/WaylandBuffer.h"
#include "wayland-protocols/xdg-shell-client-protocol.h"

class TWaylandHost;

class TWaylandMenu {
public:
    enum class TItem { Restore, Minimise, Maximise, Close, None };

    // Opens at Anchor (logical pixels of the parent's window geometry), from the press with Serial.
    TWaylandMenu(TWaylandHost& Host, xdg_surface* Parent, wl_seat* Seat, std::uint32_t Serial, TPoint Anchor,
                 const TFont& Font, bool Maximised, int Scale);
    ~TWaylandMenu();
    TWaylandMenu(const TWaylandMenu&) = delete;
    TWaylandMenu& operator=(const TWaylandMenu&) = delete;

    wl_surface* Surface() const { return FSurface; }
    // The compositor has taken it down (a press elsewhere), or an item was chosen.
    bool Done() const { return FDone; }

    // The pointer over the menu, in its logical pixels.
    void PointerMoved(TPoint P);
    // A button let go over the menu: the item chosen, if any; the release of the press that
    // opened the menu chooses nothing until the pointer has moved on it.
    TItem Released(TPoint P);
    void PointerLeft();

private:
    static const xdg_surface_listener SurfaceListener;
    static const xdg_popup_listener PopupListener;
    static void Configure(void* Data, xdg_surface* Surface, std::uint32_t Serial);
    static void PopupDone(void* Data, xdg_popup* Popup);

    TItem ItemAt(TPoint P) const;
    bool Enabled(TItem Item) const;
    void Paint();

    TWaylandHost& FHost;
    TFont FFont;
    bool FMaximised;
    int FScale;
    wl_surface* FSurface = nullptr;
    xdg_surface* FXdgSurface = nullptr;
    xdg_popup* FPopup = nullptr;
    std::unique_ptr<TWaylandBuffer> FBuffer;
    TItem FHover = TItem::None;
    bool FMoved = false;
    bool FConfigured = false;
    bool FDone = false;
};
