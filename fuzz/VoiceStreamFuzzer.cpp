// A commentary's Ogg Vorbis voice stream as the voice player hands it to its
// decoder: the header pages that open the stream, then the audio pages. The
// input: a 16-bit length n (low byte first), n bytes of header pages, then
// audio pages, given to the decoder 4,096 bytes at a time.
#include "platform/audio/ScriptedAudio.h"
#include "replay/support/HostFolder.h"
#include "replay/voice/OggStreamPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string folder;

void RemoveFolder() { std::filesystem::remove_all(folder); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The decoder copies its PCM to "decoder.pcm" in the host folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "korvath-fuzz-voice-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    std::atexit(RemoveFolder);
    quillbay::SetHostFolder(folder + "/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t header = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
    platform::audio::ScriptedAudio audio;
    quillbay::OggStreamPlayer player(&audio);
    if (player.OpenStream(static_cast<uint32_t>(header), data + 2) != 0) return 0;
    player.RestartOutput();
    for (size_t at = 2 + header; at < size; at += 4096) {
        player.DecodeData(static_cast<uint32_t>(std::min<size_t>(4096, size - at)), data + at);
        player.FreePlayBuff();
    }
    return 0;
}
