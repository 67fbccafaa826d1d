#pragma once

#include <cstdint>
#include <functional>

namespace korvath {

// Puts a game's own program files back from the copies saved before the
// client swapped its files in. The game start installs the restore; until
// then a call is logged and restores nothing.
void GetBackGameFile(int32_t gameId);

using GameFileRestore = std::function<void(int32_t gameId)>;
void SetGameFileRestore(GameFileRestore restore);

// Undoes every recorded change of the games' folders, in whatever folder;
// false when some wait (a folder that is away). Installing one forgets what
// waited for the one before.
using RecordedFilesRestore = std::function<bool()>;
void SetRecordedFilesRestore(RecordedFilesRestore restore);

// Whether recorded changes may wait: after a restore of the whole record
// that left some, and after each GetBackGameFile, which undoes the changes
// of one game's folder and tells nothing of the others. The watch that runs
// (the main window's, or the login window's) tries the whole record again
// every 2 s while this holds, so that a folder that comes back is put back
// while the user stays logged in.
bool GameFilesWait();
void NoteGameFilesWait();
// Tries every recorded change again; true when none waits any more.
bool RestoreRecordedGameFiles();

// Held while a start puts the client's files in a game's folder and patches
// its archive, with the window's events running meanwhile: a restore asked
// for then (a watch's tick) would take the files from under the start, so it
// restores nothing and waits for the watch's next try.
class GameFilesInUse {
public:
    GameFilesInUse();
    ~GameFilesInUse();
    GameFilesInUse(const GameFilesInUse&) = delete;
    GameFilesInUse& operator=(const GameFilesInUse&) = delete;
};

}  // namespace korvath
