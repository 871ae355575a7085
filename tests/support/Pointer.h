// The pointer and the keys driven through XTEST, as a user's mouse and keyboard would be; every
// call ends with XSync, so the server has made the events by the time it returns (the program may
// still be handling them).
#pragma once

#include <X11/Xlib.h>

#include <initializer_list>

namespace e2e {

// False when the server lacks XTEST.
bool HasXTest(Display* D);

void MoveTo(Display* D, int RootX, int RootY);
void Press(Display* D, unsigned Button = 1);
void Release(Display* D, unsigned Button = 1);

// Moves to the start, presses, moves in Steps even steps to the end and releases there.
void Drag(Display* D, int FromX, int FromY, int ToX, int ToY, int Steps = 10, unsigned Button = 1);

void PressKey(Display* D, unsigned long KeySym);
void ReleaseKey(Display* D, unsigned long KeySym);
// Presses the keys in order and lets them go in reverse, as fingers play a shortcut.
void Chord(Display* D, std::initializer_list<unsigned long> KeySyms);

}  // namespace e2e
