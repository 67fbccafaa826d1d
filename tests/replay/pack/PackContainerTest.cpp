#include "replay/pack/PackContainer.h"
#include "replay/support/Bytes.h"
#include "replay/support/Library.h"
#include "replay/support/LogFile.h"
#include "tests/replay/common/ReplayTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <atomic>
#include <random>
#include <thread>

namespace quillbay::test {
namespace {

namespace fs = std::filesystem;

// Keeps every pack but those whose first payload byte is 0xEE.
class TestContainer final : public PackContainer {
public:
    explicit TestContainer(int32_t vdt = kGameData) : PackContainer(1, vdt, 5) {}

protected:
    bool AcceptPack(StoredPack& pack) override { return pack.payload.empty() || pack.payload[0] != 0xEE; }
};

// The container logs through the library log; these tests give it one.
class PackContainerTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        logFile = std::make_unique<LogFile>(std::make_unique<MemoryLogSink>(log), [] { return 0u; },
                                            [] { return TimeOfDay{}; });
        Library().log = logFile.get();
        Library().time = &time;
    }
    void TearDown() override
    {
        Library().log = nullptr;
        Library().time = nullptr;
        LibraryFixture::TearDown();
    }

    void Append(PackContainer& c, const std::vector<uint8_t>& bytes)
    {
        c.AppendData(bytes.data(), static_cast<int32_t>(bytes.size()));
    }

    std::unique_ptr<LogFile> logFile;
};

constexpr const char* kNoPackNote = "注意:本条数据未能解到任何有效包";

