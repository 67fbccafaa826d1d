#include "replay/support/FileLogSink.h"

namespace quillbay {

FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "wb")), good_(file_ != nullptr) {}

FileLogSink::~FileLogSink() { Close(); }

void FileLogSink::Write(std::string_view bytes)
{
    if (!Good()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) good_ = false;
}

void FileLogSink::Flush()
{
    if (Good() && std::fflush(file_) != 0) good_ = false;
}

void FileLogSink::Close()
{
    if (file_ == nullptr) return;
    if (std::fclose(file_) != 0) good_ = false;
    file_ = nullptr;
    good_ = false;
}

}  // namespace quillbay
