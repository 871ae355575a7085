#include "XWindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <thread>

namespace e2e {

namespace {

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// A window may vanish between the look at the tree and the look at it: a program makes and drops
// windows of its own as it starts and ends. While this lives, its BadWindow fails the request in
// hand instead of ending the test binary through Xlib's default handler.
class TGoneWindowsIgnored {
public:
    explicit TGoneWindowsIgnored(Display* D) : FDisplay(D)
    {
        XSync(D, False);
        FOld = XSetErrorHandler(IgnoreErrors);
    }
    ~TGoneWindowsIgnored()
    {
        XSync(FDisplay, False);
        XSetErrorHandler(FOld);
    }
    TGoneWindowsIgnored(const TGoneWindowsIgnored&) = delete;
    TGoneWindowsIgnored& operator=(const TGoneWindowsIgnored&) = delete;

private:
    Display* FDisplay;
    int (*FOld)(Display*, XErrorEvent*) = nullptr;
};

std::optional<std::string> StringProperty(Display* D, Window W, Atom Name, Atom Type)
{
    Atom ActualType = None;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    if (XGetWindowProperty(D, W, Name, 0, 1024, False, Type, &ActualType, &Format, &Count, &After, &Data) != Success)
        return std::nullopt;
    std::optional<std::string> Result;
    if (Data && ActualType == Type && Format == 8) Result = std::string(reinterpret_cast<char*>(Data), Count);
    if (Data) XFree(Data);
    return Result;
}

}  // namespace

std::optional<std::string> WindowTitle(Display* D, Window W, bool Utf8)
{
    if (Utf8) return StringProperty(D, W, XInternAtom(D, "_NET_WM_NAME", False), XInternAtom(D, "UTF8_STRING", False));
    // WM_NAME may be STRING or, for text beyond Latin-1, COMPOUND_TEXT; "Form1" is plain STRING either way.
    XTextProperty Text{};
    if (!XGetWMName(D, W, &Text) || !Text.value) return std::nullopt;
    std::string Result(reinterpret_cast<char*>(Text.value), Text.nitems);
    XFree(Text.value);
    return Result;
}

std::vector<unsigned long> Property32(Display* D, Window W, const char* Name, Atom Type)
{
    Atom ActualType = None;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    std::vector<unsigned long> Result;
    if (XGetWindowProperty(D, W, XInternAtom(D, Name, False), 0, 1 << 20, False, Type, &ActualType, &Format, &Count,
                           &After, &Data) != Success)
        return Result;
    // Xlib hands format-32 items back as longs, whatever the size of a long, and extends their
    // sign: an item is the 32 bits on the wire.
    if (Data && ActualType == Type && Format == 32) {
        auto* Items = reinterpret_cast<unsigned long*>(Data);
        for (unsigned long I = 0; I < Count; ++I) Result.push_back(Items[I] & 0xFFFFFFFFul);
    }
    if (Data) XFree(Data);
    return Result;
}

Window FindTopLevel(Display* D, const std::string& Title, pid_t Pid)
{
    TGoneWindowsIgnored Ignored(D);
    Window Root = DefaultRootWindow(D), Parent = None, *Children = nullptr;
    unsigned Count = 0;
    if (!XQueryTree(D, Root, &Root, &Parent, &Children, &Count)) return None;
    Window Found = None;
    for (unsigned I = 0; I < Count && Found == None; ++I) {
        std::optional<std::string> Name = WindowTitle(D, Children[I], true);
        if (!Name) Name = WindowTitle(D, Children[I], false);
        if (!Name || *Name != Title) continue;
        if (Pid > 0) {
            std::vector<unsigned long> P = Property32(D, Children[I], "_NET_WM_PID", XA_CARDINAL);
            if (P.size() != 1 || static_cast<pid_t>(P[0]) != Pid) continue;
        }
        Found = Children[I];
    }
    if (Children) XFree(Children);
    return Found;
}

bool IsMapped(Display* D, Window W)
{
    TGoneWindowsIgnored Ignored(D);
    XWindowAttributes A{};
    return XGetWindowAttributes(D, W, &A) && A.map_state == IsViewable;
}

Geometry RootGeometry(Display* D, Window W)
{
    Geometry G;
    Window Root = None, Child = None;
    int X = 0, Y = 0;
    unsigned Depth = 0;
    XGetGeometry(D, W, &Root, &X, &Y, &G.Width, &G.Height, &G.Border, &Depth);
    XTranslateCoordinates(D, W, Root, 0, 0, &G.X, &G.Y, &Child);
    return G;
}

Window WaitForWindow(Display* D, Child& P, const std::string& Title, std::chrono::milliseconds Timeout)
{
    auto Deadline = std::chrono::steady_clock::now() + Timeout;
    Window W = None;
    for (;;) {
        if (W == None) W = FindTopLevel(D, Title, P.Pid());
        if (W != None && IsMapped(D, W)) return W;
        if (!P.Running() || std::chrono::steady_clock::now() >= Deadline) return None;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void SendDeleteWindow(Display* D, Window W)
{
    XEvent E{};
    E.xclient.type = ClientMessage;
    E.xclient.window = W;
    E.xclient.message_type = XInternAtom(D, "WM_PROTOCOLS", False);
    E.xclient.format = 32;
    E.xclient.data.l[0] = static_cast<long>(XInternAtom(D, "WM_DELETE_WINDOW", False));
    E.xclient.data.l[1] = CurrentTime;
    XSendEvent(D, W, False, NoEventMask, &E);
    XSync(D, False);
}

}  // namespace e2e
