#pragma once

#include <QString>

namespace idlebench {

// Where the scripted user leaves the client before it sits idle.
enum class IdleScene {
    PopupShown,        // logged in, the main page with the advertisement popup
    PopupClosed,       // logged in, the main page, the popup closed
    RoomPage,          // the popup closed, in "新手区一" with the sample population
    War3Running,       // in that room, the stand-in War3 started by the client
    PopupInTray,       // the advertisement popup open, the main window in the tray
    AfterVideo,        // the popup closed, back on the main page after a video
    AfterVideoInTray,  // the popup open, after a video, the main window in the tray
};

QString SceneName(IdleScene scene);
bool SceneFromName(const QString& name, IdleScene* scene);

// The client as the program `Korvath` runs it (its web engine, its start
// routine and event loop), with a user who logs in as tester_1 and goes to
// `scene`. Prints "ready" on standard output once there, and touches nothing
// after it. The deployment values come from the environment, as for the program.
int RunIdleClient(int argc, char** argv, IdleScene scene, const QString& programFolder);

}  // namespace idlebench
