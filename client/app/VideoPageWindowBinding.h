#pragma once

namespace korvath {

// Points the video list's refresh at the windows: the video room page and
// the room lobby's host list, each only while it is loaded and shown.
void InstallVideoPageWindows();

}  // namespace korvath
