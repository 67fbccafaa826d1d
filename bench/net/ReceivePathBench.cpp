// Receive-path throughput: a typical mix of frames arriving in TCP-sized
// pieces. Ours appends each piece to the receive ring, cuts the frames out,
// decodes them by their field tables into text fields (numbers as decimal
// text) and hands each message to its receive handler through the handler
// table, with the log check and the event-pump call that follow every
// message (no application runs here, so the pump returns at once).
//
// The baseline is not the same work: a hand-written decoder of the same
// fixed layouts gathers the same pieces into a buffer, cuts the frames and
// reads each into a struct. Its numbers stay numbers, it has no handler table,
// log check or event pump, and its texts are new strings each frame. Both
// convert the same texts with the same GBK helper, which takes most of the
// baseline's time and about half of ours; a faster converter therefore lowers
// this ratio though both sides gain. Both run in the same process on the same
// stream; the goal is at least 0.7 of the baseline's speed. Both count the
// messages they handed on, which must be every frame of the stream, each pass.
//
// Beside it, 1 MB of room chat frames whose bodies reach the link's cap
// (8,173 bytes), and 1 MB of frames of 100 bytes of text, by the time per
// byte: goal at most 2x. Both must hand on every frame.
#include "bench/BenchRatio.h"
#include "client/net/FrameReceiver.h"
#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"
#include "client/net/ReceiveDispatch.h"
#include "platform/text/Gbk.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr int kSegment = 1460;  // bytes per arrival, as a TCP segment brings them

// The mix: keep-alive replies, room chat lines, room players coming and
// going, and room voice.
constexpr int kKeepAlive = 29;
constexpr int kRoomChat = 6;
constexpr int kPlayerInOut = 7;
constexpr int kRoomVoice = 110;

const char* const kKeepAliveTable = "1;2;";
const char* const kRoomChatTable = "1;4;1;1;2;16;8;0;";
const char* const kPlayerTable = "1;1;1;4;2;16;1;4;1;4;1;1;1;2;";

