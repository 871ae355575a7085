// Drawn in one buffer, made again when the compositor still holds the last: the menu is small and
// short-lived.
#include "platform/wayland/WaylandMenu.h"

#include <algorithm>

#include "platform/FontEngine.h"
#include "platform/Rasterizer.h"
#include "platform/wayland/WaylandHost.h"

namespace {

// Runs a small popup in three stages: the constructor asks the compositor for a placed, grabbing
// popup, the first configure event allows drawing, and pointer calls then move the hover and pick
// an item. Layout and hit testing are in logical pixels; only Paint multiplies by the scale. Hover
// changes repaint the whole menu. Once FDone is set, by a choice or by the compositor, Paint does
// nothing more and the object only waits to be destroyed.
constexpr int ItemHeight = 22, Width = 120, Edge = 1, TextLeft = 10;
// Four rows and a border at top and bottom: 4 * 22 + 2 * 1 = 90 logical pixels.
constexpr int Height = 4 * ItemHeight + 2 * Edge;
constexpr std::uint32_t Opaque = 0xFF000000;
constexpr std::uint32_t MenuPixel = Opaque | 0xFFFFFF, EdgePixel = Opaque | 0xA0A0A0;
constexpr std::uint32_t HoverPixel = Opaque | 0xCDE3F7, InkPixel = Opaque | 0x202020, GreyPixel = Opaque | 0x909090;
// Indexed by TItem's numeric value, so the order must match the enum's.
constexpr const char* Captions[] = {"Restore", "Minimise", "Maximise", "Close"};

// Scales the edges rather than the size, so rows that touch still touch: 1..23 and 23..45 become
// 2..46 and 46..90 at scale 2.
TRect Times(const TRect& R, int Scale) { return {R.Left * Scale, R.Top * Scale, R.Right * Scale, R.Bottom * Scale}; }

}  // namespace

