/*
 * Turns PCM into voice packs by feeding the recorder one cut at a time and wrapping whatever
 * encoded output it has after each. The host folder is pointed at a temporary folder before the
 * recorder is made and changed again only once the recorder is gone.
 */
#include "testkit/voice/VoicePacks.h"

#include "platform/audio/PcmFormat.h"
#include "platform/audio/ScriptedAudio.h"
#include "replay/VoiceTool/OggRecorder.h"
#include "replay/support/HostFolder.h"

#include <QTemporaryDir>
#include <algorithm>
#include <memory>

namespace testkit {
namespace {

constexpr int kCutMs = 100;
constexpr uint8_t kHeaderCommand = 2;
constexpr uint8_t kAudioCommand = 3;

QByteArray Pack(uint32_t time, uint8_t command, const std::vector<uint8_t>& data) {
    // The size counts the command byte and the data but not the six-byte head: 300 data bytes give
    // 301, stored as 2D 01. More than 65,534 data bytes would not fit the field.
    const auto size = static_cast<uint16_t>(data.size() + 1);
    QByteArray pack;
    pack.append(static_cast<char>(size & 0xFF)).append(static_cast<char>(size >> 8));
    for (int shift = 0; shift < 32; shift += 8) pack.append(static_cast<char>((time >> shift) & 0xFF));
    pack.append(static_cast<char>(command));
    pack.append(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    return pack;
}

}  // namespace

QList<QByteArray> VoicePacks(const QByteArray& pcm) {
    const platform::audio::PcmFormat format;  // 2 channels, 11,025 Hz
    // The recorder keeps a copy of each recording in files of its host
    // folder; these go to a folder of their own that ends with the call.
    QTemporaryDir files;
    quillbay::SetHostFolder(files.path().toStdString() + "/");
    auto recorder = std::make_unique<quillbay::OggRecorder>(std::make_shared<platform::audio::ScriptedAudio>());
    QList<QByteArray> packs;
    // If the recorder does not start up, the result is an empty list, without even a header pack.
    if (recorder->OggRecorderInit(format.channels, format.rate, 0.1f) == 0) {
        packs << Pack(0, kHeaderCommand, recorder->OggRecorderStart());
        // Dividing before multiplying by the frame size keeps each cut on a frame boundary: 1102
        // frames, which is 4408 bytes at 4 bytes a frame.
        const qsizetype cut = qsizetype{format.rate} * kCutMs / 1000 * format.BlockAlign();
        uint32_t packTime = 0;
        for (qsizetype at = 0; at < pcm.size(); at += cut) {
            const qsizetype n = std::min(cut, pcm.size() - at);
            const auto* bytes = reinterpret_cast<const uint8_t*>(pcm.constData() + at);
            recorder->OggSoundEncode(bytes, static_cast<uint32_t>(n));
            const uint32_t now = static_cast<uint32_t>((at + n) * 1000 / (qsizetype{format.rate} * format.BlockAlign()));
            const std::vector<uint8_t> pages = recorder->TakeEncodedOutput();
            // The encoder may hold audio back. packTime then stays where it is, so the next pack
            // is dated from the start of the held audio: if the first cut gives nothing and the
            // second does, that pack has time 0 and the following one 199.
            if (pages.empty()) continue;
            packs << Pack(packTime, kAudioCommand, pages);
            packTime = now;
        }
        recorder->OggRecorderStop(true);
        // Taken once more after the stop, to collect what the recorder still gives out at its end.
        const std::vector<uint8_t> last = recorder->TakeEncodedOutput();
        if (!last.empty()) packs << Pack(packTime, kAudioCommand, last);
    }
    // The recorder goes before the host folder changes and before the temporary folder is deleted
    // on return.
    recorder.reset();
    quillbay::SetHostFolder({});
    return packs;
}

}  // namespace testkit
