#pragma once

#include <functional>

namespace idlebench {

// One step of the scripted user: taken once `ready` holds; `act`, when
// given, is what the user then does.
struct SceneStep {
    const char* what;
    std::function<bool()> ready;
    std::function<void()> act;
};

}  // namespace idlebench
