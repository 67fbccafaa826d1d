#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace platform {

// An archive file opened for reading only, without blocking, as a regular
// file or not at all.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;

    // Empty when the file is open; otherwise why not.
    const QString& Refusal() const { return refusal_; }
    uint64_t Bytes() const { return bytes_; }
    // True when all `count` bytes at `at` were read.
    bool ReadAt(uint64_t at, void* bytes, size_t count) const;

private:
    int fd_ = -1;
    uint64_t bytes_ = 0;
    QString refusal_;
};

}  // namespace platform
