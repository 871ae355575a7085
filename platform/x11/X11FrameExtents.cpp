#include "platform/x11/X11FrameExtents.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <vector>

namespace {

// A property of format 32 as its values; empty when it is absent or of another type.
std::vector<long> Property32(Display* D, Window W, Atom Name, Atom Type, long Most)
{
    Atom Actual = None;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    std::vector<long> Values;
    if (XGetWindowProperty(D, W, Name, 0, Most, False, Type, &Actual, &Format, &Count, &After, &Data) != Success)
        return Values;
    // Format 32 properties are longs in Xlib, whatever their width on the wire.
    if (Data && Actual == Type && Format == 32) {
        const long* Longs = reinterpret_cast<const long*>(Data);
        Values.assign(Longs, Longs + Count);
    }
    if (Data) XFree(Data);
    return Values;
}

// A manager that says it is running. One that died without clearing its word costs the grace, once.
bool ManagerRunning(Display* D, const TX11Atoms& Atoms)
{
    return !Property32(D, DefaultRootWindow(D), Atoms.NetSupportingWmCheck, XA_WINDOW, 1).empty();
}

// Whether the running manager lists this among what it does.
bool ManagerLists(Display* D, const TX11Atoms& Atoms, Atom What)
{
    // Managers list some hundred atoms; this is room for many times that.
    std::vector<long> Listed = Property32(D, DefaultRootWindow(D), Atoms.NetSupported, XA_ATOM, 4096);
    return std::find(Listed.begin(), Listed.end(), static_cast<long>(What)) != Listed.end();
}

void RequestFrameExtents(Display* D, Window W, const TX11Atoms& Atoms)
{
    XEvent Request{};
    Request.xclient.type = ClientMessage;
    Request.xclient.window = W;
    Request.xclient.message_type = Atoms.NetRequestFrameExtents;
    Request.xclient.format = 32;
    XSendEvent(D, DefaultRootWindow(D), False, SubstructureNotifyMask | SubstructureRedirectMask, &Request);
}

// Shown as minimised from the start, a window is framed but nothing of it is drawn on the screen;
// off the taskbar and the pager, it is not listed where the user would see it come and go.
void ShowHidden(Display* D, Window StandIn, const TX11Atoms& Atoms)
{
    XWMHints Hints{};
    Hints.flags = InputHint | StateHint;
    Hints.input = False;
    Hints.initial_state = IconicState;
    XSetWMHints(D, StandIn, &Hints);
    long States[] = {static_cast<long>(Atoms.NetWmStateSkipTaskbar), static_cast<long>(Atoms.NetWmStateSkipPager)};
    XChangeProperty(D, StandIn, Atoms.NetWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(States), 2);
    // Selected after the program's own properties are set, so every event of it is the manager's doing.
    XSelectInput(D, StandIn, PropertyChangeMask | StructureNotifyMask);
    XMapWindow(D, StandIn);
}

// A manager holds the root's substructure redirect: every map of a top-level window goes to it, and
// none shows until it acts on it.
bool ManagerRedirects(Display* D)
{
    XWindowAttributes Root{};
    return XGetWindowAttributes(D, DefaultRootWindow(D), &Root) && (Root.all_event_masks & SubstructureRedirectMask);
}

struct TWanted {
    Window W, StandIn;
    Atom Name;
};

// The answer on either window, or anything the manager does to the stand-in: it has begun to frame it.
Bool IsFromManager(Display*, XEvent* E, XPointer Arg)
{
    const auto* Wanted = reinterpret_cast<const TWanted*>(Arg);
    if (Wanted->StandIn != None && E->xany.window == Wanted->StandIn) return True;
    return E->type == PropertyNotify && E->xproperty.window == Wanted->W && E->xproperty.atom == Wanted->Name &&
           E->xproperty.state == PropertyNewValue;
}

bool IsExtentsSet(const XEvent& E, const TWanted& Wanted)
{
    return E.type == PropertyNotify && E.xproperty.atom == Wanted.Name && E.xproperty.state == PropertyNewValue;
}

}  // namespace

