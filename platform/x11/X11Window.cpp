// Frames are painted here and copied to the server with a plain image put: no reply to wait for,
// and a drag step changes only a few thousand pixels.
#include "platform/x11/X11Window.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include "platform/SysUtils.h"
#include "platform/x11/X11Host.h"
#include "platform/x11/X11Title.h"

TX11Window::TX11Window(TX11Host& Host, Display* D, const XVisualInfo& Visual, const TX11Atoms& Atoms,
                       const TWindowParams& Params)
    : FHost(Host), FDisplay(D), FAtoms(Atoms), FVisual(Visual), FOuter(Params.Outer)
{
    FClient = {std::max(1, Params.Outer.Width()), std::max(1, Params.Outer.Height())};
    // Every size, each as width, height and its pixels: the desktop picks the one it shows best.
    // Format 32 properties are longs in Xlib, whatever their width on the wire.
    std::vector<long> IconData;
    for (const TIconImage& Icon : Params.Icons) {
        IconData.push_back(Icon.Width);
        IconData.push_back(Icon.Height);
        IconData.insert(IconData.end(), Icon.Pixels.begin(), Icon.Pixels.end());
    }
    Window Root = RootWindow(D, Visual.screen);
    bool OnDefaultVisual = Visual.visual == DefaultVisual(D, Visual.screen);
    XSetWindowAttributes Attributes{};
    // No background: every pixel is painted by the form, so the server need not clear first.
    Attributes.background_pixmap = None;
    Attributes.border_pixel = 0;
    Attributes.colormap =
        OnDefaultVisual ? DefaultColormap(D, Visual.screen) : XCreateColormap(D, Root, Visual.visual, AllocNone);
    Attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            StructureNotifyMask | PropertyChangeMask;
    FWindow = XCreateWindow(D, Root, Params.Outer.Left, Params.Outer.Top, static_cast<unsigned>(FClient.X),
                            static_cast<unsigned>(FClient.Y), 0, Visual.depth, InputOutput, Visual.visual,
                            CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &Attributes);
    if (!OnDefaultVisual) XFreeColormap(D, Attributes.colormap);  // the window keeps it
    FGC = XCreateGC(D, FWindow, 0, nullptr);

    XSizeHints Size{};
    Size.flags = USPosition | USSize;
    Size.x = Params.Outer.Left, Size.y = Params.Outer.Top;
    Size.width = FClient.X, Size.height = FClient.Y;
    XWMHints Hints{};
    Hints.flags = InputHint | StateHint;
    Hints.input = True;
    Hints.initial_state = NormalState;
    // The taskbar groups windows by class; the desktop entry's StartupWMClass names the same.
    const char* Name = std::getenv("RESOURCE_NAME");
    std::string InstanceName = Name && *Name ? Name : "letterboard";
    std::string ClassName = "letterboard";
    XClassHint Class{InstanceName.data(), ClassName.data()};
    XSetWMProperties(D, FWindow, nullptr, nullptr, nullptr, 0, &Size, &Hints, &Class);
    SetCaption(Params.Caption);

    Atom Protocols[] = {Atoms.WmDeleteWindow, Atoms.NetWmPing};
    XSetWMProtocols(D, FWindow, Protocols, 2);
    long Pid = getpid();
    XChangeProperty(D, FWindow, Atoms.NetWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&Pid), 1);
    if (!IconData.empty())
        XChangeProperty(D, FWindow, Atoms.NetWmIcon, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(IconData.data()), static_cast<int>(IconData.size()));
}

TX11Window::~TX11Window()
{
    FHost.Forget(this);
    FFrame.reset();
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
    Atom Type;
    int Format;
    unsigned long Count = 0, After;
    unsigned char* Data = nullptr;
    if (XGetWindowProperty(FDisplay, FWindow, FAtoms.NetFrameExtents, 0, 4, False, XA_CARDINAL, &Type, &Format, &Count,
                           &After, &Data) != Success)
        return;
    long Extents[4] = {};  // left, right, top, bottom
    if (Data && Format == 32 && Count == 4)
        for (int I = 0; I < 4; ++I) Extents[I] = reinterpret_cast<long*>(Data)[I];
    if (Data) XFree(Data);
    if (Extents[0] == 0 && Extents[1] == 0 && Extents[2] == 0 && Extents[3] == 0) return;
    FFrameFitted = true;
    int Width = std::max(1, FOuter.Width() - static_cast<int>(Extents[0] + Extents[1]));
    int Height = std::max(1, FOuter.Height() - static_cast<int>(Extents[2] + Extents[3]));
    XResizeWindow(FDisplay, FWindow, static_cast<unsigned>(Width), static_cast<unsigned>(Height));
}

TFrameBuffer TX11Window::Frame()
{
    if (!FFrame || FFrame->Width() != FClient.X || FFrame->Height() != FClient.Y) {
        FFrame.reset();
        FFrame = std::make_unique<TX11Frame>(FDisplay, FVisual, FClient.X, FClient.Y, FHost.SharedFrames());
    }
    return FFrame->Pixels();
}

void TX11Window::Present(std::span<const TRect> Rects)
{
    // Before the first exposure the window is not on the screen and the server would drop it all.
    if (!FFrame || !FExposed) return;
    FFrame->Put(FWindow, FGC, Rects);
}
