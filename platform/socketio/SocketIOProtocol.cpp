/*
 * Converts the text a Socket.IO client exchanges with its server to and from structs, one pair of
 * functions for each layer. Text from a polling answer goes through decodePayload, each packet
 * through decodeEnginePacket, the data of a Message packet through decodePacket and the data of an
 * event through decodeEventData; outgoing text takes the same path backwards. No state is kept
 * between calls. The decoders report malformed input with an empty optional or false, and JSON
 * from the server is read through parseBounded, which limits its nesting.
 */
#include "platform/socketio/SocketIOProtocol.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/core/BoundedJSON.h"
#include "platform/core/PercentDecoding.h"

namespace SocketIOProtocol {

std::string encodeEnginePacket(const EnginePacket& packet) {
    return std::to_string(static_cast<int>(packet.type)) + packet.data;
}

std::optional<EnginePacket> decodeEnginePacket(const std::string& text) {
    // The range check makes the cast below valid: '0' to '6' are exactly the enumerators Open to
    // Noop. "2probe" gives Ping with the data "probe".
    if (text.empty() || text[0] < '0' || text[0] > '6') return std::nullopt;
    return EnginePacket{static_cast<EnginePacketType>(text[0] - '0'), text.substr(1)};
}

namespace {
// Byte length of the UTF-8 sequence starting with `lead`, or 0 when `lead`
// cannot start one.
size_t sequenceLength(unsigned char lead) {
    // The high bits of the lead byte give the length: 0xC3 masked with 0xE0 is 0xC0, so two bytes.
    // A continuation byte such as 0x80 matches no pattern and ends at 0.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// Walks one character from byte `pos`: returns its byte length and its size
// in UTF-16 units. A malformed or cut sequence is one byte of one unit.
std::pair<size_t, size_t> step(const std::string& text, size_t pos) {
    size_t n = sequenceLength(static_cast<unsigned char>(text[pos]));
    // The bounds test must come before the loop, which reads up to text[pos + n - 1]. Answering
    // one byte rather than none keeps the callers' loops moving forward on bad input.
    if (n == 0 || pos + n > text.size()) return {1, 1};
    for (size_t i = 1; i < n; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return {1, 1};
    }
    // Four-byte sequences hold the characters above U+FFFF, which UTF-16 writes as a surrogate
    // pair.
    return {n, n == 4 ? 2 : 1};
}

// Server JSON as a tree, or a discarded value when it is not JSON or nests
// too deep.
nlohmann::json parseBounded(const std::string& json) {
    auto parsed = BoundedJSON::parse(json, kMaxJsonNesting);
    // A discarded value is neither object, array nor string, so callers turn bad JSON away with
    // their ordinary type checks.
    return parsed ? std::move(*parsed) : nlohmann::json(nlohmann::json::value_t::discarded);
}

// One line of server text for a message: control characters become spaces,
// malformed UTF-8 becomes "?", the ends are trimmed, at most `limit`
// characters are kept.
std::string cleanLine(const std::string& text, size_t limit) {
    std::string out;
    size_t characters = 0;
    // The counter rises once per pass, however many bytes the pass consumes, so the limit counts
    // characters and does not cut one in half.
    for (size_t pos = 0; pos < text.size() && characters < limit; ++characters) {
        unsigned char c = static_cast<unsigned char>(text[pos]);
        size_t n = sequenceLength(c);
        bool whole = n > 0 && pos + n <= text.size();
        for (size_t i = 1; whole && i < n; ++i) whole = (static_cast<unsigned char>(text[pos + i]) & 0xC0) == 0x80;
        if (!whole) {
            out += '?';
            pos += 1;
        } else if (n == 1 && (c < 0x20 || c == 0x7F)) {
            out += ' ';
            pos += 1;
        } else {
            out.append(text, pos, n);
            pos += n;
        }
    }
    // Trimming comes last so that spaces made from control characters go too: "\tbusy\n" becomes "
    // busy " and then "busy". Leading blanks have already used up part of the limit.
    size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}
}  // namespace

size_t utf16Length(const std::string& utf8) {
    size_t units = 0;
    for (size_t pos = 0; pos < utf8.size();) {
        auto [bytes, u] = step(utf8, pos);
        pos += bytes;
        units += u;
    }
    return units;
}

std::string encodePayload(const std::vector<std::string>& packets) {
    std::string out;
    for (const auto& packet : packets) {
        // The byte size would be wrong here: "4é" is three bytes but two UTF-16 units, so it is
        // written as "2:4é".
        out += std::to_string(utf16Length(packet));
        out += ':';
        out += packet;
    }
    return out;
}

std::optional<std::vector<std::string>> decodePayload(const std::string& payload) {
    std::vector<std::string> packets;
    size_t pos = 0;
    while (pos < payload.size()) {
        size_t colon = payload.find(':', pos);
        // A length needs one to nine digits; the upper bound keeps units at 999999999 or less, so
        // the sum below cannot overflow.
        if (colon == std::string::npos || colon == pos || colon - pos > 9) return std::nullopt;
        size_t units = 0;
        for (size_t i = pos; i < colon; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(payload[i]))) return std::nullopt;
            units = units * 10 + static_cast<size_t>(payload[i] - '0');
        }
        size_t start = colon + 1;
        size_t end = start;
        size_t taken = 0;
        // Units are counted while end moves in bytes: for "2:4é" the first step takes one byte,
        // the second takes two, and the packet is three bytes long. A length of 0 skips the loop
        // and yields an empty packet.
        while (taken < units) {
            if (end >= payload.size()) return std::nullopt;
            auto [bytes, u] = step(payload, end);
            if (taken + u > units) return std::nullopt;  // would split a surrogate pair
            end += bytes;
            taken += u;
        }
        packets.push_back(payload.substr(start, end - start));
        // Nothing separates packets, so the next length starts right here: "1:21:3" holds "2" and
        // "3".
        pos = end;
    }
    return packets;
}

