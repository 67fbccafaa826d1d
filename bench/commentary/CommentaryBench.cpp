// The commentary upload tick's cost per pack with 1,000, 10,000 and 100,000
// recorded packs waiting in the replay library (linked in), against a plain
// upload of the same packs to the same socket in the same run.
//
// Ours: the main window's upload tick (CommentaryUpload, one pack a tick):
// KSW_GetVideoData copies the next pack of the library's outgoing
// commentary, SendMsg_61 frames it and sends it through libDunmere.so to the
// video server's socket on loopback, drained on a thread of its own; the tick
// also formats its log line, which no log takes here.
// Baseline: SoundPackContainer::TakeNextPack on a container holding as many
// packs of the same size, each sent with one send() on a connected UDP socket
// as a datagram of the size ours puts on the wire, to the same socket. The
// same work, less the copies, the framing and the library's call that ours
// makes on the way.
// Timed on both sides: the benchmark thread's CPU time per pack, until every
// waiting pack is out. Reported: both in microseconds of CPU per pack, their
// ratio (ours / baseline), and the datagrams of either side that never
// reached the socket. Both sides must send the same datagrams, one a pack,
// of the same size. The short run uploads 100 packs once; they fit the
// socket's buffer, so none may be lost there.
#include "client/net/MessageCatalog.h"
#include "client/net/NW_clsNetWork.h"
#include "client/net/NetState.h"
#include "client/app/CommentaryUpload.h"
#include "client/shellmain/MainTimers.h"
#include "client/app/ReplayLibrary.h"
#include "client/shellmain/ShellMainState.h"
#include "client/video/VideoList.h"
#include "platform/dunmere/DunmereLibrary.h"
#include "replay/app/Exports.h"
#include "replay/app/ReplayVoiceApp.h"
#include "replay/pack/SoundPackContainer.h"
#include "replay/support/HostFolder.h"
#include "replay/support/Library.h"
#include "testkit/common/TestApplication.h"

#include "bench/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace korvath;

constexpr uint32_t kPayload = 400;  // a tenth of a second of speech as the recorder pages it
constexpr int16_t kAudioId = 7001;

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The library's exports the upload tick calls, called directly.
class LinkedReplay final : public ReplayLibraryApi {
public:
    bool Load(const QString&) override { return true; }
    QString LastError() const override { return {}; }
    void* KSW_Initialize() override { return ::KSW_Initialize(); }
    int32_t KSW_Destroy() override { return ::KSW_Destroy(); }
    void KSW_ClearActiveVideo(int32_t gameType) override { ::KSW_ClearActiveVideo(gameType); }
    int32_t KSW_EndVideo(int32_t gameType) override { return ::KSW_EndVideo(gameType); }
    int32_t KSW_GetVideoData(int32_t vdt, int32_t* gameType, int32_t* videoId, int32_t* extraId, uint8_t* buffer,
                             int32_t* length) override {
        return ::KSW_GetVideoData(vdt, gameType, videoId, extraId, buffer, length);
    }
    void KSW_StopSoundRecord(uint8_t room) override { ::KSW_StopSoundRecord(room); }
    int32_t KSW_PingHost(const QByteArray&, int32_t, PingResultCallback, void*, bool, int32_t) override { return 0; }
};

// The video server's socket on loopback, drained on a thread of its own.
class LoopbackSink {
public:
    LoopbackSink() {
        thread_.start();
        context_.moveToThread(&thread_);
        QMetaObject::invokeMethod(&context_, [&] {
            socket_ = std::make_unique<QUdpSocket>();
            socket_->bind(QHostAddress::LocalHost, 0);
            // Once bound: before, the socket has nothing to take the option.
            socket_->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 8 * 1024 * 1024);
            QObject::connect(socket_.get(), &QUdpSocket::readyRead, [this] {
                while (socket_->hasPendingDatagrams()) {
                    const qsizetype size = socket_->receiveDatagram().data().size();
                    const std::lock_guard<std::mutex> lock(mutex_);
                    lastSize_ = size;
                    ++received_;
                    arrived_.notify_all();
                }
            });
        }, Qt::BlockingQueuedConnection);
    }
    ~LoopbackSink() {
        QMetaObject::invokeMethod(&context_, [&] {
            socket_.reset();
            context_.moveToThread(QCoreApplication::instance()->thread());
        }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    quint16 Port() const { return socket_->localPort(); }
    int Received() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    // The size of the datagram that came last.
    qsizetype LastSize() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return lastSize_;
    }
    // Waits until `total` datagrams have come, or none has come for longer
    // than loopback ever takes: the rest were lost. Returns the datagrams come.
    int WaitFor(int total) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (received_ < total) {
            const int seen = received_;
            if (!arrived_.wait_for(lock, std::chrono::milliseconds(200), [&] { return received_ != seen; })) break;
        }
        return received_;
    }

private:
    QThread thread_;
    QObject context_;
    std::unique_ptr<QUdpSocket> socket_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    int received_ = 0;
    qsizetype lastSize_ = 0;
};

