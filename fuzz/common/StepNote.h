#pragma once

namespace fuzz {

// What the harness is doing now, for the fuzzer's CPU budget to name when an
// input spends it: `what` (a text that lives to the end of the process) and,
// where it is one of many, its number (-1 for none). A note stays until the
// next; each input starts without one.
void NoteStep(const char* what, long number = -1);

// The last note, as its stop reads it: safe to call from a signal handler.
const char* NotedStep();
long NotedStepNumber();

}  // namespace fuzz
