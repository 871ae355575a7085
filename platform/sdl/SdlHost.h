// The host that opens real windows: SDL2 on X11 (or Wayland), drawing into the window surface.
#pragma once

#include <SDL.h>

#include "platform/Host.h"
#include "platform/sdl/X11InputState.h"
#include "platform/sdl/X11Presenter.h"

class TSdlWindow : public TWindow {
public:
    TSdlWindow(const TWindowParams& Params);
    ~TSdlWindow() override;

    void Show() override;
    TFrameBuffer Frame() override;
    void Present(std::span<const TRect> Rects) override;
    void SetCaption(const std::string& Utf8Caption) override;
    TPoint ClientSize() override;

    SDL_Window* Handle() const { return FWindow; }
    // Once the window manager has framed the window, the outer size is what was asked for.
    bool FitFrame();
    void SurfaceLost() { FSurface = nullptr; }

private:
    SDL_Window* FWindow = nullptr;
    SDL_Surface* FSurface = nullptr;      // the window's, owned by SDL
    SDL_Surface* FShadow = nullptr;       // ours, only when the window's pixels are not 0x00RRGGBB
    std::unique_ptr<TX11Presenter> FX11;  // on X11, for small presents
    TRect FOuter;
    bool FFrameFitted = false;
};

class TSdlHost : public THost {
public:
    ~TSdlHost() override;
    void Open() override;
    int PixelsPerInch() override;
    std::unique_ptr<TWindow> CreateWindow(const TWindowParams& Params) override;
    bool PollEvent(THostEvent& Event) override;
    bool WaitEvent(THostEvent& Event) override;
    void ShowError(const std::string& Title, const std::string& Text) override;

private:
    bool Translate(const SDL_Event& In, THostEvent& Out);
    TShiftState Shift(std::uint32_t Buttons) const;
    TSdlWindow* WindowOf(std::uint32_t WindowID) const;
    TSdlWindow* MouseWindowOf(std::uint32_t WindowID) const;

    bool FOpen = false;
    TSdlWindow* FWindow = nullptr;  // the one window; forms beyond the first are not shown here
    std::uint32_t FButtons = 0;
    TX11InputState FServerState;  // on X11, what the server says is held
};
