#include "platform/window/WindowService.h"

#include "platform/window/X11WindowService.h"

#include <QGuiApplication>

namespace platform {
namespace {

WindowService* gInstalled = nullptr;

}  // namespace

WindowService& Windows() {
    if (gInstalled) return *gInstalled;
    static NoWindowService none;
    static std::unique_ptr<X11WindowService> x11;
    // Chosen once the application has picked its platform, for the process.
    static bool chosen = false;
    if (!chosen && qGuiApp) {
        chosen = true;
        x11 = X11WindowService::ForQtDisplay();
    }
    if (x11) return *x11;
    return none;
}

void SetWindowService(WindowService* service) { gInstalled = service; }

}  // namespace platform
