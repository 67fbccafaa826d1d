// Under libFuzzer, each input gets the budget of the process's CPU time that
// the test run's corpus replay gives it (KORVATH_FUZZ_INPUT_BUDGET_MS): an
// input that takes longer is a finding, saved as libFuzzer saves a crash.
// libFuzzer's own -timeout counts the clock, so on a busy machine it stops
// on inputs that cost little; the clock is left to it only as a guard
// against an input that waits.
//
// The harness's LLVMFuzzerTestOneInput is wrapped by the linker
// (--wrap=LLVMFuzzerTestOneInput): libFuzzer calls this one, which runs the
// harness's under a CPU-time timer (ITIMER_PROF counts the CPU time of every
// thread of the process, as the replay's clock does).
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sys/time.h>
#include <unistd.h>

extern "C" int __real_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void OverBudget(int) {
#define KORVATH_TEXT(x) #x
#define KORVATH_NUMBER_TEXT(x) KORVATH_TEXT(x)
    static const char kMessage[] = "== the input took more CPU time than its budget of "
                                   KORVATH_NUMBER_TEXT(KORVATH_FUZZ_INPUT_BUDGET_MS) " ms\n";
    (void)!write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    std::abort();
}

void SetTimer(long milliseconds) {
    itimerval timer{};
    timer.it_value.tv_sec = milliseconds / 1000;
    timer.it_value.tv_usec = (milliseconds % 1000) * 1000;
    setitimer(ITIMER_PROF, &timer, nullptr);
}

}  // namespace

extern "C" int __wrap_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = [] {
        struct sigaction action{};
        action.sa_handler = OverBudget;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGPROF, &action, nullptr) == 0;
    }();
    if (installed) SetTimer(KORVATH_FUZZ_INPUT_BUDGET_MS);
    const int result = __real_LLVMFuzzerTestOneInput(data, size);
    SetTimer(0);
    return result;
}
