// X events translated to the layer's messages. While a button is held the server sends the
// pointer's events to the window it was pressed in, wherever the pointer goes, so a drag's release
// always arrives.
#include "platform/x11/X11Host.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Accessible.h"
#include "platform/HostChoice.h"
#include "platform/SysUtils.h"
#include "platform/atspi/AtSpiBridge.h"
#include "platform/x11/X11SharedMemory.h"
#include "platform/x11/X11Window.h"
#include "platform/x11/XErrors.h"
#include "platform/x11/XResources.h"
#include "platform/x11/XShiftState.h"

namespace {

std::string DisplayName()
{
    const char* Name = std::getenv("DISPLAY");
    return Name ? Name : "";
}

}  // namespace

TX11Host::~TX11Host()
{
    FMessageBox.reset();
    FVisual.reset();
    if (FDisplay) XCloseDisplay(FDisplay);
}

void TX11Host::Open()
{
    if (DisplayName().empty()) throw EPlatformError("cannot open a window: no X display (DISPLAY is not set)");
    InstallXErrorHandlers();
    FDisplay = XOpenDisplay(nullptr);
    if (!FDisplay) throw EPlatformError("cannot open display " + DisplayName());
    MarkLossOf(FDisplay, FLost);
    FVisual = std::make_unique<TX11Visual>(FDisplay, DefaultScreen(FDisplay));
    FAtoms.Intern(FDisplay);
    if (FSharedFrames) FSharedFramesOpcode = SharedMemoryOpcode(FDisplay);
    // A desktop changes its text scale by changing Xft.dpi in the root window's resources.
    XSelectInput(FDisplay, DefaultRootWindow(FDisplay), PropertyChangeMask);
    FPixelsPerInch = PixelsPerInch();
}

int TX11Host::PixelsPerInch()
{
    if (int Dpi = FDisplay ? DesktopPixelsPerInch(FDisplay) : 0) return Dpi;
    return 96;
}

bool TX11Host::ResourcesChanged(THostEvent& Out)
{
    int Now = PixelsPerInch();
    if (Now == FPixelsPerInch || FWindows.empty()) return false;
    FPixelsPerInch = Now;
    // The desktop's resolution is every window's; the program has one form, its window the first.
    Out.Kind = THostEventKind::ResolutionChanged;
    Out.Window = FWindows.front();
    Out.PixelsPerInch = Now;
    return true;
}

std::unique_ptr<TWindow> TX11Host::CreateWindow(const TWindowParams& Params)
{
    if (!FDisplay) throw EPlatformError("cannot create a window: no display is open");
    auto Window = std::make_unique<TX11Window>(*this, FDisplay, *FVisual, FAtoms, Params);
    FWindows.push_back(Window.get());
    return Window;
}

void TX11Host::Forget(const TX11Window* Window) { std::erase(FWindows, Window); }

TX11Window* TX11Host::WindowOf(Window Handle) const
{
    for (TX11Window* W : FWindows)
        if (W->Handle() == Handle) return W;
    return nullptr;
}

bool TX11Host::TranslateButton(const XButtonEvent& In, THostEvent& Out)
{
    Out.Kind = THostEventKind::Mouse;
    bool Down = In.type == ButtonPress;
    if (In.button >= 4 && In.button <= 7) {
        if (!Down) return false;
        // 4 and 5 turn the wheel away and towards; 6 and 7 tilt it left and right.
        bool Sideways = In.button >= 6;
        int Delta = In.button == 4 || In.button == 7 ? 1 : -1;
        Out.Mouse = {maWheel, mbLeft, ShiftStateOf(In.state), In.x, In.y, Delta, Sideways};
        return true;
    }
    TMouseButton Button;
    unsigned Bit;
    if (!LayerButtonOf(In.button, Button, Bit)) return false;
    Out.Mouse = {Down ? maDown : maUp, Button, ShiftStateAfterButton(In.state, In.button, Down), In.x, In.y, 0};
    if (Down) {
        // The server's clock is 32 bits wide, whatever the width of Xlib's Time.
        if (FDoubleClick.Press(Out.Window, Button, static_cast<std::uint32_t>(In.time), {In.x, In.y}))
            Out.Mouse.Shift.Include(ssDouble);
    }
    return true;
}

