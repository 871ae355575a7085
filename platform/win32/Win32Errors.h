// What the system says about its own errors, for messages a user reads.
#pragma once

#include <string>

#include "platform/win32/Win32Api.h"

// "error 1400: " and the system's text for the code in the user's language, whole, as UTF-8;
// "error N" alone when the system has no text for it.
std::string SystemErrorText(DWORD Code);
// SystemErrorText of GetLastError().
std::string LastErrorText();
