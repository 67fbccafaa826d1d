#include "platform/mpq/MpqHeader.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr uint32_t kHeaderSignature = 0x1A51504D;    // "MPQ\x1A"
constexpr uint32_t kUserDataSignature = 0x1B51504D;  // "MPQ\x1B"
constexpr size_t kHeaderBytes = 32;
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

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    int Descriptor() const { return fd_; }
    bool ReadAt(uint64_t at, Bytes& bytes) const {
        return ::pread(fd_, bytes.data(), bytes.size(), static_cast<off_t>(at)) == static_cast<ssize_t>(bytes.size());
    }

private:
    int fd_;
};

bool IsHeader(const Bytes& bytes) { return Le32(bytes, 0) == kHeaderSignature && Le32(bytes, 4) >= kHeaderBytes; }

// Where the library takes the header from: the first header at a multiple of
// 512 bytes, or the one a user-data block there points to.
std::optional<uint64_t> FindHeader(const ReadOnlyFile& file, uint64_t fileBytes, Bytes& bytes) {
    for (uint64_t at = 0; at + kHeaderBytes <= fileBytes; at += kSearchStep) {
        if (!file.ReadAt(at, bytes)) return std::nullopt;
        if (Le32(bytes, 0) == kUserDataSignature) {
            const uint64_t header = at + Le32(bytes, 8);
            if (header + kHeaderBytes <= fileBytes && file.ReadAt(header, bytes) && IsHeader(bytes)) return header;
            if (!file.ReadAt(at, bytes)) return std::nullopt;
        }
        if (IsHeader(bytes)) return at;
    }
    return std::nullopt;
}

}  // namespace

std::optional<MpqHeader> MpqHeader::Checked(const QString& path, QString& refusal) {
    const ReadOnlyFile file(path);
    struct stat info {};
    if (file.Descriptor() < 0 || ::fstat(file.Descriptor(), &info) != 0) {
        refusal = QStringLiteral("it cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        refusal = QStringLiteral("it is not a regular file");
        return std::nullopt;
    }
    MpqHeader header;
    header.fileBytes = static_cast<uint64_t>(info.st_size);
    Bytes bytes{};
    const std::optional<uint64_t> at = FindHeader(file, header.fileBytes, bytes);
    if (!at) {
        refusal = QStringLiteral("it holds no MPQ header");
        return std::nullopt;
    }
    header.offset = *at;
    header.sectorShift = static_cast<uint16_t>(bytes[14] | bytes[15] << 8);
    header.hashTableEntries = Le32(bytes, 24);
    header.blockTableEntries = Le32(bytes, 28);
    const auto beyond = [&](const char* table, uint32_t entries) {
        if (entries * kTableEntryBytes <= header.fileBytes) return false;
        refusal = QStringLiteral("its header states a %1 table of %2 entries (%3 bytes), more than the file's %4 bytes")
                      .arg(QLatin1String(table))
                      .arg(entries)
                      .arg(entries * kTableEntryBytes)
                      .arg(header.fileBytes);
        return true;
    };
    if (beyond("hash", header.hashTableEntries) || beyond("block", header.blockTableEntries)) return std::nullopt;
    if (header.sectorShift > kMostSectorShift || header.SectorBytes() > std::max(header.fileBytes, kAnySectorBytes)) {
        refusal = QStringLiteral("its header states sectors of 512 << %1 bytes, more than the file's %2 bytes")
                      .arg(header.sectorShift)
                      .arg(header.fileBytes);
        return std::nullopt;
    }
    return header;
}

uint64_t MpqHeader::MostFileBytes(bool compressed) const {
    return compressed ? fileBytes / 4 * SectorBytes() : fileBytes;
}

}  // namespace platform
