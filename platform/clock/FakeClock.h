#pragma once

#include "platform/clock/Clock.h"

namespace platform {

// A clock that moves only when told; installs itself while it lives.
class FakeClock final : public Clock {
public:
    explicit FakeClock(uint32_t tick = 0, QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
    ~FakeClock() override;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    uint32_t TickMs() const override { return tick_; }
    QDateTime Now() const override { return now_; }

    void Advance(uint32_t ms);
    void SetTick(uint32_t tick) { tick_ = tick; }
    void SetNow(const QDateTime& now) { now_ = now; }

private:
    uint32_t tick_;
    QDateTime now_;
};

}  // namespace platform
