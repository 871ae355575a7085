// SDL2 events translated to the layer's messages, and frames presented region by region.
#include "platform/sdl/SdlHost.h"

#include <SDL_syswm.h>

#include <cstdlib>

#include "platform/SysUtils.h"
#include "platform/xlib/XErrors.h"
#include "platform/xlib/XResources.h"

namespace {

std::uint32_t ButtonMask(std::uint8_t Button) { return SDL_BUTTON(Button); }

bool MapButton(std::uint8_t In, TMouseButton& Out)
{
    switch (In) {
        case SDL_BUTTON_LEFT: Out = mbLeft; return true;
        case SDL_BUTTON_RIGHT: Out = mbRight; return true;
        case SDL_BUTTON_MIDDLE: Out = mbMiddle; return true;
        default: return false;
    }
}

// Sets an environment variable for as long as it lives, then puts back what was there.
class TScopedEnvironment {
public:
    TScopedEnvironment(const char* Name, const char* Value) : FName(Name)
    {
        if (const char* Old = std::getenv(Name)) FOld = Old, FHad = true;
        setenv(Name, Value, 1);
    }
    ~TScopedEnvironment()
    {
        if (FHad)
            setenv(FName, FOld.c_str(), 1);
        else
            unsetenv(FName);
    }
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

private:
    const char* FName;
    std::string FOld;
    bool FHad = false;
};

bool IsDirectPixelFormat(std::uint32_t Format)
{
    return Format == SDL_PIXELFORMAT_RGB888 || Format == SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

TSdlWindow::TSdlWindow(const TWindowParams& Params) : FOuter(Params.Outer)
{
    FWindow = SDL_CreateWindow(Params.Caption.c_str(), Params.Outer.Left, Params.Outer.Top, Params.Outer.Width(),
                               Params.Outer.Height(), SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!FWindow) throw EPlatformError(std::string("cannot create a window: ") + SDL_GetError());
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    if (SDL_GetWindowWMInfo(FWindow, &Info) && Info.subsystem == SDL_SYSWM_X11)
        FX11 = TX11Presenter::For(Info.info.x11.display, Info.info.x11.window);
    // SDL takes one image: the largest, which a desktop scales down better than up.
    const TIconImage* Icon = nullptr;
    for (const TIconImage& Image : Params.Icons)
        if (!Icon || Image.Width * Image.Height > Icon->Width * Icon->Height) Icon = &Image;
    if (Icon) {
        // SDL only reads the pixels, though its signature does not say so.
        auto* Pixels = const_cast<std::uint32_t*>(Icon->Pixels.data());
        SDL_Surface* Surface = SDL_CreateRGBSurfaceWithFormatFrom(Pixels, Icon->Width, Icon->Height, 32,
                                                                  Icon->Width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!Surface) throw EPlatformError(std::string("cannot make the window's icon: ") + SDL_GetError());
        SDL_SetWindowIcon(FWindow, Surface);
        SDL_FreeSurface(Surface);
    }
}

TSdlWindow::~TSdlWindow()
{
    FX11.reset();
    if (FShadow) SDL_FreeSurface(FShadow);
    SDL_DestroyWindow(FWindow);
}

void TSdlWindow::Show() { SDL_ShowWindow(FWindow); }

bool TSdlWindow::FitFrame()
{
    if (FFrameFitted) return false;
    int Top = 0, Left = 0, Bottom = 0, Right = 0;
    if (SDL_GetWindowBordersSize(FWindow, &Top, &Left, &Bottom, &Right) != 0) return false;
    if (Top == 0 && Left == 0 && Bottom == 0 && Right == 0) return false;
    FFrameFitted = true;
    SDL_SetWindowSize(FWindow, FOuter.Width() - Left - Right, FOuter.Height() - Top - Bottom);
    return true;
}

TPoint TSdlWindow::ClientSize()
{
    TPoint Size;
    SDL_GetWindowSize(FWindow, &Size.X, &Size.Y);
    return Size;
}

TFrameBuffer TSdlWindow::Frame()
{
    if (!FSurface) {
        FSurface = SDL_GetWindowSurface(FWindow);
        if (!FSurface) throw EPlatformError(std::string("cannot draw into the window: ") + SDL_GetError());
        if (FShadow) SDL_FreeSurface(FShadow), FShadow = nullptr;
        if (!IsDirectPixelFormat(FSurface->format->format)) {
            FShadow = SDL_CreateRGBSurfaceWithFormat(0, FSurface->w, FSurface->h, 32, SDL_PIXELFORMAT_RGB888);
            if (!FShadow) throw EPlatformError(std::string("cannot make a frame: ") + SDL_GetError());
        }
    }
    SDL_Surface* Target = FShadow ? FShadow : FSurface;
    return {static_cast<std::uint32_t*>(Target->pixels), Target->w, Target->h, Target->pitch / 4};
}

void TSdlWindow::Present(std::span<const TRect> Rects)
{
    if (!FSurface) return;
    // Small changes go by a plain copy; whole frames are cheaper through the shared memory.
    long long Area = 0;
    for (const TRect& R : Rects) Area += static_cast<long long>(R.Width()) * R.Height();
    if (FX11 && !FShadow && Area * 8 < static_cast<long long>(FSurface->w) * FSurface->h) {
        FX11->Present({static_cast<std::uint32_t*>(FSurface->pixels), FSurface->w, FSurface->h, FSurface->pitch / 4},
                      Rects);
        return;
    }
    SDL_Rect Clipped[8];
    int Count = 0;
    const TRect Whole{0, 0, FSurface->w, FSurface->h};
    for (const TRect& R : Rects) {
        // Rectangles beyond the window have broken the X11 shared-memory path.
        TRect C = R.Intersection(Whole);
        if (C.IsEmpty() || Count == 8) continue;
        Clipped[Count++] = {C.Left, C.Top, C.Width(), C.Height()};
    }
    if (Count == 0) return;
    if (FShadow)
        for (int I = 0; I < Count; ++I) SDL_BlitSurface(FShadow, &Clipped[I], FSurface, &Clipped[I]);
    SDL_UpdateWindowSurfaceRects(FWindow, Clipped, Count);
}

void TSdlWindow::SetCaption(const std::string& Utf8Caption) { SDL_SetWindowTitle(FWindow, Utf8Caption.c_str()); }

TSdlHost::~TSdlHost()
{
    if (FOpen) SDL_QuitSubSystem(SDL_INIT_VIDEO), SDL_Quit();
}

void TSdlHost::Open()
{
    const char* Driver = std::getenv("SDL_VIDEODRIVER");
    bool DriverChosen = Driver && *Driver;
    const char* Display = std::getenv("DISPLAY");
    const char* Wayland = std::getenv("WAYLAND_DISPLAY");
    if (!DriverChosen && !(Display && *Display) && !(Wayland && *Wayland))
        throw EPlatformError("cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    // The taskbar groups windows by class, and SDL reads it from the environment only; a user's own wins.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", "letterboard", 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "io.github.letterboard.LetterBoard", 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Letter Board");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Otherwise SDL falls back to an invisible window when the display cannot be reached.
    // X11 first: it honours the stored window position, which Wayland leaves to the compositor.
    if (!DriverChosen) {
        bool X = Display && *Display, W = Wayland && *Wayland;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, X && W ? "x11,wayland" : X ? "x11" : "wayland");
    }
    InstallXErrorHandlers();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    int Failed;
    {
        // The program takes no typed text, and in a UTF-8 locale opening the input method parses
        // the whole compose table, half of the start-up; in the C locale it opens one that does nothing.
        TScopedEnvironment CLocale("LC_ALL", "C");
        Failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (Failed != 0)
        throw EPlatformError(std::string("cannot open display ") +
                             (Display   ? Display
                              : Wayland ? Wayland
                                        : "") +
                             ": " + SDL_GetError());
    FOpen = true;
    std::string Current = SDL_GetCurrentVideoDriver();
    if (!DriverChosen && Current != "x11" && Current != "wayland")
        throw EPlatformError("cannot open display " +
                             std::string(Display   ? Display
                                         : Wayland ? Wayland
                                                   : "") +
                             ": only an invisible '" + Current + "' window could be made");
    SDL_StopTextInput();
    if (Current == "x11") SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

int TSdlHost::PixelsPerInch()
{
    if (SDL_GetCurrentVideoDriver() && std::string(SDL_GetCurrentVideoDriver()) == "x11")
        if (int Dpi = DesktopPixelsPerInch()) return Dpi;
    return 96;
}

std::unique_ptr<TWindow> TSdlHost::CreateWindow(const TWindowParams& Params)
{
    auto Window = std::make_unique<TSdlWindow>(Params);
    if (!FWindow) FWindow = Window.get();
    return Window;
}

TSdlWindow* TSdlHost::WindowOf(std::uint32_t WindowID) const
{
    if (FWindow && SDL_GetWindowID(FWindow->Handle()) == WindowID) return FWindow;
    return nullptr;
}

// SDL sends a release outside the window with no window when the pointer has left it first;
// losing it would leave the drag stuck, so mouse messages without a window go to the one window.
TSdlWindow* TSdlHost::MouseWindowOf(std::uint32_t WindowID) const
{
    if (WindowID == 0) return FWindow;
    return WindowOf(WindowID);
}

TShiftState TSdlHost::Shift(std::uint32_t Buttons) const
{
    if (FServerState.Known()) return FServerState.Held();
    TShiftState S;
    SDL_Keymod Mod = SDL_GetModState();
    if (Mod & KMOD_SHIFT) S.Include(ssShift);
    if (Mod & KMOD_CTRL) S.Include(ssCtrl);
    if (Mod & KMOD_ALT) S.Include(ssAlt);
    if (Buttons & ButtonMask(SDL_BUTTON_LEFT)) S.Include(ssLeft);
    if (Buttons & ButtonMask(SDL_BUTTON_RIGHT)) S.Include(ssRight);
    if (Buttons & ButtonMask(SDL_BUTTON_MIDDLE)) S.Include(ssMiddle);
    return S;
}

bool TSdlHost::Translate(const SDL_Event& In, THostEvent& Out)
{
    Out = THostEvent{};
    switch (In.type) {
        case SDL_SYSWMEVENT:
            // Comes just before SDL's own message for the same X event.
            if (In.syswm.msg->subsystem == SDL_SYSWM_X11) FServerState.Update(In.syswm.msg->msg.x11.event);
            return false;
        case SDL_MOUSEMOTION:
            Out.Window = MouseWindowOf(In.motion.windowID);
            FButtons = In.motion.state;
            Out.Kind = THostEventKind::Mouse;
            Out.Mouse = {maMove, mbLeft, Shift(FButtons), In.motion.x, In.motion.y, 0};
            return Out.Window != nullptr;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            TMouseButton Button;
            if (!MapButton(In.button.button, Button)) return false;
            bool Down = In.type == SDL_MOUSEBUTTONDOWN;
            if (Down)
                FButtons |= ButtonMask(In.button.button);
            else
                FButtons &= ~ButtonMask(In.button.button);
            Out.Window = MouseWindowOf(In.button.windowID);
            Out.Kind = THostEventKind::Mouse;
            Out.Mouse = {Down ? maDown : maUp, Button, Shift(FButtons), In.button.x, In.button.y, 0};
            if (Down && In.button.clicks >= 2 && In.button.clicks % 2 == 0) Out.Mouse.Shift.Include(ssDouble);
            return Out.Window != nullptr;
        }
        case SDL_MOUSEWHEEL: {
            Out.Window = MouseWindowOf(In.wheel.windowID);
            int Sign = In.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            Out.Kind = THostEventKind::Mouse;
            Out.Mouse = {maWheel, mbLeft, Shift(FButtons), In.wheel.mouseX, In.wheel.mouseY, Sign * In.wheel.y};
            if (In.wheel.y == 0 && In.wheel.x != 0) {
                Out.Mouse.Horizontal = true;  // SDL's x, unflipped, is positive to the right
                Out.Mouse.WheelDelta = Sign * In.wheel.x;
            }
            return Out.Window != nullptr && Out.Mouse.WheelDelta != 0;
        }
        case SDL_WINDOWEVENT: {
            TSdlWindow* W = WindowOf(In.window.windowID);
            if (!W) return false;
            Out.Window = W;
            switch (In.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    W->SurfaceLost();
                    Out.Kind = THostEventKind::Resized;
                    Out.Area = {0, 0, In.window.data1, In.window.data2};
                    return true;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED: {
                    if (W->FitFrame()) return false;  // a resize follows
                    TPoint Size = W->ClientSize();
                    Out.Kind = THostEventKind::Exposed;
                    Out.Area = {0, 0, Size.X, Size.Y};
                    return true;
                }
                case SDL_WINDOWEVENT_CLOSE: Out.Kind = THostEventKind::CloseRequested; return true;
                default: return false;
            }
        }
        default: return false;
    }
}

// SDL_PollEvent, not a bare look at SDL's queue: under load that lost the release of a drag
// ended outside the window, and the presses after it.
bool TSdlHost::PollEvent(THostEvent& Event)
{
    SDL_Event In;
    while (SDL_PollEvent(&In))
        if (Translate(In, Event)) return true;
    return false;
}

bool TSdlHost::WaitEvent(THostEvent& Event)
{
    SDL_Event In;
    for (;;) {
        if (!SDL_WaitEvent(&In)) throw EPlatformError(std::string("lost the display: ") + SDL_GetError());
        if (Translate(In, Event)) return true;
    }
}

void TSdlHost::ShowError(const std::string& Title, const std::string& Text)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Title.c_str(), Text.c_str(), FWindow ? FWindow->Handle() : nullptr);
}

std::unique_ptr<THost> CreateDefaultHost() { return std::make_unique<TSdlHost>(); }
