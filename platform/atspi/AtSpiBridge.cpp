// The forms and their controls as AT-SPI objects: the application registers with the registry on
// the accessibility bus once a reader has switched it on, answers the Accessible, Component and
// Application interfaces, and tells of moved controls when the paint that shows them is out.
#include "platform/atspi/AtSpiBridge.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Application.h"
#include "platform/Forms.h"
#include "platform/atspi/DBusConnection.h"

#ifndef LETTERBOARD_VERSION
// What the root object's Version property says when the build defines no version.
#define LETTERBOARD_VERSION "0"
#endif

namespace {

constexpr std::string_view RootPath = "/org/a11y/atspi/accessible/root";
// A form's path is this prefix and its listener's id; a child's adds a slash and its index among
// the form's controls, as in ".../2/5".
constexpr std::string_view ObjectPrefix = "/org/a11y/atspi/accessible/";
constexpr std::string_view NullPath = "/org/a11y/atspi/null";
constexpr std::string_view StatusMatch = "type='signal',sender='org.a11y.Bus',path='/org/a11y/bus',"
                                         "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
                                         "arg0='org.a11y.Status'";
// A change of owner tells when the accessibility launcher comes or goes, which PropertiesChanged
// alone would not show.
constexpr std::string_view OwnerMatch = "type='signal',sender='org.freedesktop.DBus',"
                                        "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                                        "arg0='org.a11y.Bus'";

// The numbers of AT-SPI's roles, states, coordinate kinds and layers that these objects use.
enum : std::uint32_t { RoleApplication = 75, RoleFrame = 23, RoleLabel = 29, RoleUnknown = 66 };
// These are bit positions, not masks: GetState shifts 1 by them.
enum : std::uint32_t { StateActive = 1, StateEnabled = 8, StateSensitive = 24, StateShowing = 25, StateVisible = 30 };
enum : std::uint32_t { CoordScreen = 0, CoordWindow = 1, CoordParent = 2 };
enum : std::uint32_t { LayerWidget = 3, LayerWindow = 7 };

// Where the session bus is: the environment says, or the user's runtime directory has it.
std::string SessionBusAddress()
{
    const char* Address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A variable set to nothing counts as not set, here and for the runtime directory below.
    if (Address && *Address) return Address;
    const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!Runtime || !*Runtime) return {};
    std::string Path = std::string(Runtime) + "/bus";
    struct stat Info {};
    // The path is offered only if a socket stands there; otherwise the address stays empty and
    // Start gives up quietly.
    if (stat(Path.c_str(), &Info) != 0 || !S_ISSOCK(Info.st_mode)) return {};
    return "unix:path=" + Path;
}

const char* ProgramName()
{
    const char* Name = program_invocation_short_name;
    return Name && *Name ? Name : "letterboard";
}

class TAtSpiBridge;

// One form as the reader sees it, listening to it while a reader is there.
class TFormListener : public TAccessibleForm {
public:
    TFormListener(TAtSpiBridge& Bridge, TForm& Form, int Id) : TAccessibleForm(Form), FBridge(Bridge), FId(Id) {}

    void ActiveChanged(bool Active) override;
    int Id() const { return FId; }

private:
    void TellMoved(std::span<const int> Children) override;

    TAtSpiBridge& FBridge;
    int FId;
};

// What a path names.
struct TObject {
    enum TKind { None, App, Form, Child } Kind = None;
    // Null for None and App, and so is Control: look at Kind before following either.
    TFormListener* Listener = nullptr;
    TControl* Control = nullptr;  // the form itself, or the child
    int Index = -1;               // the child's among the form's children, or the form's among the forms
};

// Works over two connections. The session bus tells whether accessibility is on and where its bus
// is; the second connection goes there and carries the objects. Each step starts when the reply to
// the one before arrives: IsEnabled, GetAddress, Hello, Embed, then ListenToForms. Losing either
// connection, or accessibility being switched off, leads to Disconnect, from which the chain can
// run again while the session bus lasts.
class TAtSpiBridge : public TAccessibility {
public:
    ~TAtSpiBridge() override
    {
        // Does not touch FApplication unless the accessibility bus is open, so a bridge that was
        // never started can be destroyed too. One that was started must go before its application
        // does.
        Disconnect();
        if (FSession.IsOpen()) {
            FApplication->UnwatchInput(FSession.Fd());
            FSession.Close();
        }
    }

    void Start(TApplication& Application) override
    {
        FApplication = &Application;
        const std::string Address = SessionBusAddress();
        std::string Why;
        // No session bus: no desktop to have a reader on, and nothing to say.
        if (Address.empty() || !FSession.Open(Address, Why)) return;
        // Replies are read only when the watch reports input, so a connection that cannot be
        // watched is closed again.
        if (!Application.WatchInput(FSession.Fd(), TMethod<int>::Of<&TAtSpiBridge::SessionReadable>(this))) {
            FSession.Close();
            return;
        }
        // The rules are asked for before the present state is, so a change that comes between the
        // two is still heard.
        for (std::string_view Rule : {StatusMatch, OwnerMatch})
            FSession.Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "AddMatch", "s",
                          [Rule](TDBusWriter& W) { W.String(Rule); });
        AskEnabled();
    }

    // The listeners' words.
    void SendMoves(TFormListener& L, std::span<const int> Children);
    void SendActive(TFormListener& L, bool Active);

