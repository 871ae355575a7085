// A connection to a D-Bus bus: a local socket, EXTERNAL authentication, whole messages in and out.
#include "platform/atspi/DBusConnection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// How long the bus may take to answer the authentication: a bus that does not answer is no bus.
constexpr int AuthTimeoutMs = 5000;

// Returns 0 to 15, or -1 for a character that is no hex digit, so a caller has to test for a
// negative result before doing arithmetic with it.
int HexDigit(char C)
{
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

// Undoes an address value's %XX escapes; false on a broken one.
bool Unescape(std::string_view In, std::string& Out)
{
    Out.clear();
    for (std::size_t I = 0; I < In.size(); ++I) {
        if (In[I] != '%') {
            Out += In[I];
            continue;
        }
        // Both digits must still be there: in "%2" at the end of the value, I + 2 equals the size
        // and the escape is broken.
        if (I + 2 >= In.size()) return false;
        const int Hi = HexDigit(In[I + 1]), Lo = HexDigit(In[I + 2]);
        if (Hi < 0 || Lo < 0) return false;
        Out += static_cast<char>(Hi * 16 + Lo);
        I += 2;
    }
    return true;
}

}  // namespace

// Tries the entries of a semicolon-separated address list in order and keeps the first that
// connects, authenticates and takes the Hello call. True does not mean Hello was answered: the
// reply, and with it the unique name, comes in through Receive. When every entry fails, Why lists
// each one with its reason.
bool TDBusConnection::Open(std::string_view Address, std::string& Why)
{
    Close();
    Why.clear();
    while (!Address.empty()) {
        const std::size_t End = Address.find(';');
        const std::string_view Entry = Address.substr(0, End);
        Address = End == std::string_view::npos ? std::string_view() : Address.substr(End + 1);
        if (Entry.empty()) continue;
        std::string EntryWhy;
        if (Connect(Entry, EntryWhy) && Authenticate(EntryWhy)) {
            FHelloSerial = Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello");
            if (!FBroken) return true;
            EntryWhy = "the bus closed the connection";
        }
        // Connect and Authenticate leave their socket open when they fail, so it is closed here
        // before the next entry overwrites FFd.
        Close();
        if (!Why.empty()) Why += "; ";
        Why += std::string(Entry) + ": " + EntryWhy;
    }
    if (Why.empty()) Why = "no address";
    return false;
}

// Can be called at any time, also when nothing is open. FIn keeps its memory and only the count of
// used bytes goes to zero.
void TDBusConnection::Close()
{
    if (FFd >= 0) close(FFd);
    FFd = -1;
    FUniqueName.clear();
    FOut.clear();
    FInUsed = 0;
    FBroken = false;
    FHelloSerial = 0;
}

bool TDBusConnection::Connect(std::string_view Entry, std::string& Why)
{
    if (Entry.substr(0, 5) != "unix:") {
        Why = "only local (unix:) addresses are supported";
        return false;
    }
    std::string Path;
    bool Abstract = false;
    std::string_view Keys = Entry.substr(5);
    while (!Keys.empty()) {
        const std::size_t Comma = Keys.find(',');
        const std::string_view Pair = Keys.substr(0, Comma);
        Keys = Comma == std::string_view::npos ? std::string_view() : Keys.substr(Comma + 1);
        const std::size_t Eq = Pair.find('=');
        if (Eq == std::string_view::npos) continue;
        const std::string_view Key = Pair.substr(0, Eq);
        // Other keys, such as guid, are passed over. If several path or abstract keys appear, the
        // last one counts.
        if (Key != "path" && Key != "abstract") continue;
        if (!Unescape(Pair.substr(Eq + 1), Path)) {
            Why = "a broken escape in the address";
            return false;
        }
        Abstract = Key == "abstract";
    }
    sockaddr_un Socket{};
    Socket.sun_family = AF_UNIX;
    // An abstract name starts after a leading zero byte, which takes one byte of the room.
    const std::size_t Room = sizeof Socket.sun_path - (Abstract ? 1 : 0);
    if (Path.empty() || Path.size() >= Room) {
        Why = Path.empty() ? "no socket path in the address" : "the socket path is too long";
        return false;
    }
    std::memcpy(Socket.sun_path + (Abstract ? 1 : 0), Path.data(), Path.size());
    // The length must be exact, because an abstract name has no terminator and trailing zeros
    // would become part of it. For an abstract "/tmp/x" that is the offset of sun_path plus 6 plus
    // 1.
    const auto Length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + Path.size() + (Abstract ? 1 : 0));
    FFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (FFd < 0 || connect(FFd, reinterpret_cast<const sockaddr*>(&Socket), Length) != 0) {
        Why = std::strerror(errno);
        return false;
    }
    return true;
}

