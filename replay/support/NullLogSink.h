#pragma once

#include "replay/support/LogSink.h"

namespace quillbay {

// A sink that takes every byte and keeps none: the log does all its
// formatting work but writes nothing (benchmarks measure with it).
class NullLogSink final : public LogSink {
public:
    bool Good() const override { return true; }
    void Write(std::string_view) override {}
    void Flush() override {}
    void Close() override {}
};

}  // namespace quillbay
