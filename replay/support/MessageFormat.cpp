#include "replay/support/MessageFormat.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace quillbay {
namespace {

class Output {
public:
    Output(char* out, size_t capacity) : out_(out), end_(out + capacity - 1) {}

    void Put(char c)
    {
        if (out_ < end_) *out_++ = c;
    }
    void Put(const char* text, size_t n)
    {
        const size_t room = static_cast<size_t>(end_ - out_);
        const size_t take = n < room ? n : room;
        std::memcpy(out_, text, take);
        out_ += take;
    }
    void Pad(char fill, size_t n)
    {
        for (size_t i = 0; i < n; ++i) Put(fill);
    }
    void Finish() { *out_ = 0; }

private:
    char* out_;
    char* const end_;
};

// One conversion of the supported subset; false for anything else.
bool Convert(Output& out, char conversion, bool zeroFill, size_t width, bool isLong, va_list& args)
{
    char digits[24];
    char* end = digits;
    bool negative = false;
    switch (conversion) {
    case 'd':
    case 'i': {
        const long value = isLong ? va_arg(args, long) : va_arg(args, int);
        negative = value < 0;
        // Zero fill after a minus sign is left to the C library.
        if (negative && zeroFill) return false;
        end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        break;
    }
    case 'u':
    case 'x':
    case 'X': {
        const unsigned long value = isLong ? va_arg(args, unsigned long) : va_arg(args, unsigned int);
        end = std::to_chars(digits, digits + sizeof digits, value, conversion == 'u' ? 10 : 16).ptr;
        if (conversion == 'X') {
            for (char* p = digits; p < end; ++p) {
                if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 'a' + 'A');
            }
        }
        break;
    }
    case 'c':
        if (isLong || zeroFill) return false;
        digits[0] = static_cast<char>(va_arg(args, int));
        end = digits + 1;
        break;
    case 's': {
        if (isLong || zeroFill) return false;
        const char* text = va_arg(args, const char*);
        if (text == nullptr) return false;
        const size_t n = std::strlen(text);
        if (width > n) out.Pad(' ', width - n);
        out.Put(text, n);
        return true;
    }
    default:
        return false;
    }
    const auto n = static_cast<size_t>(end - digits);
    if (width > n) out.Pad(zeroFill ? '0' : ' ', width - n);
    out.Put(digits, n);
    return true;
}

}  // namespace

void FormatMessage(char* out, size_t capacity, const char* format, va_list args)
{
    // Local copies: one to take the arguments from, one for the C library
    // should the format need it after some were taken.
    va_list work;
    va_list again;
    va_copy(work, args);
    va_copy(again, args);
    Output to(out, capacity);
    bool handled = true;
    for (const char* f = format; *f != 0; ++f) {
        if (*f != '%') {
            const char* plain = f;
            while (f[1] != 0 && f[1] != '%') ++f;
            to.Put(plain, static_cast<size_t>(f - plain + 1));
            continue;
        }
        ++f;
        if (*f == '%') {
            to.Put('%');
            continue;
        }
        const bool zeroFill = *f == '0';
        if (zeroFill) ++f;
        size_t width = 0;
        while (*f >= '0' && *f <= '9') width = width * 10 + static_cast<size_t>(*f++ - '0');
        const bool isLong = *f == 'l';
        if (isLong) ++f;
        handled = *f != 0 && Convert(to, *f, zeroFill, width, isLong, work);
        if (!handled) break;
    }
    if (handled) {
        to.Finish();
    } else {
        vsnprintf(out, capacity, format, again);
    }
    va_end(again);
    va_end(work);
}

}  // namespace quillbay
