// Accessibility on Windows: a window's client as an MSAA object whose children are the form's
// controls, and the system told when one moves.
#pragma once

#include <memory>

#include "platform/Accessible.h"
#include "platform/win32/Win32Api.h"

class TWinControl;
class TWin32ClientAccessible;
struct TMsaaLibraries;

// What a window answers WM_GETOBJECT with; made, and COM and MSAA loaded, on the first question, so
// a desktop without an assistive tool costs nothing.
class TWin32AccessibleClient {
public:
    TWin32AccessibleClient() = default;
    ~TWin32AccessibleClient();  // clients still holding the object find it disconnected
    TWin32AccessibleClient(const TWin32AccessibleClient&) = delete;
    TWin32AccessibleClient& operator=(const TWin32AccessibleClient&) = delete;

    // The answer for OBJID_CLIENT about Content's children; false for any other object (the
    // system's default answer then).
    bool Answer(HWND Window, TWinControl* Content, WPARAM WParam, LPARAM LParam, LRESULT& Result);

private:
    const TMsaaLibraries* FLibraries = nullptr;  // loaded on the first question
    TWin32ClientAccessible* FObject = nullptr;   // one reference held
    bool FComStarted = false;
};

// Tells the system of moved controls once the paint that shows them is out.
std::unique_ptr<TAccessibility> CreateWin32Accessibility();