TEST_F(PackContainerTest, PackCutInsideItsHeadIsStoredWhenCompleted)
{
    TestContainer c;
    const auto stream = PackBytes(700, {1, 2, 3, 4});
    c.AppendData(stream.data(), 3);
    EXPECT_EQ(c.StoredCount(), 0u);
    EXPECT_TRUE(Logged(kNoPackNote));
    EXPECT_EQ(c.State(), PackContainer::kReceiving);
    log->clear();
    c.AppendData(stream.data() + 3, static_cast<int32_t>(stream.size() - 3));
    ASSERT_EQ(c.StoredCount(), 1u);
    EXPECT_FALSE(Logged(kNoPackNote));
    EXPECT_EQ(c.GetPack(0)->time, 700u);
    EXPECT_EQ(c.GetPack(0)->payload, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(PackContainerTest, OneChunkOfThreePacksStoresThemInOrder)
{
    TestContainer c;
    c.SetNumbers(42, 7, 9);
    EXPECT_EQ(c.FirstPackTime(), 42);
    std::vector<uint8_t> chunk;
    for (uint32_t time : {100u, 200u, 300u}) {
        auto pack = PackBytes(time, {static_cast<uint8_t>(time / 100), 0x30});
        chunk.insert(chunk.end(), pack.begin(), pack.end());
    }
    auto empty = PackBytes(400, {});
    chunk.insert(chunk.end(), empty.begin(), empty.end());
    Append(c, chunk);
    EXPECT_EQ(c.StoredCount(), 4u);
    EXPECT_EQ(c.ParsedCount(), 4u);
    EXPECT_EQ(c.GetPack(2)->payload[0], 3);
    EXPECT_TRUE(c.GetPack(3)->payload.empty());
    EXPECT_EQ(c.FirstPackTime(), 100);
    EXPECT_EQ(c.LastPackTime(), 400u);
    EXPECT_EQ(c.GetPack(4), nullptr);
    EXPECT_EQ(c.GetPack(static_cast<uint32_t>(-1)), nullptr);
    EXPECT_TRUE(Logged("_InsertPack[1]:cmd=0x30,size=2,pt=200"));
    c.RemoveFirstPack();
    EXPECT_EQ(c.StoredCount(), 3u);
    EXPECT_EQ(c.GetPack(0)->time, 200u);
}

// A pack handed out stays the reader's: another thread trimming the container
// (as the voice worker does) never pulls it away.
TEST_F(PackContainerTest, HandedOutPacksOutliveTrimming)
{
    TestContainer c;
    Append(c, PackBytes(1, {9, 8, 7}));
    const PackRef kept = c.GetPack(0);
    c.RemoveFirstPack();
    c.Reset();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->payload, (std::vector<uint8_t>{9, 8, 7}));

    std::atomic<bool> done = false;
    std::thread trimmer([&] {
        for (uint32_t i = 0; i < 2000; ++i) {
            Append(c, PackBytes(i, std::vector<uint8_t>(64, static_cast<uint8_t>(i))));
            c.RemoveFirstPack();
        }
        done = true;
    });
    size_t wrong = 0;
    while (!done) {
        if (const PackRef pack = c.GetPack(0)) {
            wrong += pack->payload.size() == 64 && pack->payload.front() == static_cast<uint8_t>(pack->time) ? 0 : 1;
        }
    }
    trimmer.join();
    EXPECT_EQ(wrong, 0u);
}

TEST_F(PackContainerTest, EmptyOrNegativeChunksChangeNothingAndLogNothing)
{
    TestContainer c;
    const std::vector<uint8_t> bytes(70000, 0);
    for (int32_t size : {0, 65536, -1, -65535}) c.AppendData(bytes.data(), size);
    c.AppendData(nullptr, 10);
    EXPECT_EQ(c.State(), PackContainer::kNew);
    EXPECT_EQ(c.Unparsed(), 0u);
    EXPECT_TRUE(log->empty());
}

TEST_F(PackContainerTest, RefusedPackIsCountedAndTheRestOfTheChunkIsStored)
{
    TestContainer c;
    std::vector<uint8_t> chunk;
    for (uint8_t first : {0x01, 0xEE, 0x02}) {
        auto pack = PackBytes(first, {first, 0});
        chunk.insert(chunk.end(), pack.begin(), pack.end());
    }
    Append(c, chunk);
    EXPECT_EQ(c.ParsedCount(), 3u);
    ASSERT_EQ(c.StoredCount(), 2u);
    EXPECT_EQ(c.GetPack(1)->payload[0], 0x02);
}

TEST_F(PackContainerTest, StreamSurvivesRingWrapsWhateverTheChunking)
{
    std::mt19937 random(7);
    std::vector<std::vector<uint8_t>> payloads;
    std::vector<uint8_t> stream;
    for (uint32_t i = 0; stream.size() < 300000; ++i) {
        std::vector<uint8_t> payload(random() % 9000);
        for (auto& b : payload) b = static_cast<uint8_t>(random());
        if (!payload.empty()) payload[0] = 0x01;
        auto pack = PackBytes(i, payload);
        stream.insert(stream.end(), pack.begin(), pack.end());
        payloads.push_back(std::move(payload));
    }
    TestContainer c;
    Library().log = nullptr;  // keep the hex dumps of 300 KB out of memory
    for (size_t pos = 0; pos < stream.size();) {
        size_t n = std::min<size_t>(1 + random() % 6000, stream.size() - pos);
        c.AppendData(stream.data() + pos, static_cast<int32_t>(n));
        pos += n;
    }
    ASSERT_EQ(c.StoredCount(), payloads.size());
    EXPECT_EQ(c.Unparsed(), 0u);
    for (uint32_t i = 0; i < payloads.size(); ++i) {
        ASSERT_EQ(c.GetPack(i)->payload, payloads[i]) << i;
        ASSERT_EQ(c.GetPack(i)->time, i);
    }
}

TEST_F(PackContainerTest, ChunkThatWouldOverwriteUnparsedBytesIsRefused)
{
    TestContainer c;
    // A pack of 65020 payload bytes, of which 65000 stream bytes have come.
    const auto big = PackBytes(1, std::vector<uint8_t>(65020, 0x01));
    c.AppendData(big.data(), 65000);
    ASSERT_EQ(c.Unparsed(), 65000u);
    log->clear();
    const std::vector<uint8_t> tooMuch(600, 0x01);
    c.AppendData(tooMuch.data(), 600);
    EXPECT_EQ(c.Unparsed(), 65000u);
    EXPECT_TRUE(Logged("缓冲区空间不足，丢弃本条数据:id=5 size=600 unparsed=65000"));
    c.AppendData(big.data() + 65000, 26);
    ASSERT_EQ(c.StoredCount(), 1u);
    EXPECT_EQ(c.GetPack(0)->payload.size(), 65020u);
}

TEST_F(PackContainerTest, HeadTooLargeForTheRingDropsOnlyTheUnparsedBytes)
{
    TestContainer c;
    c.SetTitle("t");
    Append(c, PackBytes(1, {0x01}));
    std::vector<uint8_t> bad = PackBytes(2, {0x01});
    WriteU16(bad.data(), 65530);
    Append(c, bad);
    EXPECT_EQ(c.Unparsed(), 0u);
    EXPECT_TRUE(Logged("包长度超出缓冲区，丢弃未解析数据:id=5 size=65530 unparsed=7"));
    EXPECT_EQ(c.StoredCount(), 1u);
    EXPECT_EQ(c.ParsedCount(), 1u);
    EXPECT_EQ(c.Title(), "t");
    Append(c, PackBytes(3, {0x02}));
    EXPECT_EQ(c.StoredCount(), 2u);

    // A head cut between chunks: once it is whole, the rest of its chunk is
    // given up with it.
    TestContainer cut;
    std::vector<uint8_t> stream = PackBytes(1, {0x01});
    stream.insert(stream.end(), bad.begin(), bad.end());
    stream.insert(stream.end(), {9, 9, 9, 9, 9});
    log->clear();
    Append(cut, std::vector<uint8_t>(stream.begin(), stream.begin() + 10));
    Append(cut, std::vector<uint8_t>(stream.begin() + 10, stream.end()));
    EXPECT_TRUE(Logged("包长度超出缓冲区，丢弃未解析数据:id=5 size=65530 unparsed=12"));
    EXPECT_EQ(cut.Unparsed(), 0u);
    EXPECT_EQ(cut.ParsedCount(), 1u);
}

TEST_F(PackContainerTest, ResetEmptiesTheContainerAndTheNextChunkStartsAfresh)
{
    TestContainer c;
    c.SetTitle("t");
    auto stream = PackBytes(1, {0x01, 0x02});
    c.AppendData(stream.data(), 5);
    Append(c, std::vector<uint8_t>(stream.begin() + 5, stream.end()));
    c.AppendData(stream.data(), 2);
    c.Reset();
    EXPECT_EQ(c.StoredCount(), 0u);
    EXPECT_EQ(c.ParsedCount(), 0u);
    EXPECT_EQ(c.Unparsed(), 0u);
    EXPECT_EQ(c.Id(), 0);
    EXPECT_EQ(c.Title(), "");
    EXPECT_EQ(c.State(), PackContainer::kNew);
    Append(c, stream);
    EXPECT_EQ(c.StoredCount(), 1u);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PackContainerTest, DumpWritesZeroHeadThenTheStoredPacks)
{
    TestContainer c;
    c.SetTitle("abc");
    time.tick = 98765;
    auto first = PackBytes(10, {0x01, 0x02});
    auto refused = PackBytes(11, {0xEE});
    auto second = PackBytes(12, {});
    Append(c, first);
    Append(c, refused);
    Append(c, second);
    c.DumpVideo(1);
    ASSERT_EQ(DumpFiles(folder), std::vector<std::string>{"1_5_abc_98765.vrf"});
    std::string expected(76, '\0');
    expected.append(first.begin(), first.end());
    expected.append(second.begin(), second.end());
    EXPECT_EQ(ReadFile(folder + "vDump/1_5_abc_98765.vrf"), expected);

    TestContainer sound(PackContainer::kSound);
    sound.SetTitle("");
    time.tick = 5;
    sound.DumpVideo(-1);
    EXPECT_EQ(ReadFile(folder + "vDump/-1_5__5.vsf"), std::string(76, '\0'));
}

TEST_F(PackContainerTest, DumpTitleIsCheckedByCharacterNotByte)
{
    struct Case {
        const char* title;
        bool written;
    };
    // "\x81\x5C" and "\x81\x7C" are GBK characters whose second byte is "\" or "|".
    const Case cases[] = {
        {"a*b", false}, {"a\\b", false},  {"a/b", false},     {"a:b", false},        {"a|b", false},
        {"a\tb", false}, {"a\x81", false}, {"\x81\x5C", true}, {"x\x81\x7Cy", true}, {"\xBE\xAB\xB2\xCA", true},
    };
    uint32_t tick = 1;
    for (const Case& c : cases) {
        TestContainer container;
        container.SetTitle(c.title);
        time.tick = tick;
        container.DumpVideo(1);
        const std::string name = std::string("1_5_") + c.title + "_" + std::to_string(tick) + ".vrf";
        EXPECT_EQ(fs::exists(folder + "vDump/" + name), c.written) << c.title;
        ++tick;
    }
    for (const auto& name : DumpFiles(folder)) EXPECT_EQ(name.find(".part"), std::string::npos);
}

}  // namespace
}  // namespace quillbay::test
