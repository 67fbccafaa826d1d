// The commentary upload tick's cost per pack with 1,000, 10,000 and 100,000
// recorded packs waiting in the replay library (linked in), against taking
// the same packs out of an equal container alone.
//
// Ours: the main window's upload tick (CommentaryUpload, one pack a tick):
// KSW_GetVideoData copies the next pack of the library's outgoing
// commentary, SendMsg_61 frames it and sends it through libDunmere.so to the
// video server's socket on loopback, drained on a thread of its own. Timed:
// the benchmark thread's CPU time per pack, until every waiting pack is out.
// Baseline, same run: SoundPackContainer::TakeNextPack on a container holding
// as many packs of the same size.
// Reported: both in microseconds of CPU per pack, their ratio (ours /
// baseline), and the datagrams that never reached the socket.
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

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QThread>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <atomic>
#include <ctime>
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
            socket_->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 8 * 1024 * 1024);
            socket_->bind(QHostAddress::LocalHost, 0);
            QObject::connect(socket_.get(), &QUdpSocket::readyRead, [this] {
                while (socket_->hasPendingDatagrams()) {
                    socket_->receiveDatagram();
                    ++received_;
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
    int Received() const { return received_; }

private:
    QThread thread_;
    QObject context_;
    std::unique_ptr<QUdpSocket> socket_;
    std::atomic<int> received_ = 0;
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
        VideoList().vList.at(1)->recordState = 2;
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
    std::vector<uint8_t> buffer(CommentaryUpload::kBufferBytes);
    double ours = 0;
    double baseline = 0;
    int lost = 0;
    int runs = 0;
    for (auto _ : state) {
        client.Record(count);
        const int before = client.sink.Received();
        const double start = ThreadSeconds();
        for (int i = 0; i < count; ++i) client.upload.TimerUpLoad_Timer();
        ours += ThreadSeconds() - start;
        outgoing.TrimHandedOut();
        QThread::msleep(50);  // lets the sink drain what is still on its way
        lost += count - (client.sink.Received() - before);

        Client::Fill(plain, count);
        const double plainStart = ThreadSeconds();
        for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(plain.TakeNextPack(buffer.data()));
        baseline += ThreadSeconds() - plainStart;
        plain.TrimHandedOut();
        ++runs;
    }
    const double packs = static_cast<double>(count) * runs;
    state.counters["us_per_pack"] = 1e6 * ours / packs;
    state.counters["baseline_us_per_pack"] = 1e6 * baseline / packs;
    state.counters["ratio"] = ours / baseline;
    state.counters["datagrams_lost"] = lost;
}

BENCHMARK(UploadTick)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