private:
    // The session bus: whether accessibility is on, and where its bus is.
    void AskEnabled()
    {
        // A bus launcher that is not running is not started only to say no.
        FEnabledCall = FSession.Call(
            "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get", "ss",
            [](TDBusWriter& W) {
                W.String("org.a11y.Status");
                W.String("IsEnabled");
            },
            DBusNoAutoStart);
    }
    void SessionReadable(int Fd)
    {
        std::string Why;
        // Receive hands each complete message to SessionMessage; going on past this line means the
        // connection has ended.
        if (FSession.Receive(TMethod<const TDBusIncoming&>::Of<&TAtSpiBridge::SessionMessage>(this), Why)) return;
        // The session is over: so is everything that hung on it.
        FApplication->UnwatchInput(Fd);
        Disconnect();
    }
    void SessionMessage(const TDBusIncoming& M);
    void SetEnabled(bool Enabled);

    // The accessibility bus.
    void Connect(std::string_view Address);
    void Disconnect();
    void BusReadable(int Fd)
    {
        std::string Why;
        if (FBus.Receive(TMethod<const TDBusIncoming&>::Of<&TAtSpiBridge::BusMessage>(this), Why)) return;
        FApplication->UnwatchInput(Fd);
        // An end without a reason is passed over in silence; only one with a reason is reported.
        if (!Why.empty()) std::fprintf(stderr, "%s: accessibility bus: %s\n", ProgramName(), Why.c_str());
        Disconnect();
    }
    void BusMessage(const TDBusIncoming& M);
    void ListenToForms();

    // Answering.
    TObject Resolve(std::string_view Path);
    void Answer(const TDBusIncoming& M);
    bool AnswerProperties(const TDBusIncoming& M, const TObject& O);
    bool AnswerAccessible(const TDBusIncoming& M, const TObject& O);
    bool AnswerComponent(const TDBusIncoming& M, const TObject& O);
    template <class F>
    void Emit(std::string_view Path, std::string_view Interface, std::string_view Member, F&& Body)
    {
        TDBusHeader H;
        H.Type = TDBusType::Signal;
        H.Path = Path;
        H.Interface = Interface;
        H.Member = Member;
        // The signature is the same for every event sent here, so Body must write just these in
        // order: a string, two integers, a variant and a dictionary.
        H.Signature = "siiva{sv}";
        FBus.Send(H, Body);
    }

    // What the objects are.
    std::string_view PathOf(const TObject& O);
    void WriteRef(TDBusWriter& W, const TObject& O);
    int ChildCount(const TObject& O) const;
    TObject ChildOf(const TObject& O, int Index);
    TObject FormObject(TFormListener& L, int Index) const { return {TObject::Form, &L, L.Form(), Index}; }
    std::uint32_t Role(const TObject& O) const;
    std::string Name(const TObject& O) const;
    // Its rectangle in the coordinates asked for; empty for the application.
    TRect Extents(const TObject& O, std::uint32_t CoordType) const;
    bool WriteProperty(TDBusWriter& W, const TObject& O, std::string_view Interface, std::string_view Name);

    TApplication* FApplication = nullptr;
    TDBusConnection FSession, FBus;
    // Serials of the calls still waiting for a reply. D-Bus serials are never zero, so 0 means
    // that none is waiting.
    std::uint32_t FEnabledCall = 0, FAddressCall = 0, FEmbedCall = 0;
    // The last word on whether accessibility is on. It is looked at again when the address
    // arrives, as it may have changed while that call was under way.
    bool FEnabled = false;
    // True from the registry's acceptance until Disconnect; SendMoves and SendActive say nothing
    // outside that time.
    bool FEmbedded = false;
    std::string FRegistryName, FRegistryPath;  // the desktop we are embedded in: our root's parent
    std::int32_t FId = 0;                      // what the registry calls us
    // A listener's place here is its form's index under the root. Entries are added at the end and
    // cleared all together, so places do not shift; one whose Form() has become null stays and is
    // passed over.
    std::vector<std::unique_ptr<TFormListener>> FListeners;
    // Not set back by Disconnect: two forms known as 1 and 2 come back as 3 and 4, so a path kept
    // from an earlier connection does not name another form.
    int FNextId = 1;
    // The longest path fits: 27 characters of prefix, at most 11 for each number and a slash make
    // 50, and the closing zero.
    char FPath[96] = {};  // a path being written; kept so that telling of a move does not allocate
};

