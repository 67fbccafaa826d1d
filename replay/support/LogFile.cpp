#include "replay/support/LogFile.h"

#include "replay/support/GbkText.h"
#include "replay/support/LogSink.h"
#include "replay/support/TimeSource.h"

#include <cstdio>

namespace quillbay {
namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kOpenBracket = "\xA1\xBE";   // 【 in GBK
constexpr std::string_view kCloseBracket = "\xA1\xBF";  // 】 in GBK

bool IsAscii(const char* text)
{
    for (; *text != 0; ++text) {
        if (static_cast<unsigned char>(*text) >= 0x80) return false;
    }
    return true;
}

void AppendTwoDigits(std::string& out, int value)
{
    out.push_back(static_cast<char>('0' + (value / 10) % 10));
    out.push_back(static_cast<char>('0' + value % 10));
}

}  // namespace

LogFile::LogFile(std::unique_ptr<LogSink> sink, ClockReader clock, TimeOfDayReader timeOfDay)
    : sink_(std::move(sink)), clock_(std::move(clock)), timeOfDay_(std::move(timeOfDay))
{
}

LogFile::~LogFile() = default;

void LogFile::Open()
{
    std::lock_guard guard(lock_);
    if (!sink_ || !sink_->Good()) return;
    for (std::string_view line : {"---------------------", "Quillbay Started...", "---------------------"}) {
        WriteLine(line);
    }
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
}

void LogFile::WriteLine(std::string_view text)
{
    sink_->Write(text);
    sink_->Write(kLineBreak);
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
    if (format == nullptr) return;
    std::lock_guard guard(lock_);
    if (!sink_ || !sink_->Good()) return;
    char message[kMessageLimit + 1];
    vsnprintf(message, sizeof message, GbkFormat(format), args);

    TimeOfDay time = timeOfDay_ ? timeOfDay_() : TimeOfDay{};
    uint32_t clock = clock_ ? clock_() : 0;
    scratch_.clear();
    scratch_.append(kOpenBracket);
    AppendTwoDigits(scratch_, time.hour);
    scratch_.push_back(':');
    AppendTwoDigits(scratch_, time.minute);
    scratch_.push_back(':');
    AppendTwoDigits(scratch_, time.second);
    scratch_.append(kCloseBracket);
    scratch_.push_back('[');
    scratch_.append(std::to_string(clock));
    scratch_.push_back(']');
    scratch_.append(message);
    WriteLine(scratch_);
}

void LogFile::WriteByte2File(const uint8_t* bytes, int32_t size)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::lock_guard guard(lock_);
    if (!sink_ || !sink_->Good()) return;
    WriteLine("WriteByte2File_Begin[ size=" + std::to_string(size) + "]");
    uint32_t count = bytes == nullptr ? 0 : static_cast<uint32_t>(size) & 0xFFFF;
    scratch_.resize(count * 3);
    char* out = scratch_.data();
    for (uint32_t i = 0; i < count; ++i) {
        *out++ = kHex[bytes[i] >> 4];
        *out++ = kHex[bytes[i] & 0x0F];
        *out++ = ' ';
    }
    WriteLine(scratch_);
    WriteLine("WriteByte2File_End");
    WriteLine("");
}

}  // namespace quillbay
