#pragma once

#include "replay/support/LogSink.h"

#include <cstdio>
#include <string>

namespace quillbay {

// A log file, truncated when opened. A file that does not open leaves the
// sink not good.
class FileLogSink final : public LogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;

    bool Good() const override { return file_ != nullptr && good_; }
    void Write(std::string_view bytes) override;
    void Flush() override;
    void Close() override;

private:
    FILE* file_ = nullptr;
    bool good_ = false;
};

}  // namespace quillbay