// A UDP socket of our own, connected to the sink.
class PlainSender {
public:
    explicit PlainSender(quint16 port) : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0) std::abort();
    }
    ~PlainSender() { ::close(fd_); }
    PlainSender(const PlainSender&) = delete;
    PlainSender& operator=(const PlainSender&) = delete;

    void Send(const uint8_t* bytes, size_t size) const { benchmark::DoNotOptimize(::send(fd_, bytes, size, 0)); }

private:
    int fd_;
};

// The client as the upload finds it: seat 7, GameNet, the video link, and
// entry 1 uploading under audio id 7001.
struct Client {
    Client() {
        quillbay::SetHostFolder(folder.path().toStdString() + "/");
        ::KSW_Initialize();
        RegisterMessageTables(Net().tables);
        Net().GameNet = std::make_shared<NW_clsNetWork>(Net().tables);
        ShellMain().MyInfo.playerinfo.seat = 7;
        platform::Dunmere().Load(QStringLiteral(KORVATH_PROGRAM_DIR "/libDunmere.so"));
        platform::Dunmere().UDP_Connect(QStringLiteral("127.0.0.1"), sink.Port());
        VideoItem entry;
        entry.gameType = 1;
        entry.videoId = 6001;
        entry.ad1 = 11;
        entry.audioId = kAudioId;
        VideoList().vList.append(entry);
        replayPointer = &replay;
    }

    // Starts the upload with `count` packs recorded and waiting.
    void Record(int count) {
        VideoList().recordIdx = 1;
        VideoList().vList.Write(1)->recordState = 2;
        Fill(*quillbay::Library().app->OutgoingCommentary(), count);
    }

    static void Fill(quillbay::SoundPackContainer& container, int count) {
        container.StartRecording();
        const std::vector<uint8_t> page(kPayload, 0x4F);
        for (int i = 0; i < count; ++i)
            container.WriteSoundPack(static_cast<uint32_t>(100 * i), page.data(), kPayload,
                                     quillbay::SoundPackContainer::kAudio);
    }

    // First, so that the sink's socket has an application.
    QCoreApplication& application = testkit::TestApplication();
    QTemporaryDir folder;
    LoopbackSink sink;
    LinkedReplay replay;
    ReplayLibraryApi* replayPointer = nullptr;
    MainTimers timers;
    CommentaryUpload upload{timers, replayPointer};
};

Client& TheClient() {
    static Client client;
    return client;
}

void UploadTick(benchmark::State& state) {
    Client& client = TheClient();
    const int count = static_cast<int>(state.range(0));
    quillbay::SoundPackContainer& outgoing = *quillbay::Library().app->OutgoingCommentary();
    quillbay::SoundPackContainer plain(1);
    const PlainSender sender(client.sink.Port());
    // Room for our frame's head before the pack, at least the largest pack.
    std::vector<uint8_t> frame(2 * CommentaryUpload::kBufferBytes);
    // The bytes one pack takes as the container hands it out.
    Client::Fill(plain, 1);
    const qsizetype packBytes = plain.TakeNextPack(frame.data());
    plain.TrimHandedOut();
    double ours = 0;
    double baseline = 0;
    int lost = 0;
    int baselineLost = 0;
    int runs = 0;
    for (auto _ : state) {
        client.Record(count);
        int before = client.sink.Received();
        const double start = ThreadSeconds();
        for (int i = 0; i < count; ++i) client.upload.TimerUpLoad_Timer();
        ours += ThreadSeconds() - start;
        outgoing.TrimHandedOut();
        lost += before + count - client.sink.WaitFor(before + count);
        // Our frame's head: what the wire holds beyond the pack.
        const qsizetype head = client.sink.LastSize() - packBytes;
        if (head < 0 || head > CommentaryUpload::kBufferBytes) {
            state.SkipWithError("no datagram of ours reached the socket");
            break;
        }

        const qsizetype ourSize = client.sink.LastSize();
        Client::Fill(plain, count);
        before = client.sink.Received();
        const double plainStart = ThreadSeconds();
        for (int i = 0; i < count; ++i) {
            const int32_t length = plain.TakeNextPack(frame.data() + head);
            sender.Send(frame.data(), static_cast<size_t>(head + length));
        }
        baseline += ThreadSeconds() - plainStart;
        plain.TrimHandedOut();
        baselineLost += before + count - client.sink.WaitFor(before + count);
        if (client.sink.LastSize() != ourSize) state.SkipWithError("the sides sent datagrams of other sizes");
        ++runs;
    }
    if (benchratio::ShortRun() && (lost > 0 || baselineLost > 0)) state.SkipWithError("datagrams were lost");
    const double packs = static_cast<double>(count) * runs;
    state.counters["us_per_pack"] = 1e6 * ours / packs;
    state.counters["baseline_us_per_pack"] = 1e6 * baseline / packs;
    state.counters["ratio"] = ours / baseline;
    state.counters["datagrams_lost"] = lost;
    state.counters["baseline_datagrams_lost"] = baselineLost;
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    for (const int packs : benchratio::Sizes<int>({1000, 10000, 100000}, {100})) {
        benchmark::RegisterBenchmark("UploadTick", UploadTick)
            ->Arg(packs)
            ->Iterations(benchratio::ShortRun() ? 1 : 3)
            ->Unit(benchmark::kMillisecond);
    }
    return benchratio::RunAndCompare(argc, argv, {});
}
