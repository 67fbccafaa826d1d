// The idle client: CPU a logged-in client spends per real minute doing
// nothing, as a share of one core, against the goal of at most 1 % of its
// own. The client runs as the program runs it (its web engine, start routine
// and event loop; this program started again with "--client <scene>
// <program folder>"), against `korvath-platform` with its sample world on
// free ports, on a private Xvfb display without a GPU (the offscreen platform
// where Xvfb is missing). A scripted user logs in and goes to the scene; from
// then on nothing touches the client and its CPU time (utime + stime of the
// client and of its web engine's helper processes, from /proc) is read over a
// real interval.
//
// Beside it, over the same interval, run two windows of this program
// (started again with "--floor <ms,ms,...>") on the same display: the
// machine's floor, an empty Qt window without timers, and the same window
// with the timers the client runs as the interval begins, each doing nothing.
// What the machine's load costs any program with a window shows in the
// floor, so the client's own share is what it spends above the floor, and the
// goal is held against that. Its timers are the client's own and count in
// its share: their cost alone, the second window's above the first, is
// printed apart. Where the client's 70 ms tick runs, a third window runs the
// same timers and changes a picture of the turning logo's size at each
// 70 ms tick: what showing that frame alone costs any window here, above the
// timers, is printed apart too.
//
// Two scenes come after a video: the user watches the sample world's
// recorded final to its end in the stand-in War3 the client starts, quits
// War3 and goes back to the main page, or, with the popup open, to the main
// page and then the tray. Against the main page and the tray without a
// video, they show what a watched video leaves running.
//
// KORVATH_IDLE_SECONDS sets the interval (60 by default) and
// KORVATH_IDLE_SETTLE the wait before it (10 s by default, for pages still
// arriving). Pin the whole run to one core: taskset -c 3 bench_idle. The
// short run takes every scene with an interval of one second and no wait: a
// scene the client does not reach fails it. Every wait for a process lasts
// as long as the run's bound allows (RunBound) and, where what it waited for
// did not come, says which it was.
#include "FloorWindow.h"
#include "IdleClient.h"
#include "ProcessCpu.h"
#include "RunBound.h"

