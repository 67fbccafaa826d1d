#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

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

    // Reads the header of the archive file at `path` and checks it: none,
    // with the reason in `refusal`, for a file that cannot be read, holds no
    // header, states a hash or block table (16 bytes an entry) that does not
    // end inside the file, or sectors larger than the file (beyond 64 KiB,
    // which any archive may use; the library allocates one for each file it
    // reads).
    static std::optional<MpqHeader> Checked(const QString& path, QString& refusal);

    uint64_t SectorBytes() const { return uint64_t{512} << sectorShift; }

    // The most bytes one file of the archive can hold. Stored as it is, no
    // more than the archive file. Compressed, a file is cut into sectors and
    // its sector table gives each sector four bytes of the archive: one
    // sector for every four bytes of the file (a file compressed in one unit
    // is held to the same).
    uint64_t MostFileBytes(bool compressed) const;
};

}  // namespace platform
