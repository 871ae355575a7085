#include "WaylandBoard.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "Pointer.h"
#include "Program.h"

namespace e2e {

Rect FaceOf(const Image& Root)
{
    Rect B{Root.Width, Root.Height, 0, 0};
    for (int Y = 0; Y < Root.Height; ++Y)
        for (int X = 0; X < Root.Width; ++X)
            if (Root.At(X, Y) == Background) {
                B.Left = std::min(B.Left, X), B.Top = std::min(B.Top, Y);
                B.Right = std::max(B.Right, X + 1), B.Bottom = std::max(B.Bottom, Y + 1);
            }
    return B.Empty() ? Rect{} : B;
}

// A rectangle of the screen, read at once: weston's output is plain 24-bit TrueColor in the
// Xvfb, so pixels are taken straight from the image's rows.
Image GrabArea(Display* D, const Rect& R)
{
    Image Img;
    XImage* X = XGetImage(D, DefaultRootWindow(D), R.Left, R.Top, static_cast<unsigned>(R.Right - R.Left),
                          static_cast<unsigned>(R.Bottom - R.Top), AllPlanes, ZPixmap);
    if (!X) return Img;
    if (X->bits_per_pixel == 32 && X->red_mask == 0xFF0000 && X->green_mask == 0xFF00 && X->blue_mask == 0xFF) {
        Img.Width = X->width, Img.Height = X->height;
        Img.Pixels.resize(static_cast<std::size_t>(X->width) * X->height);
        for (int Y = 0; Y < X->height; ++Y) {
            const auto* Row =
                reinterpret_cast<const std::uint32_t*>(X->data + static_cast<std::ptrdiff_t>(Y) * X->bytes_per_line);
            for (int Col = 0; Col < X->width; ++Col)
                Img.Pixels[static_cast<std::size_t>(Y) * X->width + Col] = Row[Col] & 0xFFFFFF;
        }
    }
    XDestroyImage(X);
    return Img;
}

WaylandBoard::WaylandBoard(int Scale) : FScale(Scale)
{
    FServer = std::make_unique<XServer>(XServerOptions{OutputW * Scale + 256, OutputH * Scale + 256});
    FDisplay = XOpenDisplay(FServer->DisplayName().c_str());
    if (!FDisplay) throw std::runtime_error("cannot connect to Xvfb at " + FServer->DisplayName());
    if (!HasXTest(FDisplay)) throw std::runtime_error("Xvfb has no XTEST extension");
    FWeston = std::make_unique<Weston>(FServer->DisplayName(), Scale);
    FProgram = std::make_unique<Program>(ProgramEnvironment(FWeston->ClientEnvironment()));
}

WaylandBoard::~WaylandBoard()
{
    FProgram.reset();
    FWeston.reset();
    if (FDisplay) XCloseDisplay(FDisplay);
}

std::string WaylandBoard::WaitShown()
{
    bool Shown = false;
    ShotLog Shots([this] { return Root(); });
    const int S = FScale;
    Image Seen = Shots.WaitFor(
        [S](const Image& I) {
            Rect F = FaceOf(I);
            return F.Right - F.Left == ClientW * S && F.Bottom - F.Top == ClientH * S;
        },
        Shown, milliseconds(10000 * SlowFactor));
    FClient = FaceOf(Seen);
    if (!Shown)
        return "no board of " + std::to_string(ClientW * S) + " x " + std::to_string(ClientH * S) +
               " appeared; the face found spans " + FaceSize();
    // weston takes XTEST's pointer once the pointer has come into its window from outside, with
    // no button held: the room beside the output is for this.
    e2e::MoveTo(FDisplay, OutputW * S + 100, OutputH * S + 100);
    Rest();
    return "";
}

Image WaylandBoard::Shot() const { return GrabArea(FDisplay, FClient); }

Image WaylandBoard::Root() const { return GrabArea(FDisplay, {0, 0, OutputW * FScale, OutputH * FScale}); }

bool WaylandBoard::OnOutput(int X, int Y) const
{
    return X >= 2 && Y >= 2 && X + 4 <= OutputW * FScale && Y + 10 <= OutputH * FScale;
}

Image WaylandBoard::Area(const Rect& R) const { return GrabArea(FDisplay, R); }

bool WaylandBoard::FaceBecomes(int W, int H)
{
    bool Met = false;
    ShotLog Shots([this] { return Root(); });
    Image Shown = Shots.WaitFor(
        [&](const Image& I) {
            Rect F = FaceOf(I);
            return F.Right - F.Left == W && F.Bottom - F.Top == H;
        },
        Met, ReactTimeout);
    FClient = FaceOf(Shown);
    return Met;
}

bool WaylandBoard::FaceFollowsHeldPointerTo(int X, int Y, const Rect& Want)
{
    const auto Deadline = std::chrono::steady_clock::now() + ReactTimeout;
    // By its left, right and bottom edges: the bar above, held, may show some of the form's colour.
    auto There = [&] {
        const Rect F = FaceOf(Root());
        return F.Left == Want.Left && F.Right == Want.Right && F.Bottom == Want.Bottom;
    };
    while (!There()) {
        if (std::chrono::steady_clock::now() >= Deadline) return false;
        // A step away and back, after which weston draws the window where the pointer leaves it.
        e2e::MoveTo(FDisplay, X + 1, Y);
        e2e::MoveTo(FDisplay, X, Y);
        std::this_thread::sleep_for(milliseconds(50));
    }
    return true;
}

std::string WaylandBoard::FaceSize() const
{
    return std::to_string(FClient.Right - FClient.Left) + " x " + std::to_string(FClient.Bottom - FClient.Top);
}

std::string WaylandBoard::Close()
{
    // The button stands at the title bar's right end, 24 px above the client.
    MoveTo((ClientW - 12) * FScale, -12 * FScale);
    e2e::Press(FDisplay);
    e2e::Release(FDisplay);
    return "";
}

bool WaylandBoard::WindowGone()
{
    auto Deadline = std::chrono::steady_clock::now() + ReactTimeout;
    do {
        if (FaceOf(Root()).Empty()) return true;
        std::this_thread::sleep_for(milliseconds(25));
    } while (std::chrono::steady_clock::now() < Deadline);
    return false;
}

std::string WaylandBoard::Log() const
{
    return "[ e2e ] weston:\n" + FWeston->Log() + "\n[ e2e ] weston's scene graph:\n" + FWeston->SceneGraph() +
           "\n[ e2e ] Xvfb output:\n" + FServer->Log();
}

// weston draws the pointer into its output, its arrow edged in white (near white, where it scales
// its own arrow): brighter than the form's colour and all the board paints on it but the scroll
// bars' lit edges, which lie above and left of where the tests point. Seen there, weston has taken
// in the moves that brought it, and the next press goes where it points.
bool WaylandBoard::PointerShownAt(int X, int Y) const
{
    auto Brighter = [](std::uint32_t P) {
        for (int Shift : {16, 8, 0})
            if ((P >> Shift & 0xFF) <= (Background >> Shift & 0xFF)) return false;
        return true;
    };
    auto Deadline = std::chrono::steady_clock::now() + ReactTimeout;
    do {
        int White = 0;
        ForEachPixel(GrabArea(FDisplay, {X - 2, Y - 2, X + 4, Y + 10}), {0, 0, 6, 12},
                     [&](int, int, std::uint32_t P) { White += Brighter(P); });
        if (White > 0) return true;
        std::this_thread::sleep_for(milliseconds(10));
    } while (std::chrono::steady_clock::now() < Deadline);
    return false;
}

// No further than weston's pointer goes: to its output's edge. weston moves its pointer by the
// steps between the X pointer's events and keeps it on the output; once it has read a press, it
// also confines the X pointer to its window. An X pointer held past the edge when that comes, late
// on a busy machine, is brought back to the edge by a step weston takes for a move of its own: its
// pointer stays that far from X's, and every later press lands beside the point.
void WaylandBoard::MoveTo(int X, int Y)
{
    const int ToX = std::clamp(RootX(X), 0, OutputW * FScale - 1), ToY = std::clamp(RootY(Y), 0, OutputH * FScale - 1);
    if (FHeld) return e2e::MoveTo(FDisplay, ToX, ToY);
    Window Root, Child;
    int FromX = 0, FromY = 0, WinX, WinY;
    unsigned Mask;
    XQueryPointer(FDisplay, DefaultRootWindow(FDisplay), &Root, &Child, &FromX, &FromY, &WinX, &WinY, &Mask);
    for (int I = 1; I <= 5; ++I) e2e::MoveTo(FDisplay, FromX + (ToX - FromX) * I / 5, FromY + (ToY - FromY) * I / 5);
    if (OnOutput(ToX, ToY)) {
        EXPECT_TRUE(PointerShownAt(ToX, ToY)) << "weston did not show the pointer where it was moved";
    }
}

void WaylandBoard::Press()
{
    e2e::Press(FDisplay);
    FHeld = true;
}

void WaylandBoard::Release()
{
    e2e::Release(FDisplay);
    FHeld = false;
    Rest();
}

void WaylandBoard::Rest()
{
    int X = FClient.Left >= 256 ? 20 : OutputW * FScale - 40, Y = OutputH * FScale - 40;
    e2e::MoveTo(FDisplay, X, Y);
    EXPECT_TRUE(PointerShownAt(X, Y)) << "weston did not show the pointer where it was moved";
}

Launch OnWayland(int Scale)
{
    return {Scale == 1 ? "Wayland" : "Wayland_Scale" + std::to_string(Scale),
            [Scale]() -> std::unique_ptr<Board> { return std::make_unique<WaylandBoard>(Scale); }};
}

}  // namespace e2e
