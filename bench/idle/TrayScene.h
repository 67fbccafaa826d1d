#pragma once

#include "SceneStep.h"

#include <QList>

namespace idlebench {

// From the main page with the advertisement shown in the popup: the main
// window goes to the tray as a click on the tray icon sends it (hidden),
// which hides the popup's page with it but does not close it.
QList<SceneStep> StepsToTray();

}  // namespace idlebench
