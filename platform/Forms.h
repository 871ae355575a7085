// The form: a top-level window read from its stored description, with automatic scroll bars.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/ControlScrollBar.h"
#include "platform/Controls.h"
#include "platform/Host.h"
#include "platform/MouseMessage.h"
#include "platform/PaintList.h"
#include "platform/RectList.h"
#include "platform/TypInfo.h"

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;
    const char* ClassName() const override { return "TForm"; }

    // Applies the stored description named after the class, then runs OnCreate.
    void Load();
    // Applies a stored description's properties, in its order; EReadError naming object and property.
    void ReadStream(std::span<const unsigned char> Data, const std::string& Source);

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    // Outer geometry: Left, Top, Width and Height include the window frame.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // The client area that children see: the window's inside less any scroll bar.
    int ClientWidth() const;
    int ClientHeight() const;
    TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }

    int PixelsPerInch() const { return FPixelsPerInch; }
    int TextHeight() const { return FTextHeight; }
    bool OldCreateOrder() const { return FOldCreateOrder; }

    TControlScrollBar& HorzScrollBar()
    {
        if (FBarRangesStale) UpdateScrollBars();
        return FHorzScrollBar;
    }
    TControlScrollBar& VertScrollBar()
    {
        if (FBarRangesStale) UpdateScrollBars();
        return FVertScrollBar;
    }
    void SetScrollPosition(TScrollBarKind Kind, int Position);

    TNotifyEvent OnCreate;

    void Show();
    void Close();
    TWindow* Window() const { return FWindow.get(); }

    // The window system's input, in client pixels; the one entry for mouse messages.
    void DispatchMouse(const TMouseMessage& M);
    TControl* CaptureControl() const { return FCaptureControl; }
    // The window's inside changed size.
    void ClientResized(int AWidth, int AHeight);
    void InvalidateRect(const TRect& R) override;
    TPoint ScrollOffset() const override { return FScrolled; }
    // Paints what is invalid now and shows it.
    void Update();
    std::span<const TRect> InvalidRects() const { return FInvalid.Rects(); }

    virtual const TPropertyInfo* FindProperty(std::string_view Name) const;

    // Called when the form goes, so a reference such as Form1 does not dangle.
    std::function<void()> OnForget;

protected:
    void InsertControl(TControl* C) override;
    void RemoveControl(TControl* C) override;
    void ControlBoundsChanged(TControl* C, const TRect& Old) override;
    void FontChanged(TFont::TChange What) override;

private:
    friend struct TFormProperties;
    void ScaleToScreen();
    void UpdateScrollBars();
    void MeasureReach();
    void PaintArea(TCanvas& Canvas, const TRect& R);
    // Moves the children by what the bars' positions moved since; returns whether they moved.
    bool FollowScrollBars();
    TControlScrollBar* BarAt(TPoint P);

    std::string FCaption;
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
    bool FOldCreateOrder = false;
    int FWindowWidth = 0, FWindowHeight = 0;  // the window's inside, bars included
    TControlScrollBar FHorzScrollBar{sbHorizontal}, FVertScrollBar{sbVertical};
    TPoint FScrolled;  // how far the children stand shifted: the bars' positions once they have followed
    // The farthest right and bottom edges of the visible children, in unscrolled pixels.
    long long FReachRight = 0, FReachBottom = 0;
    bool FReachKnown = false;
    // The bars are hidden and stay so, but their ranges have not followed the children yet.
    bool FBarRangesStale = false;
    std::unique_ptr<TWindow> FWindow;
    TControl* FCaptureControl = nullptr;  // observes; cleared when that control goes
    TControlScrollBar* FTrackingBar = nullptr;
    TRectList FInvalid;
    TPaintList FPaintList;
};