void TFormListener::ActiveChanged(bool Active) { FBridge.SendActive(*this, Active); }

void TFormListener::TellMoved(std::span<const int> Children) { FBridge.SendMoves(*this, Children); }

void TAtSpiBridge::SessionMessage(const TDBusIncoming& M)
{
    const TDBusHeader& H = M.Header;
    TDBusReader R = M.Reader();
    // Only the latest question counts, since asking again overwrites the serial. An error reply,
    // such as when the launcher is not running, leaves On false and so reads as off.
    if ((H.Type == TDBusType::MethodReturn || H.Type == TDBusType::Error) && H.ReplySerial == FEnabledCall) {
        FEnabledCall = 0;
        bool On = false;
        // The reader moves on with each call, so the variant's own type must be read, and found to
        // be a boolean, before the value is.
        if (H.Type == TDBusType::MethodReturn && H.Signature == "v" && R.Signature() == "b") On = R.Bool();
        SetEnabled(On && R.Ok());
        return;
    }
    if ((H.Type == TDBusType::MethodReturn || H.Type == TDBusType::Error) && H.ReplySerial == FAddressCall) {
        FAddressCall = 0;
        if (H.Type == TDBusType::MethodReturn && H.Signature == "s") {
            std::string_view Address = R.String();
            // Accessibility may have been switched off since the address was asked for; then the
            // reply is dropped.
            if (R.Ok() && FEnabled && !FBus.IsOpen()) Connect(Address);
        }
        return;
    }
    if (H.Type != TDBusType::Signal) return;
    if (H.Member == "PropertiesChanged" && H.Path == "/org/a11y/bus" && H.Signature == "sa{sv}as") {
        if (R.String() != "org.a11y.Status") return;
        // BeginArray gives the position where the array ends. Dictionary entries start on 8-byte
        // boundaries, hence the 8 here and the Align before each key.
        const std::size_t End = R.BeginArray(8);
        while (R.Ok() && R.Pos() < End) {
            R.Align(8);
            std::string_view Key = R.String();
            std::string_view Type = R.Signature();
            if (Key == "IsEnabled" && Type == "b") {
                bool On = R.Bool();
                if (R.Ok()) SetEnabled(On);
                return;
            }
            // The value of another property has to be stepped over by its type, or the next key
            // would be read from the middle of it.
            R.Skip(Type);
        }
        // Said to have changed without its value: asked for.
        AskEnabled();
        return;
    }
    if (H.Member == "NameOwnerChanged" && H.Signature == "sss") {
        if (R.String() != "org.a11y.Bus") return;
        // The arguments are the name, its old owner and its new one. The old one is read only to
        // get past it; an empty new owner means that the name is gone.
        R.String();
        const bool Owned = !R.String().empty();
        if (!R.Ok()) return;
        if (Owned)
            AskEnabled();
        else
            SetEnabled(false);
    }
}

// May be told the same thing twice. Off tears everything down at once, but leaves a waiting
// GetAddress call its serial: if accessibility comes on again before that reply, the reply is used
// and no second call is made.
void TAtSpiBridge::SetEnabled(bool Enabled)
{
    FEnabled = Enabled;
    if (!Enabled) return Disconnect();
    if (FBus.IsOpen() || FAddressCall != 0) return;
    FAddressCall = FSession.Call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
}

void TAtSpiBridge::Connect(std::string_view Address)
{
    std::string Why;
    if (!FBus.Open(Address, Why)) {
        // Reported, and the program carries on. FEnabled stays set, and the next time the bus is
        // said to be on the address is asked for again.
        std::fprintf(stderr, "%s: cannot reach the accessibility bus: %s\n", ProgramName(), Why.c_str());
        return;
    }
    // Nothing is registered yet: BusMessage does that when the reply to Hello comes, since Embed
    // has to give our unique name.
    if (!FApplication->WatchInput(FBus.Fd(), TMethod<int>::Of<&TAtSpiBridge::BusReadable>(this))) FBus.Close();
}

// Can be called in any state, also twice or before anything was opened. The listeners go first,
// and what the registry told us is forgotten even when the bus is already closed.
void TAtSpiBridge::Disconnect()
{
    FListeners.clear();
    FEmbedded = false;
    FEmbedCall = 0;
    FRegistryName.clear();
    FRegistryPath.clear();
    if (!FBus.IsOpen()) return;
    FApplication->UnwatchInput(FBus.Fd());
    FBus.Close();
}

