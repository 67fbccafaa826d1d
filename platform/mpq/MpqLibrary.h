#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace platform {

// The client's MPQ archive library. MpqInitialize prepares it (neutral file
// locale, no archive open); archives are opened and closed through it, and
// SFMpqDestroy closes whatever the program left open. The War3 start builds
// its archive work on these.
class MpqLibrary {
public:
    using Archive = void*;

    MpqLibrary() = default;
    ~MpqLibrary();
    MpqLibrary(const MpqLibrary&) = delete;
    MpqLibrary& operator=(const MpqLibrary&) = delete;

    bool MpqInitialize();
    // Closes every archive still open; true when each closed.
    bool SFMpqDestroy();
    bool IsInitialized() const { return initialized_; }

    // Opens an archive file (read only, or for adding files); null with
    // LastError when it cannot, or before MpqInitialize.
    Archive OpenArchive(const QString& path, bool forUpdate);
    bool CloseArchive(Archive archive);
    int OpenCount() const { return static_cast<int>(open_.size()); }
    QString LastError() const { return lastError_; }

private:
    bool initialized_ = false;
    std::vector<Archive> open_;
    QString lastError_;
};

// The process's one library.
MpqLibrary& Mpq();

}  // namespace platform
