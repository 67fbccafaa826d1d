#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <map>

namespace quillbay {

class LogSink;
struct TimeOfDay;

// The library log. Every line reads 【HH:MM:SS】[clock]text followed by CR LF,
// in GBK, flushed at once. Messages are written in UTF-8 in the source and
// turned into GBK here; arguments are taken as the bytes they are. One lock
// keeps the lines of different threads whole.
class LogFile {
public:
    static constexpr size_t kMessageLimit = 511;

    using ClockReader = std::function<uint32_t()>;
    using TimeOfDayReader = std::function<TimeOfDay()>;

    LogFile(std::unique_ptr<LogSink> sink, ClockReader clock, TimeOfDayReader timeOfDay);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Writes the start banner.
    void Open();
    // Writes the end banner and closes the sink.
    void Close();

    void LogLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void LogLineV(const char* format, va_list args);
    // A hex dump of a byte block; the count dumped is size modulo 65536.
    void WriteByte2File(const uint8_t* bytes, int32_t size);
    // False once the sink takes nothing more (or never did): callers then
    // skip even gathering what they would log.
    bool Writing() const { return writing_.load(std::memory_order_relaxed); }

private:
    void WriteLine(std::string_view text);
    // Whether the sink still writes, noted for Writing(); called under the lock.
    bool SinkWrites();
    const char* GbkFormat(const char* format);

    std::mutex lock_;
    std::unique_ptr<LogSink> sink_;
    ClockReader clock_;
    TimeOfDayReader timeOfDay_;
    std::map<std::string, std::string, std::less<>> gbkFormats_;
    // A dump is formatted whole here and written in one piece; the buffer
    // keeps its size between dumps.
    std::string dump_;
    std::atomic<bool> writing_ = false;
};

}  // namespace quillbay
