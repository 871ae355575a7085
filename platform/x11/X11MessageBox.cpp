// Drawn with the server's own core font, so that an error can be told even when fonts are the trouble.
#include "platform/x11/X11MessageBox.h"

#include "platform/MessageLines.h"
#include "platform/x11/X11Title.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

namespace {

constexpr int Margin = 16, ButtonWidth = 80, ButtonHeight = 26, MinWidth = 240;

}  // namespace

// Lays the box out once from the measured text, then creates, describes and maps its window; Paint
// and Handle rely on the FButton and FLines settled here. Atoms is kept by reference and must
// outlive the box.
TX11MessageBox::TX11MessageBox(Display* D, const TX11Atoms& Atoms, Window Owner, const std::string& Title,
                               const std::string& Text)
    // The core font is Latin-1 at best: whatever it cannot show is a '?', one per character.
    : FDisplay(D), FAtoms(Atoms), FLines(MessageLines(Latin1(Text)))
{
    // Null when the server has no such font; the guesses of 13 pixels a line and 6 a character
    // then stand in, here and in Paint.
    FFont = XLoadQueryFont(D, "fixed");
    int Screen = DefaultScreen(D);
    int LineHeight = FFont ? FFont->ascent + FFont->descent : 13;
    int TextWidth = 0;
    for (const std::string& Line : FLines)
        TextWidth = std::max(TextWidth, FFont ? XTextWidth(FFont, Line.data(), static_cast<int>(Line.size()))
                                              : static_cast<int>(Line.size()) * 6);
    // A longest line of 300 pixels gives 332; one of 100 gives 132, raised to 240. Text wider than
    // the screen is cut off, not wrapped.
    int Width = std::clamp(TextWidth + 2 * Margin, MinWidth, DisplayWidth(D, Screen));
    // Margins lie above the text, between text and button, and below the button: two lines of 13
    // give 16 + 26 + 16 + 26 + 16 = 100, with the button's top at 58.
    int Height = Margin + static_cast<int>(FLines.size()) * LineHeight + Margin + ButtonHeight + Margin;
    FButton = Bounds((Width - ButtonWidth) / 2, Height - Margin - ButtonHeight, ButtonWidth, ButtonHeight);

    // Centred over the owner, where the user is looking.
    int X = (DisplayWidth(D, Screen) - Width) / 2, Y = (DisplayHeight(D, Screen) - Height) / 2;
    XWindowAttributes Owned;
    Window Child;
    // On success X and Y become the owner's origin on the root window: an owner at 100, 800 wide,
    // puts a 240 wide box at 100 + 280 = 380. Without an owner the screen's centre stands.
    if (Owner != None && XGetWindowAttributes(D, Owner, &Owned) &&
        XTranslateCoordinates(D, Owner, RootWindow(D, Screen), 0, 0, &X, &Y, &Child)) {
        X += (Owned.width - Width) / 2;
        Y += (Owned.height - Height) / 2;
    }
    XSetWindowAttributes Attributes{};
    // Black on white reads on any visual the default screen may have.
    Attributes.background_pixel = WhitePixel(D, Screen);
    Attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | StructureNotifyMask;
    FWindow = XCreateWindow(D, RootWindow(D, Screen), X, Y, static_cast<unsigned>(Width), static_cast<unsigned>(Height),
                            0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &Attributes);
    FGC = XCreateGC(D, FWindow, 0, nullptr);
    if (FFont) XSetFont(D, FGC, FFont->fid);

    XSizeHints Size{};
    // Equal minimum and maximum ask the manager for a fixed size, since the layout is never
    // computed again.
    Size.flags = PPosition | PMinSize | PMaxSize;
    Size.x = X, Size.y = Y;
    Size.min_width = Size.max_width = Width;
    Size.min_height = Size.max_height = Height;
    XWMHints Hints{};
    Hints.flags = InputHint;
    Hints.input = True;
    XSetWMProperties(D, FWindow, nullptr, nullptr, nullptr, 0, &Size, &Hints, nullptr);
    SetTitle(D, FWindow, Atoms, Title);
    if (Owner != None) XSetTransientForHint(D, FWindow, Owner);
    XChangeProperty(D, FWindow, Atoms.NetWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&Atoms.NetWmWindowTypeDialog), 1);
    // Set before mapping, because the manager reads the initial state when the window is mapped.
    XChangeProperty(D, FWindow, Atoms.NetWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&Atoms.NetWmStateModal), 1);
    // Makes the manager's close button arrive as a ClientMessage, which Handle takes as a
    // dismissal.
    Atom Protocols[] = {Atoms.WmDeleteWindow};
    XSetWMProtocols(D, FWindow, Protocols, 1);
    XMapRaised(D, FWindow);
    XFlush(D);
}

// Needs the display still open, so the host drops its box before it closes the connection.
TX11MessageBox::~TX11MessageBox()
{
    XFreeGC(FDisplay, FGC);
    if (FFont) XFreeFont(FDisplay, FFont);
    XDestroyWindow(FDisplay, FWindow);
    XFlush(FDisplay);
}

// Draws without clearing: the server has already filled exposed areas with the white background.
void TX11MessageBox::Paint()
{
    int LineHeight = FFont ? FFont->ascent + FFont->descent : 13, Ascent = FFont ? FFont->ascent : 10;
    int Screen = DefaultScreen(FDisplay);
    XSetForeground(FDisplay, FGC, BlackPixel(FDisplay, Screen));
    for (std::size_t I = 0; I < FLines.size(); ++I)
        XDrawString(FDisplay, FWindow, FGC, Margin, Margin + static_cast<int>(I) * LineHeight + Ascent,
                    FLines[I].data(), static_cast<int>(FLines[I].size()));
    // XDrawRectangle covers one pixel more than the size it is given, hence the - 1.
    XDrawRectangle(FDisplay, FWindow, FGC, FButton.Left, FButton.Top, ButtonWidth - 1, ButtonHeight - 1);
    const char* Ok = "OK";
    int OkWidth = FFont ? XTextWidth(FFont, Ok, 2) : 12;
    XDrawString(FDisplay, FWindow, FGC, FButton.Left + (ButtonWidth - OkWidth) / 2,
                FButton.Top + (ButtonHeight - LineHeight) / 2 + Ascent, Ok, 2);
    XFlush(FDisplay);
}

// On false the host destroys the box at once; until then it withholds mouse input from the other
// windows.
bool TX11MessageBox::Handle(XEvent& Event)
{
    switch (Event.type) {
        case Expose:
            // Count tells how many Expose events still follow; painting on the last draws
            // everything once.
            if (Event.xexpose.count == 0) Paint();
            return true;
        case ButtonPress:
            // Any other button's press clears the flag too, so only the latest press counts.
            FPressedOnButton = Event.xbutton.button == Button1 && FButton.Contains({Event.xbutton.x, Event.xbutton.y});
            return true;
        case ButtonRelease:
            // As buttons do: a click counts when it is let go where it began.
            return !(Event.xbutton.button == Button1 && FPressedOnButton &&
                     FButton.Contains({Event.xbutton.x, Event.xbutton.y}));
        case KeyPress: {
            // Index 0 is the key without modifiers, so Shift makes no difference.
            KeySym Key = XLookupKeysym(&Event.xkey, 0);
            return !(Key == XK_Return || Key == XK_KP_Enter || Key == XK_Escape || Key == XK_space);
        }
        case ClientMessage:
            return !(Event.xclient.message_type == FAtoms.WmProtocols &&
                     static_cast<Atom>(Event.xclient.data.l[0]) == FAtoms.WmDeleteWindow);
        default: return true;
    }
}
