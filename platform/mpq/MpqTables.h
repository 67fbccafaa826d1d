#pragma once

#include "platform/mpq/MpqHeader.h"
#include "platform/mpq/ReadOnlyFile.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// One entry of an archive's block table: where a file's stored bytes begin
// (from the archive's header), how many there are, the size they expand to
// and the file's flags.
struct MpqBlock {
    uint32_t position = 0;
    uint32_t storedSize = 0;
    uint32_t fullSize = 0;
    uint32_t flags = 0;
    bool operator==(const MpqBlock&) const = default;
};

// One entry of an archive's hash table: the two checks of the name it holds,
// and the block it names.
struct MpqHashEntry {
    uint32_t nameA = 0;
    uint32_t nameB = 0;
    uint32_t block = 0;
};

// The block index of a hash table entry that never held a file: a look-up
// of a name ends there.
inline constexpr uint32_t kFreeHashEntry = 0xFFFFFFFF;

// The most entries the hash table of an archive read this way may have: the
// largest table the library makes, so that no archive an archive tool wrote
// with it meets the bound, and the most files War3's archive can be given
// room for. Each entry is 16 bytes of the archive file (the header check
// sees that the file holds them), for which the library holds 64.
inline constexpr uint32_t kMostReadHashEntries = uint32_t{1} << 19;

// An archive file read as War3 reads it (format 0, MpqHeader::View::kFormatZero):
// its header checked, its hash and block tables deciphered (each ends inside
// the file; the hash table has at most kMostReadHashEntries entries and the
// block table no more than the hash table, whose entries alone reach a
// block), and the file kept open to check what the library would read of a
// file before it reads it.
class MpqTables {
public:
    // None, with the reason in `refusal`, for a file whose header is refused
    // (MpqHeader::Checked) or whose tables cannot be read.
    static std::optional<MpqTables> Read(const QString& path, QString& refusal);

    const MpqHeader& Header() const { return header_; }
    const std::vector<MpqHashEntry>& Hashes() const { return hashes_; }
    const std::vector<MpqBlock>& Blocks() const { return blocks_; }

    // The entries the library's look-up of a name whose search starts at
    // `place` (MpqHashKind::kTablePlace) passes at most: the library goes on
    // past the name's own entry, for one of a better locale, until a free
    // entry (kFreeHashEntry), and through the whole table where none is free.
    // Counted once for every place when the tables are read.
    uint32_t LookUpSteps(uint32_t place) const;

    // Why the library must not read the file of `block` (whose key, for an
    // encrypted file, is `key`), or nothing when it may: its stored bytes
    // end inside the archive file, it is a file of its own (no patch, no
    // deletion marker), and a file cut into sectors has a sector table the
    // library reads as it is: as many entries as its size has sectors (and
    // one for their checksums where it has them), the first sector right
    // after the table, each sector after the one before, the last ending
    // within its stored bytes.
    QString SectorRefusal(const MpqBlock& block, uint32_t key) const;

private:
    MpqTables(ReadOnlyFile file, const MpqHeader& header) : file_(std::move(file)), header_(header) {}

    // The `entries` 16-byte entries at `at`, deciphered with `key`.
    std::optional<std::vector<uint32_t>> ReadTable(uint64_t at, uint32_t entries, uint32_t key) const;
    void CountSteps();

    ReadOnlyFile file_;
    MpqHeader header_;
    std::vector<MpqHashEntry> hashes_;
    std::vector<MpqBlock> blocks_;
    // For each entry, how many entries from it on up to and with the next
    // free one (the table's size where none is free).
    std::vector<uint32_t> toFree_;
};

}  // namespace platform
