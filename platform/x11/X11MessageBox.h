// The box that tells the user of an error: its text, an OK button, modal to the program's window.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "platform/Types.h"
#include "platform/x11/X11Atoms.h"

class TX11MessageBox {
public:
    TX11MessageBox(Display* D, const TX11Atoms& Atoms, Window Owner, const std::string& Title, const std::string& Text);
    ~TX11MessageBox();
    TX11MessageBox(const TX11MessageBox&) = delete;
    TX11MessageBox& operator=(const TX11MessageBox&) = delete;

    Window Handle() const { return FWindow; }
    // Handles an event of the box's own window; false once the user has dismissed it.
    bool Handle(XEvent& Event);

private:
    void Paint();

    Display* FDisplay;
    const TX11Atoms& FAtoms;
    Window FWindow = None;
    GC FGC = nullptr;
    XFontStruct* FFont = nullptr;
    std::vector<std::string> FLines;
    TRect FButton;
    bool FPressedOnButton = false;
};