// Sends the user id as the hex of its decimal digits, so 1000 goes out as 31303030, then waits for
// a line starting with OK and answers BEGIN. From there on the stream carries only messages.
bool TDBusConnection::Authenticate(std::string& Why)
{
    char Request[64];
    const std::string Uid = std::to_string(getuid());
    // The protocol wants a zero byte before the first command. N counts it, so the request is sent
    // by length and not as a C string.
    int N = std::snprintf(Request, sizeof Request, "%cAUTH EXTERNAL ", 0);
    for (char C : Uid) N += std::snprintf(Request + N, sizeof Request - static_cast<std::size_t>(N), "%02x", C);
    N += std::snprintf(Request + N, sizeof Request - static_cast<std::size_t>(N), "\r\n");
    if (send(FFd, Request, static_cast<std::size_t>(N), MSG_NOSIGNAL) != N) {
        Why = std::strerror(errno);
        return false;
    }
    std::string Line;
    while (Line.size() < 2 || Line.compare(Line.size() - 2, 2, "\r\n") != 0) {
        pollfd P{FFd, POLLIN, 0};
        int Ready = poll(&P, 1, AuthTimeoutMs);
        if (Ready < 0 && errno == EINTR) continue;
        if (Ready <= 0) {
            Why = "the bus did not answer the authentication";
            return false;
        }
        // Reading single bytes stops exactly at the line's end, so no byte beyond it is taken away
        // from Receive.
        char C;
        ssize_t Got = recv(FFd, &C, 1, 0);
        if (Got < 0 && errno == EINTR) continue;
        if (Got <= 0 || Line.size() > 512) {
            Why = "the bus closed the connection while authenticating";
            return false;
        }
        Line += C;
    }
    if (Line.compare(0, 3, "OK ") != 0) {
        Why = "the bus refused the authentication: " + Line.substr(0, Line.size() - 2);
        return false;
    }
    static constexpr char Begin[] = "BEGIN\r\n";
    if (send(FFd, Begin, sizeof Begin - 1, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof Begin - 1)) {
        Why = std::strerror(errno);
        return false;
    }
    return true;
}

// Sends all of FOut, looping because one send may take only part of it. A failure only sets
// FBroken and drops the rest; the socket stays open until Receive or Open sees the flag and closes
// it.
void TDBusConnection::Flush()
{
    std::size_t Done = 0;
    while (FFd >= 0 && Done < FOut.size()) {
        ssize_t Sent = send(FFd, FOut.data() + Done, FOut.size() - Done, MSG_NOSIGNAL);
        if (Sent < 0 && errno == EINTR) continue;
        if (Sent <= 0) {
            FBroken = true;
            break;
        }
        Done += static_cast<std::size_t>(Sent);
    }
    FOut.clear();
}

void TDBusConnection::ReplyError(const TDBusIncoming& Call, std::string_view Name, std::string_view Text)
{
    Answer(Call, TDBusType::Error, Name, "s", [Text](TDBusWriter& W) { W.String(Text); });
}

// Takes in what has arrived without waiting, then hands each complete message to Handle in order.
// An unfinished message stays in FIn for the next call. False means there is no connection any
// more.
bool TDBusConnection::Receive(TMethod<const TDBusIncoming&> Handle, std::string& Why)
{
    if (FFd < 0) {
        Why = "not connected";
        return false;
    }
    for (;;) {
        // Keeps at least 4096 bytes free for each read, so the buffer grows until a message of any
        // accepted length fits.
        if (FIn.size() - FInUsed < 4096) FIn.resize(FInUsed + 65536);
        ssize_t Got = recv(FFd, FIn.data() + FInUsed, FIn.size() - FInUsed, MSG_DONTWAIT);
        if (Got < 0 && errno == EINTR) continue;
        if (Got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (Got <= 0) {
            Why = Got == 0 ? "the bus closed the connection" : std::strerror(errno);
            Close();
            return false;
        }
        FInUsed += static_cast<std::size_t>(Got);
    }
    std::size_t Start = 0;
    while (FFd >= 0) {
        const std::size_t Length = DBusMessageLength(FIn.data() + Start, FInUsed - Start);
        TDBusIncoming M;
        if (Length == SIZE_MAX || (Length != 0 && Length <= FInUsed - Start &&
                                   !ReadDBusHeader(FIn.data() + Start, Length, M.Header, M.BodyOffset, M.BigEndian))) {
            Why = "the bus sent a message that does not read";
            Close();
            return false;
        }
        // The rest of this message has not arrived yet. With 100 bytes held and a first message of
        // 60, the second starts at 60; if it needs 80, it waits with its 40 bytes.
        if (Length == 0 || Length > FInUsed - Start) break;
        // The body points into FIn and is not copied, so it holds only during Handle: the move
        // below and later reads overwrite it.
        M.Body = FIn.data() + Start + M.BodyOffset;
        M.BodySize = Length - M.BodyOffset;
        // The reply to Hello carries the connection's unique name. It is stored before Handle
        // runs, so the handler can already use it.
        if (M.Header.Type == TDBusType::MethodReturn && M.Header.ReplySerial == FHelloSerial && FHelloSerial != 0 &&
            M.Header.Signature == "s") {
            TDBusReader R = M.Reader();
            FUniqueName = R.String();
        }
        Start += Length;
        Handle(M);
    }
    // Handle may have called Close, which zeroes FInUsed; the subtraction below would then wrap
    // around.
    if (FFd < 0) return false;
    if (Start > 0) {
        std::memmove(FIn.data(), FIn.data() + Start, FInUsed - Start);
        FInUsed -= Start;
    }
    // A send that failed while messages were being handled shows up here, after the loop is done
    // with FIn.
    if (FBroken) {
        Why = "the bus closed the connection";
        Close();
        return false;
    }
    return true;
}
