#include "platform/mpq/MpqHeader.h"

#include "platform/mpq/ReadOnlyFile.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

constexpr uint32_t kHeaderSignature = 0x1A51504D;    // "MPQ\x1A"
constexpr uint32_t kUserDataSignature = 0x1B51504D;  // "MPQ\x1B"
constexpr size_t kHeaderBytes = 32;
// From format 1 on, a header of 44 bytes or more adds the high 16 bits of
// each table's position, at these places.
constexpr size_t kWideHeaderBytes = 44;
constexpr size_t kHighPositions = 40;
constexpr uint64_t kSearchStep = 512;
constexpr uint64_t kTableEntryBytes = 16;
// 512 << 23 no longer fits the library's 32-bit sector size.
constexpr uint16_t kMostSectorShift = 22;
// The library allocates a sector for each file it reads: one larger than the
// archive file is refused, beyond a size every archive may use.
constexpr uint64_t kAnySectorBytes = 64 * 1024;

using Bytes = std::array<uint8_t, kHeaderBytes>;

uint32_t Le32(const Bytes& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

bool ReadAt(const ReadOnlyFile& file, uint64_t at, Bytes& bytes) { return file.ReadAt(at, bytes.data(), bytes.size()); }

uint16_t Le16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

bool IsHeader(const Bytes& bytes) { return Le32(bytes, 0) == kHeaderSignature && Le32(bytes, 4) >= kHeaderBytes; }

// Where the library takes the header from: the first header at a multiple of
// 512 bytes, or the one a user-data block there points to.
std::optional<uint64_t> FindHeader(const ReadOnlyFile& file, uint64_t fileBytes, Bytes& bytes) {
    for (uint64_t at = 0; at + kHeaderBytes <= fileBytes; at += kSearchStep) {
        if (!ReadAt(file, at, bytes)) return std::nullopt;
        if (Le32(bytes, 0) == kUserDataSignature) {
            const uint64_t header = at + Le32(bytes, 8);
            if (header + kHeaderBytes <= fileBytes && ReadAt(file, header, bytes) && IsHeader(bytes)) return header;
            if (!ReadAt(file, at, bytes)) return std::nullopt;
        }
        if (IsHeader(bytes)) return at;
    }
    return std::nullopt;
}

// Where each table lies, from the file's start, as the library reads it:
// the header's 32-bit positions, and their high 16 bits where the header
// holds them.
struct TablePositions {
    uint64_t hash = 0;
    uint64_t block = 0;
};

std::optional<TablePositions> ReadPositions(const ReadOnlyFile& file, uint64_t header, const Bytes& bytes,
                                           MpqHeader::View view) {
    TablePositions at{header + Le32(bytes, 16), header + Le32(bytes, 20)};
    if (view == MpqHeader::View::kFormatZero || Le16(bytes.data() + 12) == 0 || Le32(bytes, 4) < kWideHeaderBytes) return at;
    std::array<uint8_t, 4> high{};
    if (!file.ReadAt(header + kHighPositions, high.data(), high.size())) return std::nullopt;
    at.hash += uint64_t{Le16(high.data())} << 32;
    at.block += uint64_t{Le16(high.data() + 2)} << 32;
    return at;
}

}  // namespace

std::optional<MpqHeader> MpqHeader::Checked(const QString& path, QString& refusal) {
    return Checked(ReadOnlyFile(path), View::kAsStated, refusal);
}

std::optional<MpqHeader> MpqHeader::Checked(const ReadOnlyFile& file, View view, QString& refusal) {
    if (!file.Refusal().isEmpty()) {
        refusal = file.Refusal();
        return std::nullopt;
    }
    MpqHeader header;
    header.fileBytes = file.Bytes();
    Bytes bytes{};
    const std::optional<uint64_t> at = FindHeader(file, header.fileBytes, bytes);
    if (!at) {
        refusal = QStringLiteral("it holds no MPQ header");
        return std::nullopt;
    }
    header.offset = *at;
    header.sectorShift = Le16(bytes.data() + 14);
    header.hashTableEntries = Le32(bytes, 24);
    header.blockTableEntries = Le32(bytes, 28);
    const std::optional<TablePositions> positions = ReadPositions(file, header.offset, bytes, view);
    if (!positions) {
        refusal = QStringLiteral("its header runs past the end of the file");
        return std::nullopt;
    }
    // The library reads a table that runs past the file's end as far as the
    // file goes and takes the rest for entries: a table must end inside it.
    const auto beyond = [&](const char* table, uint32_t entries, uint64_t from) {
        const uint64_t end = from + entries * kTableEntryBytes;
        if (end <= header.fileBytes) return false;
        refusal = QStringLiteral("its header states a %1 table of %2 entries (%3 bytes) from byte %4, ending at byte %5 "
                                 "beyond the file's %6 bytes")
                      .arg(QLatin1String(table))
                      .arg(entries)
                      .arg(entries * kTableEntryBytes)
                      .arg(from)
                      .arg(end)
                      .arg(header.fileBytes);
        return true;
    };
    if (beyond("hash", header.hashTableEntries, positions->hash) ||
        beyond("block", header.blockTableEntries, positions->block))
        return std::nullopt;
    header.hashTableAt = positions->hash;
    header.blockTableAt = positions->block;
    if (header.sectorShift > kMostSectorShift || header.SectorBytes() > std::max(header.fileBytes, kAnySectorBytes)) {
        refusal = QStringLiteral("its header states sectors of 512 << %1 bytes, more than the file's %2 bytes")
                      .arg(header.sectorShift)
                      .arg(header.fileBytes);
        return std::nullopt;
    }
    return header;
}

}  // namespace platform
