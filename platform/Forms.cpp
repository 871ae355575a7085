// Forms: loading, scaling to the screen, mouse routing with capture, and what is invalid.
#include "platform/Forms.h"

#include <algorithm>
#include <cctype>

#include "platform/Application.h"
#include "platform/CodePage.h"
#include "platform/FormStream.h"
#include "platform/IconImage.h"
#include "platform/Resources.h"
#include "platform/Screen.h"

// The properties a stored description may give a form, applied in the order it gives them.
struct TFormProperties {
    static TForm& F(TComponent& C) { return static_cast<TForm&>(C); }
    static constexpr TPropertyInfo Table[] = {
        {"Left", [](TComponent& C, TComponent&, const TValue& V) { F(C).SetLeft(ValueToInt(V)); }},
        {"Top", [](TComponent& C, TComponent&, const TValue& V) { F(C).SetTop(ValueToInt(V)); }},
        {"Width", [](TComponent& C, TComponent&, const TValue& V) { F(C).SetWidth(ValueToInt(V)); }},
        {"Height", [](TComponent& C, TComponent&, const TValue& V) { F(C).SetHeight(ValueToInt(V)); }},
        {"ClientWidth",
         [](TComponent& C, TComponent&, const TValue& V) {
             TForm& Form = F(C);
             Form.SetWidth(Form.Width() - Form.WindowWidth() + ValueToInt(V));
         }},
        {"ClientHeight",
         [](TComponent& C, TComponent&, const TValue& V) {
             TForm& Form = F(C);
             Form.SetHeight(Form.Height() - Form.WindowHeight() + ValueToInt(V));
         }},
        {"Caption", [](TComponent& C, TComponent&, const TValue& V) { F(C).SetCaption(ValueToString(V)); }},
        {"Color", [](TComponent& C, TComponent&, const TValue& V) { F(C).SetColor(ValueToColor(V)); }},
        {"Font.Charset",
         [](TComponent& C, TComponent&, const TValue& V) { F(C).Font()->SetCharset(ValueToCharset(V)); }},
        {"Font.Color", [](TComponent& C, TComponent&, const TValue& V) { F(C).Font()->SetColor(ValueToColor(V)); }},
        {"Font.Height", [](TComponent& C, TComponent&, const TValue& V) { F(C).Font()->SetHeight(ValueToInt(V)); }},
        {"Font.Size", [](TComponent& C, TComponent&, const TValue& V) { F(C).Font()->SetSize(ValueToInt(V)); }},
        {"Font.Name", [](TComponent& C, TComponent&, const TValue& V) { F(C).Font()->SetName(ValueToString(V)); }},
        {"Font.Style",
         [](TComponent& C, TComponent&, const TValue& V) { F(C).Font()->SetStyle(ValueToFontStyles(V)); }},
        {"OldCreateOrder", [](TComponent& C, TComponent&, const TValue& V) { F(C).FOldCreateOrder = ValueToBool(V); }},
        {"OnCreate",
         [](TComponent& C, TComponent& Root, const TValue& V) { F(C).OnCreate = ValueToNotifyEvent(V, Root); }},
        {"PixelsPerInch", [](TComponent& C, TComponent&, const TValue& V) { F(C).FPixelsPerInch = ValueToInt(V); }},
        {"TextHeight", [](TComponent& C, TComponent&, const TValue& V) { F(C).FTextHeight = ValueToInt(V); }},
    };
};

TForm::TForm(TComponent* AOwner) : TScrollingWinControl(AOwner) {}

TForm::~TForm()
{
    if (FAccessibleObserver) FAccessibleObserver->FormDestroyed();
    DestroyComponents();
    if (OnForget) OnForget();
}

const TPropertyInfo* TForm::FindProperty(std::string_view Name) const
{
    return FindPropertyInfo(TFormProperties::Table, Name);
}

