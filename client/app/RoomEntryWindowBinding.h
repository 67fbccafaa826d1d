#pragma once

namespace korvath {

struct RoomEntryCalls;

// Puts the real windows behind RoomEntryCalls: the pooled entering and
// team-up boxes and the room list, room, video and help pages.
// InstallMainWindowCalls does it when the main window is made.
void InstallRoomEntryWindows();

// The members of RoomEntryCalls that other subsystems answer rather than
// windows: the room configuration file, the room page's reset, the
// activity-room page and the video list's request. InstallRoomEntryWindows
// fills them; tests that record the windows keep these real with it.
void BindRoomEntrySubsystems(RoomEntryCalls& calls);

}  // namespace korvath
