#pragma once

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <limits>
#include <optional>
#include <sys/types.h>

namespace platform {

// The programs' own files are read so that nothing in their place can hold
// a program up: only a regular file is read, at its name or where the
// symbolic links that this account or root made there lead (never through a
// link of another account), and a pipe or a device there is never waited
// on. What else has the name is left as it is.

// What reading one of them found.
struct OwnFile {
    std::optional<QByteArray> bytes;  // the whole file, when a regular file within the limit was read
    QString error;                    // why not, when something has the name; empty when nothing has it
    int errorNumber = 0;              // the errno value of why not: EFBIG for a file over the limit
    dev_t device = 0;                 // the file read, when one was: a name may change hands meanwhile
    ino_t inode = 0;

    bool Absent() const { return !bytes && error.isEmpty(); }
    bool TooLarge() const { return errorNumber == EFBIG; }
};

inline constexpr qint64 kAnySize = std::numeric_limits<qint64>::max();

// The bound of every small file the programs read whole: the version file,
// the settings, the catalogue, the records. Honest ones hold far less: the
// version file a few bytes, the settings of five accounts with their keys
// for a hundred games a few hundred kilobytes, a game's catalogue file with
// the most rooms a game may have (32767, a few hundred bytes each) under
// 10 MB. A file over it is none of ours and is not read at all, so that a
// huge or sparse file costs neither the memory it claims nor the time to
// read it, and the program goes on (and ends when asked) as with any
// unusable file.
inline constexpr qint64 kMostSmallFileBytes = qint64{16} << 20;

// The file at `path` when it is a regular file of at most `limit` bytes.
OwnFile ReadOwnFile(const QString& path, qint64 limit = kMostSmallFileBytes);

// Its bytes only, none for whatever reason.
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 limit);

// A descriptor that appends to the regular file at `path`, made with the
// permissions `mode` when nothing has the name; -1 when something else has
// it (a pipe with no reader is not waited on) or it cannot be opened.
int OpenToAppend(const QString& path, unsigned mode);

// True when something other than a regular file has the name `path`, after
// its own links (a folder, a pipe, a link of another account, a link to what
// is not there): what the program did not make and leaves alone.
bool HoldsOtherThanFile(const QString& path);

}  // namespace platform
