// A connection to a D-Bus bus over a local socket: the address, the authentication, sending and
// taking in whole messages. No D-Bus library: nothing is loaded until a bus is wanted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Method.h"
#include "platform/atspi/DBusMessage.h"

// One message that has arrived, valid only while its handler runs.
struct TDBusIncoming {
    TDBusHeader Header;
    const std::uint8_t* Body = nullptr;
    std::size_t BodySize = 0;
    std::size_t BodyOffset = 0;
    bool BigEndian = false;
    TDBusReader Reader() const { return {Body, BodySize, BigEndian, BodyOffset}; }
};

class TDBusConnection {
public:
    TDBusConnection() = default;
    ~TDBusConnection() { Close(); }
    TDBusConnection(const TDBusConnection&) = delete;
    TDBusConnection& operator=(const TDBusConnection&) = delete;

    // Connects to the first address of a list ("unix:path=...;unix:abstract=...") that answers
    // and authenticates; false with the reason in Why. Hello is sent, its answer comes as a reply.
    bool Open(std::string_view Address, std::string& Why);
    void Close();
    bool IsOpen() const { return FFd >= 0; }
    int Fd() const { return FFd; }
    // The name the bus gave us; empty until Hello is answered.
    const std::string& UniqueName() const { return FUniqueName; }
    // The serial of the Hello call, whose reply says the connection is ready.
    std::uint32_t HelloSerial() const { return FHelloSerial; }

    // Writes a message and sends it at once; returns its serial. The header's serial is chosen here.
    // Body writes the body (whose signature the header names).
    template <class F>
    std::uint32_t Send(TDBusHeader Header, F&& Body)
    {
        Header.Serial = NextSerial();
        TDBusMessageWriter M(FOut, Header);
        Body(M.Body());
        M.Finish();
        Flush();
        return Header.Serial;
    }
    // A method call whose reply comes to Receive's handler with this serial as its ReplySerial.
    template <class F>
    std::uint32_t Call(std::string_view Destination, std::string_view Path, std::string_view Interface,
                       std::string_view Member, std::string_view Signature, F&& Body, std::uint8_t Flags = 0)
    {
        TDBusHeader H;
        H.Type = TDBusType::MethodCall;
        H.Flags = Flags;
        H.Destination = Destination;
        H.Path = Path;
        H.Interface = Interface;
        H.Member = Member;
        H.Signature = Signature;
        return Send(H, Body);
    }
    std::uint32_t Call(std::string_view Destination, std::string_view Path, std::string_view Interface,
                       std::string_view Member, std::uint8_t Flags = 0)
    {
        return Call(
            Destination, Path, Interface, Member, {}, [](TDBusWriter&) {}, Flags);
    }
    // The answer to a call, its body written by Body; none where the caller wants none.
    template <class F>
    void Reply(const TDBusIncoming& Call, std::string_view Signature, F&& Body)
    {
        Answer(Call, TDBusType::MethodReturn, {}, Signature, Body);
    }
    // An error as the answer to a call, with a message.
    void ReplyError(const TDBusIncoming& Call, std::string_view Name, std::string_view Text);

    // Takes in what has arrived and hands each complete message to Handle; false when the bus has
    // gone or sent what is not D-Bus, and the connection is closed (Why says which).
    bool Receive(TMethod<const TDBusIncoming&> Handle, std::string& Why);

private:
    template <class F>
    void Answer(const TDBusIncoming& Call, TDBusType Type, std::string_view ErrorName, std::string_view Signature,
                F&& Body)
    {
        if (Call.Header.Flags & DBusNoReplyExpected) return;
        TDBusHeader H;
        H.Type = Type;
        H.ReplySerial = Call.Header.Serial;
        H.Destination = Call.Header.Sender;
        H.ErrorName = ErrorName;
        H.Signature = Signature;
        Send(H, Body);
    }
    bool Connect(std::string_view Entry, std::string& Why);
    bool Authenticate(std::string& Why);
    std::uint32_t NextSerial() { return ++FSerial == 0 ? ++FSerial : FSerial; }
    void Flush();

    int FFd = -1;
    std::uint32_t FSerial = 0;
    std::uint32_t FHelloSerial = 0;
    std::string FUniqueName;
    std::vector<std::uint8_t> FOut;  // kept, so that sending does not allocate once it has grown
    std::vector<std::uint8_t> FIn;
    std::size_t FInUsed = 0;
    bool FBroken = false;
};
