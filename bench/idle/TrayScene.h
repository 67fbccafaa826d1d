#pragma once

#include <QList>
#include <functional>

namespace idlebench {

// One step of the scripted user: taken once `ready` holds.
struct TrayStep {
    const char* what;
    std::function<bool()> ready;
    std::function<void()> act;
};

// From the main page with the advertisement shown in the popup: the main
// window goes to the tray as a click on the tray icon sends it (hidden),
// which hides the popup's page with it but does not close it.
QList<TrayStep> StepsToTray();

}  // namespace idlebench