#include "bench/BenchRatio.h"
#include "testkit/display/VirtualDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace idlebench {
namespace {

constexpr double kGoalPercent = 1.0;
// The stand-in War3's program name as the kernel shortens it: its CPU is the
// game's, not the client's, and is shown apart.
const QString kWar3 = QStringLiteral("War3.exe");

constexpr int kScenes = 7;
// The tick at which the client's logo takes its next frame.
constexpr int kLogoTickMs = 70;

int Setting(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariable(name).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

int IntervalSeconds() { return benchratio::ShortRun() ? 1 : Setting("KORVATH_IDLE_SECONDS", 60); }
int SettleSeconds() { return benchratio::ShortRun() ? 0 : Setting("KORVATH_IDLE_SETTLE", 10); }

// The run's bound; a run by hand gives each scene five minutes to start
// besides its settle time and interval.
const RunBound& Bound() {
    static const RunBound bound(qint64{kScenes} * (300 + SettleSeconds() + IntervalSeconds()) * 1000);
    return bound;
}

// Whether `process` ended (its state as of now, not of the last event).
bool Ended(QProcess& process) { return process.state() == QProcess::NotRunning || process.waitForFinished(0); }

// A port of 127.0.0.1 free for UDP and TCP now; 0 when none was found.
quint16 FreeLoopbackPort() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int tcp = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        quint16 port = 0;
        if (bind(udp, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(udp, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            bind(tcp, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            port = ntohs(address.sin_port);
        close(udp);
        close(tcp);
        if (port != 0) return port;
    }
    return 0;
}

bool WatchesAVideo(IdleScene scene) { return scene == IdleScene::AfterVideo || scene == IdleScene::AfterVideoInTray; }

// The replay library's LAN host and control port, and War3's LAN port, on
// free ports of their own; the stand-in War3 searches the host's port.
QString AddVideoPorts(QProcessEnvironment& env) {
    const quint16 lan = FreeLoopbackPort();
    const quint16 control = FreeLoopbackPort();
    const quint16 war3 = FreeLoopbackPort();
    if (lan == 0 || control == 0 || war3 == 0 || lan == control || lan == war3 || control == war3)
        return QStringLiteral("no three free loopback ports for the replay library and War3");
    env.insert(QStringLiteral("KORVATH_LAN_PORT"), QString::number(lan));
    env.insert(QStringLiteral("KORVATH_CONTROL_PORT_FIRST"), QString::number(control));
    env.insert(QStringLiteral("KORVATH_CONTROL_PORT_LAST"), QString::number(control));
    env.insert(QStringLiteral("KORVATH_WAR3_LAN_PORT"), QString::number(war3));
    env.insert(QStringLiteral("KORVATH_WAR3_SEARCH"), QString::number(lan));
    return {};
}

QString FileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void EndWithParent(QProcess& process) {
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// The last `count` characters of a log file, for a failure's message.
QString Tail(const QString& path, int count = 4000) { return FileText(path).right(count); }

// What every scene shares: the display, the platform and a program folder.
class World {
public:
    // Answers which of them did not start and why, or nothing.
    QString Start() {
        if (!scratch_.isValid()) return QStringLiteral("no scratch folder: ") + scratch_.errorString();
        if (const QString why = StartDisplay(); !why.isEmpty()) return QStringLiteral("the display did not start: ") + why;
        if (const QString why = StartPlatform(); !why.isEmpty())
            return QStringLiteral("the stand-in platform did not start: ") + why;
        if (const QString why = CopyProgramFolder(); !why.isEmpty())
            return QStringLiteral("the program folder was not made: ") + why;
        return {};
    }
    ~World() {
        if (platform_.state() == QProcess::NotRunning) return;
        platform_.kill();
        platform_.waitForFinished(Bound().RemainingInTearDownMs());
    }

    QString DisplayName() const { return display_ ? display_->Name() : QString(); }
    QString ProgramFolder() const { return scratch_.filePath(QStringLiteral("program")); }
    QString Log(const char* name) const { return scratch_.filePath(QString::fromLatin1(name)); }

    QProcessEnvironment ClientEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Under the test build's sanitizers: the web engine frees with a
        // mismatched size and keeps what it allocates until the end, which
        // the client is killed before.
        env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                       QStringLiteral(":new_delete_type_mismatch=0:detect_leaks=0"));
        if (DisplayName().isEmpty()) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            env.insert(QStringLiteral("DISPLAY"), DisplayName());
        }
        env.insert(QStringLiteral("KORVATH_WEB_HOST"), QStringLiteral("127.0.0.1:%1").arg(ports_.value(QStringLiteral("web"))));
        env.insert(QStringLiteral("KORVATH_SERVER_LINES"), QStringLiteral("127.0.0.1,127.0.0.1,127.0.0.1"));
        for (const char* link : {"game", "chat", "room", "video"})
            env.insert(QStringLiteral("KORVATH_%1_PORT").arg(QString::fromLatin1(link).toUpper()),
                       QString::number(ports_.value(QString::fromLatin1(link))));
        env.insert(QStringLiteral("KORVATH_USER_DATA"), ProgramFolder() + QStringLiteral("/user"));
        return env;
    }

private:
    // A display of our own, so no window manager or other client shares it;
    // the offscreen platform where Xvfb is missing.
    QString StartDisplay() {
        if (!testkit::VirtualDisplay::Available()) return {};
        display_ = std::make_unique<testkit::VirtualDisplay>();
        return display_->Start(QStringLiteral("1280x1024x24"), Bound().RemainingMs());
    }

    QString StartPlatform() {
        EndWithParent(platform_);
        // Every message a client sends is logged: to a file, so no pipe fills.
        platform_.setStandardOutputFile(Log("platform.log"));
        platform_.setStandardErrorFile(Log("platform.err"));
        QStringList arguments;
        for (const char* port : {"--game-port", "--room-port", "--chat-port", "--video-port", "--web-port", "--ping-port"})
            arguments << QLatin1String(port) << QStringLiteral("0");
        platform_.start(QStringLiteral(KORVATH_PLATFORM_PROGRAM), arguments);
        if (const QString why = Bound().WaitFor(
                QStringLiteral("its sample accounts in platform.log"),
                [&] { return FileText(Log("platform.log")).contains(QStringLiteral("sample account tester_3")); },
                [&] { return Ended(platform_); });
            !why.isEmpty())
            return why + QStringLiteral("\n") + platform_.errorString() + QStringLiteral("\n") + Tail(Log("platform.err"));
        const QString log = FileText(Log("platform.log"));
        static const QRegularExpression server(QStringLiteral("^(\\w+) server \\((?:TCP|UDP)\\) on 127\\.0\\.0\\.1:(\\d+)$"),
                                               QRegularExpression::MultilineOption);
        for (auto it = server.globalMatch(log); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            ports_.insert(m.captured(1), m.captured(2).toInt());
        }
        static const QRegularExpression web(QStringLiteral("service \\(HTTP\\) on http://127\\.0\\.0\\.1:(\\d+)/"));
        ports_.insert(QStringLiteral("web"), web.match(log).captured(1).toInt());
        if (ports_.size() != 5 || ports_.values().contains(0))
            return QStringLiteral("platform.log names no port for some of game, room, chat, video and web:\n") + log;
        return {};
    }

    // The staged program folder with its libraries and stand-in War3, less
    // what a run in place may have left there.
    QString CopyProgramFolder() {
        const QString staged = QStringLiteral(KORVATH_PROGRAM_DIR);
        QDirIterator it(staged, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString relative = QDir(staged).relativeFilePath(file);
            if (relative == QLatin1String("userconfig.xml") || relative.startsWith(QLatin1String("files/")) ||
                relative.startsWith(QLatin1String("user/")))
                continue;
            const QString target = ProgramFolder() + QLatin1Char('/') + relative;
            QDir().mkpath(QFileInfo(target).path());
            if (!QFile::copy(file, target)) return QStringLiteral("%1 was not copied to %2").arg(file, target);
        }
        return {};
    }

    QTemporaryDir scratch_;
    std::unique_ptr<testkit::VirtualDisplay> display_;
    QProcess platform_;
    QMap<QString, int> ports_;
};

World* TheWorld = nullptr;
QString Self;

struct Result {
    double clientPercent = 0;
    double floorPercent = 0;
    double timersPercent = 0;
    std::optional<double> drawingPercent;  // none where no window drew
    QString timers;
    QString webViews;
    QMap<QString, double> seconds;
};
std::map<IdleScene, Result> Results;

void KillTree(pid_t root) {
    for (const ProcessTicks& p : ProcessTree(root)) kill(p.pid, SIGKILL);
}

// The intervals of the main timers the client said it runs ("main timers
// running: TimerTessin (70 ms), ..."), the last such line of its log.
QStringList RunningTimerIntervals(const QString& log) {
    QString line;
    for (const QString& each : log.split(QLatin1Char('\n')))
        if (each.startsWith(QLatin1String("main timers running:"))) line = each;
    static const QRegularExpression interval(QStringLiteral("\\((\\d+) ms\\)"));
    QStringList intervals;
    for (auto it = interval.globalMatch(line); it.hasNext();) intervals << it.next().captured(1);
    return intervals;
}

// Starts a process of this program with `arguments`, its output in
// "<name>.out" and "<name>.err", and waits until it prints "ready"; answers
// why it did not, with the end of its error output, or nothing.
QString StartReady(QProcess& process, const char* name, const QStringList& arguments, const QString& what,
                   const QProcessEnvironment& env) {
    const QString out = TheWorld->Log((QByteArray(name) + ".out").constData());
    const QString err = TheWorld->Log((QByteArray(name) + ".err").constData());
    QFile::remove(out);
    EndWithParent(process);
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(out);
    process.setStandardErrorFile(err);
    process.start(Self, arguments);
    const QString why = Bound().WaitFor(
        what, [&] { return FileText(out).contains(QStringLiteral("ready")); }, [&] { return Ended(process); });
    if (why.isEmpty()) return {};
    return why + QLatin1Char('\n') + process.errorString() + QLatin1Char('\n') + Tail(err);
}

// A floor window with timers of `intervals` (none for the machine's floor);
// with `drawEveryMs`, it draws at each tick of the timer of that interval.
QString StartFloor(QProcess& floor, const char* name, const QStringList& intervals, int drawEveryMs = 0) {
    QStringList arguments{QStringLiteral("--floor"), intervals.join(QLatin1Char(','))};
    if (drawEveryMs > 0) arguments << QStringLiteral("--draw") << QString::number(drawEveryMs);
    return StartReady(floor, name, arguments, QStringLiteral("the %1 window shown").arg(QLatin1String(name)),
                      TheWorld->ClientEnvironment());
}

// The step the scripted user of the client waits for, as it last said.
QString AwaitedStep() {
    QString step;
    for (const QString& line : FileText(TheWorld->Log("client.out")).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("waiting for: "))) step = line.mid(13);
    return step;
}

void EndProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.kill();
    process.waitForFinished(Bound().RemainingInTearDownMs());
}

