#pragma once

#include <QList>
#include <QString>
#include <array>
#include <cstdint>

namespace launcher {

// One address a request can go to: an update-service mirror, a per-game
// source or a patch source.
struct MirrorEntry {
    static constexpr uint8_t kUntried = 0;
    static constexpr uint8_t kBusy = 1;  // a request to it is open
    static constexpr uint8_t kFailed = 2;
    static constexpr uint8_t kAnswered = 3;  // its last request succeeded

    QString Url;  // base URL, or the full file URL of a patch source
    uint8_t State = kUntried;
};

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
    QList<MirrorEntry> PatchSources{MirrorEntry{}};

    QList<GameXmlEntry> GameXmlEntries;  // entry i holds game i + 1

    int16_t PatchState = -1;  // -1 idle; the patch connection's state otherwise
    QString PackageVersion;   // version of the last package released in this run

    int GameXmlCount() const { return static_cast<int>(GameXmlEntries.size()); }
    bool PatchOffered() const { return PatchLength > 0 && PatchSourceCount > 0; }
};

// The one instance; tests reset it with `UpdateRun() = {}`.
UpdateState& UpdateRun();

}  // namespace launcher
