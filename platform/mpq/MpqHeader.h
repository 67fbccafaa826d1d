#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

class ReadOnlyFile;

// The header of an MPQ archive file, where the library finds it: the first
// "MPQ\x1A" at a multiple of 512 bytes, or the one a user-data block there
// points to. The library allocates the tables it states when it opens the
// archive, so the header is read and checked first.
struct MpqHeader {
    uint64_t fileBytes = 0;  // the archive file's length
    uint64_t offset = 0;     // of the header in the file
    uint32_t hashTableEntries = 0;
    uint32_t blockTableEntries = 0;
    uint16_t sectorShift = 0;  // a sector holds 512 << sectorShift bytes
    uint64_t hashTableAt = 0;  // from the file's start
    uint64_t blockTableAt = 0;

    // How the header's table positions are read: as its format states, or
    // as format 0 whatever it states (32-bit positions only), as War3 reads
    // every archive and as the library reads one opened as format 0.
    enum class View { kAsStated, kFormatZero };

    // Reads the header of the archive file at `path` and checks it: none,
    // with the reason in `refusal`, for a file that cannot be read, holds no
    // header, states a hash or block table (16 bytes an entry) that does not
    // end inside the file, or sectors larger than the file (beyond 64 KiB,
    // which any archive may use; the library allocates one for each file it
    // reads).
    static std::optional<MpqHeader> Checked(const QString& path, QString& refusal);
    static std::optional<MpqHeader> Checked(const ReadOnlyFile& file, View view, QString& refusal);

    uint64_t SectorBytes() const { return uint64_t{512} << sectorShift; }
};

}  // namespace platform
