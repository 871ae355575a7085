// What the layer needs from a window system; a host is chosen at link time, never named here.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/Accessible.h"
#include "platform/FrameBuffer.h"
#include "platform/IconImage.h"
#include "platform/Method.h"
#include "platform/MouseMessage.h"

// What the layer does for every host, so that none does it again: text comes as UTF-8, the icon
// decoded, and a sideways wheel is turned into sideways scrolling by the form. A host fills each
// mouse message from its window system's own state (TMouseMessage says what each field holds).

class TFont;
class TPaintList;

// Who the program is to the desktop, which groups its windows and finds its launcher and icon by it.
struct TProgramIdentity {
    std::string Name;   // short and lower case: the window class on X and on Windows
    std::string AppId;  // the name of its desktop entry, reverse-DNS: the app id on Wayland
};

class TWinControl;
struct TWindowParams {
    TRect Outer;          // screen position and outer size, frame included
    std::string Caption;  // UTF-8
    // Every image of the program's icon, as the icon file holds them; empty when there is none.
    // Valid only during CreateWindow: a host copies what it keeps.
    std::span<const TIconImage> Icons;
    TProgramIdentity Identity = {};
    // The form's font, for a host that draws the window's title bar itself; as Icons, valid only
    // during CreateWindow.
    const TFont* Font = nullptr;
    // The control whose children the window shows, for a window system that asks the window itself
    // what assistive technology may learn of them. Outlives the window.
    TWinControl* Content = nullptr;
};

class TWindow {
public:
    virtual ~TWindow() = default;
    virtual void Show() = 0;
    // Pixels to paint the client rectangle Bounds into: the whole client area's, or Bounds' alone
    // (Origin says which). Valid until the next event; what is painted shows at Present.
    virtual TFrameBuffer Frame(const TRect& Bounds) = 0;
    // Shows what was painted in these client rectangles: at the latest when the host next waits
    // for or polls events.
    virtual void Present(std::span<const TRect> Rects) = 0;
    // Whether the window system can be handed a paint written down (a TPaintList) to draw itself.
    virtual bool DrawsPaintLists() const { return false; }
    // Draws and shows a complete list; false when it cannot now, and the caller paints the frame.
    virtual bool Draw(const TPaintList& /*List*/) { return false; }
    virtual void SetCaption(const std::string& Utf8Caption) = 0;
    virtual TPoint ClientSize() = 0;
    // Where the client area's top-left corner is on the screen; where the window system tells no
    // position, where it is in the window.
    virtual TPoint ClientOnScreen() const { return {}; }
};

// Input: a descriptor watched with WatchInput can be read. SystemColorsChanged: the window
// system's colours are not what they were; the layer asks again.
// ResolutionChanged: the window's logical resolution is now PixelsPerInch.
enum class THostEventKind {
    Mouse,
    Resized,
    Exposed,
    CloseRequested,
    Activated,
    Deactivated,
    Input,
    SystemColorsChanged,
    ResolutionChanged
};

struct THostEvent {
    THostEventKind Kind = THostEventKind::Exposed;
    TWindow* Window = nullptr;
    TMouseMessage Mouse;    // Mouse
    TRect Area;             // Exposed: client rectangle; Resized: (0, 0, width, height) of the client area
    int Input = -1;         // Input: the descriptor
    int PixelsPerInch = 0;  // ResolutionChanged: the window's logical resolution from now on
};

class THost {
public:
    virtual ~THost() = default;
    // Set by the application: handles every event already received and paints what became
    // invalid. For a host whose window system runs a loop of its own in which the layer's does not
    // run (Windows', while a window is sized or moved); called only while the layer waits for events.
    TMethod<> OnHandleReceived;
    // Connects to the window system; EPlatformError when there is none to connect to.
    virtual void Open() = 0;
    // The desktop's logical resolution: 96 unless it says otherwise.
    virtual int PixelsPerInch() { return 96; }
    // A window not yet shown; EPlatformError when the window system cannot make or draw it.
    virtual std::unique_ptr<TWindow> CreateWindow(const TWindowParams& Params) = 0;
    // The next event without waiting; false when none is queued.
    virtual bool PollEvent(THostEvent& Event) = 0;
    // As PollEvent, among the events already taken in from the window system only: the loop asks
    // between events, and the wait that follows an empty answer takes in the rest.
    virtual bool PollReceivedEvent(THostEvent& Event) { return PollEvent(Event); }
    // Blocks until an event arrives; false when no more can arrive (a test's queue ran dry).
    virtual bool WaitEvent(THostEvent& Event) = 0;
    // Tells the user about an error, where there is a screen to tell it on; stderr is already done.
    // Both in UTF-8.
    virtual void ShowError(const std::string& /*Title*/, const std::string& /*Text*/) {}
    // Tells the user why the program cannot start or go on, where the window system gives a way
    // to, as one that gives a program no console must; stderr is already done. Both in UTF-8.
    virtual void ShowFatalError(const std::string& /*Title*/, const std::string& /*Text*/) {}
    // The value of a system colour (a TColor of SystemColorList) as the window system has it now,
    // a red-green-blue TColor; false where the layer's own palette stands. Both are TColor's integer:
    // <windows.h> and platform/Graphics.h each declare a MulDiv, so a host does not see the latter.
    virtual bool SystemColor(std::int32_t /*Color*/, std::int32_t& /*Value*/) { return false; }
    // Also waits for Fd to become readable (an Input event), or no longer; false where the host's
    // wait cannot watch another descriptor.
    virtual bool WatchInput(int /*Fd*/, bool /*Watch*/) { return false; }
    // What tells assistive technology about the windows, where the desktop has a way; none here.
    virtual std::unique_ptr<TAccessibility> CreateAccessibility() { return nullptr; }
};

// Defined once by the unit linked in: a host folder's (platform/headless for tests, platform/win32),
// or a chooser among the hosts a build carries (platform/HostChoice.cpp: Xlib or Wayland).
std::unique_ptr<THost> CreateDefaultHost();
