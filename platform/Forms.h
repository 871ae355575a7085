// The form: a top-level window read from its stored description, with automatic scroll bars.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/Host.h"
#include "platform/MouseMessage.h"
#include "platform/RectList.h"
#include "platform/ScrollingWinControl.h"
#include "platform/TypInfo.h"
#include "platform/WindowPainter.h"

class TForm : public TScrollingWinControl {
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

    int PixelsPerInch() const { return FPixelsPerInch; }
    int TextHeight() const { return FTextHeight; }
    // While running, as when loading: the fonts follow the resolution, positions stay in pixels.
    void ChangeResolution(int PixelsPerInch) override;
    bool OldCreateOrder() const { return FOldCreateOrder; }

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
    // Paints what is invalid now and shows it.
    void Update();
    std::span<const TRect> InvalidRects() const { return FInvalid.Rects(); }

    virtual const TPropertyInfo* FindProperty(std::string_view Name) const;

    std::string AccessibleName() const override;
    TAccessibleRole AccessibleRole() const override { return arFrame; }
    // Whether the window is the one the desktop has active.
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    // One listener at a time; nullptr for none.
    void SetAccessibleObserver(TAccessibleObserver* Observer) { FAccessibleObserver = Observer; }

    // Called when the form goes, so a reference such as Form1 does not dangle.
    std::function<void()> OnForget;

protected:
    void RemoveControl(TControl* C) override;
    void ControlBoundsChanged(TControl* C, const TRect& Old) override;
    void ChildrenScrolled() override;
    void FontChanged(TFont::TChange What) override;

private:
    friend struct TFormProperties;
    void ScaleToScreen();
    // The window's inside is this size now, and all of it needs painting.
    void WindowResized(int AWidth, int AHeight);
    void PaintArea(TCanvas& Canvas, const TRect& R);

    std::string FCaption;
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
    bool FOldCreateOrder = false;
    std::unique_ptr<TWindow> FWindow;
    TControl* FCaptureControl = nullptr;  // observes; cleared when that control goes
    TRectList FInvalid;
    TWindowPainter FPainter;
    bool FActive = false;
    TAccessibleObserver* FAccessibleObserver = nullptr;
};
