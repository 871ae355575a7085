// Drawn in the layer's default font, through the font engine; where no font can be had the box
// still shows its button, and the message is on stderr already.
#include "platform/wayland/WaylandMessageBox.h"

#include <algorithm>

#include "platform/FontEngine.h"
#include "platform/Graphics.h"
#include "platform/MessageLines.h"
#include "platform/Rasterizer.h"
#include "platform/SysUtils.h"
#include "platform/wayland/WaylandHost.h"
#include "platform/wayland/WaylandText.h"

namespace {

// Measures the message once to fix the box's size and button, then shows it as a toplevel window
// whose only answer is OK or the compositor's close request. Both end in FDone, after which Paint
// draws nothing. The first drawing waits for the configure event; presses and releases redraw the
// box to show the button's state. Sizes are kept in logical pixels and multiplied by the scale
// when painting.
constexpr int Margin = 16, ButtonWidth = 80, ButtonHeight = 26, MinWidth = 240, MaxWidth = 800;
constexpr std::uint32_t Opaque = 0xFF000000;
constexpr std::uint32_t BoxPixel = Opaque | 0xFFFFFF, InkPixel = Opaque | 0x000000, PressedPixel = Opaque | 0xC8C8C8;

TRect Times(const TRect& R, int Scale) { return {R.Left * Scale, R.Top * Scale, R.Right * Scale, R.Bottom * Scale}; }

}  // namespace

