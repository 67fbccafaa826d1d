#include "testkit/war3/W3gsLayouts.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>

namespace testkit::war3 {
namespace {

// Field kinds of the layouts. Integers are little-endian unless named
// otherwise; a text is zero-terminated.
enum class Kind {
    kU8,
    kU16,
    kU32,
    kText,
    kStatString,  // an encoded text whose decoded bytes follow kStatFields
    kSlotTable,   // u16 length, u8 count, count slots of kSlotFields; the length
                  // also counts the seed, layout and player-slot fields behind them
    kSockAddr,    // u16 family 2, u16 port (big-endian), u32 address, 8 zero bytes
    kBytes,       // `min` bytes of any value
    kActions,     // the rest: nothing, or u16 checksum then blocks {u8 player, u16 n, n bytes}
};

struct Field {
    const char* name;
    Kind kind;
    // A number's range, or a text's length range in bytes.
    uint32_t min = 0;
    uint32_t max = std::numeric_limits<uint32_t>::max();
    // When not empty, the only values a number may take.
    std::vector<uint32_t> allowed = {};
};

struct Layout {
    const char* name;
    std::vector<Field> fields;
};

constexpr uint32_t kProduct = 0x57335850;  // "PX3W": The Frozen Throne
constexpr uint32_t kVersion = 24;          // 1.24
constexpr uint32_t kMaxPlayers = 24;
const std::vector<uint32_t> kLeaveReasons = {0x01, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0D};

// One slot of a slot table.
const std::vector<Field> kSlotFields = {
    {"slot player number", Kind::kU8, 0, kMaxPlayers},
    {"slot download status", Kind::kU8, 0, 100},
    {"slot status", Kind::kU8, 0, 0, {0x00, 0x01, 0x02}},
    {"slot computer flag", Kind::kU8, 0, 0, {0x00, 0x01}},
    {"slot team", Kind::kU8, 0, 12},
    {"slot colour", Kind::kU8, 0, 12},
    {"slot race", Kind::kU8, 0, 0, {0x01, 0x02, 0x04, 0x08, 0x20, 0x41, 0x42, 0x44, 0x48, 0x60}},
    {"slot computer type", Kind::kU8, 0, 0, {0x00, 0x01, 0x02}},
    {"slot handicap", Kind::kU8, 0, 0, {50, 60, 70, 80, 90, 100}},
};

// The stat string once decoded (versions from 1.23 on end it with the map's
// SHA-1).
const std::vector<Field> kStatFields = {
    {"map settings flags", Kind::kU32},
    {"stat null byte", Kind::kU8, 0, 0},
    {"map width", Kind::kU16, 1, 256},
    {"map height", Kind::kU16, 1, 256},
    {"map checksum", Kind::kU32},
    {"map path", Kind::kText, 1, 255},
    {"host name", Kind::kText, 1, 15},
    {"stat end byte", Kind::kU8, 0, 0},
    {"map SHA-1", Kind::kBytes, 20},
};

const std::map<uint8_t, Layout>& Layouts()
{
    static const std::map<uint8_t, Layout> layouts = {
        {0x01, {"PING_FROM_HOST", {{"nonce", Kind::kU32}}}},
        {0x04,
         {"SLOTINFOJOIN",
          {{"slot table", Kind::kSlotTable},
           {"random seed", Kind::kU32},
           {"layout", Kind::kU8, 0, 0, {0x00, 0x01, 0x03}},
           {"player slots", Kind::kU8, 1, kMaxPlayers},
           {"player number", Kind::kU8, 1, kMaxPlayers},
           {"external address", Kind::kSockAddr}}}},
        {0x07,
         {"PLAYERLEFT",
          {{"player number", Kind::kU8, 1, kMaxPlayers}, {"reason", Kind::kU32, 0, 0, kLeaveReasons}}}},
        {0x08, {"PLAYERLOADED", {{"player number", Kind::kU8, 1, kMaxPlayers}}}},
        {0x09,
         {"SLOTINFO",
          {{"slot table", Kind::kSlotTable},
           {"random seed", Kind::kU32},
           {"layout", Kind::kU8, 0, 0, {0x00, 0x01, 0x03}},
           {"player slots", Kind::kU8, 1, kMaxPlayers}}}},
        {0x0A, {"COUNTDOWN_START", {}}},
        {0x0B, {"COUNTDOWN_END", {}}},
        {0x0C, {"INCOMING_ACTION", {{"send interval", Kind::kU16}, {"actions", Kind::kActions}}}},
        {0x1B, {"LEAVEACK", {}}},
        {0x1E,
         {"REQJOIN",
          {{"host counter", Kind::kU32},
           {"entry key", Kind::kU32},
           {"unknown byte", Kind::kU8, 0, 0},
           {"listen port", Kind::kU16},
           {"peer key", Kind::kU32},
           {"player name", Kind::kText, 1, 15},
           {"unknown byte count", Kind::kU8, 0, 0, {2}},
           {"unknown byte 1", Kind::kU8, 0, 0, {0}},
           {"unknown byte 2", Kind::kU8, 0, 0, {0}},
           {"internal address", Kind::kSockAddr}}}},
        {0x21, {"LEAVEREQ", {{"reason", Kind::kU32, 0, 0, kLeaveReasons}}}},
        {0x23, {"GAMELOADED_SELF", {}}},
        {0x2F,
         {"SEARCHGAME",
          {{"product", Kind::kU32, 0, 0, {kProduct}},
           {"version", Kind::kU32, 0, 0, {kVersion}},
           {"unknown", Kind::kU32, 0, 0, {0}}}}},
        {0x30,
         {"GAMEINFO",
          {{"product", Kind::kU32, 0, 0, {kProduct}},
           {"version", Kind::kU32, 0, 0, {kVersion}},
           {"host counter", Kind::kU32},
           {"entry key", Kind::kU32},
           {"game name", Kind::kText, 1, 31},
           {"game password", Kind::kText, 0, 0},
           {"stat string", Kind::kStatString},
           {"slots total", Kind::kU32, 1, kMaxPlayers},
           {"game type", Kind::kU32},
           {"unknown (1)", Kind::kU32, 0, 0, {1}},
           {"slots open", Kind::kU32, 0, kMaxPlayers},
           {"time since creation", Kind::kU32},
           {"game port", Kind::kU16, 1, 0xFFFF}}}},
        {0x31,
         {"CREATEGAME",
          {{"product", Kind::kU32, 0, 0, {kProduct}},
           {"version", Kind::kU32, 0, 0, {kVersion}},
           {"host counter", Kind::kU32}}}},
        {0x33, {"DECREATEGAME", {{"host counter", Kind::kU32}}}},
        {0x3D,
         {"MAPCHECK",
          {{"unknown (1)", Kind::kU32, 0, 0, {1}},
           {"map path", Kind::kText, 1, 255},
           {"map size", Kind::kU32, 1},
           {"map info", Kind::kU32},
           {"map checksum", Kind::kU32},
           {"map hash", Kind::kBytes, 20}}}},
        {0x42,
         {"MAPSIZE",
          {{"unknown (1)", Kind::kU32, 0, 0, {1}},
           {"size flag", Kind::kU8, 0, 0, {1, 3}},
           {"map size", Kind::kU32}}}},
    };
    return layouts;
}

class Reader {
public:
    Reader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    size_t Pos() const { return pos_; }
    size_t Left() const { return size_ - pos_; }
    bool Number(size_t width, uint32_t& value)
    {
        if (Left() < width) return false;
        value = 0;
        for (size_t i = 0; i < width; ++i) value |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += width;
        return true;
    }
    bool Text(std::vector<uint8_t>& text)
    {
        const uint8_t* end = std::find(bytes_ + pos_, bytes_ + size_, 0);
        if (end == bytes_ + size_) return false;
        text.assign(bytes_ + pos_, end);
        pos_ = static_cast<size_t>(end - bytes_) + 1;
        return true;
    }
    bool Skip(size_t n)
    {
        if (Left() < n) return false;
        pos_ += n;
        return true;
    }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t pos_ = 0;
};

std::string Fault(const Field& field, size_t at, const std::string& what)
{
    return std::string("field '") + field.name + "' at " + std::to_string(at) + ": " + what;
}

std::string CheckFields(Reader& in, const std::vector<Field>& fields);

std::string CheckNumber(const Field& field, uint32_t value, size_t at)
{
    if (!field.allowed.empty()) {
        if (std::find(field.allowed.begin(), field.allowed.end(), value) == field.allowed.end()) {
            return Fault(field, at, "value " + std::to_string(value) + " is not one War3 uses");
        }
        return {};
    }
    if (value < field.min || value > field.max) {
        return Fault(field, at, "value " + std::to_string(value) + " outside " + std::to_string(field.min) + ".." +
                                    std::to_string(field.max));
    }
    return {};
}

std::string CheckField(Reader& in, const Field& field)
{
    const size_t at = in.Pos();
    uint32_t value = 0;
    switch (field.kind) {
    case Kind::kU8:
    case Kind::kU16:
    case Kind::kU32: {
        const size_t width = field.kind == Kind::kU8 ? 1 : field.kind == Kind::kU16 ? 2 : 4;
        if (!in.Number(width, value)) return Fault(field, at, "packet too short");
        return CheckNumber(field, value, at);
    }
    case Kind::kText:
    case Kind::kStatString: {
        std::vector<uint8_t> text;
        if (!in.Text(text)) return Fault(field, at, "no terminating zero");
        if (field.kind == Kind::kText) {
            if (text.size() < field.min || text.size() > field.max) {
                return Fault(field, at, "length " + std::to_string(text.size()) + " outside " +
                                            std::to_string(field.min) + ".." + std::to_string(field.max));
            }
            return {};
        }
        std::vector<uint8_t> raw;
        if (!DecodeStatString(text, raw)) return Fault(field, at, "not a valid encoding");
        Reader stat(raw.data(), raw.size());
        const std::string fault = CheckFields(stat, kStatFields);
        if (!fault.empty()) return Fault(field, at, "decoded " + fault);
        if (stat.Left() != 0) return Fault(field, at, std::to_string(stat.Left()) + " decoded bytes after its end");
        return {};
    }
    case Kind::kSlotTable: {
        uint32_t length = 0;
        uint32_t count = 0;
        if (!in.Number(2, length) || !in.Number(1, count)) return Fault(field, at, "packet too short");
        if (count == 0 || count > kMaxPlayers) return Fault(field, at, "slot count " + std::to_string(count));
        // The count byte, the slots, the random seed (4), the layout (1) and
        // the player-slot count (1).
        if (length != 7 + count * kSlotFields.size()) {
            return Fault(field, at, "length " + std::to_string(length) + " for " + std::to_string(count) + " slots");
        }
        for (uint32_t slot = 0; slot < count; ++slot) {
            const std::string fault = CheckFields(in, kSlotFields);
            if (!fault.empty()) return Fault(field, at, "slot " + std::to_string(slot) + ": " + fault);
        }
        return {};
    }
    case Kind::kSockAddr: {
        uint32_t family = 0;
        uint32_t port = 0;
        uint32_t address = 0;
        uint32_t zero1 = 0;
        uint32_t zero2 = 0;
        if (!in.Number(2, family) || !in.Number(2, port) || !in.Number(4, address) || !in.Number(4, zero1) ||
            !in.Number(4, zero2)) {
            return Fault(field, at, "packet too short");
        }
        if (family != 2) return Fault(field, at, "family " + std::to_string(family) + " is not AF_INET (2)");
        if (zero1 != 0 || zero2 != 0) return Fault(field, at, "the 8 bytes after the address are not zero");
        return {};
    }
    case Kind::kBytes:
        return in.Skip(field.min) ? std::string() : Fault(field, at, "packet too short");
    case Kind::kActions: {
        if (in.Left() == 0) return {};
        if (!in.Number(2, value)) return Fault(field, at, "a checksum needs 2 bytes");
        while (in.Left() > 0) {
            uint32_t player = 0;
            uint32_t n = 0;
            const size_t block = in.Pos();
            if (!in.Number(1, player) || !in.Number(2, n) || !in.Skip(n)) {
                return Fault(field, block, "action block runs past the packet");
            }
            if (player == 0 || player > kMaxPlayers) return Fault(field, block, "player " + std::to_string(player));
        }
        return {};
    }
    }
    return Fault(field, at, "unknown kind");
}

std::string CheckFields(Reader& in, const std::vector<Field>& fields)
{
    for (const Field& field : fields) {
        std::string fault = CheckField(in, field);
        if (!fault.empty()) return fault;
    }
    return {};
}

}  // namespace

std::string CheckW3gsLayout(const std::vector<uint8_t>& packet)
{
    if (packet.size() < 4) return "shorter than the 4-byte head";
    if (packet[0] != 0xF7) return "head: byte 0 is not F7";
    const auto length = static_cast<size_t>(packet[2] | (packet[3] << 8));
    if (length != packet.size()) {
        return "head: length " + std::to_string(length) + " but " + std::to_string(packet.size()) + " bytes";
    }
    const auto it = Layouts().find(packet[1]);
    if (it == Layouts().end()) return "type " + std::to_string(packet[1]) + " has no layout in the table";
    const Layout& layout = it->second;
    Reader in(packet.data() + 4, packet.size() - 4);
    std::string fault = CheckFields(in, layout.fields);
    if (fault.empty() && in.Left() != 0) fault = std::to_string(in.Left()) + " bytes after the last field";
    return fault.empty() ? fault : std::string(layout.name) + ": " + fault;
}

std::vector<uint8_t> EncodeStatString(const std::vector<uint8_t>& raw)
{
    std::vector<uint8_t> encoded;
    for (size_t group = 0; group < raw.size(); group += 7) {
        const size_t end = std::min(raw.size(), group + 7);
        uint8_t mask = 1;
        std::vector<uint8_t> bytes;
        for (size_t i = group; i < end; ++i) {
            if (raw[i] % 2 == 0) {
                bytes.push_back(static_cast<uint8_t>(raw[i] + 1));
            } else {
                bytes.push_back(raw[i]);
                mask = static_cast<uint8_t>(mask | (1 << (i - group + 1)));
            }
        }
        encoded.push_back(mask);
        encoded.insert(encoded.end(), bytes.begin(), bytes.end());
    }
    return encoded;
}

bool DecodeStatString(const std::vector<uint8_t>& encoded, std::vector<uint8_t>& raw)
{
    raw.clear();
    for (size_t group = 0; group < encoded.size(); group += 8) {
        const uint8_t mask = encoded[group];
        if ((mask & 1) == 0) return false;
        const size_t end = std::min(encoded.size(), group + 8);
        if (end == group + 1) return false;  // a mask with no bytes behind it
        for (size_t i = group + 1; i < end; ++i) {
            const uint8_t byte = encoded[i];
            // Every byte goes out odd: an even one was never encoded.
            if (byte % 2 == 0) return false;
            const bool odd = (mask & (1 << (i - group))) != 0;
            raw.push_back(odd ? byte : static_cast<uint8_t>(byte - 1));
        }
        // Mask bits past the group's last byte are never set.
        if ((mask >> (end - group)) != 0) return false;
    }
    return true;
}

}  // namespace testkit::war3