bool TX11Host::Translate(XEvent& In, THostEvent& Out)
{
    Out = THostEvent{};
    if (FMessageBox && In.xany.window == FMessageBox->Handle()) {
        if (!FMessageBox->Handle(In)) FMessageBox.reset();
        return false;
    }
    if (In.type == PropertyNotify && In.xproperty.window == DefaultRootWindow(FDisplay))
        return In.xproperty.atom == XA_RESOURCE_MANAGER && ResourcesChanged(Out);
    TX11Window* W = WindowOf(In.xany.window);
    if (!W) return false;
    Out.Window = W;
    // A message box is modal: the windows behind it take no input until it is dismissed.
    bool Modal = FMessageBox != nullptr;
    switch (In.type) {
        case MotionNotify:
            if (Modal) return false;
            Out.Kind = THostEventKind::Mouse;
            Out.Mouse = {maMove, mbLeft, ShiftStateOf(In.xmotion.state), In.xmotion.x, In.xmotion.y, 0};
            return true;
        case ButtonPress:
        case ButtonRelease:
            if (Modal) {
                if (In.type == ButtonPress) XRaiseWindow(FDisplay, FMessageBox->Handle());
                return false;
            }
            return TranslateButton(In.xbutton, Out);
        case Expose:
            W->Exposed();
            Out.Kind = THostEventKind::Exposed;
            Out.Area = {In.xexpose.x, In.xexpose.y, In.xexpose.x + In.xexpose.width, In.xexpose.y + In.xexpose.height};
            return true;
        case ConfigureNotify:
            if (!W->SizeChanged(In.xconfigure.width, In.xconfigure.height)) return false;
            Out.Kind = THostEventKind::Resized;
            Out.Area = {0, 0, In.xconfigure.width, In.xconfigure.height};
            return true;
        case FocusIn:
        case FocusOut:
            // A keyboard grab's focus changes are not the desktop's choice of window.
            if (In.xfocus.mode == NotifyGrab || In.xfocus.mode == NotifyUngrab || In.xfocus.detail == NotifyInferior ||
                In.xfocus.detail == NotifyPointer)
                return false;
            Out.Kind = In.type == FocusIn ? THostEventKind::Activated : THostEventKind::Deactivated;
            return true;
        case PropertyNotify:
            if (In.xproperty.atom == FAtoms.NetFrameExtents && In.xproperty.state == PropertyNewValue) W->FitFrame();
            return false;
        case ClientMessage: {
            if (In.xclient.message_type != FAtoms.WmProtocols || In.xclient.format != 32) return false;
            auto Protocol = static_cast<Atom>(In.xclient.data.l[0]);
            if (Protocol == FAtoms.NetWmPing) {
                // The window manager asks whether we still answer; we do, as long as events are read.
                In.xclient.window = DefaultRootWindow(FDisplay);
                XSendEvent(FDisplay, In.xclient.window, False, SubstructureNotifyMask | SubstructureRedirectMask, &In);
                return false;
            }
            if (Protocol != FAtoms.WmDeleteWindow) return false;
            Out.Kind = THostEventKind::CloseRequested;
            return true;
        }
        default: return false;
    }
}

void TX11Host::ThrowIfLost() const
{
    if (FLost) throw EPlatformError("lost the connection to display " + std::string(DisplayString(FDisplay)));
}

bool TX11Host::PollEvent(THostEvent& Event)
{
    ThrowIfLost();
    XEvent In;
    while (XPending(FDisplay)) {
        XNextEvent(FDisplay, &In);
        if (Translate(In, Event)) return true;
    }
    return false;
}

// Each wait takes in all the server has sent, so a burst still costs one paint, and asking
// between events costs no call to the kernel, nor to Xlib: the queue's length is a field.
bool TX11Host::PollReceivedEvent(THostEvent& Event)
{
    ThrowIfLost();
    XEvent In;
    while (QLength(FDisplay) > 0) {
        XNextEvent(FDisplay, &In);
        if (Translate(In, Event)) return true;
    }
    return false;
}

// The wait is ours, not XNextEvent's: Xlib cannot come back from a connection lost while it waits.
bool TX11Host::WaitEvent(THostEvent& Event)
{
    XEvent In;
    for (;;) {
        // XPending sends what was drawn and takes in what has come; only then is there a wait.
        if (!FLost && QLength(FDisplay) == 0 && XPending(FDisplay) == 0 && WaitInput(Event)) return true;
        ThrowIfLost();
        if (QLength(FDisplay) > 0 || XPending(FDisplay) > 0) {
            XNextEvent(FDisplay, &In);
            if (Translate(In, Event)) return true;
        }
    }
}

bool TX11Host::WatchInput(int Fd, bool Watch)
{
    std::erase_if(FInputs, [Fd](const pollfd& P) { return P.fd == Fd; });
    if (Watch) FInputs.push_back({Fd, POLLIN, 0});
    FWaitSet.reserve(FInputs.size() + 1);
    return true;
}

// Blocks until the server or a watched descriptor has something; an Input event for the latter.
bool TX11Host::WaitInput(THostEvent& Event)
{
    FWaitSet.clear();
    FWaitSet.push_back({ConnectionNumber(FDisplay), POLLIN, 0});
    FWaitSet.insert(FWaitSet.end(), FInputs.begin(), FInputs.end());
    if (poll(FWaitSet.data(), FWaitSet.size(), -1) < 0) {
        if (errno == EINTR) return false;
        throw EPlatformError(std::string("cannot wait for the X server: ") + std::strerror(errno));
    }
    for (std::size_t I = 1; I < FWaitSet.size(); ++I)
        if (FWaitSet[I].revents != 0) {
            Event = THostEvent{};
            Event.Kind = THostEventKind::Input;
            Event.Input = FWaitSet[I].fd;
            return true;
        }
    return false;
}

void TX11Host::ShowError(const std::string& Title, const std::string& Text)
{
    if (!FDisplay) return;
    // One at a time: a handler that fails on every move would otherwise bury the screen in boxes.
    if (FMessageBox) return;
    Window Owner = FWindows.empty() ? None : FWindows.front()->Handle();
    FMessageBox = std::make_unique<TX11MessageBox>(FDisplay, FAtoms, Owner, Title, Text);
}

std::unique_ptr<TAccessibility> TX11Host::CreateAccessibility() { return CreateAtSpiBridge(); }

std::unique_ptr<THost> CreateX11Host() { return std::make_unique<TX11Host>(); }