double PercentOfCore(const QList<ProcessTicks>& before, const QList<ProcessTicks>& after, double elapsed,
                     QMap<QString, double>* seconds = nullptr) {
    const QMap<QString, double> byName = SecondsByName(before, after);
    double total = 0;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        if (it.key() != kWar3) total += it.value();
    if (seconds) *seconds = byName;
    return 100.0 * total / elapsed;
}

void RunScene(benchmark::State& state, IdleScene scene) {
    for (auto _ : state) {
        // A fresh program folder's state each time: no remembered login.
        QFile::remove(TheWorld->ProgramFolder() + QStringLiteral("/userconfig.xml"));
        QDir(TheWorld->ProgramFolder() + QStringLiteral("/files")).removeRecursively();
        QDir(TheWorld->ProgramFolder() + QStringLiteral("/user")).removeRecursively();
        QProcess client;
        QProcess floor;
        QProcess timers;
        QProcess drawing;
        const auto fail = [&](const QString& why) {
            if (client.state() != QProcess::NotRunning) KillTree(static_cast<pid_t>(client.processId()));
            for (QProcess* process : {&client, &floor, &timers, &drawing}) EndProcess(*process);
            std::fprintf(stderr, "%s: %s\n", qPrintable(SceneName(scene)), qPrintable(why));
            state.SkipWithError(qPrintable(why));
        };
        QProcessEnvironment env = TheWorld->ClientEnvironment();
        if (const QString why = WatchesAVideo(scene) ? AddVideoPorts(env) : QString(); !why.isEmpty()) return fail(why);
        if (const QString why = StartReady(client, "client", {QStringLiteral("--client"), SceneName(scene), TheWorld->ProgramFolder()},
                                           QStringLiteral("the client in its scene"), env);
            !why.isEmpty())
            return fail(QStringLiteral("the client did not reach its scene (its user waited for %1): ").arg(AwaitedStep()) + why);
        const pid_t pid = static_cast<pid_t>(client.processId());
        if (const QString why = StartFloor(floor, "floor", {}); !why.isEmpty()) return fail(why);
        QThread::sleep(SettleSeconds());
        // The client says again which timers run as the interval begins
        // (after its own settle time, which the short run does not wait for):
        // a timer it stopped since it reached the scene runs in no window.
        if (!benchratio::ShortRun()) {
            if (const QString why = Bound().WaitFor(
                    QStringLiteral("the client's word on what runs as the interval begins"),
                    [] { return FileText(TheWorld->Log("client.err")).contains(QStringLiteral("web views shown:")); },
                    [&] { return Ended(client); });
                !why.isEmpty())
                return fail(why + QLatin1Char('\n') + Tail(TheWorld->Log("client.err")));
        }
        Result result;
        // The last of each: as the measured interval begins.
        for (const QString& line : FileText(TheWorld->Log("client.err")).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("main timers running:"))) result.timers = line;
            if (line.startsWith(QLatin1String("web views shown:"))) result.webViews = line;
        }
        const QStringList intervals = RunningTimerIntervals(result.timers);
        if (const QString why = StartFloor(timers, "timers", intervals); !why.isEmpty()) return fail(why);
        const bool draws = intervals.contains(QString::number(kLogoTickMs));
        if (const QString why = draws ? StartFloor(drawing, "drawing", intervals, kLogoTickMs) : QString();
            !why.isEmpty())
            return fail(why);
        const pid_t floorPid = static_cast<pid_t>(floor.processId());
        const pid_t timersPid = static_cast<pid_t>(timers.processId());
        const pid_t drawingPid = draws ? static_cast<pid_t>(drawing.processId()) : 0;
        const QList<ProcessTicks> before = ProcessTree(pid);
        const QList<ProcessTicks> floorBefore = ProcessTree(floorPid);
        const QList<ProcessTicks> timersBefore = ProcessTree(timersPid);
        const QList<ProcessTicks> drawingBefore = draws ? ProcessTree(drawingPid) : QList<ProcessTicks>();
        QElapsedTimer wall;
        wall.start();
        QThread::sleep(IntervalSeconds());
        const QList<ProcessTicks> after = ProcessTree(pid);
        const QList<ProcessTicks> floorAfter = ProcessTree(floorPid);
        const QList<ProcessTicks> timersAfter = ProcessTree(timersPid);
        const QList<ProcessTicks> drawingAfter = draws ? ProcessTree(drawingPid) : QList<ProcessTicks>();
        const double elapsed = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        KillTree(pid);
        for (QProcess* process : {&client, &floor, &timers, &drawing}) EndProcess(*process);

        result.clientPercent = PercentOfCore(before, after, elapsed, &result.seconds);
        result.floorPercent = PercentOfCore(floorBefore, floorAfter, elapsed);
        const double withTimers = PercentOfCore(timersBefore, timersAfter, elapsed);
        result.timersPercent = withTimers - result.floorPercent;
        if (draws) result.drawingPercent = PercentOfCore(drawingBefore, drawingAfter, elapsed) - withTimers;
        Results[scene] = result;
        state.SetIterationTime(elapsed);
        state.counters["core_pct"] = result.clientPercent;
        state.counters["floor_pct"] = result.floorPercent;
        state.counters["timers_pct"] = result.timersPercent;
        if (draws) state.counters["drawing_pct"] = *result.drawingPercent;
    }
}

