#include "launch/core/RandomSource.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace launcher {
namespace {

class ClockSeededRandom final : public RandomSource {
public:
    void Seed() override {
        engine_.seed(static_cast<std::mt19937::result_type>(
            std::chrono::system_clock::now().time_since_epoch().count()));
    }
    double Next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

private:
    std::mt19937 engine_;
};

}  // namespace

std::unique_ptr<RandomSource> MakeClockSeededRandom() {
    auto random = std::make_unique<ClockSeededRandom>();
    random->Seed();
    return random;
}

int PickIndex(RandomSource& random, int count) {
    const int k = static_cast<int>(std::floor(random.Next() * count));
    return std::clamp(k, 0, count - 1);
}

}  // namespace launcher
