// The test host: no display; events are queued by a test and frames stay in memory.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/Host.h"

class THeadlessWindow : public TWindow {
public:
    explicit THeadlessWindow(const TWindowParams& Params);

    void Show() override { FShown = true; }
    TFrameBuffer Frame(const TRect& Bounds) override;
    void Present(std::span<const TRect> Rects) override;
    void SetCaption(const std::string& Utf8Caption) override { FCaption = Utf8Caption; }
    TPoint ClientSize() override { return {FWidth, FHeight}; }
    bool DrawsPaintLists() const override { return FDrawsPaintLists && FScale == 1; }
    // Replayed into the frame by the layer's rasteriser, as a window system that draws them would do.
    bool Draw(const TPaintList& List) override;

    // Whether paints come as lists, as a window system that draws them itself has them; off by default.
    void SetDrawsPaintLists(bool Value) { FDrawsPaintLists = Value; }
    // Frame pixels to a client pixel on a side, as an output of that scale has them (a list is in
    // client pixels, so a scaled window takes none); 1 by default. The frame is painted anew.
    void SetScale(int Value);
    int DrawCount() const { return FDrawCount; }

    // The frame as last painted, 0x00RRGGBB, in its own pixels (at the scale).
    std::uint32_t Pixel(int X, int Y) const { return FPixels.at(static_cast<std::size_t>(Y) * FWidth * FScale + X); }
    void Resize(int Width, int Height);
    bool Shown() const { return FShown; }
    const std::string& Caption() const { return FCaption; }  // UTF-8, as every host gets it
    const TRect& Outer() const { return FOuter; }
    const std::vector<TIconImage>& Icons() const { return FIcons; }
    // What the last present showed, and how many presents there were.
    const std::vector<TRect>& LastPresented() const { return FLastPresented; }
    int PresentCount() const { return FPresentCount; }

private:
    TRect FOuter;
    std::string FCaption;
    std::vector<TIconImage> FIcons;
    int FWidth, FHeight;  // client pixels
    int FScale = 1;
    std::vector<std::uint32_t> FPixels;
    std::vector<TRect> FLastPresented;
    int FPresentCount = 0;
    int FDrawCount = 0;
    bool FDrawsPaintLists = false;
    bool FShown = false;
};

class THeadlessHost : public THost {
public:
    // The resolution the next host reports; tests set it before the application initialises.
    static inline int DefaultPixelsPerInch = 96;

    void Open() override {}
    int PixelsPerInch() override { return FPixelsPerInch; }
    std::unique_ptr<TWindow> CreateWindow(const TWindowParams& Params) override;
    bool PollEvent(THostEvent& Event) override;
    bool WaitEvent(THostEvent& Event) override { return PollEvent(Event); }
    void ShowError(const std::string& Title, const std::string& Text) override
    {
        Errors.push_back(Title + ": " + Text);
    }
    void ShowFatalError(const std::string& Title, const std::string& Text) override
    {
        FatalErrors.push_back(Title + ": " + Text);
    }
    bool SystemColor(std::int32_t Color, std::int32_t& Value) override
    {
        auto Found = SystemColors.find(Color);
        if (Found == SystemColors.end()) return false;
        Value = Found->second;
        return true;
    }

    void Push(const THostEvent& Event) { FQueue.push_back(Event); }
    // The window of the last form shown.
    THeadlessWindow* Window() const { return FWindow; }

    std::vector<std::string> Errors, FatalErrors;
    // The window system's colours, as a test sets them; the layer's own palette for the rest.
    std::map<std::int32_t, std::int32_t> SystemColors;  // TColor to TColor

private:
    int FPixelsPerInch = DefaultPixelsPerInch;
    std::deque<THostEvent> FQueue;
    THeadlessWindow* FWindow = nullptr;
};
