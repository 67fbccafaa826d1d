#pragma once

#include "launch/core/MirrorEntry.h"
#include "launch/core/PatchSourceTable.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>

namespace launcher {

// One game of the catalogue list, at list position GameNo (1-based).
struct GameXmlEntry {
    static constexpr uint8_t kNothingToDo = 0;
    static constexpr uint8_t kNeedsDownload = 1;
    static constexpr uint8_t kRequested = 2;
    static constexpr uint8_t kDownloaded = 4;

    QList<MirrorEntry> Sources;
    int16_t GameNo = 0;
    uint8_t State = kNothingToDo;
    QString Md5;  // what the list says the game's file hashes to

    int16_t SourceCount() const { return static_cast<int16_t>(Sources.size()); }
};

constexpr int kMirrorCount = 10;

// State of one update run.
struct UpdateState {
    QString LocalVersion;  // "ver" of section "ver" in "ver.ini"
    std::array<MirrorEntry, kMirrorCount> MirrorTable;

    // The patch offer of the last version reply.
    int32_t PatchLength = 0;
    int16_t PatchSourceCount = 0;
    PatchSourceTable PatchSources;

    // The games the list holds, by ascending GameNo: a position the list
    // counts without its element has nothing to check or fetch.
    QList<GameXmlEntry> GameXmlEntries;
    int NextGameToFetch = 0;  // no entry before it needs its download

    // The patch transfer: the source in use, the file it feeds and the
    // connection machine's state and counters.
    static constexpr int16_t kPatchIdle = -1;
    static constexpr int16_t kPatchConnecting = 0;
    static constexpr int16_t kPatchRequestSent = 7;
    static constexpr int16_t kPatchReconnecting = 9;

    int16_t PatchSourceIndex = -1;  // -1 while none is chosen
    QString PatchName;              // the package's file name in the patch folder
    QString PatchFile;              // its full path
    QString PatchUrl;               // the URL of the source in use
    QString PatchHost;              // its host part, with the port when the URL names one
    int32_t PatchReceived = 0;      // bytes of the package held in PatchFile
    int16_t PatchState = kPatchIdle;
    int32_t RetryTicks = 0;         // timer ticks since the last connect or sign of life
    int16_t ConnectAttempts = 0;

    QString PackageVersion;  // version of the last package released in this run

    int GameXmlCount() const { return static_cast<int>(GameXmlEntries.size()); }
    // The entry of game `gameNo`; none when the list holds no such game.
    GameXmlEntry* GameXml(int gameNo) {
        const auto it = std::lower_bound(GameXmlEntries.begin(), GameXmlEntries.end(), gameNo,
                                         [](const GameXmlEntry& entry, int no) { return entry.GameNo < no; });
        return it != GameXmlEntries.end() && it->GameNo == gameNo ? &*it : nullptr;
    }
    bool PatchOffered() const { return PatchLength > 0 && PatchSourceCount > 0; }
};

// The one instance; tests reset it with `UpdateRun() = {}`.
UpdateState& UpdateRun();

}  // namespace launcher
