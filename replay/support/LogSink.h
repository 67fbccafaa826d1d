#pragma once

#include <string_view>

namespace quillbay {

// Where the library log's bytes go. Good() false keeps the log silent: the
// log then formats nothing.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual bool Good() const = 0;
    virtual void Write(std::string_view bytes) = 0;
    virtual void Flush() = 0;
    virtual void Close() = 0;
};

}  // namespace quillbay