const xdg_surface_listener TWaylandMessageBox::SurfaceListener = {.configure = &TWaylandMessageBox::Configure};
// The sizes the compositor suggests are ignored, since the box has one fixed size. A close request
// counts as an answer, just like the button.
const xdg_toplevel_listener TWaylandMessageBox::ToplevelListener = {
    .configure = [](void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {},
    .close = [](void* Data, xdg_toplevel*) { static_cast<TWaylandMessageBox*>(Data)->FDone = true; },
    .configure_bounds = [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
    .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {},
};

TWaylandMessageBox::TWaylandMessageBox(TWaylandHost& Host, xdg_toplevel* Parent, const std::string& Title,
                                       const std::string& Text, int Scale)
    : FHost(Host), FScale(Scale), FLines(MessageLines(AnsiOf(Text)))
{
    int TextWidth = 0;
    try {
        TFont Font;
        for (const std::string& Line : FLines) {
            TTextExtent E = TFontEngine::Instance().TextExtent(Font, Line);
            TextWidth = std::max(TextWidth, E.Width);
            FLineHeight = std::max(FLineHeight, E.Height);
        }
    } catch (const EPlatformError&) {
        // A failure partway through measuring drops all the lines, so the height keeps no room for
        // text: 16 + 0 + 16 + 26 + 16 = 74.
        FLines.clear();
    }
    // Text up to 208 wide fits the minimum of 240 with its margins.
    const int Width = std::clamp(TextWidth + 2 * Margin, MinWidth, MaxWidth);
    // Three margins: above the text, between text and button, and below the button. Two lines of
    // 18 give 16 + 36 + 16 + 26 + 16 = 110, and the button's top is then 110 - 16 - 26 = 68.
    const int Height = Margin + static_cast<int>(FLines.size()) * FLineHeight + Margin + ButtonHeight + Margin;
    FSize = {Width, Height};
    FButton = Bounds((Width - ButtonWidth) / 2, Height - Margin - ButtonHeight, ButtonWidth, ButtonHeight);

    FSurface = wl_compositor_create_surface(Host.Compositor());
    FXdgSurface = xdg_wm_base_get_xdg_surface(Host.WmBase(), FSurface);
    xdg_surface_add_listener(FXdgSurface, &SurfaceListener, this);
    FToplevel = xdg_surface_get_toplevel(FXdgSurface);
    xdg_toplevel_add_listener(FToplevel, &ToplevelListener, this);
    if (Parent) xdg_toplevel_set_parent(FToplevel, Parent);
    xdg_toplevel_set_title(FToplevel, Title.c_str());
    // Equal minimum and maximum sizes tell the compositor that the box cannot be resized.
    xdg_toplevel_set_min_size(FToplevel, Width, Height);
    xdg_toplevel_set_max_size(FToplevel, Width, Height);
    wl_surface_set_buffer_scale(FSurface, FScale);
    // The listeners and window properties are in place before this bufferless commit, which
    // prompts the configure that leads to the first Paint.
    wl_surface_commit(FSurface);
}

TWaylandMessageBox::~TWaylandMessageBox()
{
    // Destroyed from the role inwards, as xdg-shell requires: toplevel, xdg_surface, then
    // wl_surface. The buffer is released after the surface that showed it.
    xdg_toplevel_destroy(FToplevel);
    xdg_surface_destroy(FXdgSurface);
    wl_surface_destroy(FSurface);
    FBuffer.reset();
}

void TWaylandMessageBox::Configure(void* Data, xdg_surface* Surface, std::uint32_t Serial)
{
    auto* Self = static_cast<TWaylandMessageBox*>(Data);
    // Acknowledged before Paint commits, because a buffer may not be committed until the first
    // configure has been acknowledged.
    xdg_surface_ack_configure(Surface, Serial);
    Self->FConfigured = true;
    Self->Paint();
}

void TWaylandMessageBox::Pressed(TPoint P)
{
    // Remembered for Released: a press outside the button clears it, so dragging onto the button
    // and letting go answers nothing.
    FPressedOnButton = FButton.Contains(P);
    if (FPressedOnButton) Paint();
}

void TWaylandMessageBox::Released(TPoint P)
{
    // Both ends of the click must be on the button; sliding off before letting go cancels it.
    if (FPressedOnButton && FButton.Contains(P)) FDone = true;
    FPressedOnButton = false;
    // Removes the pressed shade after a cancelled click. After an accepted one FDone makes this
    // return at once.
    Paint();
}

void TWaylandMessageBox::Paint()
{
    if (!FConfigured || FDone) return;
    const int S = FScale;
    if (!FBuffer || FBuffer->Busy()) FBuffer = std::make_unique<TWaylandBuffer>(FHost.Shm(), FSize.X * S, FSize.Y * S);
    TRasterizer Rasterizer(FBuffer->Pixels());
    TCanvas Canvas(Rasterizer, {0, 0, FSize.X * S, FSize.Y * S});
    Canvas.FillRect({0, 0, FSize.X * S, FSize.Y * S}, BoxPixel);
    // Four strips one logical pixel thick, drawn inside R because its right and bottom edges are
    // exclusive. At scale 2 each is two buffer pixels thick.
    auto Outline = [&](const TRect& R) {
        Canvas.FillRect(Times({R.Left, R.Top, R.Right, R.Top + 1}, S), InkPixel);
        Canvas.FillRect(Times({R.Left, R.Bottom - 1, R.Right, R.Bottom}, S), InkPixel);
        Canvas.FillRect(Times({R.Left, R.Top, R.Left + 1, R.Bottom}, S), InkPixel);
        Canvas.FillRect(Times({R.Right - 1, R.Top, R.Right, R.Bottom}, S), InkPixel);
    };
    Outline({0, 0, FSize.X, FSize.Y});
    // The shade goes under the outline and the caption, which would otherwise be covered.
    if (FPressedOnButton) Canvas.FillRect(Times(FButton, S), PressedPixel);
    Outline(FButton);
    try {
        const TFont Font;
        for (std::size_t I = 0; I < FLines.size(); ++I)
            if (!FLines[I].empty())
                Canvas.DrawMask(TFontEngine::Instance().ScaledMask(Font, FLines[I], S), Margin * S,
                                (Margin + static_cast<int>(I) * FLineHeight) * S, InkPixel);
        // Centred in buffer pixels, as the mask's size is already scaled: in a button 160 wide at
        // scale 2, a mask 30 wide starts 65 in.
        const TGlyphMask& Ok = TFontEngine::Instance().ScaledMask(Font, "OK", S);
        Canvas.DrawMask(Ok, FButton.Left * S + (FButton.Width() * S - Ok.Width) / 2,
                        FButton.Top * S + (FButton.Height() * S - Ok.Height) / 2, InkPixel);
    } catch (const EPlatformError&) {
        // No font: the message went to stderr, and the button still answers the box.
    }
    // Drawing may leave alpha at zero, and the compositor could then show the box as transparent,
    // so every pixel is made opaque before the buffer is attached.
    const TFrameBuffer Pixels = FBuffer->Pixels();
    for (int Y = 0; Y < Pixels.Height; ++Y)
        for (int X = 0; X < Pixels.Width; ++X)
            Pixels.Pixels[static_cast<std::ptrdiff_t>(Y) * Pixels.Stride + X] |= Opaque;
    wl_surface_attach(FSurface, FBuffer->Handle(), 0, 0);
    wl_surface_damage_buffer(FSurface, 0, 0, FSize.X * S, FSize.Y * S);
    wl_surface_commit(FSurface);
    FBuffer->Attached();
}
