#pragma once

#include "client/game/start/SwapJournal.h"

#include <QCryptographicHash>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <cstdint>

struct stat;

namespace korvath {

// The client knows the bytes it left in War3's folder by their size and
// this digest: it only recognises its own copies (no file made to match
// them is within reach, as a second preimage is not), and it reads a patch
// archive of hundreds of megabytes faster than the longer digests do.
inline constexpr QCryptographicHash::Algorithm kWar3Digest = QCryptographicHash::Md5;

// Where a name led when it was looked at (as lstat describes the name
// itself): a step acts on the name only while it still leads to this file.
struct War3FileAt {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;

    bool Known() const { return size >= 0; }
    bool operator==(const War3FileAt&) const = default;
    static War3FileAt Of(const struct stat& info);
};

// What one look found at one of the names of War3's folder.
struct War3Seen {
    enum class Kind {
        Nothing,
        File,     // a regular file
        OwnLink,  // a symbolic link this account or root made, to a file or to nothing
        Other,    // a folder, another account's link, what is not a file
    };
    Kind kind = Kind::Nothing;
    QString stored;             // the name as the folder stores it; empty for nothing
    int64_t size = -1;          // of a file
    QByteArray digest;          // of a file whose bytes were asked about; else empty
    SwapJournal::Stamp stamp;   // of a file or a link
    QString link;               // of a link: its text
    QString end;                // of an own link: the regular file it ends at; empty when it ends at nothing
    QString words;              // of anything else: why it is no file of War3's, as the user reads it
    War3FileAt at;              // of anything there
    // Another file took the name while it was looked at: what it holds is
    // not known, and nothing is decided on it now.
    bool changing = false;

    bool Present() const { return kind != Kind::Nothing; }
    // A file of exactly these bytes.
    bool Holds(int64_t bytes, const QByteArray& hash) const {
        return kind == Kind::File && bytes >= 0 && size == bytes && !hash.isEmpty() && digest == hash;
    }
};

// One look at War3's folders: each folder listed once, and every name a
// restore or a swap asks about classified from that listing, before anything
// is decided. A folder that is not there, or cannot be listed, is away: its
// names are not looked at. The restore and the swap decide from the look
// alone; a test builds one by hand.
class War3Look {
public:
    // A name to look at, and what it may hold: its bytes are read only where
    // they may be of interest (a file of a size asked about whose stamp is
    // not one asked about), or always.
    struct Wanted {
        QString path;
        QList<int64_t> sizes;
        QList<SwapJournal::Stamp> stamps;
        bool digest = false;
    };

    void SetAway(const QString& folder) { away_.insert(folder); }
    void Set(const QString& path, const War3Seen& seen) { seen_.insert(path, seen); }

    bool Away(const QString& folder) const { return away_.contains(folder); }
    // What is at `path`; nothing for a name not looked at.
    const War3Seen& At(const QString& path) const;

    // Looks at the disk: each folder's listing from the platform's listings
    // (platform::FolderListings, whose scope the caller holds).
    static War3Look Take(const QList<Wanted>& wanted);
    // The stamp of a file as lstat or fstat describes it.
    static SwapJournal::Stamp StampOf(const struct stat& info);
    // The digest of the regular file `path` (no link followed), where it is
    // the file `at` when that is known; empty when it cannot be read, and
    // then `moved` says whether the name was gone or led to another file.
    static QByteArray DigestOf(const QString& path, const War3FileAt& at = {}, bool* moved = nullptr);

private:
    QSet<QString> away_;
    QHash<QString, War3Seen> seen_;
};

}  // namespace korvath
