#include "replay/support/LogFile.h"

#include "replay/support/GbkText.h"
#include "replay/support/HexText.h"
#include "replay/support/LogSink.h"
#include "replay/support/MessageFormat.h"
#include "replay/support/TimeSource.h"

#include <charconv>
#include <cstring>

namespace quillbay {
namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kOpenBracket = "\xA1\xBE";   // 【 in GBK
constexpr std::string_view kCloseBracket = "\xA1\xBF";  // 】 in GBK
constexpr std::string_view kDumpBegin = "WriteByte2File_Begin[ size=";
constexpr std::string_view kDumpEnd = "WriteByte2File_End";

bool IsAscii(const char* text)
{
    for (; *text != 0; ++text) {
        if (static_cast<unsigned char>(*text) >= 0x80) return false;
    }
    return true;
}

char* PutTwoDigits(char* out, int value)
{
    *out++ = static_cast<char>('0' + (value / 10) % 10);
    *out++ = static_cast<char>('0' + value % 10);
    return out;
}

char* Put(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

template <typename Number>
char* PutNumber(char* out, char* end, Number value)
{
    return std::to_chars(out, end, value).ptr;
}

}  // namespace

LogFile::LogFile(std::unique_ptr<LogSink> sink, ClockReader clock, TimeOfDayReader timeOfDay)
    : sink_(std::move(sink)), clock_(std::move(clock)), timeOfDay_(std::move(timeOfDay))
{
    writing_ = sink_ && sink_->Good();
}

bool LogFile::SinkWrites()
{
    const bool writes = sink_ && sink_->Good();
    writing_.store(writes, std::memory_order_relaxed);
    return writes;
}

LogFile::~LogFile() = default;

void LogFile::Open()
{
    std::lock_guard guard(lock_);
    if (!SinkWrites()) return;
    for (std::string_view line : {"---------------------", "Quillbay Started...", "---------------------"}) {
        WriteLine(line);
    }
    SinkWrites();
}

void LogFile::Close()
{
    std::lock_guard guard(lock_);
    if (!sink_) return;
    if (sink_->Good()) {
        for (std::string_view line : {"---------------------", "Quillbay Exiting...", "---------------------"}) {
            WriteLine(line);
        }
    }
    sink_->Close();
    SinkWrites();
}

// One write per line, so that a sink sees whole lines only.
void LogFile::WriteLine(std::string_view text)
{
    std::string line;
    line.reserve(text.size() + kLineBreak.size());
    line.append(text).append(kLineBreak);
    sink_->Write(line);
    sink_->Flush();
}

const char* LogFile::GbkFormat(const char* format)
{
    if (IsAscii(format)) return format;
    auto it = gbkFormats_.find(std::string_view(format));
    if (it == gbkFormats_.end()) it = gbkFormats_.emplace(format, Utf8ToGbk(format)).first;
    return it->second.c_str();
}

void LogFile::LogLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogLineV(format, args);
    va_end(args);
}

void LogFile::LogLineV(const char* format, va_list args)
{
    if (format == nullptr || !Writing()) return;
    std::lock_guard guard(lock_);
    if (!SinkWrites()) return;
    // 【HH:MM:SS】[clock] message CR LF, built on the stack.
    constexpr size_t kPrefixLimit = 2 + 8 + 2 + 1 + 10 + 1;
    char line[kPrefixLimit + kMessageLimit + 1 + kLineBreak.size()];
    char* out = line;
    const TimeOfDay time = timeOfDay_ ? timeOfDay_() : TimeOfDay{};
    const uint32_t clock = clock_ ? clock_() : 0;
    out = Put(out, kOpenBracket);
    out = PutTwoDigits(out, time.hour);
    *out++ = ':';
    out = PutTwoDigits(out, time.minute);
    *out++ = ':';
    out = PutTwoDigits(out, time.second);
    out = Put(out, kCloseBracket);
    *out++ = '[';
    out = PutNumber(out, line + kPrefixLimit, clock);
    *out++ = ']';
    // The message ends at its first zero byte, as a C string does.
    FormatMessage(out, kMessageLimit + 1, GbkFormat(format), args);
    out += std::strlen(out);
    out = Put(out, kLineBreak);
    sink_->Write(std::string_view(line, static_cast<size_t>(out - line)));
    sink_->Flush();
    SinkWrites();
}

void LogFile::WriteByte2File(const uint8_t* bytes, int32_t size)
{
    if (!Writing()) return;
    std::lock_guard guard(lock_);
    if (!SinkWrites()) return;
    const uint32_t count = bytes == nullptr ? 0 : static_cast<uint32_t>(size) & 0xFFFF;
    // Begin line, the hex line, the end line and an empty line, written once.
    constexpr size_t kFrame = kDumpBegin.size() + 11 + 1 + 3 * kLineBreak.size() + kDumpEnd.size() + kLineBreak.size();
    const size_t needed = kFrame + size_t{count} * 3 + 1;
    if (dump_.size() < needed) dump_.resize(needed);
    char* const start = dump_.data();
    char* out = Put(start, kDumpBegin);
    out = PutNumber(out, out + 11, size);
    *out++ = ']';
    out = Put(out, kLineBreak);
    out = WriteSpacedHex(out, bytes, count);
    out = Put(out, kLineBreak);
    out = Put(out, kDumpEnd);
    out = Put(out, kLineBreak);
    out = Put(out, kLineBreak);
    sink_->Write(std::string_view(start, static_cast<size_t>(out - start)));
    sink_->Flush();
    SinkWrites();
}

}  // namespace quillbay
