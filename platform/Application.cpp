// The event loop: handle what is queued, paint when the queue is empty, then block for more.
#include "platform/Application.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/CodePage.h"
#include "platform/Screen.h"

TApplication* Application = nullptr;

namespace {

// What starts each message on stderr: the executable's name as it was started, without its folder.
const char* ProgramName()
{
#ifdef _WIN32
    static const std::string Name = [] {
        std::string Path = __argv && __argv[0] ? __argv[0] : LETTERBOARD_NAME;
        Path.erase(0, Path.find_last_of("\\/") + 1);
        return Path;
    }();
    return Name.c_str();
#else
    return program_invocation_short_name;
#endif
}

}  // namespace

// The build names the program, as its packaging does.
TApplication::TApplication()
    : TComponent(nullptr), FHost(CreateDefaultHost()), FIdentity{LETTERBOARD_NAME, LETTERBOARD_APP_ID}
{
    FHost->OnHandleReceived = TMethod<>::Of<&TApplication::HandleReceived>(this);
}

TApplication::~TApplication()
{
    // The forms go before the host their windows belong to, and what tells about them before the forms.
    FAccessibility.reset();
    DestroyComponents();
}

bool TApplication::WatchInput(int Fd, TMethod<int> OnReady)
{
    UnwatchInput(Fd);
    if (!FHost->WatchInput(Fd, true)) return false;
    FInputs.push_back({Fd, OnReady});
    return true;
}

void TApplication::UnwatchInput(int Fd)
{
    for (auto I = FInputs.begin(); I != FInputs.end(); ++I)
        if (I->Fd == Fd) {
            FHost->WatchInput(Fd, false);
            FInputs.erase(I);
            return;
        }
}

void TApplication::Initialize()
{
    if (FInitialized) return;
    FInitialized = true;
    try {
        FHost->Open();
        Screen->SetPixelsPerInch(FHost->PixelsPerInch());
        TakeSystemColors();
    } catch (const std::exception& E) {
        HandleException(E);
    }
}

void TApplication::LoadForm(TForm& Form)
{
    try {
        Form.Load();
    } catch (const EReadError& E) {
        // A form that does not read cannot be shown half made.
        Fail(E);
    } catch (const std::exception& E) {
        HandleException(E);
    }
}

void TApplication::Terminate(int Code)
{
    if (!FTerminated) FExitCode = Code;
    FTerminated = true;
}

void TApplication::HandleException(const std::exception& E)
{
    if (dynamic_cast<const EPlatformError*>(&E)) return Fail(E);
    std::fprintf(stderr, "%s: %s\n", ProgramName(), E.what());
    if (FMainForm && FMainForm->Window()) FHost->ShowError(AnsiToUtf8(FMainForm->Caption()), E.what());
}

void TApplication::Fail(const std::exception& E)
{
    std::fprintf(stderr, "%s: %s\n", ProgramName(), E.what());
    if (!FTerminated) FHost->ShowFatalError(ProgramName(), E.what());
    Terminate(1);
}

void TApplication::TakeSystemColors()
{
    ResetSystemColors();
    for (TColor Color : SystemColorList())
        if (TColor Value; FHost->SystemColor(Color, Value)) SetSystemColor(Color, Value);
    for (int I = 0; I < ComponentCount(); ++I)
        if (auto* Form = dynamic_cast<TForm*>(Component(I)))
            Form->InvalidateRect({0, 0, Form->Width(), Form->Height()});
}

TForm* TApplication::FormOf(const TWindow* Window) const
{
    if (Window && FMainForm && FMainForm->Window() == Window) return FMainForm;  // nearly every event's
    for (int I = 0; I < ComponentCount(); ++I)
        if (auto* Form = dynamic_cast<TForm*>(Component(I)); Form && Form->Window() == Window) return Form;
    return nullptr;
}

void TApplication::Dispatch(const THostEvent& Event)
{
    if (Event.Kind == THostEventKind::SystemColorsChanged) return TakeSystemColors();
    if (Event.Kind == THostEventKind::Input) {
        for (const TInputWatch& W : FInputs)
            if (W.Fd == Event.Input) {
                const TInputWatch Ready = W;  // the handler may stop watching
                Ready.OnReady(Ready.Fd);
                return;
            }
        return;
    }
    TForm* Form = FormOf(Event.Window);
    if (!Form) return;
    switch (Event.Kind) {
        case THostEventKind::Mouse: Form->DispatchMouse(Event.Mouse); break;
        case THostEventKind::Resized: Form->ClientResized(Event.Area.Width(), Event.Area.Height()); break;
        case THostEventKind::Exposed: Form->InvalidateRect(Event.Area); break;
        case THostEventKind::CloseRequested: Form->Close(); break;
        case THostEventKind::ResolutionChanged:
            if (Event.PixelsPerInch <= 0) break;
            // Fonts made from now on are made for it too.
            Screen->SetPixelsPerInch(Event.PixelsPerInch);
            Form->ChangeResolution(Event.PixelsPerInch);
            break;
        case THostEventKind::Activated: Form->SetActive(true); break;
        case THostEventKind::Deactivated: Form->SetActive(false); break;
        case THostEventKind::Input:
        case THostEventKind::SystemColorsChanged: break;
    }
}

void TApplication::DispatchSafely(const THostEvent& Event)
{
    try {
        Dispatch(Event);
    } catch (const std::exception& E) {
        HandleException(E);
    }
}

void TApplication::PaintForms()
{
    auto Paint = [this](TForm* Form) {
        try {
            Form->Update();
        } catch (const std::exception& E) {
            HandleException(E);
        }
    };
    // The main form first and without a cast: after nearly every event it is the one to paint.
    if (FMainForm) Paint(FMainForm);
    for (int I = 0; I < ComponentCount(); ++I)
        if (Component(I) != FMainForm)
            if (auto* Form = dynamic_cast<TForm*>(Component(I))) Paint(Form);
}

// After the first paint, so that looking for a reader never delays the window.
void TApplication::StartAccessibility()
{
    FAccessibilityStarted = true;
    try {
        FAccessibility = FHost->CreateAccessibility();
        if (FAccessibility) FAccessibility->Start(*this);
    } catch (const std::exception& E) {
        HandleException(E);
    }
}

void TApplication::HandleReceived()
{
    THostEvent Event;
    while (!FTerminated && FHost->PollReceivedEvent(Event)) DispatchSafely(Event);
    PaintForms();
}

void TApplication::ProcessMessages()
{
    THostEvent Event;
    while (!FTerminated && FHost->PollEvent(Event)) DispatchSafely(Event);
    PaintForms();
}

void TApplication::Run()
{
    if (FTerminated || !FMainForm) return;
    try {
        FMainForm->Show();
    } catch (const std::exception& E) {
        Fail(E);
        return;
    }
    THostEvent Event;
    while (!FTerminated) {
        // A host that cannot give events any more (a lost display) ends the program, whichever
        // call finds it.
        try {
            if (!FHost->PollReceivedEvent(Event)) {
                PaintForms();
                if (!FAccessibilityStarted) StartAccessibility();
                if (!FHost->WaitEvent(Event)) break;
            }
        } catch (const std::exception& E) {
            Fail(E);
            break;
        }
        DispatchSafely(Event);
    }
}
