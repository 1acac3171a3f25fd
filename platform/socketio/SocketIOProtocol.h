// Wire formats of the Socket.IO client (platform/SocketIO.h): Engine.IO
// revision 3 packets and polling payloads, Socket.IO revision 4 packets, the
// handshake and the query of the connection addresses. Pure functions, shared
// by the client and the local test server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace SocketIOProtocol {

// ---- Engine.IO (revision 3) ----

enum class EnginePacketType : int { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };

struct EnginePacket {
    EnginePacketType type = EnginePacketType::Noop;
    std::string data;
    bool operator==(const EnginePacket&) const = default;
};

// The type digit followed by the data, e.g. {Ping, "probe"} -> "2probe".
std::string encodeEnginePacket(const EnginePacket& packet);
// Nothing when the text is empty or does not start with a known type digit.
std::optional<EnginePacket> decodeEnginePacket(const std::string& text);

// Length of UTF-8 text in UTF-16 code units: the unit the polling payload
// counts in (a character outside the basic plane counts two). Malformed bytes
// count one unit each.
size_t utf16Length(const std::string& utf8);

// The text form of a polling payload: every packet as "<length>:<packet>",
// the length in UTF-16 code units, packets written back to back.
std::string encodePayload(const std::vector<std::string>& packets);
// The packets of a text payload; nothing when the framing is broken (a bad
// length, a length running past the end or splitting a character). An empty
// payload holds no packets.
std::optional<std::vector<std::string>> decodePayload(const std::string& payload);

// What the server's open packet announces.
struct Handshake {
    std::string sid;
    std::vector<std::string> upgrades;
    double pingInterval = 25.0;  // seconds
    double pingTimeout = 5.0;    // seconds
};
// Parses the JSON of an open packet; nothing without a text "sid".
std::optional<Handshake> parseHandshake(const std::string& json);

// The deepest nesting of arrays and objects accepted in JSON from a server;
// anything deeper is refused as unreadable, so that nothing walks it
// recursively.
constexpr int kMaxJsonNesting = 100;

// The reason a server gives in the body of a refused request, for an error
// message: the "message" text of a JSON object, otherwise the body itself
// when it is one short line of plain text (not markup). Control characters
// become spaces; at most 200 characters are kept. Empty when the body gives
// no reason.
std::string refusalReason(const std::string& body);

// ---- Socket.IO (revision 4) ----

enum class PacketType : int { Connect = 0, Disconnect = 1, Event = 2, Ack = 3, Error = 4, BinaryEvent = 5, BinaryAck = 6 };

struct Packet {
    PacketType type = PacketType::Event;
    std::string nsp = "/";
    std::optional<int64_t> id;
    std::string data;  // JSON text, empty when the packet carries none
    bool operator==(const Packet&) const = default;
};

// "<type>[<nsp>,][<id>][<data>]"; the namespace is written only when it is
// not "/". E.g. {Event, "/user", -, "[\"location\",\"1,2\"]"} ->
// "2/user,[\"location\",\"1,2\"]" (sent inside an Engine.IO message, "42…").
std::string encodePacket(const Packet& packet);
// Nothing when the type is unknown. Binary packets are decoded with their
// attachment count dropped. A query written after the namespace
// ("/user?x=1,") is not part of the namespace.
std::optional<Packet> decodePacket(const std::string& text);

// The JSON array of an event: the name, then every argument as a JSON text.
std::string encodeEventData(const std::string& event, const std::vector<std::string>& args);
// Splits the data of an event: the name (a text) and the arguments, each text
// argument as its text and any other value as its JSON text. False when the
// data is not an array starting with a text, or nests deeper than
// kMaxJsonNesting.
bool decodeEventData(const std::string& json, std::string& event, std::vector<std::string>& args);
// The text of an error packet's data: a JSON text as its value, an object's
// "message" when it has one, anything else as it was written.
std::string errorMessage(const std::string& json);

// ---- Addresses ----

// Percent-encoding of a query key or value: letters, digits and "-._~" stay,
// every other byte becomes %XX.
std::string percentEncode(const std::string& text);
// "k1=v1&k2=v2" with keys and values percent-encoded, in the given order.
std::string buildQuery(const std::vector<std::pair<std::string, std::string>>& pairs);
// Splits "a=1&b=x%20y" into decoded pairs ("+" stays "+").
std::vector<std::pair<std::string, std::string>> parseQuery(const std::string& query);

// The parts of an http(s) or ws(s) address the client uses.
struct ServerAddress {
    bool secure = false;
    std::string host;
    std::string port;  // always set: the scheme's default when the address has none
};
// Nothing when the scheme is not http, https, ws or wss or the host is empty.
std::optional<ServerAddress> parseServerAddress(const std::string& address);

}  // namespace SocketIOProtocol