std::optional<Handshake> parseHandshake(const std::string& json) {
    auto doc = parseBounded(json);
    // The contains() test has to precede [], which on a non-const object would insert a null under
    // a missing key.
    if (!doc.is_object() || !doc.contains("sid") || !doc["sid"].is_string()) return std::nullopt;
    Handshake h;
    h.sid = doc["sid"].get<std::string>();
    if (doc.contains("upgrades") && doc["upgrades"].is_array()) {
        for (const auto& u : doc["upgrades"]) {
            // Entries that are not text are skipped without failing the handshake.
            if (u.is_string()) h.upgrades.push_back(u.get<std::string>());
        }
    }
    // Milliseconds on the wire; a missing or nonsensical value keeps the default.
    if (doc.contains("pingInterval") && doc["pingInterval"].is_number() && doc["pingInterval"].get<double>() > 0) {
        // Dividing by a double keeps fractions: 2500 becomes 2.5 seconds.
        h.pingInterval = doc["pingInterval"].get<double>() / 1000.0;
    }
    if (doc.contains("pingTimeout") && doc["pingTimeout"].is_number() && doc["pingTimeout"].get<double>() > 0) {
        h.pingTimeout = doc["pingTimeout"].get<double>() / 1000.0;
    }
    return h;
}

std::string encodePacket(const Packet& packet) {
    std::string out = std::to_string(static_cast<int>(packet.type));
    // Packet has no field for attachments, so the count before the dash is fixed at 0.
    if (packet.type == PacketType::BinaryEvent || packet.type == PacketType::BinaryAck) out += "0-";
    if (!packet.nsp.empty() && packet.nsp != "/") {
        out += packet.nsp;
        out += ',';
    }
    // No separator follows the id, so the data must not begin with a digit or decodePacket would
    // read it as part of the id. JSON arrays, objects and strings meet this.
    if (packet.id) out += std::to_string(*packet.id);
    out += packet.data;
    return out;
}

std::optional<Packet> decodePacket(const std::string& text) {
    if (text.empty() || text[0] < '0' || text[0] > '6') return std::nullopt;
    Packet p;
    p.type = static_cast<PacketType>(text[0] - '0');
    size_t pos = 1;
    if (p.type == PacketType::BinaryEvent || p.type == PacketType::BinaryAck) {
        // Skips the attachment count: in "51-/user,[\"a\"]" pos lands on the slash. A binary
        // packet without a dash is refused.
        size_t dash = text.find('-', pos);
        if (dash == std::string::npos) return std::nullopt;
        pos = dash + 1;
    }
    if (pos < text.size() && text[pos] == '/') {
        size_t comma = text.find(',', pos);
        // Without a comma the namespace runs to the end of the text, as in "0/user", leaving
        // neither id nor data.
        std::string nsp = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        size_t query = nsp.find('?');
        if (query != std::string::npos) nsp.erase(query);
        p.nsp = nsp;
        pos = comma == std::string::npos ? text.size() : comma + 1;
    }
    // At most 18 digits are taken, which keeps the value within int64_t and std::stoll from
    // throwing. "212[\"a\"]" is an event with id 12.
    size_t digits = pos;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])) && digits - pos < 18) ++digits;
    if (digits > pos) {
        p.id = std::stoll(text.substr(pos, digits - pos));
        pos = digits;
    }
    p.data = text.substr(pos);
    return p;
}

