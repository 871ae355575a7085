// A screen reader's view of the running board through MSAA, one line per fact for the Wine tests:
//   msaa_client tree        the client object of the window titled Form1 and its children
//   msaa_client at X Y      what accHitTest finds at a screen point
//   msaa_client watch S     the window's EVENT_OBJECT_LOCATIONCHANGE events, until S seconds pass
//                           without one after the first (or 30 s without any)
#include <windows.h>

#include <ole2.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Spelled out: the one oleacc exports can come as an import thunk rather than the GUID.
constexpr GUID AccessibleIid = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// Takes ownership of the BSTR and frees it, so the caller must not use it again. A null string
// gives "(none)" and an empty one "(empty)", which keeps the two apart in the output. The length
// is passed explicitly, so the size counts no terminator and fits the result exactly.
std::string Utf8(BSTR Text)
{
    if (!Text) return "(none)";
    const int Length = SysStringLen(Text);
    const int Size = WideCharToMultiByte(CP_UTF8, 0, Text, Length, nullptr, 0, nullptr, nullptr);
    std::string Out(static_cast<std::size_t>(Size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text, Length, Out.data(), Size, nullptr, nullptr);
    SysFreeString(Text);
    return Out.empty() ? "(empty)" : Out;
}

// MSAA takes child ids as VT_I4 variants; CHILDID_SELF (0) means the object itself.
VARIANT Child(long Id)
{
    VARIANT V;
    VariantInit(&V);
    V.vt = VT_I4;
    V.lVal = Id;
    return V;
}

// A failed call still gives a full line, so the output keeps its shape: the name becomes
// "(failed)", the role -1, and the extents stay 0 with "(failed)" after them. A name call that
// returns S_FALSE with no string prints "(none)" and named=no, because only S_OK counts as named.
void Describe(IAccessible* Acc, long Id, const char* Kind)
{
    BSTR Name = nullptr;
    HRESULT Named = Acc->get_accName(Child(Id), &Name);
    VARIANT Role;
    VariantInit(&Role);
    Acc->get_accRole(Child(Id), &Role);
    long X = 0, Y = 0, W = 0, H = 0;
    HRESULT Located = Acc->accLocation(&X, &Y, &W, &H, Child(Id));
    std::printf("%s %ld %s role=%ld named=%s extents %ld %ld %ld %ld%s\n", Kind, Id,
                SUCCEEDED(Named) ? Utf8(Name).c_str() : "(failed)", Role.vt == VT_I4 ? Role.lVal : -1,
                Named == S_OK ? "yes" : "no", X, Y, W, H, SUCCEEDED(Located) ? "" : " (failed)");
}

HWND Watched = nullptr;
// Tick count of the last matching event; 0 means that none has come yet, which Watch uses to
// choose its time limit.
DWORD LastEvent = 0;

// Runs on the watching thread while Watch pumps messages, so the two share LastEvent without a
// lock. The hook covers the whole process, hence the test for this window and its client object.
void CALLBACK OnEvent(HWINEVENTHOOK, DWORD Event, HWND Window, LONG Object, LONG ChildId, DWORD, DWORD)
{
    if (Event != EVENT_OBJECT_LOCATIONCHANGE || Window != Watched || Object != OBJID_CLIENT) return;
    std::printf("location %ld\n", static_cast<long>(ChildId));
    std::fflush(stdout);
    LastEvent = GetTickCount();
}

void Watch(HWND Window, double Quiet)
{
    // Set before the hook exists, since OnEvent compares against it.
    Watched = Window;
    DWORD Process = 0;
    GetWindowThreadProcessId(Window, &Process);
    HWINEVENTHOOK Hook = SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE, nullptr, OnEvent,
                                         Process, 0, WINEVENT_OUTOFCONTEXT);
    if (!Hook) {
        std::printf("no event hook\n");
        return;
    }
    // Printed and flushed only once the hook is in place, so a reader that waits for this line can
    // then move things and have the events reported.
    std::printf("ready\n");
    std::fflush(stdout);
    const DWORD Start = GetTickCount(), QuietMs = static_cast<DWORD>(Quiet * 1000);
    for (;;) {
        const DWORD Now = GetTickCount();
        // Unsigned subtraction stays right when the tick count wraps round.
        if (LastEvent ? Now - LastEvent > QuietMs : Now - Start > 30000) break;
        // Out-of-context events arrive through this thread's message queue, so the loop must pump
        // it. The 50 ms limit lets the time check run even when no message comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG Message;
        while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Message);
    }
    UnhookWinEvent(Hook);
    std::printf("done\n");
}

}  // namespace

int main(int Argc, char** Argv)
{
    if (Argc < 2) return 2;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HWND Window = nullptr;
    // Gives a board that is still starting about 10 seconds: 100 tries, 100 ms apart.
    for (int Try = 0; Try < 100 && !Window; ++Try) {
        Window = FindWindowW(nullptr, L"Form1");
        if (!Window) Sleep(100);
    }
    if (!Window) {
        std::printf("no window titled Form1\n");
        return 1;
    }
    IAccessible* Acc = nullptr;
    HRESULT Got = AccessibleObjectFromWindow(Window, static_cast<DWORD>(OBJID_CLIENT), AccessibleIid,
                                             reinterpret_cast<void**>(&Acc));
    if (FAILED(Got) || !Acc) {
        std::printf("no accessible object: 0x%08lx\n", static_cast<unsigned long>(Got));
        return 1;
    }
    const std::string Command = Argv[1];
    if (Command == "tree") {
        // If the count call leaves this untouched, -1 is printed and the tile loop doesn't run.
        long Count = -1;
        Acc->get_accChildCount(&Count);
        std::printf("children %ld\n", Count);
        Describe(Acc, CHILDID_SELF, "client");
        for (long I = 1; I <= Count; ++I) Describe(Acc, I, "tile");
    } else if (Command == "watch" && Argc == 3) {
        Watch(Window, std::atof(Argv[2]));
    } else if (Command == "at" && Argc == 4) {
        VARIANT Hit;
        VariantInit(&Hit);
        HRESULT Found = Acc->accHitTest(std::atol(Argv[2]), std::atol(Argv[3]), &Hit);
        // Only a plain child id counts as a hit; 0 is the client object itself.
        if (Found == S_OK && Hit.vt == VT_I4)
            std::printf("at %ld\n", Hit.lVal);
        else
            std::printf("at none\n");
    } else {
        std::printf("unknown command %s\n", Command.c_str());
    }
    std::fflush(stdout);
    // The object must be released before COM is shut down.
    Acc->Release();
    CoUninitialize();
    return 0;
}
