/*
 * Routes restore requests to two installed functions, one for a single game and one for the whole
 * record. A shared flag remembers that changes may still wait, and a shared count of running
 * starts turns both kinds of request into a wait. The watch reads the flag and retries through the
 * whole-record restore, whose result sets it anew.
 */
#include "client/game/GameFileRestore.h"

#include "client/support/ErrorLog.h"

namespace korvath {
namespace {

struct Restores {
    GameFileRestore game;
    RecordedFilesRestore recorded;
    bool waits = false;
    int inUse = 0;
};

Restores& Installed() {
    static Restores restores;
    return restores;
}

}  // namespace

void GetBackGameFile(int32_t gameId) {
    if (Installed().inUse > 0) {
        WriteLog(QStringLiteral("GetBackGameFile: a start is putting the client's files in place; game %1's own come back "
                                "at the watch's next try")
                     .arg(gameId));
        Installed().waits = true;
        return;
    }
    if (Installed().game) {
        Installed().game(gameId);
        // The single-game restore returns nothing, so the flag is raised even when it succeeded;
        // the next full try settles it.
        Installed().waits = true;
        return;
    }
    WriteLog(QStringLiteral("GetBackGameFile: no file restore for game %1").arg(gameId));
}

void SetGameFileRestore(GameFileRestore restore) { Installed().game = std::move(restore); }

void SetRecordedFilesRestore(RecordedFilesRestore restore) {
    Installed().recorded = std::move(restore);
    Installed().waits = false;
}

bool GameFilesWait() { return Installed().waits; }

void NoteGameFilesWait() { Installed().waits = true; }

bool RestoreRecordedGameFiles() {
    if (Installed().inUse > 0) {
        Installed().waits = true;
        return false;
    }
    if (!Installed().recorded) {
        WriteLog(QStringLiteral("RestoreRecordedGameFiles: no restore of the recorded changes"));
        // With nothing to run, the wait ends here; otherwise the watch would retry and log without
        // end.
        Installed().waits = false;
        return true;
    }
    Installed().waits = !Installed().recorded();
    return !Installed().waits;
}

// A count, not a flag: with two holds alive, the end of one leaves 1 and restores stay held off.
GameFilesInUse::GameFilesInUse() { ++Installed().inUse; }

GameFilesInUse::~GameFilesInUse() { --Installed().inUse; }

}  // namespace korvath
