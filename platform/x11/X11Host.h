// The host that opens real windows: plain Xlib, one connection, nothing loaded that the board does not use.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <memory>
#include <vector>

#include "platform/DoubleClick.h"
#include "platform/Host.h"
#include "platform/x11/X11Atoms.h"
#include "platform/x11/X11MessageBox.h"
#include "platform/x11/X11Visual.h"

class TX11Window;

class TX11Host : public THost {
public:
    // Frames are shared with the server where it can be; tests turn that off to try the other way.
    explicit TX11Host(bool SharedFrames = true) : FSharedFrames(SharedFrames) {}
    ~TX11Host() override;
    void Open() override;
    int PixelsPerInch() override;
    std::unique_ptr<TWindow> CreateWindow(const TWindowParams& Params) override;
    bool PollEvent(THostEvent& Event) override;
    bool PollReceivedEvent(THostEvent& Event) override;
    bool WaitEvent(THostEvent& Event) override;
    void ShowError(const std::string& Title, const std::string& Text) override;
    bool WatchInput(int Fd, bool Watch) override;
    std::unique_ptr<TAccessibility> CreateAccessibility() override;

    // A window going away stops receiving events.
    void Forget(const TX11Window* Window);
    Display* Connection() const { return FDisplay; }
    // MIT-SHM's opcode where frames may be shared with the server (asked for, and the server can),
    // else 0.
    int SharedFramesOpcode() const { return FSharedFramesOpcode; }
    Window MessageBoxHandle() const { return FMessageBox ? FMessageBox->Handle() : None; }

private:
    // Xlib has met the connection's end: the loop is told as it is of any host's failure.
    void ThrowIfLost() const;
    bool Translate(XEvent& In, THostEvent& Out);
    bool TranslateButton(const XButtonEvent& In, THostEvent& Out);
    // The root window's resources changed: a resolution change when Xft.dpi says another.
    bool ResourcesChanged(THostEvent& Out);
    TX11Window* WindowOf(Window Handle) const;
    bool WaitInput(THostEvent& Event);

    bool FSharedFrames;
    int FSharedFramesOpcode = 0;
    Display* FDisplay = nullptr;
    bool FLost = false;
    std::unique_ptr<TX11Visual> FVisual;
    TX11Atoms FAtoms;
    std::vector<TX11Window*> FWindows;  // owned by their forms
    std::unique_ptr<TX11MessageBox> FMessageBox;
    std::vector<pollfd> FInputs;   // watched beside the connection
    std::vector<pollfd> FWaitSet;  // the connection and FInputs, kept so that a wait does not allocate
    int FPixelsPerInch = 96;       // what the layer was last told

    // X leaves double clicks to the program: the desktops' usual rule.
    TDoubleClick FDoubleClick;
};
