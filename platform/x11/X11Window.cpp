// What the window tells the window manager, and where its paints go: lists the server draws
// itself (X11Drawing), the rest through the window's frame (X11Frame).
#include "platform/x11/X11Window.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include "platform/SysUtils.h"
#include "platform/x11/X11FrameExtents.h"
#include "platform/x11/X11Host.h"
#include "platform/x11/X11Title.h"

namespace {

// Where the window goes and how large its client is, given as the user's wish: a manager keeps both.
XSizeHints Placement(const TRect& Outer, TPoint Client)
{
    XSizeHints Size{};
    Size.flags = USPosition | USSize;
    Size.x = Outer.Left, Size.y = Outer.Top;
    Size.width = Client.X, Size.height = Client.Y;
    return Size;
}

// A top-level window as the window manager sees it before it is shown: its place and size, its
// class and its caption.
Window NewTopLevel(Display* D, const TX11Visual& Visual, const TX11Atoms& Atoms, const TWindowParams& Params,
                   TPoint Client, long Events)
{
    const XVisualInfo& Info = Visual.Info();
    XSetWindowAttributes Attributes{};
    // No background: every pixel is painted by the form, so the server need not clear first.
    Attributes.background_pixmap = None;
    Attributes.border_pixel = 0;  // a window of another visual than its parent's must name its own
    Attributes.colormap = Visual.Map();
    Attributes.event_mask = Events;
    Window W =
        XCreateWindow(D, RootWindow(D, Info.screen), Params.Outer.Left, Params.Outer.Top,
                      static_cast<unsigned>(Client.X), static_cast<unsigned>(Client.Y), 0, Info.depth, InputOutput,
                      Info.visual, CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &Attributes);
    XSizeHints Size = Placement(Params.Outer, Client);
    XWMHints Hints{};
    Hints.flags = InputHint | StateHint;
    Hints.input = True;
    Hints.initial_state = NormalState;
    // The taskbar groups windows by class; the desktop entry's StartupWMClass names the same.
    const char* Name = std::getenv("RESOURCE_NAME");
    std::string InstanceName = Name && *Name ? Name : Params.Identity.Name;
    std::string ClassName = Params.Identity.Name;
    XClassHint Class{InstanceName.data(), ClassName.data()};
    XSetWMProperties(D, W, nullptr, nullptr, nullptr, 0, &Size, &Hints, &Class);
    SetTitle(D, W, Atoms, Params.Caption);
    return W;
}

}  // namespace

TX11Window::TX11Window(TX11Host& Host, Display* D, const TX11Visual& Visual, const TX11Atoms& Atoms,
                       const TWindowParams& Params)
    : FHost(Host), FDisplay(D), FAtoms(Atoms), FVisual(Visual), FOuter(Params.Outer)
{
    FClient = {std::max(1, Params.Outer.Width()), std::max(1, Params.Outer.Height())};
    FWindow = NewTopLevel(D, Visual, Atoms, Params, FClient,
                          ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask |
                              PropertyChangeMask | FocusChangeMask);
    FGC = XCreateGC(D, FWindow, 0, nullptr);
    FDrawing = std::make_unique<TX11Drawing>(D, FWindow, Visual);

    Atom Protocols[] = {Atoms.WmDeleteWindow, Atoms.NetWmPing};
    XSetWMProtocols(D, FWindow, Protocols, 2);
    long Pid = getpid();
    XChangeProperty(D, FWindow, Atoms.NetWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&Pid), 1);
    // Every size, each as width, height and its pixels: the desktop picks the one it shows best.
    // Format 32 properties are longs in Xlib, whatever their width on the wire.
    std::vector<long> IconData;
    for (const TIconImage& Icon : Params.Icons) {
        IconData.push_back(Icon.Width);
        IconData.push_back(Icon.Height);
        IconData.insert(IconData.end(), Icon.Pixels.begin(), Icon.Pixels.end());
    }
    if (!IconData.empty())
        XChangeProperty(D, FWindow, Atoms.NetWmIcon, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(IconData.data()), static_cast<int>(IconData.size()));

    // Sized for the frame before it is first shown, so the window does not change under the user's
    // eyes; a manager that tells only after the window shows gets the same fit then.
    std::optional<TFrameExtents> Extents =
        AskFrameExtents(D, FWindow, NewTopLevel(D, Visual, Atoms, Params, FClient, NoEventMask), Atoms);
    if (std::optional<TPoint> Fitted = Extents ? Fit(*Extents) : std::nullopt) {
        FClient = *Fitted;  // the layer reads it before the server's word comes
        XSizeHints Size = Placement(Params.Outer, FClient);
        XSetWMNormalHints(D, FWindow, &Size);
    }
}

TX11Window::~TX11Window()
{
    FHost.Forget(this);
    FFrame.reset();
    FDrawing.reset();
    XFreeGC(FDisplay, FGC);
    XDestroyWindow(FDisplay, FWindow);
    XFlush(FDisplay);
}

void TX11Window::Show()
{
    XMapWindow(FDisplay, FWindow);
    XFlush(FDisplay);
}

void TX11Window::SetCaption(const std::string& Utf8Caption) { SetTitle(FDisplay, FWindow, FAtoms, Utf8Caption); }

bool TX11Window::SizeChanged(int Width, int Height)
{
    if (Width == FClient.X && Height == FClient.Y) return false;
    FClient = {Width, Height};
    return true;
}

void TX11Window::FitFrame()
{
    if (FFrameFitted) return;
    if (std::optional<TFrameExtents> Extents = ReadFrameExtents(FDisplay, FWindow, FAtoms)) Fit(*Extents);
}

std::optional<TPoint> TX11Window::Fit(const TFrameExtents& Extents)
{
    if (Extents.IsEmpty()) return {};
    // Once only: a manager changes its frame later (none when maximised), and the client then
    // takes the space the manager gives it.
    FFrameFitted = true;
    int Width = std::max(1, FOuter.Width() - static_cast<int>(Extents.Left + Extents.Right));
    int Height = std::max(1, FOuter.Height() - static_cast<int>(Extents.Top + Extents.Bottom));
    XResizeWindow(FDisplay, FWindow, static_cast<unsigned>(Width), static_cast<unsigned>(Height));
    return TPoint{Width, Height};
}

TFrameBuffer TX11Window::Frame(const TRect& Bounds)
{
    if (!FFrame || FFrame->Width() != FClient.X || FFrame->Height() != FClient.Y) {
        FFrame.reset();
        FFrame = std::make_unique<TX11Frame>(FDisplay, FVisual, FClient.X, FClient.Y, FHost.SharedFramesOpcode());
    }
    return FFrame->Pixels(Bounds);
}

void TX11Window::Present(std::span<const TRect> Rects)
{
    // Before the first exposure the window is not on the screen and the server would drop it all.
    if (!FFrame || !FExposed) return;
    FFrame->Put(FWindow, FGC, Rects);
}

bool TX11Window::Draw(const TPaintList& List)
{
    // Before the first exposure nothing shows; the exposure then has the whole window painted.
    if (!FExposed) return true;
    return FDrawing->Draw(List);
}

TPoint TX11Window::ClientOnScreen() const
{
    // Asked only by assistive technology, seldom: the server's answer, wherever a window manager put us.
    int X = 0, Y = 0;
    Window Child;
    XTranslateCoordinates(FDisplay, FWindow, DefaultRootWindow(FDisplay), 0, 0, &X, &Y, &Child);
    return {X, Y};
}
