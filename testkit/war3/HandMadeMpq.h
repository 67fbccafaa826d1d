#pragma once

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <utility>
#include <vector>

namespace testkit {

// One file of a hand-made archive: its bytes, stored as they are or deflated
// in sectors of 4,096 bytes (or in one unit), and the full size its block
// entry states. A file left out of the "(listfile)" is one the archive holds
// without a name.
struct HandMadeMpqFile {
    static constexpr uint32_t kTrueSize = UINT32_MAX;

    QByteArray name;
    QByteArray bytes;
    bool deflated = false;
    uint32_t statedSize = kTrueSize;  // kTrueSize: the bytes' own size
    bool singleUnit = false;
    bool listed = true;
    // More names the hash table gives the same block (listed as the file is):
    // other names, or the file's own again.
    QList<QByteArray> aliases = {};
    // Words of the sector offset table (place, value) stored instead of the
    // true ones.
    std::vector<std::pair<uint32_t, uint32_t>> changedSectorOffsets = {};
    // Each deflated sector takes at least this many bytes, its deflated
    // bytes followed by zeros (which the reader leaves unread).
    uint32_t sectorBytes = 0;
};

// An MPQ archive of format 1 written byte by byte, so that it can state what
// no library would write: a file's full size beyond its bytes, a hash table
// larger than the archive, a damaged sector table, or a block named several
// times. It holds the files (and a "(listfile)" naming them), its hash table
// of `hashEntries` entries (a power of two larger than the names it holds)
// and its block table; `statedHashEntries`, when not 0, is the hash table
// size the header states instead. A file named "(listfile)" among `files`
// stands for the list the archive would hold.
QByteArray HandMadeMpq(const std::vector<HandMadeMpqFile>& files, uint32_t hashEntries = 16,
                       uint32_t statedHashEntries = 0);

// The words of a block table entry of an archive HandMadeMpq made.
enum class BlockWord { kPosition = 0, kStoredSize = 1, kFullSize = 2, kFlags = 3 };

// Sets one word of the entry of `block` in `archive` (made by HandMadeMpq).
void ChangeBlock(QByteArray& archive, uint32_t block, BlockWord word, uint32_t value);
// One word of the entry of `block` in `archive` (made by HandMadeMpq).
uint32_t BlockValue(const QByteArray& archive, uint32_t block, BlockWord word);

// Makes every free entry of the hash table of `archive` (made by HandMadeMpq)
// one whose file was deleted: a look-up passes it, and no entry is free.
void FillHashTable(QByteArray& archive);

}  // namespace testkit
