// Forms: loading, mouse routing with capture, automatic scrolling and painting what is invalid.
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
             Form.SetWidth(Form.Width() - Form.FWindowWidth + ValueToInt(V));
         }},
        {"ClientHeight",
         [](TComponent& C, TComponent&, const TValue& V) {
             TForm& Form = F(C);
             Form.SetHeight(Form.Height() - Form.FWindowHeight + ValueToInt(V));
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

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {}

TForm::~TForm()
{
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

void TForm::SetCaption(const std::string& Value)
{
    if (Value == FCaption) return;
    FCaption = Value;
    if (FWindow) FWindow->SetCaption(AnsiToUtf8(FCaption));
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Until the window system has made the window, its frame is unknown and the client is the whole.
    if (!FWindow) ClientResized(std::max(0, AWidth), std::max(0, AHeight));
}

int TForm::ClientWidth() const { return FWindowWidth - (FVertScrollBar.Visible() ? TControlScrollBar::Thickness : 0); }
int TForm::ClientHeight() const
{
    return FWindowHeight - (FHorzScrollBar.Visible() ? TControlScrollBar::Thickness : 0);
}

void TForm::FontChanged(TFont::TChange) { NotifyFontChanged(); }

void TForm::Show()
{
    if (!FWindow) {
        std::vector<TIconImage> Icons;
        try {
            Icons = DecodeIcons(FindResource("MAINICON"));
        } catch (const EResNotFound&) {
            // A window without an icon of its own still works; the window system shows its default.
        }
        FWindow = Application->Host()->CreateWindow({BoundsRect(), AnsiToUtf8(FCaption), Icons});
        TPoint Client = FWindow->ClientSize();
        FWindowWidth = -1;  // the whole window needs painting, whatever its size
        ClientResized(Client.X, Client.Y);
    }
    FWindow->Show();
}

void TForm::Close()
{
    if (Application->MainForm() == this) Application->Terminate();
}

void TForm::ClientResized(int AWidth, int AHeight)
{
    if (AWidth == FWindowWidth && AHeight == FWindowHeight) return;
    FWindowWidth = AWidth;
    FWindowHeight = AHeight;
    SetIndexArea({0, 0, FWindowWidth, FWindowHeight});
    UpdateScrollBars();
    FInvalid.Clear();
    InvalidateRect({0, 0, FWindowWidth, FWindowHeight});
}

void TForm::InsertControl(TControl* C)
{
    TWinControl::InsertControl(C);
    FReachKnown = false;
    UpdateScrollBars();
}

void TForm::RemoveControl(TControl* C)
{
    if (FCaptureControl == C) FCaptureControl = nullptr;
    TWinControl::RemoveControl(C);
    FReachKnown = false;
    if (!Destroying()) UpdateScrollBars();
}

void TForm::ControlBoundsChanged(TControl* C, const TRect& Old)
{
    TWinControl::ControlBoundsChanged(C, Old);
    // A child that reaches further raises the reach at once; only one that stood at the edge and
    // moved in makes the children be counted again, so a drag step costs the same on any form.
    const long long DX = FScrolled.X, DY = FScrolled.Y;
    const long long OldRight = Old.Right + DX, OldBottom = Old.Bottom + DY;
    const long long Right = static_cast<long long>(C->Left()) + C->Width() + DX;
    const long long Bottom = static_cast<long long>(C->Top()) + C->Height() + DY;
    bool LeftTheEdge =
        (OldRight >= FReachRight && Right < OldRight) || (OldBottom >= FReachBottom && Bottom < OldBottom);
    const long long WasRight = FReachRight, WasBottom = FReachBottom;
    // While no bar shows, a child that ends within the window cannot bring one: what shows stays,
    // and the hidden bars' ranges follow when they are asked for.
    if (!FHorzScrollBar.Visible() && !FVertScrollBar.Visible() &&
        (!C->Visible() || (Right <= FWindowWidth && Bottom <= FWindowHeight))) {
        if (!C->Visible() || LeftTheEdge) {
            FReachKnown = false;
        } else {
            FReachRight = std::max(FReachRight, Right);
            FReachBottom = std::max(FReachBottom, Bottom);
        }
        FBarRangesStale = FBarRangesStale || !FReachKnown || FReachRight != WasRight || FReachBottom != WasBottom;
        return;
    }
    if (!C->Visible() || LeftTheEdge) {
        FReachKnown = false;
    } else {
        FReachRight = std::max(FReachRight, Right);
        FReachBottom = std::max(FReachBottom, Bottom);
        // The bars follow the reach and the window alone: while both stand, so do they.
        if (FReachKnown && FReachRight == WasRight && FReachBottom == WasBottom) return;
    }
    UpdateScrollBars();
}

void TForm::MeasureReach()
{
    FReachRight = FReachBottom = 0;
    for (TControl* C : FControls) {
        if (!C->Visible()) continue;
        FReachRight = std::max<long long>(FReachRight, static_cast<long long>(C->Left()) + C->Width() + FScrolled.X);
        FReachBottom = std::max<long long>(FReachBottom, static_cast<long long>(C->Top()) + C->Height() + FScrolled.Y);
    }
    FReachKnown = true;
}

// Decide one bar, take its room, decide the other, then look at the first again.
void TForm::UpdateScrollBars()
{
    FBarRangesStale = false;
    if (!FReachKnown) MeasureReach();
    const long long Right = FReachRight, Bottom = FReachBottom;
    const int T = TControlScrollBar::Thickness;
    bool Horz = Right > FWindowWidth;
    bool Vert = Bottom > FWindowHeight - (Horz ? T : 0);
    if (Vert && !Horz) {
        Horz = Right > FWindowWidth - T;
        if (Horz) Vert = Bottom > FWindowHeight - T;
    }
    const bool Shown = Horz != FHorzScrollBar.Visible() || Vert != FVertScrollBar.Visible();
    const int Width = FWindowWidth - (Vert ? T : 0), Height = FWindowHeight - (Horz ? T : 0);
    const TRect OldHorz = FHorzScrollBar.BarRect(), OldVert = FVertScrollBar.BarRect();
    // A range that shrank below the view scrolls the view back.
    const bool HorzChanged = FHorzScrollBar.SetState(
        {Horz, static_cast<int>(std::min<long long>(Right, INT32_MAX)), Width, FHorzScrollBar.Position(),
         Horz ? TRect{0, FWindowHeight - T, Width, FWindowHeight} : TRect{}});
    const bool VertChanged = FVertScrollBar.SetState(
        {Vert, static_cast<int>(std::min<long long>(Bottom, INT32_MAX)), Height, FVertScrollBar.Position(),
         Vert ? TRect{FWindowWidth - T, 0, FWindowWidth, Height} : TRect{}});
    if (FollowScrollBars() || Shown) {
        InvalidateRect({0, 0, FWindowWidth, FWindowHeight});
        return;
    }
    if (HorzChanged) InvalidateRect(OldHorz.Union(FHorzScrollBar.BarRect()));
    if (VertChanged) InvalidateRect(OldVert.Union(FVertScrollBar.BarRect()));
}

bool TForm::FollowScrollBars()
{
    const TPoint Now{FHorzScrollBar.Position(), FVertScrollBar.Position()};
    if (Now == FScrolled) return false;
    ScrollControls(Now.X - FScrolled.X, Now.Y - FScrolled.Y);
    FScrolled = Now;
    return true;
}

void TForm::SetScrollPosition(TScrollBarKind Kind, int Position)
{
    TControlScrollBar& Bar = Kind == sbHorizontal ? FHorzScrollBar : FVertScrollBar;
    TScrollBarState State = Bar.State();
    State.Position = Position;
    if (Bar.SetState(State) && FollowScrollBars()) InvalidateRect({0, 0, FWindowWidth, FWindowHeight});
}

TControlScrollBar* TForm::BarAt(TPoint P)
{
    for (TControlScrollBar* Bar : {&FHorzScrollBar, &FVertScrollBar})
        if (Bar->Visible() && Bar->BarRect().Contains(P)) return Bar;
    return nullptr;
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
    if (M.Action == maWheel) {
        bool Horizontal = M.Horizontal || M.Shift.Contains(ssShift) || !FVertScrollBar.Visible();
        TControlScrollBar& Bar = Horizontal ? FHorzScrollBar : FVertScrollBar;
        // A wheel turned away goes up or left; a sideways one tilted right goes right.
        int Notches = M.Horizontal ? -M.WheelDelta : M.WheelDelta;
        SetScrollPosition(Bar.Kind(), Bar.Position() - Notches * 3 * Bar.Increment());
        return;
    }
    if (FTrackingBar) {
        TControlScrollBar& Bar = *FTrackingBar;
        if (M.Action == maMove) SetScrollPosition(Bar.Kind(), Bar.MouseMove(M));
        if ((M.Action == maUp && M.Button == mbLeft) || !M.Shift.Contains(ssLeft)) {
            Bar.MouseUp();
            FTrackingBar = nullptr;
        }
        return;
    }
    if (FCaptureControl && M.Action != maUp && !M.Shift.Contains(ssLeft)) FCaptureControl = nullptr;

    TControl* Target = FCaptureControl;
    if (!Target) {
        if (M.Action == maDown && M.Button == mbLeft)
            if (TControlScrollBar* Bar = BarAt(P)) {
                FTrackingBar = Bar;
                SetScrollPosition(Bar->Kind(), Bar->MouseDown(M));
                return;
            }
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
    TRect Area = R.Intersection({0, 0, FWindowWidth, FWindowHeight});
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
    FHorzScrollBar.Paint(Canvas);
    FVertScrollBar.Paint(Canvas);
    if (FHorzScrollBar.Visible() && FVertScrollBar.Visible())
        Canvas.FillRect({ClientWidth(), ClientHeight(), FWindowWidth, FWindowHeight}, ColorToPixel(clBtnFace));
}

// What the window system can draw itself (fills and copies of images it keeps) costs the program
// no pixels; the rest, and text blended over other text, is painted in the frame and presented
// over it at once.
void TForm::Update()
{
    if (!FWindow || FInvalid.Empty()) return;
    const TRectList Invalid = FInvalid;
    FInvalid.Clear();
    TRect Painted[TRectList::Capacity];
    int Count = 0;
    bool Lists = FWindow->DrawsPaintLists();
    for (const TRect& Area : Invalid) {
        if (Lists) {
            FPaintList.Clear();
            TCanvas Canvas(FPaintList, FWindowWidth, FWindowHeight, Area);
            PaintArea(Canvas, Area);
            if (FPaintList.Complete() && FWindow->Draw(FPaintList)) {
                if (!FPaintList.InFrame().IsEmpty()) Painted[Count++] = FPaintList.InFrame();
                continue;
            }
        }
        Painted[Count++] = Area;
    }
    if (Count == 0) return;
    TRect Bounds = Painted[0];
    for (int I = 1; I < Count; ++I) Bounds = Bounds.Union(Painted[I]);
    TFrameBuffer Frame = FWindow->Frame(Bounds);
    const TPoint Origin{-Frame.Origin.X, -Frame.Origin.Y};
    for (int I = 0; I < Count; ++I) {
        TCanvas Canvas(Frame, Painted[I].Offset(Origin.X, Origin.Y), Origin);
        PaintArea(Canvas, Painted[I]);
    }
    FWindow->Present({Painted, static_cast<std::size_t>(Count)});
}
