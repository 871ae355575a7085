// MSAA: the client object of a form's window, its children the form's controls (child ids from 1,
// in creation order), and EVENT_OBJECT_LOCATIONCHANGE for the ones that moved in a paint.
// The layer before <windows.h>, whose ANSI_CHARSET and DEFAULT_CHARSET are macros of the layer's
// constants' values; its MulDiv is declared aside, so MulDiv is the layer's.
#include "platform/Application.h"
#include "platform/Forms.h"

// clang-format off
#define MulDiv WindowsMulDiv
#include "platform/win32/Win32Accessible.h"
#undef MulDiv
// clang-format on

#include <string>
#include <vector>

#include "platform/win32/Win32MsaaLibraries.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/Win32Window.h"

namespace {

// Spelled out here: the one oleacc exports can come as an import thunk rather than the GUID.
constexpr GUID AccessibleIid = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

bool SameIid(REFIID A, const GUID& B) { return IsEqualGUID(A, B); }

// What VariantInit does, without loading its library for it.
void Empty(VARIANT* Out) { Out->vt = VT_EMPTY; }

}  // namespace

// A COM object that clients may hold longer than the form lives. Its methods share an order:
// refuse a null out pointer, clear the output, test FContent, then check the child id. Keep that
// order when adding a method, because ControlOf dereferences FContent without testing it, and a
// caller must not find stale data in an output after an error.
class TWin32ClientAccessible : public IAccessible {
public:
    // The libraries are kept by reference, so they must outlive this object, including references
    // that clients still hold. The count starts at 1, which is the creator's own reference, so the
    // creator releases it without a prior AddRef.
    TWin32ClientAccessible(const TMsaaLibraries& Libraries, HWND Window, TWinControl* Content)
        : FLibraries(Libraries), FWindow(Window), FContent(Content)
    {
    }
    virtual ~TWin32ClientAccessible() = default;
    // The window goes: what clients still hold answers that it is gone.
    void Disconnect() { FContent = nullptr; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Out) override
    {
        if (!Out) return E_POINTER;
        // IAccessible derives from IDispatch and that from IUnknown, in a single chain, so one
        // pointer serves the three ids. It also keeps the COM rule that asking for IUnknown gives
        // the same address each time.
        if (SameIid(Iid, IID_IUnknown) || SameIid(Iid, IID_IDispatch) || SameIid(Iid, AccessibleIid)) {
            *Out = static_cast<IAccessible*>(this);
            // The reference taken here belongs to the caller, who gives it back with Release.
            AddRef();
            return S_OK;
        }
        *Out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The new count is copied first because FReferences is gone once the object has deleted
        // itself.
        const ULONG Left = --FReferences;
        if (Left == 0) delete this;
        return Left;
    }