void TForm::Load()
{
    std::string Resource = ClassName();
    std::transform(Resource.begin(), Resource.end(), Resource.begin(),
                   [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
    ReadStream(FindResource(Resource), Resource);
    ScaleToScreen();
    try {
        OnCreate(this);
    } catch (const std::exception& E) {
        Application->HandleException(E);
    }
}

void TForm::ReadStream(std::span<const unsigned char> Data, const std::string& Source)
{
    TStreamObject Stored = ReadFormStream(Data, Source);
    if (Stored.ClassName != ClassName())
        throw EReadError(Stored.Name + ": class " + Stored.ClassName + " found where " + ClassName() + " is expected");
    SetName(Stored.Name);
    for (const TStreamProperty& P : Stored.Properties) {
        const TPropertyInfo* Info = FindProperty(P.Name);
        if (!Info) throw EReadError(Stored.Name + "." + P.Name + ": no such property");
        try {
            Info->Set(*this, *this, P.Value);
        } catch (const EReadError& E) {
            throw EReadError(Stored.Name + "." + P.Name + E.what());
        }
    }
    if (!Stored.Children.empty())
        throw EReadError(Stored.Name + "." + Stored.Children.front().Name + ": a form of class " + ClassName() +
                         " holds no stored " + Stored.Children.front().ClassName);
}

// A description made at another resolution keeps its proportions: size and font scale, position not.
void TForm::ScaleToScreen()
{
    int Screen96 = Screen->PixelsPerInch();
    if (FPixelsPerInch <= 0 || Screen96 == FPixelsPerInch) return;
    SetBounds(Left(), Top(), MulDiv(Width(), Screen96, FPixelsPerInch), MulDiv(Height(), Screen96, FPixelsPerInch));
    Font()->SetHeight(MulDiv(Font()->Height(), Screen96, FPixelsPerInch));
    FTextHeight = MulDiv(FTextHeight, Screen96, FPixelsPerInch);
    FPixelsPerInch = Screen96;
}

void TForm::ChangeResolution(int PixelsPerInch)
{
    if (PixelsPerInch <= 0 || PixelsPerInch == FPixelsPerInch) return;
    TWinControl::ChangeResolution(PixelsPerInch);
    if (FPixelsPerInch > 0) FTextHeight = MulDiv(FTextHeight, PixelsPerInch, FPixelsPerInch);
    FPixelsPerInch = PixelsPerInch;
}

void TForm::SetCaption(const std::string& Value)
{
    if (Value == FCaption) return;
    FCaption = Value;
    if (FWindow) FWindow->SetCaption(AnsiToUtf8(FCaption));
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TScrollingWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Until the window system has made the window, its frame is unknown and the client is the whole.
    if (!FWindow) ClientResized(std::max(0, AWidth), std::max(0, AHeight));
}

void TForm::FontChanged(TFont::TChange) { NotifyFontChanged(); }

std::string TForm::AccessibleName() const { return AnsiToUtf8(FCaption); }

void TForm::SetActive(bool Value)
{
    if (Value == FActive) return;
    FActive = Value;
    if (FAccessibleObserver) FAccessibleObserver->ActiveChanged(Value);
}

void TForm::Show()
{
    if (!FWindow) {
        std::vector<TIconImage> Icons;
        try {
            Icons = DecodeIcons(FindResource("MAINICON"));
        } catch (const EResNotFound&) {
            // A window without an icon of its own still works; the window system shows its default.
        }
        FWindow = Application->Host()->CreateWindow(
            {BoundsRect(), AnsiToUtf8(FCaption), Icons, Application->Identity(), Font(), this});
        TPoint Client = FWindow->ClientSize();
        WindowResized(Client.X, Client.Y);  // the whole window needs painting, whatever its size
    }
    FWindow->Show();
}

void TForm::Close()
{
    if (Application->MainForm() == this) Application->Terminate();
}

void TForm::ClientResized(int AWidth, int AHeight)
{
    if (AWidth == WindowWidth() && AHeight == WindowHeight()) return;
    WindowResized(AWidth, AHeight);
}

void TForm::WindowResized(int AWidth, int AHeight)
{
    SetWindowSize(AWidth, AHeight);
    FInvalid.Clear();
    InvalidateRect({0, 0, AWidth, AHeight});
}

void TForm::RemoveControl(TControl* C)
{
    if (FCaptureControl == C) FCaptureControl = nullptr;
    if (FAccessibleObserver) FAccessibleObserver->ChildRemoved(*C);
    TScrollingWinControl::RemoveControl(C);
}

void TForm::ControlBoundsChanged(TControl* C, const TRect& Old)
{
    TScrollingWinControl::ControlBoundsChanged(C, Old);
    if (FAccessibleObserver) FAccessibleObserver->BoundsChanged(*C);
}

void TForm::ChildrenScrolled()
{
    if (FAccessibleObserver) FAccessibleObserver->ChildrenMoved();
}

// bar tracking         : everything goes to the bar until the left button is released
// press, no capture    : on a bar, the bar; else the topmost visible control at the point, else the form;
//                        a left press captures for what it hit
// move/press, capture  : the capturing control, in its coordinates, which may lie outside it
// move, no capture     : the control under the pointer, else the form
// left release         : delivered, then the capture ends; a message without the left button ends it too
// wheel                : scrolls vertically, horizontally with Shift or when tilted sideways
void TForm::DispatchMouse(const TMouseMessage& Message)
{
    // Window systems' coordinates are far smaller; beyond this, offsets from a control could overflow.
    constexpr int Far = 1 << 24;
    TMouseMessage M = Message;
    M.X = std::clamp(M.X, -Far, Far);
    M.Y = std::clamp(M.Y, -Far, Far);
    TPoint P{M.X, M.Y};
    if (M.Action == maWheel) return ScrollByWheel(M);
    if (TrackScrollBar(M)) return;
    if (FCaptureControl && M.Action != maUp && !M.Shift.Contains(ssLeft)) FCaptureControl = nullptr;

    TControl* Target = FCaptureControl;
    if (!Target) {
        if (M.Action == maDown && M.Button == mbLeft && PressScrollBar(M)) return;
        TControl* Hit = ClientRect().Contains(P) ? ControlAtPos(P) : nullptr;
        Target = Hit && Hit->Enabled() ? Hit : this;
    }
    int X = M.X, Y = M.Y;
    if (Target != this) X -= Target->Left(), Y -= Target->Top();
    switch (M.Action) {
        case maDown:
            if (M.Button == mbLeft) FCaptureControl = Target;
            Target->MouseDown(M.Button, M.Shift, X, Y);
            break;
        case maMove: Target->MouseMove(M.Shift, X, Y); break;
        case maUp:
            if (M.Button == mbLeft) FCaptureControl = nullptr;
            Target->MouseUp(M.Button, M.Shift, X, Y);
            break;
        case maWheel: break;
    }
}

void TForm::InvalidateRect(const TRect& R)
{
    TRect Area = R.Intersection({0, 0, WindowWidth(), WindowHeight()});
    if (Area.IsEmpty()) return;
    FInvalid.Add(Area);
}

void TForm::PaintArea(TCanvas& Canvas, const TRect& R)
{
    TRect Children = R.Intersection(ClientRect());
    const std::uint32_t Backdrop = ColorToPixel(Color());
    Canvas.FillRect(Children, Backdrop);
    Canvas.SetBackdrop(Backdrop);
    PaintControls(Canvas, Children);
    PaintScrollBars(Canvas);
}

void TForm::Update()
{
    // However the paint ends, a listener hears of the changes it shows.
    struct TTell {
        TAccessibleObserver* Observer;
        ~TTell()
        {
            if (Observer) Observer->Painted();
        }
    } Tell{FAccessibleObserver};
    if (!FWindow || FInvalid.Empty()) return;
    const TRectList Invalid = FInvalid;
    FInvalid.Clear();
    FPainter.Paint(*FWindow, WindowWidth(), WindowHeight(), Invalid.Rects(),
                   TWindowPainter::TPaintArea::Of<&TForm::PaintArea>(this));
}
