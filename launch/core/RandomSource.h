#pragma once

#include <memory>

namespace launcher {

// Where the updater's random choices come from (which mirror, which source).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Starts a new sequence (the system's source seeds itself from the clock).
    virtual void Seed() = 0;
    // A number in [0, 1).
    virtual double Next() = 0;
};

std::unique_ptr<RandomSource> MakeClockSeededRandom();

// The position floor(r × count) for r from `random`, inside 0 … count − 1.
int PickIndex(RandomSource& random, int count);

}  // namespace launcher