void TAtSpiBridge::BusMessage(const TDBusIncoming& M)
{
    const TDBusHeader& H = M.Header;
    // Calls are answered from the moment the bus is open. Before ListenToForms has run there is
    // only the root to be found, with no children.
    if (H.Type == TDBusType::MethodCall) return Answer(M);
    if (H.Type == TDBusType::MethodReturn && H.ReplySerial == FBus.HelloSerial()) {
        // Offers our root to the registry as a name and path pair; the reply carries the
        // registry's own pair, which becomes the root's parent.
        FEmbedCall = FBus.Call("org.a11y.atspi.Registry", RootPath, "org.a11y.atspi.Socket", "Embed", "(so)",
                               [this](TDBusWriter& W) {
                                   W.BeginStruct();
                                   W.String(FBus.UniqueName());
                                   W.String(RootPath);
                               });
        return;
    }
    if ((H.Type == TDBusType::MethodReturn || H.Type == TDBusType::Error) && H.ReplySerial == FEmbedCall) {
        FEmbedCall = 0;
        TDBusReader R = M.Reader();
        if (H.Type == TDBusType::Error) {
            // The first argument is taken as the error's text only if the signature says it is a
            // string.
            std::string_view Text = H.Signature.substr(0, 1) == "s" ? R.String() : std::string_view();
            // The views are not zero-terminated, so they are printed with their lengths.
            std::fprintf(stderr, "%s: the accessibility registry refused us: %.*s %.*s\n", ProgramName(),
                         static_cast<int>(H.ErrorName.size()), H.ErrorName.data(), static_cast<int>(Text.size()),
                         Text.data());
            return Disconnect();
        }
        // With any other signature both stay empty, and the root's parent is then written with the
        // null path.
        if (H.Signature == "(so)") {
            R.Align(8);
            FRegistryName = R.String();
            FRegistryPath = R.String();
        }
        FEmbedded = true;
        ListenToForms();
    }
}

void TAtSpiBridge::ListenToForms()
{
    // Takes the forms as they stand at this moment; one that has no window yet is left out. Ids
    // follow the order of the application's components.
    for (int I = 0; I < FApplication->ComponentCount(); ++I)
        if (auto* Form = dynamic_cast<TForm*>(FApplication->Component(I)); Form && Form->Window())
            FListeners.push_back(std::make_unique<TFormListener>(*this, *Form, FNextId++));
}

void TAtSpiBridge::SendMoves(TFormListener& L, std::span<const int> Children)
{
    TForm* Form = L.Form();
    // A listener can outlast its form or the form's window, and without a window there is no place
    // on the screen to tell.
    if (!FEmbedded || !Form || !Form->Window()) return;
    const TPoint Origin = Form->Window()->ClientOnScreen();
    for (const int I : Children) {
        // Bounds are told in screen coordinates, from the client area's corner. With the client at
        // (100, 50), a label from (10, 20) to (40, 50) is told as 110, 70, 30, 30.
        const TRect R = Form->Control(I)->BoundsRect().Offset(Origin.X, Origin.Y);
        std::snprintf(FPath, sizeof FPath, "%.*s%d/%d", static_cast<int>(ObjectPrefix.size()), ObjectPrefix.data(),
                      L.Id(), I);
        Emit(FPath, "org.a11y.atspi.Event.Object", "BoundsChanged", [&R](TDBusWriter& W) {
            W.String("");
            W.Int32(0);
            W.Int32(0);
            // A variant is its type followed by its value, so the signature must match what is
            // written after it.
            W.Signature("(iiii)");
            W.BeginStruct();
            W.Int32(R.Left);
            W.Int32(R.Top);
            W.Int32(R.Width());
            W.Int32(R.Height());
            // An empty dictionary still needs opening and closing: that writes its length and the
            // padding to 8 that its entries would need.
            W.EndArray(W.BeginArray(8));
        });
    }
}

void TAtSpiBridge::SendActive(TFormListener& L, bool Active)
{
    if (!FEmbedded || !L.Form()) return;
    // Both signals below go out under this one path, so nothing called between them may write
    // FPath, as PathOf does.
    std::snprintf(FPath, sizeof FPath, "%.*s%d", static_cast<int>(ObjectPrefix.size()), ObjectPrefix.data(), L.Id());
    const std::string Title = L.Form()->AccessibleName();
    // The change is told twice, as a state of the object and as a window event with the title, the
    // two forms in which AT-SPI speaks of it.
    Emit(FPath, "org.a11y.atspi.Event.Object", "StateChanged", [Active](TDBusWriter& W) {
        W.String("active");
        W.Int32(Active ? 1 : 0);
        W.Int32(0);
        W.Signature("i");
        W.Int32(0);
        W.EndArray(W.BeginArray(8));
    });
    Emit(FPath, "org.a11y.atspi.Event.Window", Active ? "Activate" : "Deactivate", [&Title](TDBusWriter& W) {
        W.String("");
        W.Int32(0);
        W.Int32(0);
        W.Signature("s");
        W.String(Title);
        W.EndArray(W.BeginArray(8));
    });
}

