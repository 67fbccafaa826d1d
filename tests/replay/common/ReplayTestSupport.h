#pragma once

#include "replay/support/LogSink.h"
#include "replay/support/TimeSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quillbay::test {

// Clocks that move only when told: the counter runs in milliseconds
// (frequency 1000) and the tick follows it unless a test sets them apart.
// The library's threads read them while the test moves them.
class FakeTimeSource final : public TimeSource {
public:
    int64_t Counter() const override { return counter; }
    int64_t Frequency() const override { return 1000; }
    uint32_t TickCount() const override { return tick; }
    TimeOfDay LocalTimeOfDay() const override { return timeOfDay; }

    void Advance(uint32_t ms)
    {
        counter += ms;
        tick += ms;
    }

    std::atomic<int64_t> counter = 0;
    std::atomic<uint32_t> tick = 0;
    TimeOfDay timeOfDay{9, 5, 3};
};

// Forwards to a time source the test keeps (the library owns its own).
class TimeSourceRef final : public TimeSource {
public:
    explicit TimeSourceRef(const TimeSource& source) : source_(source) {}
    int64_t Counter() const override { return source_.Counter(); }
    int64_t Frequency() const override { return source_.Frequency(); }
    uint32_t TickCount() const override { return source_.TickCount(); }
    TimeOfDay LocalTimeOfDay() const override { return source_.LocalTimeOfDay(); }

private:
    const TimeSource& source_;
};

// Keeps the log's bytes in a text the test shares. With a lock, writes take
// it, so that a test can read the text while the library's threads log.
class MemoryLogSink final : public LogSink {
public:
    explicit MemoryLogSink(std::shared_ptr<std::string> text, std::shared_ptr<std::mutex> lock = nullptr)
        : text_(std::move(text)), lock_(std::move(lock))
    {
    }
    bool Good() const override { return open_; }
    void Write(std::string_view bytes) override
    {
        if (!lock_) {
            text_->append(bytes);
            return;
        }
        std::lock_guard guard(*lock_);
        text_->append(bytes);
    }
    void Flush() override {}
    void Close() override { open_ = false; }

private:
    std::shared_ptr<std::string> text_;
    std::shared_ptr<std::mutex> lock_;
    bool open_ = true;
};

// The log's lines without their time prefix, CR LF removed; the Chinese texts
// come back as UTF-8.
std::vector<std::string> LogMessages(const std::string& log);

// A fresh folder that the library takes as its host folder; the library is
// configured with the fake clocks and a log in memory, and torn down after
// each test.
class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::vector<std::string> Messages() const;
    bool Logged(const std::string& message) const;
    // How many log lines begin with `prefix`.
    size_t CountLogged(const std::string& prefix) const;
    // Waits (in real time) until `done` holds; false after `limit`.
    static bool WaitFor(const std::function<bool()>& done,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

    std::string folder;
    FakeTimeSource time;
    std::shared_ptr<std::string> log = std::make_shared<std::string>();
    std::shared_ptr<std::mutex> logLock = std::make_shared<std::mutex>();
    std::vector<std::string> logPaths;
};

// A port of 127.0.0.1 free for TCP and UDP right now, with the `span` - 1
// ports after it; 0 when none was found.
uint16_t FreeLoopbackPort(int span = 1);

// The names in `folder`'s "vDump", sorted; none when it does not exist.
std::vector<std::string> DumpFiles(const std::string& folder);

// Packs a stream: {size, time, payload} per pack.
std::vector<uint8_t> PackBytes(uint32_t time, const std::vector<uint8_t>& payload);

}  // namespace quillbay::test
