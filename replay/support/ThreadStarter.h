#pragma once

#include <functional>
#include <thread>

namespace quillbay {

// Starts a worker thread into `thread`; false when the system refuses one.
// The services take it as a parameter so that a test can see a refusal.
using ThreadStarter = std::function<bool(std::thread& thread, std::function<void()> body)>;

bool StartSystemThread(std::thread& thread, std::function<void()> body);

}  // namespace quillbay