QByteArray Le(uint32_t value, int width) {
    QByteArray bytes(width, '\0');
    for (int i = 0; i < width; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

QByteArray Text(const QString& text, int width) {
    QByteArray bytes = platform::ToGbk(text);
    if (bytes.size() < width) bytes += '\0' + QByteArray(width - bytes.size() - 1, ' ');
    return bytes.left(width);
}

QByteArray Frame(int cmdType, int seq, const QByteArray& body) {
    return korvath::PackFrame(cmdType, seq, body, static_cast<int>(body.size()) + korvath::kFrameHeaderSize);
}

struct Stream {
    std::vector<QByteArray> arrivals;
    int frames = 0;
};

// 100 frames: 30 keep-alives, 30 chat lines, 20 player changes, 20 voice packs.
Stream MakeStream() {
    QByteArray bytes;
    int seq = 0;
    for (int i = 0; i < 10; ++i) {
        for (int k = 0; k < 3; ++k) bytes += Frame(kKeepAlive, ++seq, Le(0, 2));
        for (int k = 0; k < 3; ++k)
            bytes += Frame(kRoomChat, ++seq,
                           Le(100000 + k, 4) + Le(1, 1) + Text(QStringLiteral("玩家%1").arg(k), 16) +
                               platform::ToGbk(QStringLiteral("大家好，今晚一起打一局吗？ gg %1").arg(i)));
        for (int k = 0; k < 2; ++k)
            bytes += Frame(kPlayerInOut, ++seq,
                           Le(1, 1) + Le(200000 + i, 4) + Text(QStringLiteral("nick_%1").arg(i), 16) + Le(7, 4) +
                               Le(1500, 4) + Le(3, 1) + Le(12, 2));
        for (int k = 0; k < 2; ++k) bytes += Frame(kRoomVoice, ++seq, Le(5, 2) + Le(1, 1) + Le(0, 2) + QByteArray(200, 'v'));
    }
    Stream stream;
    stream.frames = seq;
    for (qsizetype at = 0; at < bytes.size(); at += kSegment) stream.arrivals.push_back(bytes.mid(at, kSegment));
    return stream;
}

void Report(benchmark::State& state, const Stream& stream, int64_t messages) {
    state.counters["frames"] = benchmark::Counter(static_cast<double>(stream.frames), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["messages_per_pass"] = static_cast<double>(messages) / static_cast<double>(state.iterations());
    if (messages != stream.frames * state.iterations()) state.SkipWithError("not every frame was handed on");
}

void BM_TableDrivenReceivePath(benchmark::State& state) {
    const Stream stream = MakeStream();
    korvath::MessageTables tables;
    tables.SetReceiveTable(kKeepAlive, QString::fromLatin1(kKeepAliveTable));
    tables.SetReceiveTable(kRoomChat, QString::fromLatin1(kRoomChatTable));
    tables.SetReceiveTable(kPlayerInOut, QString::fromLatin1(kPlayerTable));

    int64_t handled = 0;
    int64_t messages = 0;
    korvath::ReceiveDispatch dispatch;
    for (int type : {kKeepAlive, kRoomChat, kPlayerInOut}) {
        dispatch.RegisterGameHandler(type, [&](const QStringList& Msg) {
            handled += Msg.size();
            ++messages;
        });
    }
    dispatch.RegisterGameRawHandler(kRoomVoice, [&](const QByteArray& Msg) {
        handled += Msg.size();
        ++messages;
    });

    korvath::FrameReceiver receiver(
        &tables,
        [&dispatch](const korvath::MsgInfo& info, const QStringList& Msg) {
            dispatch.MsgRecv_ReceiveMessage(info.cmdType, info.msgindex, Msg);
        },
        [&dispatch](const korvath::MsgInfo& info, const QByteArray& Msg) {
            dispatch.MsgRecv_ReceiveMessageEx(info.cmdType, info.msgindex, Msg);
        });
    for (auto _ : state)
        for (const QByteArray& arrival : stream.arrivals) receiver.Receive(arrival);
    benchmark::DoNotOptimize(handled);
    Report(state, stream, messages);
}
BENCHMARK(BM_TableDrivenReceivePath);

// The baseline: one struct per type, read at fixed offsets.
struct RoomChat {
    uint32_t userId;
    uint8_t kind;
    QString nick;
    QString text;
};
struct PlayerInOut {
    uint8_t action;
    uint32_t userId;
    QString nick;
    uint32_t value1, value2;
    uint8_t level;
    uint16_t flag;
};

uint32_t ReadLe(const uint8_t* p, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

QString ReadText(const uint8_t* p, int width) {
    int length = 0;
    while (length < width && p[length] != 0) ++length;
    return platform::FromGbk(reinterpret_cast<const char*>(p), length);
}

void BM_HandWrittenBaseline(benchmark::State& state) {
    const Stream stream = MakeStream();
    int64_t handled = 0;
    int64_t messages = 0;
    QByteArray pending;
    for (auto _ : state) {
        for (const QByteArray& arrival : stream.arrivals) {
            pending += arrival;
            qsizetype at = 0;
            while (pending.size() - at >= korvath::kFrameHeaderSize) {
                const auto* p = reinterpret_cast<const uint8_t*>(pending.constData() + at);
                const int size = static_cast<int>(ReadLe(p + 2, 2));
                if (pending.size() - at < size) break;
                const uint8_t* body = p + korvath::kFrameHeaderSize;
                const int bodySize = size - korvath::kFrameHeaderSize;
                ++messages;
                switch (p[4]) {
                case kKeepAlive: handled += ReadLe(body, 2) + 1; break;
                case kRoomChat: {
                    const RoomChat m{ReadLe(body, 4), body[4], ReadText(body + 5, 16),
                                     platform::FromGbk(reinterpret_cast<const char*>(body + 21), bodySize - 21)};
                    handled += m.text.size() + 4;
                    break;
                }
                case kPlayerInOut: {
                    const PlayerInOut m{body[0], ReadLe(body + 1, 4), ReadText(body + 5, 16), ReadLe(body + 21, 4),
                                        ReadLe(body + 25, 4), body[29], static_cast<uint16_t>(ReadLe(body + 30, 2))};
                    handled += m.nick.size() + 7;
                    break;
                }
                case kRoomVoice: handled += QByteArray(reinterpret_cast<const char*>(body), bodySize).size() + 1; break;
                default: --messages; break;  // a type nobody handles
                }
                at += size;
            }
            pending.remove(0, at);
        }
    }
    benchmark::DoNotOptimize(handled);
    Report(state, stream, messages);
}
BENCHMARK(BM_HandWrittenBaseline);

// Room chat frames whose text takes `textBytes` bytes, 1 MB of them, through
// the receive path into a handler that reads every field.
void BM_ChatFrames(benchmark::State& state, int textBytes) {
    const QByteArray text = platform::ToGbk(QStringLiteral("大家好，今晚一起打一局吗？")).repeated(textBytes / 26 + 1).left(textBytes);
    const QByteArray frame = Frame(kRoomChat, 1, Le(100000, 4) + Le(1, 1) + Text(QStringLiteral("玩家"), 16) + text);
    const QByteArray bytes = frame.repeated(static_cast<int>((1 << 20) / frame.size()));
    std::vector<QByteArray> arrivals;
    for (qsizetype at = 0; at < bytes.size(); at += kSegment) arrivals.push_back(bytes.mid(at, kSegment));
    korvath::MessageTables tables;
    tables.SetReceiveTable(kRoomChat, QString::fromLatin1(kRoomChatTable));
    int64_t characters = 0;
    int64_t messages = 0;
    korvath::FrameReceiver receiver(
        &tables,
        [&](const korvath::MsgInfo&, const QStringList& Msg) {
            for (const QString& field : Msg) characters += field.size();
            ++messages;
        },
        nullptr);
    for (auto _ : state)
        for (const QByteArray& arrival : arrivals) receiver.Receive(arrival);
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["bytes_per_pass"] = static_cast<double>(bytes.size());
    state.counters["whole"] = messages == state.iterations() * (bytes.size() / frame.size()) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    // Frames at the link's cap on the body beside frames of 100 bytes of
    // text, per byte: a frame costs what it holds.
    const int atCap = korvath::kMaxBodySize - 21;
    benchmark::RegisterBenchmark("BM_ChatFrames/atTheCap", BM_ChatFrames, atCap)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_ChatFrames/100", BM_ChatFrames, 100)->Unit(benchmark::kMicrosecond);
    const double capBytes = (1 << 20) / (atCap + 21 + korvath::kFrameHeaderSize) * double(atCap + 21 + korvath::kFrameHeaderSize);
    const double shortBytes = (1 << 20) / (100 + 21 + korvath::kFrameHeaderSize) * double(100 + 21 + korvath::kFrameHeaderSize);
    return benchratio::RunAndCompare(argc, argv,
                                     {{"receive path, table-driven / hand-written", "BM_TableDrivenReceivePath",
                                       "BM_HandWrittenBaseline", true, 0.7, {"messages_per_pass"}},
                                      {"chat frames per byte, at the body cap / of 100 text bytes", "BM_ChatFrames/atTheCap",
                                       "BM_ChatFrames/100", false, 2.0, {"whole"}, false, capBytes, shortBytes}});
}
