#include "replay/support/ThreadStarter.h"

#include <system_error>

namespace quillbay {

bool StartSystemThread(std::thread& thread, std::function<void()> body)
{
    try {
        thread = std::thread(std::move(body));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace quillbay
