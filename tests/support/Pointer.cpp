/*
 * Queues fake input through XTEST and then calls XSync, which flushes the requests and waits for
 * the server. Drag is built from the single moves and button events, while Chord queues its whole
 * key sequence before one sync. A button or key stays down until its release is sent.
 */
#include "Pointer.h"

#include <X11/extensions/XTest.h>

#include <iterator>

namespace e2e {

bool HasXTest(Display* D)
{
    int Event = 0, Error = 0, Major = 0, Minor = 0;
    return XTestQueryExtension(D, &Event, &Error, &Major, &Minor);
}

void MoveTo(Display* D, int RootX, int RootY)
{
    XTestFakeMotionEvent(D, DefaultScreen(D), RootX, RootY, CurrentTime);
    XSync(D, False);
}

void Press(Display* D, unsigned Button)
{
    XTestFakeButtonEvent(D, Button, True, CurrentTime);
    XSync(D, False);
}

void Release(Display* D, unsigned Button)
{
    XTestFakeButtonEvent(D, Button, False, CurrentTime);
    XSync(D, False);
}

void Drag(Display* D, int FromX, int FromY, int ToX, int ToY, int Steps, unsigned Button)
{
    MoveTo(D, FromX, FromY);
    Press(D, Button);
    // Multiplying before dividing keeps rounding from adding up: from 0 to 25 in 10 steps gives 2,
    // 5, 7 and so on to exactly 25. With Steps at 0 the button is released at the start.
    for (int I = 1; I <= Steps; ++I) MoveTo(D, FromX + (ToX - FromX) * I / Steps, FromY + (ToY - FromY) * I / Steps);
    Release(D, Button);
}

void PressKey(Display* D, unsigned long KeySym)
{
    XTestFakeKeyEvent(D, XKeysymToKeycode(D, KeySym), True, CurrentTime);
    XSync(D, False);
}

void ReleaseKey(Display* D, unsigned long KeySym)
{
    XTestFakeKeyEvent(D, XKeysymToKeycode(D, KeySym), False, CurrentTime);
    XSync(D, False);
}

void Chord(Display* D, std::initializer_list<unsigned long> KeySyms)
{
    for (unsigned long K : KeySyms) XTestFakeKeyEvent(D, XKeysymToKeycode(D, K), True, CurrentTime);
    for (auto K = std::rbegin(KeySyms); K != std::rend(KeySyms); ++K)
        XTestFakeKeyEvent(D, XKeysymToKeycode(D, *K), False, CurrentTime);
    XSync(D, False);
}

}  // namespace e2e
