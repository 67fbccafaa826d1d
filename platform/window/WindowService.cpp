#include "platform/window/WindowService.h"

#include "platform/window/X11WindowService.h"

namespace platform {
namespace {

WindowService* gInstalled = nullptr;

}  // namespace

WindowService& Windows() {
    if (gInstalled) return *gInstalled;
    static const std::unique_ptr<WindowService> chosen = []() -> std::unique_ptr<WindowService> {
        if (auto x11 = X11WindowService::Open()) return x11;
        return std::make_unique<NoWindowService>();
    }();
    return *chosen;
}

void SetWindowService(WindowService* service) { gInstalled = service; }

}  // namespace platform
