#pragma once

namespace korvath {

// The user's files at the client's start, before the login window: the
// registry store's lines go to the client's log, and what a run killed
// earlier left is mended: the save copies of "registry.json",
// "RoomConfig.dat" and the War3 swap's record, and a War3 folder still
// swapped. A folder is restored only while no War3 runs from it, as one that
// does may be running the client's files, and nothing is while the War3 the
// swap's record notes runs (by its process group, which the game watches
// then follow). False when changes wait (a War3 folder away, not to be
// written, a War3 running from it, a record that cannot be read now), to be
// tried again while the login window watches.
bool StartUserFiles();

}  // namespace korvath
