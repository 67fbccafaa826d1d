/*
 * Makes the packs streamed for a sample video. SampleRecording finds the video's lengths and game
 * name in a text list, and MakeVideoContent turns them into a replay and a commentary that begin
 * at the same start time. For the commentary, ToneSecond generates sound a second at a time, the
 * voice recorder encodes it, and SoundPack wraps what comes out under a command byte.
 * SampleCommentary changes the recorder library's host folder while it runs, so code that relies
 * on that setting must not run alongside it.
 */
#include "testkit/video/SampleVideoContent.h"

#include "platform/audio/ScriptedAudio.h"
#include "replay/VoiceTool/OggRecorder.h"
#include "replay/support/HostFolder.h"
#include "testkit/sampledata/SampleDataFolder.h"
#include "testkit/war3/War3Packets.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>

namespace testkit {
namespace {

constexpr uint32_t kStartTime = 1000;
constexpr int32_t kRate = 8000;
constexpr double kToneHz = 440;

RecordedPack SoundPack(uint32_t time, uint8_t cmd, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> payload(1 + data.size());
    payload[0] = cmd;
    std::copy(data.begin(), data.end(), payload.begin() + 1);
    return {time, std::move(payload)};
}

// One second of a tone that rises and falls, 16-bit mono.
std::vector<uint8_t> ToneSecond(uint32_t second) {
    std::vector<uint8_t> pcm;
    pcm.reserve(2 * kRate);
    for (int32_t i = 0; i < kRate; ++i) {
        // Counts from the start of the whole tone, because the level swings over two seconds:
        // second 0 starts at 0.4 and rises, second 1 starts at 0.4 and falls.
        const double t = second + static_cast<double>(i) / kRate;
        // Stays between 0.1 and 0.7, so the largest sample is about 22937 and fits 16 bits.
        const double level = 0.4 + 0.3 * std::sin(2 * std::numbers::pi * 0.5 * t);
        const auto sample = static_cast<int16_t>(level * 32767 * std::sin(2 * std::numbers::pi * kToneHz * t));
        // Low byte first.
        pcm.push_back(static_cast<uint8_t>(sample & 0xFF));
        pcm.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
    }
    return pcm;
}

const std::map<uint32_t, VideoRecording>& Recordings() {
    // Filled at the first call and kept for the rest of the run, so later edits to the file have
    // no effect. When two lines name the same video, the last one wins.
    static const std::map<uint32_t, VideoRecording> recordings = [] {
        std::map<uint32_t, VideoRecording> byId;
        for (const VideoRecording& r : LoadRecordings(SampleDataFolder() + QStringLiteral("/videos/recordings.txt")))
            byId[r.videoId] = r;
        return byId;
    }();
    return recordings;
}

}  // namespace

std::vector<VideoRecording> LoadRecordings(const QString& path) {
    std::vector<VideoRecording> recordings;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return recordings;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList f = line.split(QLatin1Char('|'));
        // "12|60000|Demo|5" is video 12 with a game of 60 seconds, host game name "Demo" and 5
        // seconds of commentary. A name that itself contains a bar makes five fields, and its line
        // is skipped.
        if (f.size() != 4) continue;
        bool ok[3] = {};
        VideoRecording r;
        r.videoId = f[0].toUInt(&ok[0]);
        r.gameMs = f[1].toUInt(&ok[1]);
        r.hostGameName = f[2];
        r.commentarySeconds = f[3].toUInt(&ok[2]);
        if (ok[0] && ok[1] && ok[2]) recordings.push_back(r);
    }
    return recordings;
}

VideoRecording SampleRecording(uint32_t videoId, const QString& title) {
    const auto found = Recordings().find(videoId);
    // A listed video keeps the name from its line; `title` counts only for one that is not listed.
    if (found != Recordings().end()) return found->second;
    VideoRecording r;
    r.videoId = videoId;
    r.hostGameName = title;
    return r;
}

std::vector<RecordedPack> SampleCommentary(uint32_t seconds, uint32_t startTime) {
    std::vector<RecordedPack> packs;
    // No seconds means no packs at all, not even the header.
    if (seconds == 0) return packs;
    // The recorder keeps copies of what it encodes beside its host program;
    // here that is a folder of its own.
    QTemporaryDir folder;
    quillbay::SetHostFolder(folder.path().toStdString() + "/");
    {
        // The inner block ends the recorder's life while its folder still exists and is still set;
        // only then is the setting changed and, on return, the folder deleted.
        quillbay::OggRecorder recorder(std::make_shared<platform::audio::ScriptedAudio>());
        // If the recorder cannot be set up, the result is an empty list.
        if (recorder.OggRecorderInit(1, kRate, 0.1f) == 0) {
            packs.push_back(SoundPack(startTime, commentary::kHead, recorder.OggRecorderStart()));
            for (uint32_t s = 0; s < seconds; ++s) {
                const std::vector<uint8_t> pcm = ToneSecond(s);
                recorder.OggSoundEncode(pcm.data(), static_cast<uint32_t>(pcm.size()));
                const std::vector<uint8_t> pages = recorder.TakeEncodedOutput();
                // A second of sound is stamped with its end: from start time 1000, second 0 goes
                // out at 2000 and its coordinates at 2500.
                const uint32_t at = startTime + 1000 * (s + 1);
                // The encoder may hand out nothing for a second; the coordinates are sent all the
                // same.
                if (!pages.empty()) packs.push_back(SoundPack(at, commentary::kAudio, pages));
                const float x = 100.0f * static_cast<float>(s);
                packs.push_back(SoundPack(at + 500, commentary::kCoordinates, war3::Coordinates(x, -x)));
            }
            // Stopping comes before the last take, so that pages finished only by the stop are
            // included.
            recorder.OggRecorderStop(true);
            const std::vector<uint8_t> last = recorder.TakeEncodedOutput();
            // The extra 600 ms keep time order: with 3 seconds from 1000 the last coordinates are
            // at 4500 and this pack at 4600.
            if (!last.empty()) packs.push_back(SoundPack(startTime + 1000 * seconds + 600, commentary::kAudio, last));
        }
    }
    quillbay::SetHostFolder("");
    return packs;
}

VideoContent MakeVideoContent(const VideoRecording& recording) {
    SampleReplayOptions options;
    options.startTime = kStartTime;
    options.gameMs = recording.gameMs;
    options.hostGameName = recording.hostGameName.toStdString();
    return {SampleReplay(options), SampleCommentary(recording.commentarySeconds, kStartTime)};
}

}  // namespace testkit
