// A top-level window's title, told both ways window managers read it.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "platform/x11/X11Atoms.h"

// Latin-1, each character it lacks (and each malformed sequence) a '?'.
std::string Latin1(const std::string& Utf8Text);
// _NET_WM_NAME in UTF-8, and WM_NAME in Latin-1 for managers that know only the old rules.
void SetTitle(Display* D, Window W, const TX11Atoms& Atoms, const std::string& Utf8Title);
