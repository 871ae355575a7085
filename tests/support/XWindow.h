// Finding the program's top-level window and reading its properties, with Xlib only.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Process.h"

namespace e2e {

// A top-level window (a child of the root: there is no window manager) whose title is Title and,
// when Pid > 0, whose _NET_WM_PID is Pid. None if there is none.
Window FindTopLevel(Display* D, const std::string& Title, pid_t Pid);

bool IsMapped(Display* D, Window W);

// _NET_WM_NAME (UTF8_STRING), or WM_NAME when Utf8 is false; nothing when the property is absent.
std::optional<std::string> WindowTitle(Display* D, Window W, bool Utf8);

// A property of format 32 as its values (CARDINAL, ATOM, ...); empty when absent or of another type.
std::vector<unsigned long> Property32(Display* D, Window W, const char* Name, Atom Type);

struct Geometry {
    int X = 0, Y = 0;  // of the window's origin, in root coordinates
    unsigned Width = 0, Height = 0, Border = 0;
};
Geometry RootGeometry(Display* D, Window W);

// The program's mapped top-level window titled Title (with its _NET_WM_PID), waited for until the
// timeout or until the program ends; None then.
Window WaitForWindow(Display* D, Child& P, const std::string& Title, std::chrono::milliseconds Timeout);

// Sends WM_PROTOCOLS / WM_DELETE_WINDOW as a window manager does when the user closes the window.
void SendDeleteWindow(Display* D, Window W);

}  // namespace e2e
