#include "platform/brevane/BrevaneExports.h"

#include "platform/brevane/LaunchArguments.h"
#include "platform/process/ProgramStart.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kModuleVariable = "KORVATH_GAME_MODULE";

// The user's environment and the game module's path.
std::vector<std::string> GameEnvironment(const char* module) {
    std::vector<std::string> entries;
    const std::string prefix = std::string(kModuleVariable) + "=";
    for (std::string& entry : platform::ChildEnvironment()) {
        if (entry.compare(0, prefix.size(), prefix) != 0) entries.push_back(std::move(entry));
    }
    entries.push_back(prefix + module);
    return entries;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t ShellProcessWithDll(const char* module, const char* program,
                                                                   const char* args) {
    if (!module || !program || !*program) return 0;
    const std::vector<std::string> arguments = platform::brevane::SplitArguments(args ? args : "");
    return static_cast<int32_t>(platform::StartProgram(program, arguments, std::string(), GameEnvironment(module)));
}
}
