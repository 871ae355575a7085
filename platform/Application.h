// The application object: the host, the forms it owns, the event loop and the default error handler.
#pragma once

#include <exception>
#include <memory>
#include <vector>

#include "platform/Accessible.h"
#include "platform/Classes.h"
#include "platform/Forms.h"
#include "platform/Host.h"

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;
    const char* ClassName() const override { return "TApplication"; }

    // Connects to the window system and takes the screen's resolution from it.
    void Initialize();

    // Makes the form, stores it in Reference before it loads (so OnCreate can use it) and loads it.
    template <class T>
    void CreateForm(T*& Reference)
    {
        if (FTerminated) return;
        T* Form = Create<T>();
        Reference = Form;
        Form->OnForget = [this, &Reference, Form] {
            if (Reference == Form) Reference = nullptr;
            if (FMainForm == Form) FMainForm = nullptr;
        };
        if (!FMainForm) FMainForm = Form;
        LoadForm(*Form);
    }

    // Shows the main form and dispatches events until the application terminates.
    void Run();
    // Handles every queued event, then paints what became invalid.
    void ProcessMessages();
    // Handles the events the host has already received, then paints: the host's hook for a loop
    // of the window system's own.
    void HandleReceived();
    void Terminate(int Code = 0);
    bool Terminated() const { return FTerminated; }
    int ExitCode() const { return FExitCode; }

    // Reports an exception that escaped a handler; the loop goes on, unless the platform itself failed.
    void HandleException(const std::exception& E);

    // What the program's windows tell the desktop of it.
    const TProgramIdentity& Identity() const { return FIdentity; }
    TForm* MainForm() const { return FMainForm; }
    THost* Host() const { return FHost.get(); }

    // Calls OnReady from the loop whenever Fd can be read, until unwatched; false where the host
    // cannot wait for it. One handler per descriptor.
    bool WatchInput(int Fd, TMethod<int> OnReady);
    void UnwatchInput(int Fd);

private:
    void LoadForm(TForm& Form);
    // The system colours as the host has them now, and every form repainted in them.
    void TakeSystemColors();
    // For a failure the program cannot go on after: stderr, the host's box, the exit code.
    void Fail(const std::exception& E);
    void Dispatch(const THostEvent& Event);
    void DispatchSafely(const THostEvent& Event);
    void PaintForms();
    void StartAccessibility();
    TForm* FormOf(const TWindow* Window) const;

    std::unique_ptr<THost> FHost;
    TProgramIdentity FIdentity;
    std::unique_ptr<TAccessibility> FAccessibility;  // made and started after the first paint
    bool FAccessibilityStarted = false;
    struct TInputWatch {
        int Fd;
        TMethod<int> OnReady;
    };
    std::vector<TInputWatch> FInputs;
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FInitialized = false;
    int FExitCode = 0;
};

extern TApplication* Application;