void PrintResults() {
    std::printf("\nIdle CPU of the client and its web helpers, %% of one core (%s):\n",
                TheWorld->DisplayName().isEmpty() ? "offscreen platform, no Xvfb found" : "Xvfb, no GPU");
    for (const auto& [scene, result] : Results) {
        const double own = result.clientPercent - result.floorPercent;
        std::printf("  %-8s %6.2f %%, the machine's floor %.2f %%: its own %.2f %%  goal <= %.0f %%  %s\n",
                    qPrintable(SceneName(scene)), result.clientPercent, result.floorPercent, own, kGoalPercent,
                    own <= kGoalPercent ? "met" : "NOT MET");
        std::printf("           of its own, its timers as no-op timers in an empty window: %.2f %%\n",
                    result.timersPercent);
        if (result.drawingPercent)
            std::printf("           and above them, a 40 x 40 picture changed at each %d ms tick there: %.2f %%\n",
                        kLogoTickMs, *result.drawingPercent);
        for (auto it = result.seconds.cbegin(); it != result.seconds.cend(); ++it)
            std::printf("           %-16s %7.3f s CPU\n", qPrintable(it.key()), it.value());
        std::printf("           %s\n", qPrintable(result.timers));
        std::printf("           %s\n", qPrintable(result.webViews));
    }
    // What sitting in a room costs beside the main page it was entered from.
    const auto mainPage = Results.find(IdleScene::PopupClosed);
    const auto room = Results.find(IdleScene::RoomPage);
    if (mainPage != Results.end() && room != Results.end())
        std::printf("  room %.2f %% of its own beside the main page %.2f %%, goal <= %.0f %% each\n",
                    room->second.clientPercent - room->second.floorPercent,
                    mainPage->second.clientPercent - mainPage->second.floorPercent, kGoalPercent);
    // What a watched video leaves running, beside the same place without one.
    for (const auto& [after, before] : {std::pair{IdleScene::AfterVideo, IdleScene::PopupClosed},
                                        std::pair{IdleScene::AfterVideoInTray, IdleScene::PopupInTray}}) {
        const auto a = Results.find(after);
        const auto b = Results.find(before);
        if (a == Results.end() || b == Results.end()) continue;
        std::printf("  %s %.2f %% of its own after a video beside %.2f %% without one (%s)\n",
                    qPrintable(SceneName(after)), a->second.clientPercent - a->second.floorPercent,
                    b->second.clientPercent - b->second.floorPercent, qPrintable(SceneName(before)));
    }
}

