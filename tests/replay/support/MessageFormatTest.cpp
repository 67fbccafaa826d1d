#include "replay/support/MessageFormat.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace quillbay::test {
namespace {

std::string Ours(size_t capacity, const char* format, ...)
{
    std::string out(capacity, '#');
    va_list args;
    va_start(args, format);
    FormatMessage(out.data(), capacity, format, args);
    va_end(args);
    return std::string(out.c_str());
}

std::string Theirs(size_t capacity, const char* format, ...)
{
    std::string out(capacity, '#');
    va_list args;
    va_start(args, format);
    std::vsnprintf(out.data(), capacity, format, args);
    va_end(args);
    return std::string(out.c_str());
}

// The library's log line formats, every conversion it writes itself and the
// ones it leaves to the C library, cut short or not: the same bytes as
// vsnprintf's.
TEST(MessageFormatTest, WritesWhatTheCLibraryWrites)
{
    const std::string longText(600, 'x');
#define SAME(capacity, ...) EXPECT_EQ(Ours(capacity, __VA_ARGS__), Theirs(capacity, __VA_ARGS__)) << #__VA_ARGS__
    SAME(512, "_InsertPack[%d]:cmd=0x%x,size=%d,pt=%d", 12, 0x0C, 1500, -7);
    SAME(512, "send cmd=0x%02x,packsize=%d size=%d,%x", 0x0A, 4, 4, 0xFF);
    SAME(512, "Send_Nor[%d]:cmd=0x%02x,size=%d,startPackTime=%u,packTime=%u", -1, 0x1E, 0, 4294967295u, 0u);
    SAME(512, "%d %i %u %x %X %ld %lu %lx", -2147483647 - 1, 5, 0u, 0xabcdefu, 0xabcdefu, -9000000000L, 9000000000UL,
         0xfeedfaceUL);
    SAME(512, "[%5d][%05d][%-5d][%+d][% d][%#x][%.3d]", 42, 42, 42, 42, 42, 42, 42);
    SAME(512, "[%05d][%3s][%c][%5c][%%][%s]", -42, "ab", 'z', 'y', "中文");
    SAME(512, "%s %p %f %zu %llu", "mixed", reinterpret_cast<void*>(0x1234), 1.5, size_t{7}, 8ULL);
    SAME(512, "%s", static_cast<const char*>(nullptr));
    SAME(512, "a%cb", 0);
    SAME(512, "%s", longText.c_str());
    SAME(10, "%d-%s-%x", 123456, "abcdef", 0xfff);
    SAME(1, "%d", 5);
    SAME(512, "trailing %");
#undef SAME
}

}  // namespace
}  // namespace quillbay::test
