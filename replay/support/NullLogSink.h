#pragma once

#include "replay/support/LogSink.h"

namespace quillbay {

// A sink that keeps nothing. It reports itself not good, so the log formats
// nothing for it: a discarded log costs the library no work.
class NullLogSink final : public LogSink {
public:
    bool Good() const override { return false; }
    void Write(std::string_view) override {}
    void Flush() override {}
    void Close() override {}
};

}  // namespace quillbay