void BM_Idle_MainPageWithPopup(benchmark::State& state) { RunScene(state, IdleScene::PopupShown); }
void BM_Idle_MainPage(benchmark::State& state) { RunScene(state, IdleScene::PopupClosed); }
void BM_Idle_RoomPage(benchmark::State& state) { RunScene(state, IdleScene::RoomPage); }
void BM_Idle_RoomPageWar3Running(benchmark::State& state) { RunScene(state, IdleScene::War3Running); }
void BM_Idle_PopupInTray(benchmark::State& state) { RunScene(state, IdleScene::PopupInTray); }
void BM_Idle_MainPageAfterVideo(benchmark::State& state) { RunScene(state, IdleScene::AfterVideo); }
void BM_Idle_PopupInTrayAfterVideo(benchmark::State& state) { RunScene(state, IdleScene::AfterVideoInTray); }


}  // namespace
}  // namespace idlebench

int main(int argc, char** argv) {
    using namespace idlebench;
    IdleScene scene;
    if (argc >= 4 && std::strcmp(argv[1], "--client") == 0 && SceneFromName(QString::fromLatin1(argv[2]), &scene))
        return RunIdleClient(argc, argv, scene, QString::fromLocal8Bit(argv[3]));
    if (argc >= 3 && std::strcmp(argv[1], "--floor") == 0) {
        QList<int> intervals;
        for (const QString& ms : QString::fromLatin1(argv[2]).split(QLatin1Char(','), Qt::SkipEmptyParts))
            intervals << ms.toInt();
        const bool draws = argc >= 5 && std::strcmp(argv[3], "--draw") == 0;
        return RunFloorWindow(argc, argv, intervals, draws ? QString::fromLatin1(argv[4]).toInt() : 0);
    }
    benchratio::TakeShortRun(argc, argv);
    QCoreApplication app(argc, argv);
    Self = QCoreApplication::applicationFilePath();
    for (const auto& [name, run] : {std::pair{"BM_Idle_MainPageWithPopup", &BM_Idle_MainPageWithPopup},
                                    std::pair{"BM_Idle_MainPage", &BM_Idle_MainPage},
                                    std::pair{"BM_Idle_RoomPage", &BM_Idle_RoomPage},
                                    std::pair{"BM_Idle_RoomPageWar3Running", &BM_Idle_RoomPageWar3Running},
                                    std::pair{"BM_Idle_PopupInTray", &BM_Idle_PopupInTray},
                                    std::pair{"BM_Idle_MainPageAfterVideo", &BM_Idle_MainPageAfterVideo},
                                    std::pair{"BM_Idle_PopupInTrayAfterVideo", &BM_Idle_PopupInTrayAfterVideo}})
        benchmark::RegisterBenchmark(name, run)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
    World world;
    if (const QString why = world.Start(); !why.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    TheWorld = &world;
    const int result = benchratio::RunAndCompare(argc, argv, {});
    // A second of a client under the test build's sanitizers says nothing
    // of its goal.
    if (!benchratio::ShortRun()) PrintResults();
    TheWorld = nullptr;
    return result;
}