// Turns a path into an object, or into None for whatever does not fit exactly. For the prefix
// followed by "2/5", Number takes the 2, the slash is removed, Number takes the 5, and nothing may
// be left over.
TObject TAtSpiBridge::Resolve(std::string_view Path)
{
    // Must come before the prefix test, which the root's path passes as well, only to fail as a
    // number.
    if (Path == RootPath) return {TObject::App};
    if (Path.substr(0, ObjectPrefix.size()) != ObjectPrefix) return {};
    Path.remove_prefix(ObjectPrefix.size());
    auto Number = [&Path](int& Out) {
        // The limit is on all that is left of the path, so a form's id, the slash and the child's
        // number share nine characters.
        if (Path.empty() || Path.size() > 9 || Path[0] < '0' || Path[0] > '9') return false;
        Out = 0;
        while (!Path.empty() && Path[0] >= '0' && Path[0] <= '9') {
            Out = Out * 10 + (Path[0] - '0');
            Path.remove_prefix(1);
            // Keeps the next step within an int: at most 100000000 goes in, and ten times that
            // plus 9 is 1000000009.
            if (Out > 100000000) return false;
        }
        return true;
    };
    int Id = 0;
    if (!Number(Id)) return {};
    for (std::size_t F = 0; F < FListeners.size(); ++F) {
        TFormListener& L = *FListeners[F];
        // Objects come out of here only for forms that still exist, so the answering methods
        // follow Form() without testing it again.
        if (L.Id() != Id || !L.Form()) continue;
        if (Path.empty()) return FormObject(L, static_cast<int>(F));
        int Child = 0;
        if (Path[0] != '/') return {};
        Path.remove_prefix(1);
        // Number accepts digits alone, so the index cannot be negative and only its upper end
        // needs a test.
        if (!Number(Child) || !Path.empty() || Child >= L.Form()->ControlCount()) return {};
        return {TObject::Child, &L, L.Form()->Control(Child), Child};
    }
    return {};
}

// For a form or a child the view is into FPath and holds until the next path is written there, so
// use it at once, as WriteRef does.
std::string_view TAtSpiBridge::PathOf(const TObject& O)
{
    const int Length = O.Kind == TObject::Form
                           ? std::snprintf(FPath, sizeof FPath, "%.*s%d", static_cast<int>(ObjectPrefix.size()),
                                           ObjectPrefix.data(), O.Listener->Id())
                       : O.Kind == TObject::Child
                           ? std::snprintf(FPath, sizeof FPath, "%.*s%d/%d", static_cast<int>(ObjectPrefix.size()),
                                           ObjectPrefix.data(), O.Listener->Id(), O.Index)
                           : 0;
    if (O.Kind == TObject::App) return RootPath;
    if (O.Kind == TObject::None) return NullPath;
    return {FPath, static_cast<std::size_t>(Length)};
}

void TAtSpiBridge::WriteRef(TDBusWriter& W, const TObject& O)
{
    W.BeginStruct();
    // A reference is a bus name and a path together. An object of kind None gets the null path,
    // which is how "no such object" is said in a reply.
    W.String(FBus.UniqueName());
    W.String(PathOf(O));
}

int TAtSpiBridge::ChildCount(const TObject& O) const
{
    switch (O.Kind) {
        // Counts listeners whose form is gone too, to agree with the places in FListeners.
        case TObject::App: return static_cast<int>(FListeners.size());
        case TObject::Form: return O.Listener->Form()->ControlCount();
        default: return 0;
    }
}

TObject TAtSpiBridge::ChildOf(const TObject& O, int Index)
{
    // Any index is accepted: one out of range, or one whose form is gone, gives None and so a null
    // reference.
    if (Index < 0 || Index >= ChildCount(O)) return {};
    if (O.Kind == TObject::App) {
        TFormListener& L = *FListeners[static_cast<std::size_t>(Index)];
        return L.Form() ? FormObject(L, Index) : TObject{};
    }
    return {TObject::Child, O.Listener, O.Listener->Form()->Control(Index), Index};
}

std::uint32_t TAtSpiBridge::Role(const TObject& O) const
{
    // The application has no control to ask, so it must be dealt with before Control is followed.
    if (O.Kind == TObject::App) return RoleApplication;
    switch (O.Control->AccessibleRole()) {
        case arFrame: return RoleFrame;
        case arLabel: return RoleLabel;
        case arNone: break;
    }
    return RoleUnknown;
}

std::string TAtSpiBridge::Name(const TObject& O) const
{
    if (O.Kind == TObject::App) return ProgramName();
    return O.Control->AccessibleName();
}

TRect TAtSpiBridge::Extents(const TObject& O, std::uint32_t CoordType) const
{
    if (O.Kind == TObject::App) return {};
    TForm* Form = O.Listener->Form();
    TWindow* Window = Form->Window();
    if (!Window) return {};
    // Only screen coordinates are moved by the window's place. Every other kind gets client
    // coordinates, in which the form itself starts at (0, 0).
    const TPoint Origin = CoordType == CoordScreen ? Window->ClientOnScreen() : TPoint{};
    const TPoint Size = Window->ClientSize();
    const TRect R = O.Kind == TObject::Form ? TRect{0, 0, Size.X, Size.Y} : O.Control->BoundsRect();
    return R.Offset(Origin.X, Origin.Y);
}

