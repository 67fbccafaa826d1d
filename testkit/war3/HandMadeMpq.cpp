#include "testkit/war3/HandMadeMpq.h"

#include <QtEndian>
#include <array>

namespace testkit {
namespace {

constexpr uint32_t kExists = 0x80000000;
constexpr uint32_t kCompressed = 0x00000200;
constexpr uint32_t kSingleUnit = 0x01000000;
constexpr uint32_t kSectorBytes = 4096;
constexpr uint8_t kZlib = 0x02;
constexpr uint32_t kFree = 0xFFFFFFFF;

// The archive format's table of 1,280 keys, from its published seed.
const std::array<uint32_t, 0x500>& CryptTable() {
    static const std::array<uint32_t, 0x500> table = [] {
        std::array<uint32_t, 0x500> t{};
        uint32_t seed = 0x00100001;
        for (uint32_t first = 0; first < 0x100; ++first) {
            for (uint32_t i = 0, at = first; i < 5; ++i, at += 0x100) {
                seed = (seed * 125 + 3) % 0x2AAAAB;
                const uint32_t high = (seed & 0xFFFF) << 16;
                seed = (seed * 125 + 3) % 0x2AAAAB;
                t[at] = high | (seed & 0xFFFF);
            }
        }
        return t;
    }();
    return table;
}

// The format's string hash of kind 0 (table place), 1 and 2 (name checks)
// or 3 (table keys); letters count as capitals.
uint32_t Hash(const QByteArray& text, uint32_t kind) {
    uint32_t seed1 = 0x7FED7FED;
    uint32_t seed2 = 0xEEEEEEEE;
    for (const char c : text) {
        const auto ch = static_cast<uint32_t>(static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c));
        seed1 = CryptTable()[kind * 0x100 + ch] ^ (seed1 + seed2);
        seed2 = ch + seed1 + seed2 + (seed2 << 5) + 3;
    }
    return seed1;
}

QByteArray Encrypted(const std::vector<uint32_t>& words, uint32_t key) {
    QByteArray out;
    uint32_t seed = 0xEEEEEEEE;
    for (const uint32_t word : words) {
        seed += CryptTable()[0x400 + (key & 0xFF)];
        const uint32_t value = word ^ (key + seed);
        key = ((~key << 0x15) + 0x11111111) | (key >> 0x0B);
        seed = word + seed + (seed << 5) + 3;
        const uint32_t le = qToLittleEndian(value);
        out.append(reinterpret_cast<const char*>(&le), 4);
    }
    return out;
}

void AppendWord(QByteArray& out, uint32_t value) {
    const uint32_t le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

// One deflated unit; bytes that do not shrink are stored as they are.
QByteArray Deflated(const QByteArray& raw) {
    // qCompress puts the length in four bytes before the zlib stream.
    const QByteArray packed = QByteArray(1, static_cast<char>(kZlib)) + qCompress(raw).mid(4);
    return packed.size() < raw.size() ? packed : raw;
}

// Deflated sectors behind their table of offsets.
QByteArray DeflatedSectors(const QByteArray& bytes) {
    const qsizetype count = (bytes.size() + kSectorBytes - 1) / kSectorBytes;
    QByteArray sectors;
    QByteArray table;
    const auto tableBytes = static_cast<uint32_t>((count + 1) * 4);
    for (qsizetype i = 0; i < count; ++i) {
        AppendWord(table, tableBytes + static_cast<uint32_t>(sectors.size()));
        sectors += Deflated(bytes.mid(i * kSectorBytes, kSectorBytes));
    }
    AppendWord(table, tableBytes + static_cast<uint32_t>(sectors.size()));
    return table + sectors;
}

}  // namespace

QByteArray HandMadeMpq(const std::vector<HandMadeMpqFile>& files, uint32_t hashEntries, uint32_t statedHashEntries) {
    std::vector<HandMadeMpqFile> all = files;
    HandMadeMpqFile list{"(listfile)", {}};
    for (const HandMadeMpqFile& file : files) {
        if (file.listed) list.bytes += file.name + "\r\n";
    }
    all.push_back(list);

    constexpr uint32_t kHeaderBytes = 32;
    QByteArray body;
    std::vector<uint32_t> blocks;
    for (const HandMadeMpqFile& file : all) {
        const QByteArray stored = !file.deflated ? file.bytes
                                  : file.singleUnit ? Deflated(file.bytes)
                                                    : DeflatedSectors(file.bytes);
        const auto size = static_cast<uint32_t>(file.bytes.size());
        blocks.insert(blocks.end(), {kHeaderBytes + static_cast<uint32_t>(body.size()), static_cast<uint32_t>(stored.size()),
                                     file.statedSize == HandMadeMpqFile::kTrueSize ? size : file.statedSize,
                                     kExists | (file.deflated ? kCompressed : 0) | (file.singleUnit ? kSingleUnit : 0)});
        body += stored;
    }
    std::vector<uint32_t> hashes(size_t{hashEntries} * 4, kFree);
    for (size_t block = 0; block < all.size(); ++block) {
        const QByteArray& name = all[block].name;
        uint32_t at = Hash(name, 0) % hashEntries;
        while (hashes[size_t{at} * 4 + 3] != kFree) at = (at + 1) % hashEntries;
        const size_t i = size_t{at} * 4;
        hashes[i] = Hash(name, 1);
        hashes[i + 1] = Hash(name, 2);
        hashes[i + 2] = 0;  // neutral language, any platform
        hashes[i + 3] = static_cast<uint32_t>(block);
    }
    const uint32_t hashAt = kHeaderBytes + static_cast<uint32_t>(body.size());
    const uint32_t blockAt = hashAt + hashEntries * 16;
    const auto blockCount = static_cast<uint32_t>(all.size());

    QByteArray archive("MPQ\x1A", 4);
    AppendWord(archive, kHeaderBytes);
    AppendWord(archive, blockAt + blockCount * 16);  // the archive's size
    AppendWord(archive, 3 << 16);                    // format 1, sectors of 512 << 3 bytes
    AppendWord(archive, hashAt);
    AppendWord(archive, blockAt);
    AppendWord(archive, statedHashEntries != 0 ? statedHashEntries : hashEntries);
    AppendWord(archive, blockCount);
    archive += body;
    archive += Encrypted(hashes, Hash("(hash table)", 3));
    archive += Encrypted(blocks, Hash("(block table)", 3));
    return archive;
}

}  // namespace testkit
