// The error box on Wayland: a small toplevel of our own over the window, with the message and an
// OK button; while it is up the windows behind take no input.
#pragma once

#include "platform/wayland/WaylandLibraries.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "platform/wayland/WaylandBuffer.h"
#include "wayland-protocols/xdg-shell-client-protocol.h"

class TWaylandHost;

class TWaylandMessageBox {
public:
    // Title and Text in UTF-8; Parent, the toplevel it is shown over, may be null.
    TWaylandMessageBox(TWaylandHost& Host, xdg_toplevel* Parent, const std::string& Title, const std::string& Text,
                       int Scale);
    ~TWaylandMessageBox();
    TWaylandMessageBox(const TWaylandMessageBox&) = delete;
    TWaylandMessageBox& operator=(const TWaylandMessageBox&) = delete;

    wl_surface* Surface() const { return FSurface; }
    // Answered: its button clicked, a key that answers it pressed, or its close asked for.
    bool Done() const { return FDone; }
    void Dismiss() { FDone = true; }

    // The pointer's buttons over the box, in its logical pixels: a click counts when it is let
    // go where it began, on the button.
    void Pressed(TPoint P);
    void Released(TPoint P);

private:
    static const xdg_surface_listener SurfaceListener;
    static const xdg_toplevel_listener ToplevelListener;
    static void Configure(void* Data, xdg_surface* Surface, std::uint32_t Serial);
    void Paint();

    TWaylandHost& FHost;
    int FScale;
    std::vector<std::string> FLines;  // in the layer's code page
    int FLineHeight = 13;
    TPoint FSize;  // logical
    TRect FButton;
    wl_surface* FSurface = nullptr;
    xdg_surface* FXdgSurface = nullptr;
    xdg_toplevel* FToplevel = nullptr;
    std::unique_ptr<TWaylandBuffer> FBuffer;
    bool FConfigured = false;
    bool FPressedOnButton = false;
    bool FDone = false;
};
