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

// A deflated sector of War3's data (scripts, tables, models, textures, sounds)
// holds at least a sixteenth of its bytes; stored bytes that state more are
// a bomb, not a file.
inline constexpr uint64_t kMostExpansion = 16;

// The most bytes a file with these flags and `storedSize` stored bytes
// honestly expands to: its stored bytes, kMostExpansion times over where it
// is compressed.
uint64_t MostHonestBytes(uint32_t flags, uint32_t storedSize);

// An archive file read as War3 reads it (format 0, MpqHeader::View::kFormatZero):
// its header checked, its hash and block tables deciphered (each ends inside
// the file, which bounds them), and the file kept open to check what the
// library would read of a file before it reads it.
class MpqTables {
public:
    // None, with the reason in `refusal`, for a file whose header is refused
    // (MpqHeader::Checked) or whose tables cannot be read.
    static std::optional<MpqTables> Read(const QString& path, QString& refusal);

    const MpqHeader& Header() const { return header_; }
    const std::vector<MpqHashEntry>& Hashes() const { return hashes_; }
    const std::vector<MpqBlock>& Blocks() const { return blocks_; }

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

    ReadOnlyFile file_;
    MpqHeader header_;
    std::vector<MpqHashEntry> hashes_;
    std::vector<MpqBlock> blocks_;
};

}  // namespace platform