// Writes the property as a variant, its type and then its value. When it returns false it has
// written nothing, which lets AnswerProperties use it to find out whether a property exists.
bool TAtSpiBridge::WriteProperty(TDBusWriter& W, const TObject& O, std::string_view Interface, std::string_view Name)
{
    auto Text = [&W](std::string_view S) {
        W.Signature("s");
        W.String(S);
    };
    if (Interface == "org.a11y.atspi.Accessible") {
        if (Name == "Name") return Text(this->Name(O)), true;
        if (Name == "Description" || Name == "Locale" || Name == "AccessibleId" || Name == "HelpText")
            return Text(""), true;
        if (Name == "ChildCount") {
            W.Signature("i");
            W.Int32(ChildCount(O));
            return true;
        }
        if (Name == "Parent") {
            W.Signature("(so)");
            if (O.Kind == TObject::App) {
                W.BeginStruct();
                W.String(FRegistryName);
                // D-Bus does not allow an empty object path, so the null path stands in until the
                // registry has given its own.
                W.String(FRegistryPath.empty() ? NullPath : std::string_view(FRegistryPath));
            } else if (O.Kind == TObject::Form) {
                WriteRef(W, {TObject::App});
            } else {
                // The index does not matter here, since a form's path is made from its listener's
                // id alone.
                WriteRef(W, FormObject(*O.Listener, 0));
            }
            return true;
        }
        return false;
    }
    if (Interface == "org.a11y.atspi.Application" && O.Kind == TObject::App) {
        if (Name == "ToolkitName") return Text(ProgramName()), true;
        if (Name == "Version") return Text(LETTERBOARD_VERSION), true;
        if (Name == "AtspiVersion") return Text("2.1"), true;
        if (Name == "Id") {
            W.Signature("i");
            W.Int32(FId);
            return true;
        }
    }
    return false;
}

// Returns false only when nothing has been sent. An error reply counts as an answer, so those
// branches return true, or Answer would reply a second time.
bool TAtSpiBridge::AnswerProperties(const TDBusIncoming& M, const TObject& O)
{
    TDBusReader R = M.Reader();
    const std::string_view Member = M.Header.Member, Sig = M.Header.Signature;
    if (Member == "Get" && Sig == "ss") {
        const std::string_view Interface = R.String(), Name = R.String();
        // The value goes into a scratch writer first: an unknown property is an error, not an empty reply.
        bool Known = false;
        // By the time a reply's body is being written it is too late to turn it into an error, so
        // the same property is written twice, first here and then for real.
        std::vector<std::uint8_t> Probe;
        TDBusWriter Check(Probe);
        Known = R.Ok() && WriteProperty(Check, O, Interface, Name);
        if (!Known) {
            FBus.ReplyError(M, "org.freedesktop.DBus.Error.UnknownProperty",
                            "no property " + std::string(Name) + " on " + std::string(Interface));
            return true;
        }
        FBus.Reply(M, "v", [&](TDBusWriter& W) { WriteProperty(W, O, Interface, Name); });
        return true;
    }
    if (Member == "GetAll" && Sig == "s") {
        const std::string_view Interface = R.String();
        // Each name must be one that WriteProperty knows for this interface: its result is not
        // looked at below, and an unknown one would leave a key without a value.
        static constexpr std::string_view Accessible[] = {"Name",       "Description", "Parent",
                                                          "ChildCount", "Locale",      "AccessibleId"};
        static constexpr std::string_view Application[] = {"ToolkitName", "Version", "AtspiVersion", "Id"};
        FBus.Reply(M, "a{sv}", [&](TDBusWriter& W) {
            auto Array = W.BeginArray(8);
            auto All = [&](std::span<const std::string_view> Names) {
                for (std::string_view Name : Names) {
                    W.BeginStruct();
                    W.String(Name);
                    WriteProperty(W, O, Interface, Name);
                }
            };
            // An interface not known here gives an empty dictionary, not an error.
            if (Interface == "org.a11y.atspi.Accessible") All(Accessible);
            if (Interface == "org.a11y.atspi.Application" && O.Kind == TObject::App) All(Application);
            W.EndArray(Array);
        });
        return true;
    }
    if (Member == "Set" && Sig == "ssv") {
        const std::string_view Interface = R.String(), Name = R.String();
        const std::string_view Type = R.Signature();
        // The registry gives the application its number this way. The type is tested first because
        // the value is then read as an integer.
        if (Interface == "org.a11y.atspi.Application" && Name == "Id" && Type == "i" && O.Kind == TObject::App) {
            FId = R.Int32();
            FBus.Reply(M, "", [](TDBusWriter&) {});
        } else {
            FBus.ReplyError(M, "org.freedesktop.DBus.Error.PropertyReadOnly",
                            std::string(Interface) + "." + std::string(Name) + " cannot be set");
        }
        return true;
    }
    return false;
}