std::optional<TFrameExtents> ReadFrameExtents(Display* D, Window W, const TX11Atoms& Atoms)
{
    std::vector<long> V = Property32(D, W, Atoms.NetFrameExtents, XA_CARDINAL, 4);
    if (V.size() != 4 || std::any_of(V.begin(), V.end(), [](long E) { return E < 0 || E > 1000; })) return {};
    return TFrameExtents{V[0], V[1], V[2], V[3]};
}

std::chrono::microseconds FrameAnswerGrace(std::chrono::microseconds RoundTrip)
{
    // Measured answers: openbox 2.4 ms after the request, i3 0.4 ms, with 0.2 ms round trips.
    constexpr std::chrono::microseconds Least{10000}, Most{100000};
    return std::clamp(Least + 20 * RoundTrip, Least, Most);
}

std::chrono::microseconds StandInGrace(std::chrono::microseconds RoundTrip)
{
    // Measured: fluxbox tells 2-7 ms after it begins to frame, KWin 9-40 ms on a busy machine, with
    // its steps at most 38 ms apart; one that has not told by the end falls back on the fit once the
    // window is shown.
    constexpr std::chrono::microseconds Least{100000}, Most{250000};
    return std::clamp(Least + 200 * RoundTrip, Least, Most);
}

std::chrono::milliseconds StandInPatience()
{
    // Measured: KWin begins 0.4-174 ms after the map on a machine with more than twice as many busy
    // processes as processors. One that has not begun by the end is taken for hung, or for one that
    // leaves minimised windows alone.
    return std::chrono::milliseconds(1000);
}

std::optional<TFrameExtents> AskFrameExtents(Display* D, Window W, Window StandIn, const TX11Atoms& Atoms)
{
    struct TDestroy {
        Display* D;
        Window StandIn;
        ~TDestroy()
        {
            // Nothing more of it reaches the program's queue, not even its destruction.
            XSelectInput(D, StandIn, NoEventMask);
            XDestroyWindow(D, StandIn);
        }
    } Destroy{D, StandIn};
    if (!ManagerRunning(D, Atoms)) return {};
    RequestFrameExtents(D, W, Atoms);
    // Only to a manager that takes every map: without one, the stand-in would show as it is. Such a
    // manager shows no window before it has framed it, so one slow to begin on the stand-in would
    // be as slow with the program's window, which waiting for it does not delay.
    const bool Shown = ManagerLists(D, Atoms, Atoms.NetFrameExtents) && ManagerRedirects(D);
    if (Shown) ShowHidden(D, StandIn, Atoms);
    // After the round trip the manager has the request and the map; the grace is for it to act.
    const auto Sent = std::chrono::steady_clock::now();
    XSync(D, False);
    const auto Synced = std::chrono::steady_clock::now();
    const auto RoundTrip = std::chrono::duration_cast<std::chrono::microseconds>(Synced - Sent);
    const auto Grace = Shown ? StandInGrace(RoundTrip) : FrameAnswerGrace(RoundTrip);
    const auto Latest = Synced + (Shown ? StandInPatience() : Grace);
    auto Deadline = Latest;

    // The answer is a change of the property, told as an event of the window's: wait on the
    // connection for it, not in a loop that asks.
    TWanted Wanted{W, Shown ? StandIn : None, Atoms.NetFrameExtents};
    XEvent Event;
    for (;;) {
        // Sends what is buffered and takes in what has arrived, keeping every other event queued.
        if (XCheckIfEvent(D, &Event, IsFromManager, reinterpret_cast<XPointer>(&Wanted))) {
            if (IsExtentsSet(Event, Wanted)) return ReadFrameExtents(D, Event.xproperty.window, Atoms);
            // The manager is framing the stand-in, a step at a time: the extents come as one of the
            // steps, or not at all once it has gone quiet.
            Deadline = std::min(Latest, std::chrono::steady_clock::now() + Grace);
            continue;
        }
        auto Left = std::chrono::ceil<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
        if (Left.count() <= 0) return {};
        pollfd Connection{ConnectionNumber(D), POLLIN, 0};
        poll(&Connection, 1, static_cast<int>(Left.count()));
    }
}