std::string encodeEventData(const std::string& event, const std::vector<std::string>& args) {
    nlohmann::json array = nlohmann::json::array();
    array.push_back(event);
    // Each argument becomes a JSON string, so one that itself holds JSON is escaped and arrives as
    // text.
    for (const auto& arg : args) array.push_back(arg);
    // Invalid UTF-8 is replaced rather than throwing: an event is never lost
    // to one bad byte.
    return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool decodeEventData(const std::string& json, std::string& event, std::vector<std::string>& args) {
    auto doc = parseBounded(json);
    // The outputs are first written after this check, so a refusal leaves the caller's event and
    // args as they were.
    if (!doc.is_array() || doc.empty() || !doc[0].is_string()) return false;
    event = doc[0].get<std::string>();
    args.clear();
    for (size_t i = 1; i < doc.size(); ++i) {
        // ["move","up",3] gives the arguments "up" and "3"; afterwards a number and a text with
        // the same digits look alike.
        args.push_back(doc[i].is_string() ? doc[i].get<std::string>()
                                          : doc[i].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    return true;
}

std::string errorMessage(const std::string& json) {
    auto doc = parseBounded(json);
    if (doc.is_string()) return doc.get<std::string>();
    if (doc.is_object() && doc.contains("message") && doc["message"].is_string()) return doc["message"].get<std::string>();
    // Text that could not be parsed ends here as well, so the caller still has something to show.
    return json;
}

std::string refusalReason(const std::string& body) {
    constexpr size_t kLimit = 200;
    auto doc = parseBounded(body);
    if (doc.is_string()) return cleanLine(doc.get<std::string>(), kLimit);
    if (doc.is_object()) {
        auto message = doc.find("message");
        return message != doc.end() && message->is_string() ? cleanLine(message->get<std::string>(), kLimit) : "";
    }
    // Valid JSON of another kind, such as a bare 404 or an array, gives no reason; only a body
    // that failed to parse goes on as plain text.
    if (!doc.is_discarded()) return "";
    // Plain text: one short line; a page (markup, several lines) is no reason.
    size_t first = body.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    std::string line = body.substr(first, body.find_last_not_of(" \t\r\n") - first + 1);
    // The limit is compared with bytes here, and a longer text is dropped rather than shortened.
    // The line is already trimmed, so the final newline of "Server full\n" does not count as a
    // second line.
    if (line.size() > kLimit || line.find_first_of("<\r\n") != std::string::npos) return "";
    return cleanLine(line, kLimit);
}

std::string percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: std::isalnum is undefined for negative values other than EOF, and
    // a negative c >> 4 would index before the table. A space, 0x20, becomes "%20".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string buildQuery(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string out;
    for (const auto& [key, value] : pairs) {
        if (!out.empty()) out += '&';
        out += percentEncode(key) + "=" + percentEncode(value);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> parseQuery(const std::string& query) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t pos = 0;
    // With <=, an empty query or one ending in '&' makes a last pass with an empty part, which is
    // skipped.
    while (pos <= query.size()) {
        size_t amp = query.find('&', pos);
        std::string part = query.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        if (!part.empty()) {
            // Splitting at the first '=' turns "a=b=c" into "a" and "b=c". Decoding comes after
            // both splits, so an encoded %26 or %3D stays part of its key or value.
            size_t eq = part.find('=');
            if (eq == std::string::npos) {
                out.emplace_back(percentDecode(part), "");
            } else {
                out.emplace_back(percentDecode(part.substr(0, eq)), percentDecode(part.substr(eq + 1)));
            }
        }
        if (amp == std::string::npos) break;
        pos = amp + 1;
    }
    return out;
}

std::optional<ServerAddress> parseServerAddress(const std::string& address) {
    size_t sep = address.find("://");
    if (sep == std::string::npos) return std::nullopt;
    std::string scheme = address.substr(0, sep);
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ServerAddress out;
    if (scheme == "http" || scheme == "ws") {
        out.secure = false;
    } else if (scheme == "https" || scheme == "wss") {
        out.secure = true;
    } else {
        return std::nullopt;
    }
    std::string rest = address.substr(sep + 3);
    // Path, query and fragment are left out of the result; without them end is npos and the
    // authority is all of rest.
    size_t end = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, end);
    if (authority.find('@') != std::string::npos) return std::nullopt;  // no credentials in the address
    std::string host = authority;
    std::string port;
    // Brackets set an IPv6 host apart from its port, since both use colons: "[::1]:8080" gives
    // "::1" and "8080".
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return std::nullopt;
            port = authority.substr(close + 2);
        }
    } else {
        size_t colon = authority.rfind(':');
        if (colon != std::string::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
        }
    }
    if (host.empty()) return std::nullopt;
    for (char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    if (port.empty()) port = out.secure ? "443" : "80";
    out.host = host;
    out.port = port;
    return out;
}

}  // namespace SocketIOProtocol