    // IDispatch: not offered; MSAA clients call the interface itself.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* Count) override
    {
        // Zero type descriptions matches the E_NOTIMPL answers of the other IDispatch methods.
        if (Count) *Count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** Parent) override
    {
        if (!Parent) return E_POINTER;
        *Parent = nullptr;
        if (!FContent) return RPC_E_DISCONNECTED;
        // The window around the client: the system's own object for it.
        return FLibraries.AccessibleObjectFromWindow(FWindow, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                                     reinterpret_cast<void**>(Parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* Count) override
    {
        if (!Count) return E_POINTER;
        if (!FContent) return RPC_E_DISCONNECTED;
        *Count = FContent->ControlCount();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT Child, IDispatch** Out) override
    {
        if (!Out) return E_POINTER;
        *Out = nullptr;
        // ControlOf needs FContent, so this test has to come first.
        if (!FContent) return RPC_E_DISCONNECTED;
        // Every child is a simple element of this object, with no object of its own.
        return ControlOf(Child) ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT Child, BSTR* Name) override
    {
        if (!Name) return E_POINTER;
        *Name = nullptr;
        if (!FContent) return RPC_E_DISCONNECTED;
        // An id that is neither the client itself nor a current child stops here, so C in the next
        // line cannot be null. An id that was good earlier can fail now if controls have gone
        // since.
        if (!IsSelf(Child) && !ControlOf(Child)) return E_INVALIDARG;
        const TControl* C = IsSelf(Child) ? FContent : ControlOf(Child);
        const std::wstring Text = Utf8ToUtf16(C->AccessibleName());
        *Name = FLibraries.SysAllocStringLen(Text.data(), static_cast<UINT>(Text.size()));
        // An empty name still gives an allocated, zero-length string and S_OK, so null here means
        // the allocation failed. The client frees the string.
        return *Name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR* Value) override { return Nothing(Value); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* Text) override { return Nothing(Text); }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT Child, VARIANT* Role) override
    {
        if (!Role) return E_POINTER;
        Empty(Role);
        if (!FContent) return RPC_E_DISCONNECTED;
        if (!IsSelf(Child) && !ControlOf(Child)) return E_INVALIDARG;
        Role->vt = VT_I4;
        // Children are reported as static text whatever their class; a control of another kind
        // would need its own case here.
        Role->lVal = IsSelf(Child) ? ROLE_SYSTEM_CLIENT : ROLE_SYSTEM_STATICTEXT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT Child, VARIANT* State) override
    {
        if (!State) return E_POINTER;
        Empty(State);
        if (!FContent) return RPC_E_DISCONNECTED;
        if (!IsSelf(Child) && !ControlOf(Child)) return E_INVALIDARG;
        const TControl* C = IsSelf(Child) ? FContent : ControlOf(Child);
        // Read-only is the base state, and the flags below are added to it, so a hidden and
        // disabled control carries three bits.
        long Flags = STATE_SYSTEM_READONLY;
        if (!C->Visible()) Flags |= STATE_SYSTEM_INVISIBLE;
        if (!C->Enabled()) Flags |= STATE_SYSTEM_UNAVAILABLE;
        State->vt = VT_I4;
        State->lVal = Flags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* Text) override { return Nothing(Text); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* File, VARIANT, long* Topic) override
    {
        if (Topic) *Topic = 0;
        return Nothing(File);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* Text) override { return Nothing(Text); }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* Focus) override
    {
        if (!Focus) return E_POINTER;
        Empty(Focus);
        // S_FALSE with an empty variant says that nothing here has the focus, which is an answer
        // and not an error.
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* Selection) override
    {
        if (!Selection) return E_POINTER;
        Empty(Selection);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR* Action) override { return Nothing(Action); }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE accLocation(long* Left, long* Top, long* Width, long* Height, VARIANT Child) override
    {
        if (!Left || !Top || !Width || !Height) return E_POINTER;
        *Left = *Top = *Width = *Height = 0;
        if (!FContent) return RPC_E_DISCONNECTED;
        if (!IsSelf(Child) && !ControlOf(Child)) return E_INVALIDARG;
        RECT Client{};
        GetClientRect(FWindow, &Client);
        // Both rectangles are relative to the client area, so one conversion to screen coordinates
        // serves both cases. With the client origin at (300, 200) on the screen, a control at (10,
        // 20) is reported at (310, 220); width and height need no conversion.
        const TRect R = IsSelf(Child) ? TRect{0, 0, Client.right, Client.bottom} : ControlOf(Child)->BoundsRect();
        POINT Origin{R.Left, R.Top};
        ClientToScreen(FWindow, &Origin);
        *Left = Origin.x;
        *Top = Origin.y;
        *Width = R.Width();
        *Height = R.Height();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long Direction, VARIANT Start, VARIANT* End) override
    {
        if (!End) return E_POINTER;
        Empty(End);
        if (!FContent) return RPC_E_DISCONNECTED;
        const int Count = FContent->ControlCount();
        // Zero stands for no target: it is the client's own id, so it can never name a child.
        // Directions not handled below leave it at 0 and end in S_FALSE.
        long Id = 0;
        if (IsSelf(Start)) {
            if (Direction == NAVDIR_FIRSTCHILD) Id = Count > 0 ? 1 : 0;
            if (Direction == NAVDIR_LASTCHILD) Id = Count;
        } else if (ControlOf(Start)) {
            const long From = Start.lVal;
            // With 3 children, next from 2 gives 3 and next from 3 gives 0; previous from 1 also
            // gives 0. The ends therefore do not wrap round.
            if (Direction == NAVDIR_NEXT) Id = From < Count ? From + 1 : 0;
            if (Direction == NAVDIR_PREVIOUS) Id = From - 1;
        } else {
            return E_INVALIDARG;
        }
        if (Id <= 0) return S_FALSE;
        End->vt = VT_I4;
        End->lVal = Id;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long X, long Y, VARIANT* Hit) override
    {
        if (!Hit) return E_POINTER;
        Empty(Hit);
        if (!FContent) return RPC_E_DISCONNECTED;
        POINT P{X, Y};
        ScreenToClient(FWindow, &P);
        RECT Client{};
        GetClientRect(FWindow, &Client);
        // Right and bottom are exclusive: in a client area 200 wide, x = 199 is inside and x = 200
        // is not.
        if (P.x < 0 || P.y < 0 || P.x >= Client.right || P.y >= Client.bottom) return S_FALSE;
        // The control the mouse would reach there: the form's own rule, topmost first.
        TControl* C = FContent->ControlAtPos({P.x, P.y});
        Hit->vt = VT_I4;
        // IndexOf counts from 0 and child ids from 1, so the first control is reported as 1. A
        // point on the form's bare background belongs to the client itself.
        Hit->lVal = C ? FContent->IndexOf(C) + 1 : CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // The type is tested before the value because lVal has meaning only in a VT_I4 variant.
    static bool IsSelf(const VARIANT& Child) { return Child.vt == VT_I4 && Child.lVal == CHILDID_SELF; }
    // Turns a client's child id into a control, or null if it is not a number from 1 to the
    // current count. Id 0, the client itself, gives null too, so callers that accept it test
    // IsSelf as well. FContent must not be null.
    TControl* ControlOf(const VARIANT& Child) const
    {
        if (Child.vt != VT_I4 || Child.lVal < 1 || Child.lVal > FContent->ControlCount()) return nullptr;
        return FContent->Control(static_cast<int>(Child.lVal - 1));
    }
    // The shared answer for string properties these elements do not have: a null string with
    // S_FALSE. The child id is not looked at, so even an unknown one gets this answer.
    HRESULT Nothing(BSTR* Out) const
    {
        if (!Out) return E_POINTER;
        *Out = nullptr;
        return FContent ? S_FALSE : RPC_E_DISCONNECTED;
    }

    const TMsaaLibraries& FLibraries;
    HWND FWindow;
    // Null once Disconnect has run; the methods use this to tell that the window is gone, before
    // they touch FWindow.
    TWinControl* FContent;
    ULONG FReferences = 1;
};

TWin32AccessibleClient::~TWin32AccessibleClient()
{
    if (FObject) {
        // Disconnecting comes before releasing, because a client's reference can keep the object
        // alive past the Release and it must no longer reach the form's controls.
        FObject->Disconnect();
        FObject->Release();
    }
    // This comes last, so that our reference is dropped while COM is still running. It must happen
    // on the thread that called CoInitializeEx, as COM counts its starts per thread.
    if (FComStarted) FLibraries->CoUninitialize();
}

// Answers a window's request for its accessible object. False means the request is left to the
// system's default handling; true means Result is the value to return from the message.
bool TWin32AccessibleClient::Answer(HWND Window, TWinControl* Content, WPARAM WParam, LPARAM LParam, LRESULT& Result)
{
    // Both sides are cut to 32 bits because OBJID_CLIENT is negative (-4): in a 64-bit LPARAM it
    // may arrive with or without its sign extended, and the low half is the same either way.
    if (static_cast<LONG>(LParam) != static_cast<LONG>(OBJID_CLIENT) || !Content) return false;
    // The object is made at the first request and reused, so later calls must be for the same
    // window and content. If loading fails it stays null, and the next request tries again.
    if (!FObject) {
        // Without them the system's default answer stands; the loader has said why.
        FLibraries = LoadMsaaLibraries();
        if (!FLibraries) return false;
        // Handing the object out marshals it, which wants COM on this thread.
        const HRESULT Started = FLibraries->CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // S_FALSE, for COM already started on this thread, counts as success and needs its own
        // CoUninitialize. A failure, such as a thread already in another threading mode, must not
        // be balanced by one.
        FComStarted = SUCCEEDED(Started);
        FObject = new TWin32ClientAccessible(*FLibraries, Window, Content);
    }
    Result = FLibraries->LresultFromObject(AccessibleIid, WParam, FObject);
    // LresultFromObject returns either a positive handle value or an error HRESULT in the same
    // number, so the sign tells them apart.
    return SUCCEEDED(static_cast<HRESULT>(Result));
}

namespace {

// One form, listened to from the first paint on.
class TWin32FormListener : public TAccessibleForm {
public:
    using TAccessibleForm::TAccessibleForm;
    void ActiveChanged(bool) override {}  // the system tells of its windows' activation itself

private:
    // Children holds indexes from 0, while the event carries child ids from 1. The shift must
    // agree with ControlOf, or a client asking back about index 4, sent as id 5, would get another
    // control.
    void TellMoved(std::span<const int> Children) override
    {
        // The cast gives null both for a form without a window and for a window of another kind;
        // neither has a handle to raise events on.
        auto* Window = dynamic_cast<TWin32Window*>(Form()->Window());
        if (!Window) return;
        for (const int I : Children)
            NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, Window->Handle(), OBJID_CLIENT, static_cast<LONG>(I) + 1);
    }
};

class TWin32Accessibility : public TAccessibility {
public:
    // Looks once through the application's components, so the forms must exist and have their
    // windows by now; one that gets its window later is not picked up. A second call would add a
    // second listener to each form.
    void Start(TApplication& Application) override
    {
        for (int I = 0; I < Application.ComponentCount(); ++I)
            if (auto* Form = dynamic_cast<TForm*>(Application.Component(I)); Form && Form->Window())
                FListeners.push_back(std::make_unique<TWin32FormListener>(*Form));
    }

private:
    // Owns the listeners, which live until this object is destroyed.
    std::vector<std::unique_ptr<TWin32FormListener>> FListeners;
};

}  // namespace

std::unique_ptr<TAccessibility> CreateWin32Accessibility() { return std::make_unique<TWin32Accessibility>(); }
