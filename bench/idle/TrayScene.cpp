/*
 * Supplies the steps that hide the main window and confirm the popup was not closed with it.
 */
#include "TrayScene.h"

#include "client/app/frmMain.h"
#include "client/shell/WebPopup.h"
#include "client/ui/WindowRegistry.h"

namespace idlebench {
namespace {

korvath::frmMain* TraySceneMainWindow() {
    return qobject_cast<korvath::frmMain*>(
        korvath::ProgramWindows().Forms.value(QLatin1String(korvath::frmMain::kFormName)).data());
}

}  // namespace

QList<SceneStep> StepsToTray() {
    return {
        {"the main window to the tray", [] { return true; }, [] { TraySceneMainWindow()->hide(); }},
        {"the main window in the tray, the popup still open",
         [] {
             const korvath::WebPopup* popup = TraySceneMainWindow()->findChild<korvath::WebPopup*>();
             // A popup that vanishes only with its parent keeps isHidden() false, while
             // isVisible() would be false for a closed one too.
             return !TraySceneMainWindow()->isVisible() && popup && !popup->isHidden();
         },
         {}},
    };
}

}  // namespace idlebench