bool TAtSpiBridge::AnswerAccessible(const TDBusIncoming& M, const TObject& O)
{
    TDBusReader R = M.Reader();
    const std::string_view Member = M.Header.Member;
    if (Member == "GetChildAtIndex") {
        const int Index = R.Int32();
        FBus.Reply(M, "(so)", [&](TDBusWriter& W) { WriteRef(W, ChildOf(O, Index)); });
    } else if (Member == "GetChildren") {
        FBus.Reply(M, "a(so)", [&](TDBusWriter& W) {
            auto Array = W.BeginArray(8);
            // A form that is gone is written as a null reference, not left out, so positions in
            // the reply agree with GetChildAtIndex.
            for (int I = 0, N = ChildCount(O); I < N; ++I) WriteRef(W, ChildOf(O, I));
            W.EndArray(Array);
        });
    } else if (Member == "GetIndexInParent") {
        // The root answers -1, as its parent is in another process and its place there is not
        // known.
        FBus.Reply(M, "i", [&](TDBusWriter& W) { W.Int32(O.Kind == TObject::App ? -1 : O.Index); });
    } else if (Member == "GetRelationSet") {
        FBus.Reply(M, "a(ua(so))", [](TDBusWriter& W) { W.EndArray(W.BeginArray(8)); });
    } else if (Member == "GetRole") {
        FBus.Reply(M, "u", [&](TDBusWriter& W) { W.Uint32(Role(O)); });
    } else if (Member == "GetRoleName" || Member == "GetLocalizedRoleName") {
        const std::uint32_t Role = this->Role(O);
        const char* Name = Role == RoleApplication ? "application"
                           : Role == RoleFrame     ? "frame"
                           : Role == RoleLabel     ? "label"
                                                   : "unknown";
        FBus.Reply(M, "s", [Name](TDBusWriter& W) { W.String(Name); });
    } else if (Member == "GetState") {
        // One bit for each state. A label that is shown and enabled sets bits 8, 24, 25 and 30,
        // which makes 0x43000100; an active form has bit 1 as well, 0x43000102.
        std::uint64_t States = 0;
        auto Set = [&States](std::uint32_t S) { States |= std::uint64_t(1) << S; };
        if (O.Kind != TObject::App) {
            TForm* Form = O.Listener->Form();
            // A control is shown only if its form is visible and has a window. For a form, Control
            // is the form itself, so its own flag is just tested twice.
            const bool Shown = Form->Window() && O.Control->Visible() && Form->Visible();
            if (Shown) Set(StateVisible), Set(StateShowing);
            if (O.Control->Enabled()) Set(StateEnabled), Set(StateSensitive);
            if (O.Kind == TObject::Form && Form->Active()) Set(StateActive);
        }
        FBus.Reply(M, "au", [States](TDBusWriter& W) {
            auto Array = W.BeginArray(4);
            // The 64 bits travel as two 32-bit numbers, the low half first.
            W.Uint32(static_cast<std::uint32_t>(States));
            W.Uint32(static_cast<std::uint32_t>(States >> 32));
            W.EndArray(Array);
        });
    } else if (Member == "GetAttributes") {
        FBus.Reply(M, "a{ss}", [](TDBusWriter& W) { W.EndArray(W.BeginArray(8)); });
    } else if (Member == "GetApplication") {
        FBus.Reply(M, "(so)", [&](TDBusWriter& W) { WriteRef(W, {TObject::App}); });
    } else if (Member == "GetInterfaces") {
        FBus.Reply(M, "as", [&](TDBusWriter& W) {
            // Strings are aligned to 4 because of their length, unlike the structures and
            // dictionary entries in the other arrays, which take 8.
            auto Array = W.BeginArray(4);
            W.String("org.a11y.atspi.Accessible");
            // Must agree with Answer: AnswerComponent turns the application away, and Application
            // is answered for the root alone.
            W.String(O.Kind == TObject::App ? "org.a11y.atspi.Application" : "org.a11y.atspi.Component");
            W.EndArray(Array);
        });
    } else {
        return false;
    }
    return true;
}

