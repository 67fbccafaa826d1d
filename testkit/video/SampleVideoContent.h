#pragma once

#include "testkit/war3/SampleReplay.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace testkit {

// The recording behind one sample video: its game's own length, the name
// War3 lists the game under and how many seconds of commentary it has.
struct VideoRecording {
    uint32_t videoId = 0;
    uint32_t gameMs = 10000;
    QString hostGameName;
    uint32_t commentarySeconds = 0;
};

// What the video server streams of a video: the game's packs (message 60)
// and the commentary's packs (message 61), each in time order on one clock.
struct VideoContent {
    std::vector<RecordedPack> game;
    std::vector<RecordedPack> commentary;
};

// The recordings of testkit/data/videos/recordings.txt, read once; a video
// without a line gets the defaults with `title` as its host game name.
VideoRecording SampleRecording(uint32_t videoId, const QString& title);
// Reads a recordings file; lines that do not parse are skipped.
std::vector<VideoRecording> LoadRecordings(const QString& path);

// The game as SampleReplay records it, and the commentary: its header pack,
// one pack of audio pages a second of a generated tone (encoded by the
// library's voice recorder), and a coordinate pack half a second after each.
VideoContent MakeVideoContent(const VideoRecording& recording);
std::vector<RecordedPack> SampleCommentary(uint32_t seconds, uint32_t startTime);

// Sound pack commands: header pages, audio pages, coordinates.
namespace commentary {
constexpr uint8_t kHead = 2;
constexpr uint8_t kAudio = 3;
constexpr uint8_t kCoordinates = 4;
}  // namespace commentary

}  // namespace testkit
