// MD5 throughput of our digest on 1 MiB buffers, next to OpenSSL's in the same
// run. Both sides digest the same buffer from start to final digest, one call
// sequence per iteration; the goal is at least 0.9x OpenSSL's speed. Both
// report the digest they made, which must be the same.
#include "bench/BenchRatio.h"
#include "client/support/Md5.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr size_t kBufferSize = 1 << 20;

std::vector<uint8_t> Buffer() {
    std::vector<uint8_t> data(kBufferSize);
    uint32_t x = 2463534242u;
    for (uint8_t& byte : data) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = static_cast<uint8_t>(x);
    }
    return data;
}

void Report(benchmark::State& state, const unsigned char* digest) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBufferSize));
    state.counters["digest"] = benchratio::Digest().Add(digest, 16).Value();
}

void BM_Md5Ours(benchmark::State& state) {
    const std::vector<uint8_t> data = Buffer();
    std::array<uint8_t, 16> digest{};
    for (auto _ : state) {
        korvath::Md5 md5;
        md5.Update(data.data(), data.size());
        md5.Final();
        digest = md5.Digest();
        benchmark::DoNotOptimize(digest);
    }
    Report(state, digest.data());
}

void BM_Md5OpenSsl(benchmark::State& state) {
    const std::vector<uint8_t> data = Buffer();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    for (auto _ : state) {
        EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    Report(state, digest);
}

BENCHMARK(BM_Md5Ours);
BENCHMARK(BM_Md5OpenSsl);

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    return benchratio::RunAndCompare(
        argc, argv, {{"MD5 of 1 MiB, ours / OpenSSL", "BM_Md5Ours", "BM_Md5OpenSsl", true, 0.9, {"digest"}}});
}