bool TAtSpiBridge::AnswerComponent(const TDBusIncoming& M, const TObject& O)
{
    if (O.Kind == TObject::App) return false;
    TDBusReader R = M.Reader();
    const std::string_view Member = M.Header.Member, Sig = M.Header.Signature;
    auto Boolean = [&](bool Value) { FBus.Reply(M, "b", [Value](TDBusWriter& W) { W.Bool(Value); }); };
    if (Member == "GetExtents" && Sig == "u") {
        const TRect E = Extents(O, R.Uint32());
        FBus.Reply(M, "(iiii)", [&E](TDBusWriter& W) {
            W.BeginStruct();
            W.Int32(E.Left);
            W.Int32(E.Top);
            W.Int32(E.Width());
            W.Int32(E.Height());
        });
    } else if (Member == "GetPosition" && Sig == "u") {
        const TRect E = Extents(O, R.Uint32());
        FBus.Reply(M, "ii", [&E](TDBusWriter& W) {
            W.Int32(E.Left);
            W.Int32(E.Top);
        });
    } else if (Member == "GetSize") {
        // The size is the same in any coordinates; these spare asking the window where it is.
        const TRect E = Extents(O, CoordWindow);
        FBus.Reply(M, "ii", [&E](TDBusWriter& W) {
            W.Int32(E.Width());
            W.Int32(E.Height());
        });
    } else if (Member == "Contains" && Sig == "iiu") {
        // The arguments have to be read in the order they were sent: X, Y, then the coordinate
        // kind on the next line.
        const int X = R.Int32(), Y = R.Int32();
        Boolean(Extents(O, R.Uint32()).Contains({X, Y}));
    } else if (Member == "GetAccessibleAtPoint" && Sig == "iiu") {
        const int X = R.Int32(), Y = R.Int32();
        const std::uint32_t CoordType = R.Uint32();
        // Stays None, and so goes out as the null reference, when the point hits no control or the
        // object is a label, which has no children.
        TObject Hit;
        if (O.Kind == TObject::Form) {
            // The control the mouse would reach there: the form's own rule, topmost first.
            TForm* Form = O.Listener->Form();
            const TRect Client = Extents(O, CoordType);
            // Brings the point back to client coordinates whichever kind was asked: with the
            // client at (100, 50) on the screen, (115, 75) becomes (15, 25).
            const TPoint P{X - Client.Left, Y - Client.Top};
            if (Form->ClientRect().Contains(P))
                if (TControl* C = Form->ControlAtPos(P)) Hit = ChildOf(O, Form->IndexOf(C));
        }
        FBus.Reply(M, "(so)", [&](TDBusWriter& W) { WriteRef(W, Hit); });
    } else if (Member == "GetLayer") {
        FBus.Reply(M, "u", [&](TDBusWriter& W) { W.Uint32(O.Kind == TObject::Form ? LayerWindow : LayerWidget); });
    } else if (Member == "GetMDIZOrder") {
        FBus.Reply(M, "n", [](TDBusWriter& W) { W.Int16(0); });
    } else if (Member == "GetAlpha") {
        FBus.Reply(M, "d", [](TDBusWriter& W) { W.Double(1.0); });
    } else if (Member == "GrabFocus" || Member == "SetExtents" || Member == "SetPosition" || Member == "SetSize" ||
               Member == "ScrollTo" || Member == "ScrollToPoint") {
        // The board's tiles move under the mouse alone.
        Boolean(false);
    } else {
        return false;
    }
    return true;
}

// Sends one reply to each call. Ping and the cache are dealt with before the path is resolved,
// since neither needs it to name one of our objects.
void TAtSpiBridge::Answer(const TDBusIncoming& M)
{
    const std::string_view Interface = M.Header.Interface;
    if (Interface == "org.freedesktop.DBus.Peer" && M.Header.Member == "Ping")
        return FBus.Reply(M, "", [](TDBusWriter&) {});
    if (M.Header.Path == "/org/a11y/atspi/cache" && Interface == "org.a11y.atspi.Cache" &&
        M.Header.Member == "GetItems") {
        // No bulk answer: a reader asks each object in turn.
        return FBus.Reply(M, "a((so)(so)(so)iiassusau)", [](TDBusWriter& W) { W.EndArray(W.BeginArray(8)); });
    }
    // Resolved anew for each call, so an object held by a reader is judged by the forms and
    // controls there are now.
    const TObject O = Resolve(M.Header.Path);
    if (O.Kind == TObject::None) {
        FBus.ReplyError(M, "org.freedesktop.DBus.Error.UnknownObject", "no such object");
        return;
    }
    bool Done = false;
    // D-Bus lets a call leave its interface out; such a call is taken as one to Accessible.
    if (Interface == "org.freedesktop.DBus.Properties")
        Done = AnswerProperties(M, O);
    else if (Interface == "org.a11y.atspi.Accessible" || Interface.empty())
        Done = AnswerAccessible(M, O);
    else if (Interface == "org.a11y.atspi.Component")
        Done = AnswerComponent(M, O);
    else if (Interface == "org.a11y.atspi.Application" && O.Kind == TObject::App && M.Header.Member == "GetLocale") {
        FBus.Reply(M, "s", [](TDBusWriter& W) { W.String(""); });
        Done = true;
    }
    // The methods above return false without having replied, so this error is then the call's only
    // answer.
    if (!Done)
        FBus.ReplyError(M, "org.freedesktop.DBus.Error.UnknownMethod",
                        std::string(Interface) + "." + std::string(M.Header.Member) + " is not answered here");
}

}  // namespace

// The bridge opens no connection until its Start is called.
std::unique_ptr<TAccessibility> CreateAtSpiBridge() { return std::make_unique<TAtSpiBridge>(); }
