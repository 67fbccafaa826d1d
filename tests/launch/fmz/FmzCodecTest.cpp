/*
 * Proves the FMZ compressor and expander by three routes: round trips of generated data,
 * hand-assembled streams with a known result, and random bodies compared with a second,
 * byte-at-a-time reader. Generated input comes from seeded generators, passes through the encoder
 * and returns through the expander. For streams the encoder would not write, a builder packs flag
 * bytes, literals and references and puts a header of the test's choice in front. Tests of refused
 * input often fill the output with marker bytes first, so that an untouched output can be told
 * from an emptied one. The last tests cover memory use, progress steps and failing sinks.
 */
#include "launch/fmz/FmzDecoder.h"
#include "launch/fmz/FmzEncoder.h"
#include "launch/fmz/FmzHeader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

using launcher::FmzError;
using Bytes = std::vector<uint8_t>;

namespace {

// Keeps the low 8 bits of each draw. The standard fixes the sequence of mt19937, so a size and
// seed name the same bytes on every platform and a failure can be repeated.
Bytes RandomBytes(std::size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

// Words from a small vocabulary with numbers between them: long and short
// matches, many candidates per key.
Bytes TextBytes(std::size_t size, uint32_t seed) {
    // The 9 in the draw below is the number of these words and must change with the list.
    static const char* const kWords[] = {"war", "team ", "room", " host", "\r\n", "replay", "=", "1024", "map "};
    std::mt19937 rng(seed);
    Bytes bytes;
    while (bytes.size() < size) {
        const std::string word = rng() % 4 == 0 ? std::to_string(rng() % 100000) : std::string(kWords[rng() % 9]);
        bytes.insert(bytes.end(), word.begin(), word.end());
    }
    // The last word may run past the size: with one byte still to fill, "replay" adds six. The cut
    // makes the length exact.
    bytes.resize(size);
    return bytes;
}

// Uses EXPECT rather than ASSERT because an ASSERT can only return from a void function. After a
// failure the caller still gets whatever is in the output, and the test is already marked as
// failed.
Bytes Compressed(const Bytes& data, int16_t revision = 0) {
    Bytes out;
    const launcher::FmzStatus status = launcher::CompressFmzBytes(data, revision, out);
    EXPECT_TRUE(status.ok()) << status.reason;
    return out;
}

// Builds FMZ streams item by item, for inputs no writer of ours produces.
class StreamBuilder {
public:
    // The flag bit comes first: NextItem may have to open a flag byte, which stands in front of
    // the items it describes.
    StreamBuilder& Literal(uint8_t byte) {
        NextItem(true);
        body_.push_back(byte);
        return *this;
    }
    // Packs a 12-bit ring position and a length into two bytes. The first byte has the low 8 bits
    // of the position; the second has its top 4 bits in the high nibble and the length less 3 in
    // the low one. Position 4094 (0xFFE) with length 4 gives 0xFE 0xF1. Nothing is checked, so
    // callers must keep to positions 0 to 4095 and lengths 3 to 18.
    StreamBuilder& Reference(int pos, int length) {
        NextItem(false);
        body_.push_back(static_cast<uint8_t>(pos & 0xFF));
        body_.push_back(static_cast<uint8_t>(((pos >> 4) & 0xF0) | (length - 3)));
        return *this;
    }
    // Takes the bytes as they stand, flag bytes included, and does not count them as items. The
    // tests therefore use it alone, not mixed with Literal or Reference.
    StreamBuilder& RawBody(const Bytes& bytes) {
        body_.insert(body_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // The length is written as given and not compared with the body, which lets a test claim too
    // much, too little or a negative size. Being const, it leaves the body as it is.
    Bytes File(int32_t length, int16_t writer = 0, int16_t headerLength = 12) const {
        launcher::FmzHeader header;
        header.headerLength = headerLength;
        header.uncompressedLength = length;
        header.writerVersion = writer;
        const auto head = header.ToBytes();
        Bytes file(head.begin(), head.end());
        file.insert(file.end(), body_.begin(), body_.end());
        return file;
    }

private:
    // Every eighth item, from the first on, opens a zeroed flag byte and remembers where it lies.
    // A literal sets its bit, lowest bit first, and a reference leaves it 0: two literals and a
    // reference give 0x03.
    void NextItem(bool literal) {
        if (items_ % 8 == 0) {
            flagAt_ = body_.size();
            body_.push_back(0);
        }
        if (literal) body_[flagAt_] |= static_cast<uint8_t>(1u << (items_ % 8));
        ++items_;
    }

    Bytes body_;
    // An index and not a pointer, because body_ may move its storage as it grows.
    std::size_t flagAt_ = 0;
    int items_ = 0;
};

TEST(FmzCodec, HundredEqualBytesGiveTheKnownFile) {
    const Bytes data(100, 0x41);
    // After the 12 header bytes, flag byte 0x01 announces one literal followed by references. The
    // literal is 0x41; then come five references of length 18 from positions 0, 18, 36, 54 and 72,
    // and one of length 9 from position 90: 1 + 5 * 18 + 9 = 100 bytes. 0x64 in the header is that
    // same 100.
    const Bytes expected{0x46, 0x4D, 0x5A, 0x0C, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
                         0x41, 0x00, 0x0F, 0x12, 0x0F, 0x24, 0x0F, 0x36, 0x0F, 0x48, 0x0F, 0x5A, 0x06};
    const Bytes fmz = Compressed(data);
    EXPECT_EQ(fmz, expected);
    Bytes back;
    ASSERT_TRUE(launcher::ExpandFmzBytes(fmz, 0, back).ok());
    EXPECT_EQ(back, data);
}

TEST(FmzCodec, RoundTripsDataOfEveryKind) {
    const Bytes base = RandomBytes(4097, 9);
    Bytes period;  // repeats every 4097 bytes: matches just out of the ring's reach
    while (period.size() < 30000) period.insert(period.end(), base.begin(), base.end());
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"random 100 B", RandomBytes(100, 1)},
        {"random 4097 B", RandomBytes(4097, 2)},
        {"random 200 KB", RandomBytes(200 * 1024, 3)},
        {"text 300 KB", TextBytes(300 * 1024, 4)},
        {"zeros 70000 B", Bytes(70000, 0)},
        {"period 4097", period},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written and read with the same revision, 3. A reader of a lower revision would refuse
        // the file.
        const Bytes fmz = Compressed(c.data, 3);
        Bytes back;
        const launcher::FmzStatus status = launcher::ExpandFmzBytes(fmz, 3, back);
        ASSERT_TRUE(status.ok()) << status.reason;
        EXPECT_TRUE(back == c.data);
    }
}

TEST(FmzCodec, RefusesInputsTheWriterDoesNotTake) {
    Bytes out{1, 2, 3};
    EXPECT_EQ(launcher::CompressFmzBytes(Bytes(99, 7), 0, out).error, FmzError::CompressInputTooShort);
    Bytes fake = RandomBytes(200, 5);  // begins with the magic without being an FMZ file
    fake[0] = 'F';
    fake[1] = 'M';
    fake[2] = 'Z';
    EXPECT_EQ(launcher::CompressFmzBytes(fake, 0, out).error, FmzError::AlreadyCompressed);
    // Neither refusal may clear or extend the output, so the three marker bytes must still be
    // there.
    EXPECT_EQ(out, (Bytes{1, 2, 3}));

    // An input that delivers fewer bytes than announced.
    const Bytes shortInput(150, 1);
    const launcher::FmzSource source = launcher::FmzBufferSource(shortInput);
    // The sink accepts everything, which leaves the 50 missing bytes as the only reason to fail.
    const launcher::FmzSink sink = [](const uint8_t*, std::size_t) { return true; };
    EXPECT_FALSE(launcher::EncodeFmz(source, 200, 0, sink).ok());
}

TEST(FmzCodec, ExpandsHandMadeStreams) {
    // 4106 literals put the ring's write position at 10; the reference then
    // reads positions 4094, 4095, 0 and 1, the last two written after the wrap.
    Bytes literals(4106);
    // Neighbouring values differ by 7 modulo 256, so a reference read one ring position off gives
    // other bytes.
    for (std::size_t i = 0; i < literals.size(); ++i) literals[i] = static_cast<uint8_t>(i * 7 + 1);
    StreamBuilder wrapping;
    for (const uint8_t b : literals) wrapping.Literal(b);
    wrapping.Reference(4094, 4);
    Bytes wrapped = literals;
    // Literals 4096 and 4097 went to ring positions 0 and 1, over literals 0 and 1, so the four
    // bytes are consecutive in the output too.
    wrapped.insert(wrapped.end(), {literals[4094], literals[4095], literals[4096], literals[4097]});

    Bytes ab18{'a', 'b'};
    // The reference starts at position 1, the 'b', while the write position is 2. Each copied 'b'
    // is the source of the next one, so a single byte yields 18; copying 18 bytes in one block
    // would pick up ring bytes not yet written.
    ab18.insert(ab18.end(), 18, 'b');

    const struct {
        const char* name;
        Bytes file;
        Bytes expected;
    } cases[] = {
        {"empty", StreamBuilder().File(0), {}},
        {"reference wraps to ring position 0", wrapping.File(4110), wrapped},
        {"reference runs on into its own output",
         StreamBuilder().Literal('a').Literal('b').Reference(1, 18).File(20), ab18},
        {"flag byte announces more items than the length",
         StreamBuilder().RawBody({0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}).File(5),
         {'a', 'b', 'c', 'd', 'e'}},
        {"reference cut at the length", StreamBuilder().Literal('a').Reference(0, 18).File(4), Bytes(4, 'a')},
        {"untouched ring reads as zeros", StreamBuilder().Reference(100, 3).File(3), Bytes(3, 0)},
        {"older writer revision", StreamBuilder().Literal('z').File(1, -1), {'z'}},
        {"header length shorter than the header", StreamBuilder().Literal('z').File(1, 0, 10), {'z'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out;
        const launcher::FmzStatus status = launcher::ExpandFmzBytes(c.file, 0, out);
        ASSERT_TRUE(status.ok()) << status.reason;
        EXPECT_TRUE(out == c.expected);
    }
}

TEST(FmzCodec, RefusesFilesItCannotRead) {
    // A sound stream of 2 + 18 = 20 bytes, from which the first damaged cases are made.
    const Bytes valid = StreamBuilder().Literal('a').Literal('b').Reference(0, 18).File(20);
    Bytes badMagic = valid;
    badMagic[1] = 'X';
    // Faults found in the header give NotAcceptable; a body that ends before the length gives
    // Unknown. In the case with header length 13, the file has 15 bytes but only 15 - 13 = 2 count
    // as body, the flag byte and 'a', so 'b' is out of reach.
    const struct {
        const char* name;
        Bytes file;
        FmzError error;
    } cases[] = {
        {"no bytes", {}, FmzError::NotAcceptable},
        {"shorter than the header", Bytes(valid.begin(), valid.begin() + 11), FmzError::NotAcceptable},
        {"no magic", badMagic, FmzError::NotAcceptable},
        {"later writer revision", StreamBuilder().Literal('a').File(1, 1), FmzError::NotAcceptable},
        {"negative length", StreamBuilder().Literal('a').File(-1), FmzError::NotAcceptable},
        {"header length cuts the body", StreamBuilder().Literal('a').Literal('b').File(2, 0, 13), FmzError::Unknown},
        {"body too short for the length", StreamBuilder().Literal('a').File(0x7FFFFFFF), FmzError::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out{9};
        EXPECT_EQ(launcher::ExpandFmzBytes(c.file, 0, out).error, c.error);
        EXPECT_EQ(out, Bytes{9});
    }
}

TEST(FmzCodec, EveryCutOfAFileFailsCleanly) {
    const Bytes fmz = Compressed(TextBytes(3000, 6));
    // Starts at 0 and stops one short of the full size, so the cuts fall in the header as well as
    // in the body. Even the last byte must be needed to reach the length.
    for (std::size_t size = 0; size < fmz.size(); ++size) {
        Bytes out;
        EXPECT_FALSE(launcher::ExpandFmzBytes(Bytes(fmz.begin(), fmz.begin() + size), 0, out).ok()) << size;
    }
}

// The format's reader as its description gives it, one byte at a time over
// a 4096-byte ring of zeros, for files of revision 0: the expanded bytes, or
// nothing when the body ends first.
std::optional<Bytes> ReferenceExpand(const Bytes& file) {
    // Reads the fields at fixed offsets, so the file must have at least its 12 header bytes. Both
    // numbers are little-endian and signed.
    const int headerLength = static_cast<int16_t>(file[3] | file[4] << 8);
    // The top byte is widened to uint32_t because shifting a value of 128 or more by 24 would not
    // fit a signed int.
    const int64_t length = static_cast<int32_t>(file[6] | file[7] << 8 | file[8] << 16 | uint32_t{file[9]} << 24);
    // The body is the file size less the claimed header length, yet it is counted from offset 12.
    // With 15 bytes, header length 13 ends it at 12 + 2 = 14, while header length 10 would give 17
    // and is held to 15.
    const std::size_t end = static_cast<std::size_t>(
        std::min<int64_t>(static_cast<int64_t>(file.size()), 12 + std::max<int64_t>(0, static_cast<int64_t>(file.size()) - headerLength)));
    std::size_t at = 12;
    std::vector<uint8_t> ring(4096, 0);
    unsigned r = 0;
    unsigned flags = 0;
    Bytes out;
    const auto put = [&](uint8_t byte) {
        out.push_back(byte);
        ring[r] = byte;
        r = (r + 1) % 4096;
    };
    // A length of zero or less gives an empty result here, where ExpandFmzBytes refuses a negative
    // one. The comparison below only draws lengths from 0 to 4999.
    while (static_cast<int64_t>(out.size()) < length) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            if (at >= end) return std::nullopt;
            // The ones above the flag byte count the items. Each turn shifts right by one, bit 8
            // stays set for seven shifts, and the eighth clears it, which loads the next flag
            // byte.
            flags = file[at++] | 0xFF00u;
        }
        if (flags & 1) {
            if (at >= end) return std::nullopt;
            put(file[at++]);
        } else {
            if (at + 2 > end) return std::nullopt;
            const unsigned p = file[at] + (file[at + 1] >> 4) * 256;
            const unsigned n = (file[at + 1] & 0x0F) + 3;
            at += 2;
            // Each byte is stored before the next is read, so a reference can run into its own
            // output. The length is tested per byte because it may fall inside a reference.
            for (unsigned k = 0; k < n && static_cast<int64_t>(out.size()) < length; ++k) put(ring[(p + k) % 4096]);
        }
    }
    return out;
}

TEST(FmzCodec, GarbageBodiesExpandAsTheFormatSays) {
    std::mt19937 rng(11);
    int expanded = 0;
    int failed = 0;
    for (int round = 0; round < 500; ++round) {
        const int32_t length = static_cast<int32_t>(rng() % 5000);
        const Bytes file = StreamBuilder().RawBody(RandomBytes(rng() % 3000, rng())).File(length);
        const std::optional<Bytes> expected = ReferenceExpand(file);
        Bytes out{9};
        const launcher::FmzStatus status = launcher::ExpandFmzBytes(file, 0, out);
        ASSERT_EQ(status.ok(), expected.has_value()) << round << ": " << status.reason;
        if (expected) {
            ++expanded;
            EXPECT_TRUE(out == *expected) << round;
        } else {
            ++failed;
            // The builder's header is valid, so the only failure left is a body that ends too
            // soon.
            EXPECT_EQ(status.error, FmzError::Unknown) << round;
            EXPECT_EQ(out, Bytes{9}) << round;
        }
    }
    // Both ways were taken often.
    EXPECT_GT(expanded, 100);
    EXPECT_GT(failed, 50);
}

// The sanitizer allocator's hooks (GCC ships no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*)) __attribute__((weak));

// The largest single allocation while `run` runs; absent when the build has
// no sanitizer allocator to ask.
std::atomic<std::size_t> largestAllocation{0};
// Keeps allocations made outside the measured run out of the figure, since the hooks stay
// installed afterwards. Both values are atomic because the hook runs on whichever thread
// allocates.
std::atomic<bool> watchingAllocations{false};

void NoteAllocation(const volatile void*, std::size_t size) {
    if (!watchingAllocations) return;
    std::size_t seen = largestAllocation.load();
    // A failed exchange reloads `seen`, so the loop ends once the size is stored or another thread
    // has stored one at least as large.
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
    }
}

void NoteRelease(const volatile void*) {}

std::optional<std::size_t> LargestAllocation(const std::function<void()>& run) {
    // The weak symbol has a null address when no sanitizer runtime is linked, so it must be tested
    // before the call. The static makes the installation happen once per process.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                  __sanitizer_install_malloc_and_free_hooks(NoteAllocation, NoteRelease) != 0;
    largestAllocation = 0;
    watchingAllocations = installed;
    // Runs even when nothing can be measured, because callers check the results of the call as
    // well.
    run();
    watchingAllocations = false;
    if (!installed) return std::nullopt;
    return largestAllocation.load();
}

TEST(FmzCodec, AHugeClaimedLengthOnAShortInputAllocatesOnlyWhatTheBodyCanGive) {
    const Bytes file = StreamBuilder().Literal('a').Literal('b').Reference(0, 18).File(0x7FFFFFFF);
    Bytes out{9};
    launcher::FmzStatus status;
    const std::optional<std::size_t> largest = LargestAllocation([&] { status = launcher::ExpandFmzBytes(file, 0, out); });
    EXPECT_EQ(status.error, FmzError::Unknown);
    EXPECT_EQ(status.reason, "the FMZ body ends before the uncompressed length");
    EXPECT_EQ(out, Bytes{9});

    // The streaming form keeps to its fixed pieces whatever the length.
    std::size_t written = 0;
    const launcher::FmzSink count = [&](const uint8_t*, std::size_t n) {
        written += n;
        return true;
    };
    const std::optional<std::size_t> streaming = LargestAllocation(
        [&] { status = launcher::DecodeFmz(launcher::FmzBufferSource(file), file.size(), 0, count); });
    EXPECT_EQ(status.error, FmzError::Unknown);
    // The body holds 20 decodable bytes, but none of them reaches the sink before the call fails.
    EXPECT_EQ(written, 0u);
    // Placed after the checks of status and output, so that those count in every build and only
    // the memory limits are skipped.
    if (!largest || !streaming) GTEST_SKIP() << "no sanitizer allocator to watch the allocations";
    EXPECT_LE(*largest, std::max<std::size_t>(launcher::kFmzMaxExpansion * file.size(), 1024));
    EXPECT_LE(*streaming, 256u * 1024);
}

TEST(FmzCodec, ExpandsIntoAGivenOutputOnlyWhenItHoldsTheLength) {
    const Bytes data = TextBytes(10000, 12);
    const Bytes fmz = Compressed(data);
    Bytes out(10005, 7);
    ASSERT_TRUE(launcher::ExpandFmzInto(fmz, 0, out).ok());
    EXPECT_TRUE(Bytes(out.begin(), out.begin() + 10000) == data);
    // The five bytes behind the expanded length keep their filling, so a larger output is not
    // written to its end.
    EXPECT_EQ(Bytes(out.begin() + 10000, out.end()), Bytes(5, 7));

    Bytes small(9999, 7);
    // One byte too few is refused before anything is written, not filled as far as it goes.
    EXPECT_EQ(launcher::ExpandFmzInto(fmz, 0, small).error, FmzError::Unknown);
    EXPECT_EQ(small, Bytes(9999, 7));
}

TEST(FmzCodec, ReportsProgressEvery4096Bytes) {
    const Bytes data = TextBytes(50000, 8);
    std::vector<float> fractions;
    const launcher::FmzProgress progress = [&](float f) { fractions.push_back(f); };
    Bytes fmz;
    const launcher::FmzSink toFmz = [&](const uint8_t* d, std::size_t n) {
        fmz.insert(fmz.end(), d, d + n);
        return true;
    };
    ASSERT_TRUE(launcher::EncodeFmz(launcher::FmzBufferSource(data), data.size(), 0, toFmz, progress).ok());
    // 50000 / 4096 is 12.2, hence twelve reports, the last at 49152 and none at 1. Expanding must
    // give the same list, so its fractions count expanded bytes, not bytes of the FMZ input.
    const std::vector<float> expected{4096 / 50000.f, 8192 / 50000.f, 12288 / 50000.f, 16384 / 50000.f,
                                      20480 / 50000.f, 24576 / 50000.f, 28672 / 50000.f, 32768 / 50000.f,
                                      36864 / 50000.f, 40960 / 50000.f, 45056 / 50000.f, 49152 / 50000.f};
    EXPECT_EQ(fractions, expected);

    fractions.clear();
    const launcher::FmzSink ignore = [](const uint8_t*, std::size_t) { return true; };
    ASSERT_TRUE(launcher::DecodeFmz(launcher::FmzBufferSource(fmz), fmz.size(), 0, ignore, progress).ok());
    EXPECT_EQ(fractions, expected);
}

TEST(FmzCodec, AFailingSinkFailsTheCall) {
    const Bytes data = RandomBytes(100000, 10);
    const launcher::FmzSink refuse = [](const uint8_t*, std::size_t) { return false; };
    EXPECT_EQ(launcher::EncodeFmz(launcher::FmzBufferSource(data), data.size(), 0, refuse).error, FmzError::Unknown);
    const Bytes fmz = Compressed(data);
    EXPECT_EQ(launcher::DecodeFmz(launcher::FmzBufferSource(fmz), fmz.size(), 0, refuse).error, FmzError::Unknown);
}

}  // namespace