const xdg_surface_listener TWaylandMenu::SurfaceListener = {.configure = &TWaylandMenu::Configure};
// The empty handlers are needed: libwayland aborts the program when an event arrives whose
// listener entry is null.
const xdg_popup_listener TWaylandMenu::PopupListener = {
    .configure = [](void*, xdg_popup*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {},
    .popup_done = &TWaylandMenu::PopupDone,
    .repositioned = [](void*, xdg_popup*, std::uint32_t) {},
};

TWaylandMenu::TWaylandMenu(TWaylandHost& Host, xdg_surface* Parent, wl_seat* Seat, std::uint32_t Serial, TPoint Anchor,
                           const TFont& Font, bool Maximised, int Scale)
    : FHost(Host), FMaximised(Maximised), FScale(Scale)
{
    FFont.Assign(Font);
    FSurface = wl_compositor_create_surface(Host.Compositor());
    FXdgSurface = xdg_wm_base_get_xdg_surface(Host.WmBase(), FSurface);
    xdg_surface_add_listener(FXdgSurface, &SurfaceListener, this);
    // Its top-left at the pointer, moved or flipped by the compositor to stay on the output.
    xdg_positioner* Place = xdg_wm_base_create_positioner(Host.WmBase());
    xdg_positioner_set_size(Place, Width, Height);
    xdg_positioner_set_anchor_rect(Place, Anchor.X, Anchor.Y, 1, 1);
    xdg_positioner_set_anchor(Place, XDG_POSITIONER_ANCHOR_TOP_LEFT);
    xdg_positioner_set_gravity(Place, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    xdg_positioner_set_constraint_adjustment(
        Place, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y |
                   XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y);
    FPopup = xdg_surface_get_popup(FXdgSurface, Parent, Place);
    xdg_positioner_destroy(Place);
    xdg_popup_add_listener(FPopup, &PopupListener, this);
    // The grab has to be requested before the popup is mapped, and Serial must be that of the
    // user's press, or the compositor may refuse it and dismiss the popup.
    xdg_popup_grab(FPopup, Seat, Serial);
    wl_surface_set_buffer_scale(FSurface, FScale);
    // This commit carries no buffer; it asks for the first configure, and only after that may a
    // buffer be attached.
    wl_surface_commit(FSurface);
}

TWaylandMenu::~TWaylandMenu()
{
    // xdg-shell wants the role object gone before its xdg_surface, and that before the wl_surface.
    // The buffer goes last, when no surface shows it.
    xdg_popup_destroy(FPopup);
    xdg_surface_destroy(FXdgSurface);
    wl_surface_destroy(FSurface);
    FBuffer.reset();
}

void TWaylandMenu::Configure(void* Data, xdg_surface* Surface, std::uint32_t Serial)
{
    auto* Self = static_cast<TWaylandMenu*>(Data);
    // The acknowledgement must precede the commit that Paint makes, so that the commit counts as
    // the answer to this configure.
    xdg_surface_ack_configure(Surface, Serial);
    Self->FConfigured = true;
    Self->Paint();
}

void TWaylandMenu::PopupDone(void* Data, xdg_popup*) { static_cast<TWaylandMenu*>(Data)->FDone = true; }

TWaylandMenu::TItem TWaylandMenu::ItemAt(TPoint P) const
{
    // The top and bottom borders belong to no item, which also keeps the division in range: Y = 1
    // gives row 0, Y = 23 row 1 and Y = 88 row 3.
    if (P.X < 0 || P.X >= Width || P.Y < Edge || P.Y >= Height - Edge) return TItem::None;
    return static_cast<TItem>((P.Y - Edge) / ItemHeight);
}

bool TWaylandMenu::Enabled(TItem Item) const
{
    // Exactly one of Restore and Maximise is enabled, by the state the window had when the menu
    // was opened.
    if (Item == TItem::Restore) return FMaximised;
    if (Item == TItem::Maximise) return !FMaximised;
    return Item != TItem::None;
}

void TWaylandMenu::PointerMoved(TPoint P)
{
    FMoved = true;
    TItem Item = ItemAt(P);
    if (!Enabled(Item)) Item = TItem::None;
    // Motion within one row, or across disabled ones, costs no repaint.
    if (Item == FHover) return;
    FHover = Item;
    Paint();
}

void TWaylandMenu::PointerLeft()
{
    if (FHover == TItem::None) return;
    FHover = TItem::None;
    Paint();
}

TWaylandMenu::TItem TWaylandMenu::Released(TPoint P)
{
    if (!FMoved) return TItem::None;
    TItem Item = ItemAt(P);
    // A release on a border or a disabled item leaves the menu open, as FDone is set only for a
    // real choice.
    if (!Enabled(Item)) return TItem::None;
    FDone = true;
    return Item;
}

void TWaylandMenu::Paint()
{
    if (!FConfigured || FDone) return;
    const int S = FScale;
    // A buffer the compositor may still be reading must not be drawn into, so a busy one is
    // replaced.
    if (!FBuffer || FBuffer->Busy()) FBuffer = std::make_unique<TWaylandBuffer>(FHost.Shm(), Width * S, Height * S);
    TRasterizer Rasterizer(FBuffer->Pixels());
    TCanvas Canvas(Rasterizer, {0, 0, Width * S, Height * S});
    // The whole area is filled with the edge colour first; the inset fill after it leaves a
    // one-pixel logical border.
    Canvas.FillRect({0, 0, Width * S, Height * S}, EdgePixel);
    Canvas.FillRect(Times({Edge, Edge, Width - Edge, Height - Edge}, S), MenuPixel);
    for (int I = 0; I < 4; ++I) {
        const auto Item = static_cast<TItem>(I);
        const TRect Row{Edge, Edge + I * ItemHeight, Width - Edge, Edge + (I + 1) * ItemHeight};
        if (Item == FHover) Canvas.FillRect(Times(Row, S), HoverPixel);
        const TGlyphMask& Mask = TFontEngine::Instance().ScaledMask(FFont, Captions[I], S);
        // The mask is already in buffer pixels, so only the row is scaled. At scale 2, row 1
        // starts at 46 and is 44 high; a mask 30 high is drawn at 46 + 7 = 53.
        Canvas.DrawMask(Mask, (Row.Left + TextLeft) * S, Row.Top * S + (ItemHeight * S - Mask.Height) / 2,
                        Enabled(Item) ? InkPixel : GreyPixel);
    }
    // Blending leaves the alpha channel clear: the menu is opaque throughout.
    const TFrameBuffer Pixels = FBuffer->Pixels();
    for (int Y = 0; Y < Pixels.Height; ++Y)
        for (int X = 0; X < Pixels.Width; ++X)
            Pixels.Pixels[static_cast<std::ptrdiff_t>(Y) * Pixels.Stride + X] |= Opaque;
    wl_surface_attach(FSurface, FBuffer->Handle(), 0, 0);
    // Damage is given in buffer pixels here, hence the scaled size.
    wl_surface_damage_buffer(FSurface, 0, 0, Width * S, Height * S);
    wl_surface_commit(FSurface);
    FBuffer->Attached();
}
