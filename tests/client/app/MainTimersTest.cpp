#include "client/catalog/GameTable.h"
#include "client/catalog/WebFileRequests.h"
#include "client/catalog/WebFileTimes.h"
#include "client/game/GameFileRestore.h"
#include "client/game/ProcessLookup.h"
#include "client/game/RunningPrograms.h"
#include "client/game/TessinMessages.h"
#include "client/game/TessinPump.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/start/NotedWar3.h"
#include "client/game/start/SwapJournal.h"
#include "client/net/NW_clsNetWork.h"
#include "client/net/NetState.h"
#include "client/app/GameWatch.h"
#include "client/app/KeepAlive.h"
#include "client/app/LoginGameWatch.h"
#include "client/shellmain/MainTickCalls.h"
#include "client/app/MainTimerWork.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/WebDataArrival.h"
#include "client/support/ErrorLog.h"
#include "client/ui/WindowRegistry.h"
#include "client/video/RoomVoiceLibrary.h"
#include "client/video/VideoLibrary.h"
#include "client/video/VideoList.h"
#include "client/video/videostateapi/VideoState.h"
#include "tests/client/shellmain/RoomEntryFixture.h"
#include "testkit/net/EventWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <csignal>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace korvath::test {
namespace {

// A process folder made here: one folder per pid with the files the lookup
// reads, and the kernel's last process id in `loadavg`, moved by every new
// process as the kernel moves it.
class FakeProcesses {
public:
    static constexpr qulonglong kUserFlags = 0x00400100;
    static constexpr qulonglong kKernelFlags = 0x00208040;

    FakeProcesses() {
        SetProcessFolder(dir_.path());
        MoveLastId(300);
    }
    ~FakeProcesses() { SetProcessFolder(QString()); }

    // Without `comm`, the short name is the one the kernel gives a program
    // started from the file argv[0] names. `group` is its process group,
    // `start` when it started.
    void Start(int pid, const QByteArray& cmdline, char state = 'S', const QByteArray& comm = {},
               qulonglong flags = kUserFlags, int group = 1, uint64_t start = 0) {
        const QString folder = dir_.filePath(QString::number(pid));
        if (!QFileInfo::exists(folder)) MoveLastId(pid);
        Place(pid, cmdline, state, comm.isEmpty() ? ShortNameOf(cmdline) : comm, flags, group, start);
    }
    // A process the kernel's id does not count (which no real kernel makes).
    void StartUncounted(int pid, const QByteArray& cmdline) { Place(pid, cmdline, 'S', ShortNameOf(cmdline), kUserFlags, 1, 0); }
    void End(int pid) { QDir(dir_.filePath(QString::number(pid))).removeRecursively(); }
    // A new process under a pid that ended: its folder is another folder.
    void Reuse(int pid, const QByteArray& cmdline) {
        QDir(dir_.path()).rename(QString::number(pid), QStringLiteral("ended"));
        Start(pid, cmdline);
        QDir(dir_.filePath(QStringLiteral("ended"))).removeRecursively();
    }
    // A thread or a short-lived process somewhere moves the id on.
    void MoveLastId(int id) { Write(dir_.filePath(QStringLiteral("loadavg")), "0.08 0.11 0.09 1/184 " + QByteArray::number(id) + '\n'); }
    QString Path() const { return dir_.path(); }

private:
    static QByteArray ShortNameOf(const QByteArray& cmdline) {
        const QByteArray argv0 = cmdline.left(cmdline.indexOf('\0'));
        const QByteArray file = argv0.mid(argv0.lastIndexOf('/') + 1).left(15);
        return file.isEmpty() ? QByteArray("x") : file;
    }

    void Place(int pid, const QByteArray& cmdline, char state, const QByteArray& comm, qulonglong flags, int group,
               uint64_t start) {
        const QString folder = dir_.filePath(QString::number(pid));
        QDir().mkpath(folder);
        Write(folder + QStringLiteral("/cmdline"), cmdline);
        Write(folder + QStringLiteral("/comm"), comm + '\n');
        Write(folder + QStringLiteral("/stat"), QByteArray::number(pid) + " (" + comm + ") " + state + " 1 " +
                                                    QByteArray::number(group) + " 1 0 -1 " + QByteArray::number(flags) +
                                                    " 120 0 0 0 0 0 0 0 20 0 1 0 " + QByteArray::number(start));
    }

    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir dir_;
};

// The files a look opens in the process folders of some pids, as "pid/file".
class OpenedFiles {
public:
    OpenedFiles(const QString& folder, const QList<int>& pids) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const int pid : pids) {
            const QString path = folder + QLatin1Char('/') + QString::number(pid);
            pids_.insert(inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN), pid);
        }
    }
    ~OpenedFiles() { close(fd_); }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    // Those opened since the last call, sorted.
    QStringList Take() {
        QStringList opened;
        alignas(inotify_event) char buffer[4096];
        ssize_t got = 0;
        while ((got = read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) opened << QStringLiteral("%1/%2").arg(pids_.value(event->wd)).arg(QString::fromLocal8Bit(event->name));
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        opened.sort();
        return opened;
    }

private:
    int fd_;
    QHash<int, int> pids_;  // watch -> pid
};

class MainTimersTest : public RoomEntryFixture {
protected:
    void SetUp() override {
        RoomEntryFixture::SetUp();
        SetGameFileRestore([this](int32_t id) { restored_ << id; });
        SetRecordedFilesRestore([this] {
            ++wholeRestores_;
            return !folderAway_;
        });
        SetLogSink([this](const QString& line) { log_ << line; });
        RoomEntryCalls calls = RoomEntryWindows();
        calls.startBoxVisible = [this] { return startBox_; };
        calls.hideStartBox = [this] { startBox_ = false; };
        InstallRoomEntryCalls(std::move(calls));
        MainTickCalls ticks;
        ticks.roomChatQueued = [this] { return !chat_.isEmpty(); };
        ticks.popChatBuffer = [this] { ticks_ << QStringLiteral("pop ") + chat_.takeFirst(); };
        ticks.pumpEvents = [this] { ticks_ << QStringLiteral("events"); };
        ticks.screenTwips = [this] { return screen_; };
        ticks.restoreMainSize = [this] { ticks_ << QStringLiteral("fixed size"); };
        ticks.showLogoFrame = [this](int n) { ticks_ << QStringLiteral("logo %1").arg(n); };
        ticks.playSysMsg = [this] { ticks_ << QStringLiteral("sysmsg"); };
        ticks.updateIcon = [this] { ticks_ << QStringLiteral("icon"); };
        ticks.hidePopupsOnLeave = [this] { ticks_ << QStringLiteral("popups"); };
        InstallMainTickCalls(std::move(ticks));
    }
    void TearDown() override {
        InstallMainTickCalls({});
        SetGameFileRestore(nullptr);
        SetRecordedFilesRestore(nullptr);
        SetTessinMessageReader(nullptr);
        SetRoomVoiceCalls({});
        SetWebFileSender(nullptr);
        WebArrivalPages() = {};
        Video() = {};
        RoomEntryFixture::TearDown();
    }
    void EnterRoomTicks(int n) {
        for (int i = 0; i < n; ++i) {
            clock_.Advance(200);
            work_.TimerEnterRoom_Timer();
        }
    }
    // The ticks it takes until `done`, at most 20.
    int EnterRoomTicksUntil(const std::function<bool()>& done) {
        int ticks = 0;
        for (; !done() && ticks < 20; ++ticks) EnterRoomTicks(1);
        return ticks;
    }

    MainTimers timers_;
    MainTimerWork work_{timers_};
    FakeProcesses processes_;
    QList<int32_t> restored_;
    // The tries of the whole record, and whether a folder it holds is away.
    int wholeRestores_ = 0;
    bool folderAway_ = false;
    QStringList log_;
    QStringList ticks_;
    QStringList chat_;
    QSize screen_;
    bool startBox_ = false;
};

TEST_F(MainTimersTest, TheEightTimersRunAtTheirIntervals) {
    const std::pair<MainTimer, int> table[] = {
        {MainTimer::timerRoomVoice, 10}, {MainTimer::TimerUpLoad, 10},     {MainTimer::TimerChatBuffer, 1},
        {MainTimer::TimerDochar, 50},    {MainTimer::TimerTessin, 70},     {MainTimer::TimerEnterRoom, 200},
        {MainTimer::TimerUpdateState, 500}, {MainTimer::TimerKeepAlive, 1000}};
    for (const auto& [timer, interval] : table) EXPECT_EQ(timers_.Timer(timer).interval(), interval) << MainTimers::Name(timer).toStdString();
}

TEST_F(MainTimersTest, ProcessLookupReadsTheProgramNameAndSkipsZombies) {
    processes_.Start(10, QByteArray("/games/war3/War3.exe\0-window\0", 29));
    processes_.Start(11, QByteArray(), 'S', "kworker");
    processes_.Start(12, QByteArray("/bin/ironfront2.exe\0", 20), 'Z');
    EXPECT_TRUE(LoadObjectByName(QStringLiteral("War3.exe")));
    EXPECT_TRUE(LoadObjectByName(QStringLiteral("war3.exe")));
    EXPECT_TRUE(LoadObjectByName(QStringLiteral("kworker")));
    EXPECT_FALSE(LoadObjectByName(QStringLiteral("ironfront2.exe")));
    EXPECT_FALSE(LoadObjectByName(QStringLiteral("war3")));
    EXPECT_FALSE(LoadObjectByName(QString()));
    QStringList names = RunningProgramNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("War3.exe"), QStringLiteral("kworker")}));
}

TEST_F(MainTimersTest, RunningProgramsKeepsUpWithProcessesThatStartEndOrChangeTheirProgram) {
    processes_.Start(10, QByteArray("/bin/bash\0", 10));
    RunningPrograms running;
    running.Look(false);
    EXPECT_TRUE(running.Contains(QStringLiteral("BASH")));
    EXPECT_FALSE(running.Contains(QStringLiteral("War3.exe")));
    EXPECT_FALSE(running.Contains(QString()));

    processes_.Start(11, QByteArray("/games/War3.exe\0", 16));
    running.Look(false);
    EXPECT_TRUE(running.Contains(QStringLiteral("war3.exe")));
    // Ending counts at once, before the next look.
    processes_.Start(11, QByteArray(), 'Z', "War3.exe");
    EXPECT_FALSE(running.Contains(QStringLiteral("War3.exe")));
    processes_.End(11);
    EXPECT_FALSE(running.Contains(QStringLiteral("War3.exe")));

    // A process that started another program in place shows it at a full look.
    processes_.Start(10, QByteArray("ironfront2.exe\0", 15));
    running.Look(true);
    EXPECT_TRUE(running.Contains(QStringLiteral("ironfront2.exe")));
    EXPECT_FALSE(running.Contains(QStringLiteral("bash")));

    // A new process under an ended one's pid is read as new.
    processes_.Reuse(10, QByteArray("red.exe\0", 8));
    running.Look(false);
    EXPECT_TRUE(running.Contains(QStringLiteral("red.exe")));
    EXPECT_FALSE(running.Contains(QStringLiteral("ironfront2.exe")));
}

TEST_F(MainTimersTest, RunningProgramsListsTheProcessesOnlyWhenTheKernelsLastIdMoved) {
    processes_.Start(10, QByteArray("/bin/bash\0", 10));
    processes_.Start(11, QByteArray(), 'S', "kworker/0:1", FakeProcesses::kKernelFlags);
    RunningPrograms running;
    running.Look(false);
    EXPECT_TRUE(running.Contains(QStringLiteral("bash")));
    EXPECT_TRUE(running.Contains(QStringLiteral("kworker/0:1")));

    // Nothing started as far as the kernel's id goes: a plain look reads nothing.
    processes_.StartUncounted(12, QByteArray("War3.exe\0", 9));
    running.Look(false);
    EXPECT_FALSE(running.Contains(QStringLiteral("War3.exe")));
    // Any start elsewhere moves the id and the next plain look lists again.
    processes_.MoveLastId(13);
    running.Look(false);
    EXPECT_TRUE(running.Contains(QStringLiteral("War3.exe")));

    // A full look lists whatever the id says and reads every user process again.
    processes_.StartUncounted(14, QByteArray("ironfront2.exe\0", 15));
    processes_.Start(10, QByteArray("red.exe\0", 8));
    running.Look(true);
    EXPECT_TRUE(running.Contains(QStringLiteral("ironfront2.exe")));
    EXPECT_TRUE(running.Contains(QStringLiteral("red.exe")));
    EXPECT_FALSE(running.Contains(QStringLiteral("bash")));
    EXPECT_TRUE(running.Contains(QStringLiteral("kworker/0:1")));
}

TEST_F(MainTimersTest, RunningProgramsReadsOnlyTheProcessesStartedSinceAndEveryNameAgainAtAFullLook) {
    processes_.Start(310, QByteArray("/bin/bash\0", 10));
    RunningPrograms running;
    running.Look(false);
    // Asked for from the first look on, as the game watch asks for its games.
    EXPECT_TRUE(running.Contains(QStringLiteral("bash")));
    // Under an id the kernel handed out before the last look: a plain look
    // reads only the ids handed out since, a full look lists the folder.
    processes_.StartUncounted(305, QByteArray("War3.exe\0", 9));
    processes_.MoveLastId(312);
    running.Look(false);
    EXPECT_FALSE(running.Contains(QStringLiteral("War3.exe")));
    running.Look(true);
    EXPECT_TRUE(running.Contains(QStringLiteral("War3.exe")));

    // However long ago a process started, a full look reads its name again.
    for (int look = 0; look < 20; ++look) running.Look(true);
    processes_.Start(310, QByteArray("ironfront2.exe\0", 15));
    running.Look(false);
    EXPECT_TRUE(running.Contains(QStringLiteral("bash"))) << "a plain look reads the new processes only";
    running.Look(true);
    EXPECT_FALSE(running.Contains(QStringLiteral("bash")));
    EXPECT_TRUE(running.Contains(QStringLiteral("ironfront2.exe")));
}

TEST_F(MainTimersTest, RunningProgramsReadsOneStatusLinePerNewProcessAndItsProgramOnlyWhereItCanRunAProgramAskedFor) {
    processes_.Start(10, QByteArray("/bin/bash\0", 10));
    RunningPrograms running;
    running.Look(false);
    const QString asked[] = {QStringLiteral("War3.exe"), QStringLiteral("Warcraft III Launcher.exe"),
                             QStringLiteral("w魔兽争霸三.exe")};
    for (const QString& name : asked) ASSERT_FALSE(running.Contains(name));

    // The kernel keeps the first 15 bytes of a program's file name.
    const struct {
        int pid;
        QByteArray cmdline;
        bool whole;
    } started[] = {
        {11, QByteArrayLiteral("/usr/bin/python3\0"), false},
        {12, QByteArrayLiteral("/games/WAR3.EXE\0-window\0"), true},
        {13, QByteArrayLiteral("/games/Warcraft III Launcher.exe\0"), true},
        {14, QByteArrayLiteral("/opt/Warcraft III Lobby\0"), false},
        {15, QByteArrayLiteral("/games/War3.exe.bak\0"), false},
        {16, QStringLiteral("/games/W魔兽争霸三.exe").toUtf8() + '\0', true},
    };
    QList<int> pids;
    QStringList plain;
    QStringList full;
    for (const auto& p : started) {
        processes_.Start(p.pid, p.cmdline);
        pids << p.pid;
        plain << QStringLiteral("%1/stat").arg(p.pid);
        if (p.whole) plain << QStringLiteral("%1/cmdline").arg(p.pid);
        // The program of each read by its status alone, the others whole in turn.
        full << QStringLiteral("%1/cmdline").arg(p.pid);
        if (p.whole) full << QStringLiteral("%1/stat").arg(p.pid);
    }
    plain.sort();
    full.sort();
    // (The watch reports a file opened again right after it once.)
    OpenedFiles opened(processes_.Path(), pids);
    running.Look(false);
    EXPECT_EQ(opened.Take(), plain) << "the look at the new processes";
    running.Look(false);
    EXPECT_EQ(opened.Take(), QStringList()) << "a look with nothing started";
    running.Look(true);
    EXPECT_EQ(opened.Take(), full) << "the full look";

    for (const QString& name : asked) EXPECT_TRUE(running.Contains(name)) << name.toStdString();
    EXPECT_FALSE(running.Contains(QStringLiteral("War3.exe.ba")));
    EXPECT_TRUE(running.Contains(QStringLiteral("Warcraft III Lobby")));
    EXPECT_TRUE(running.Contains(QStringLiteral("python3")));
}

// A process a plain look read by its id alone (its status line) is the one
// the next listing shows under that id, for the kernel hands an id out again
// only once its ids have wrapped: the full look reads its command line
// alone, which shows a program it started in place meanwhile. After a wrap,
// what the listing shows under that id is read as a new process.
TEST_F(MainTimersTest, AFullLookReadsOnlyTheProgramOfAProcessReadByItsIdUnlessTheIdsWrappedSince) {
    RunningPrograms running;
    running.Look(false);
    processes_.Start(320, QByteArray("/usr/bin/sleeper\0", 17));
    OpenedFiles opened(processes_.Path(), {320});
    running.Look(false);
    EXPECT_EQ(opened.Take(), QStringList{QStringLiteral("320/stat")});
    processes_.Start(320, QByteArray("/games/War3.exe\0", 16));
    opened.Take();
    running.Look(true);
    EXPECT_EQ(opened.Take(), QStringList{QStringLiteral("320/cmdline")});
    EXPECT_TRUE(running.Contains(QStringLiteral("War3.exe"))) << "started in place after its first read";

    // The loader of a game started under an id read before, once the ids wrapped.
    processes_.Start(330, QByteArray("/usr/bin/sleeper\0", 17));
    running.Look(false);
    ASSERT_FALSE(running.GroupRuns(330, 9000));
    processes_.End(330);
    processes_.Start(330, QByteArray("/opt/loader\0", 12), 'S', {}, FakeProcesses::kUserFlags, 330, 9000);
    processes_.MoveLastId(20);
    running.Look(false);
    EXPECT_TRUE(running.GroupRuns(330, 9000));
}

// A process that ended leaves its group: asking for the group reads none of
// the processes that took its id since.
TEST_F(MainTimersTest, AGroupAskedForReadsOnlyTheProcessesInItNow) {
    processes_.Start(340, QByteArray("/opt/loader\0", 12), 'S', {}, FakeProcesses::kUserFlags, 800);
    RunningPrograms running;
    running.Look(false);
    processes_.End(340);
    running.Look(true);
    processes_.Start(340, QByteArray("/bin/bash\0", 10));
    running.Look(true);
    ASSERT_TRUE(running.Contains(QStringLiteral("bash")));
    OpenedFiles opened(processes_.Path(), {340});
    EXPECT_FALSE(running.GroupRuns(800));
    EXPECT_EQ(opened.Take(), QStringList());
}

// A full look costs what changed on the machine: the processes that started
// since (their status line, then their program name whole once), and the
// program names of a few others in turn, not every process's. A process
// that names itself otherwise however late is still known as the whole read
// knows it, within as many full looks as it takes to read every name in turn.
TEST_F(MainTimersTest, AFullLookReadsTheNewProcessesAndAFewOthersNamesInTurn) {
    constexpr int kFirst = 1000;
    constexpr int kProcesses = 100;
    QList<int> pids;
    for (int pid = kFirst; pid < kFirst + kProcesses; ++pid) {
        processes_.Start(pid, QByteArray("/usr/bin/sleeper\0", 17));
        pids << pid;
    }
    processes_.Start(kFirst + kProcesses, QByteArray(), 'S', "kworker/1:0", FakeProcesses::kKernelFlags);
    pids << kFirst + kProcesses << 2000 << 2001;
    RunningPrograms running;
    running.Look(true);
    ASSERT_FALSE(running.Contains(QStringLiteral("War3.exe")));
    // The files of the processes that a full look opens, by process.
    const auto fullLook = [&] {
        OpenedFiles opened(processes_.Path(), pids);
        running.Look(true);
        QMap<int, QStringList> files;
        for (const QString& file : opened.Take()) files[file.section(QLatin1Char('/'), 0, 0).toInt()] << file.section(QLatin1Char('/'), 1);
        return files;
    };
    const QStringList whole{QStringLiteral("cmdline"), QStringLiteral("stat")};

    QMap<int, QStringList> read = fullLook();
    EXPECT_EQ(read.size(), RunningPrograms::kRereadPerLook) << "a quiet machine: a few names in turn";
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        EXPECT_EQ(it.value(), whole) << it.key();
        EXPECT_LT(it.key(), kFirst + kProcesses) << "a kernel thread's name is never read again";
    }

    // Two start, one ends: those two are read, and the same few in turn.
    processes_.Start(2000, QByteArray("/usr/bin/make\0", 14));
    processes_.Start(2001, QByteArray("/usr/bin/cc1\0", 13));
    processes_.End(kFirst);
    read = fullLook();
    EXPECT_EQ(read.value(2000), whole);
    EXPECT_EQ(read.value(2001), whole);
    EXPECT_EQ(read.size(), RunningPrograms::kRereadPerLook + 2);

    // Renamed long after its start, one of the hundred is found within the
    // looks that read every name once.
    processes_.Start(kFirst + 50, QByteArray("War3.exe\0", 9), 'S', "sleeper");
    int looks = 0;
    const int bound = (kProcesses + 2 + RunningPrograms::kRereadPerLook - 1) / RunningPrograms::kRereadPerLook;
    while (!running.Contains(QStringLiteral("War3.exe")) && looks < 2 * bound) {
        running.Look(true);
        ++looks;
    }
    EXPECT_TRUE(LoadObjectByName(QStringLiteral("War3.exe")));
    EXPECT_GE(looks, 1);
    EXPECT_LE(looks, bound);
}

// After a kill of the client during a game started through a loader, the
// client started again follows that game by the group the swap's record
// notes (FollowNotedWar3, at its start): the main window's watch and the
// login window's keep War3's folder until no process of the group runs,
// whatever the processes call themselves, and no longer.
TEST_F(MainTimersTest, TheWatchesFollowTheWar3AKilledClientStartedUntilItsGroupEnds) {
    QTemporaryDir dir;
    const QString journal = dir.filePath(QStringLiteral("war3swap.json"));
    using Entry = SwapJournal::Entry;
    ASSERT_TRUE(SwapJournal(journal).Record({Entry{Entry::Kind::Added, dir.filePath(QStringLiteral("War3.exe")), {}, {}}}));
    ASSERT_TRUE(SwapJournal(journal).NoteGame({1, 800, 5000, {}}));
    // The loader has ended; the game runs under a name of its own.
    processes_.Start(801, QByteArray("Frozen Throne\0", 14), 'S', {}, FakeProcesses::kUserFlags, 800, 5003);
    ASSERT_TRUE(FollowNotedWar3(journal));

    LoginGameWatch login([] { return false; });
    login.Begin();
    ASSERT_TRUE(login.Watching());
    for (int step = 0; step < 3; ++step) login.Step();
    EXPECT_EQ(wholeRestores_, 0);

    EnterRoomTicks(1);
    GameInfo& war3 = *Catalog().GameList.Write(1);
    EXPECT_EQ(war3.runState, 1);
    EXPECT_FALSE(restored_.contains(1)) << "not at the first look, under the running game";
    EnterRoomTicks(30);
    EXPECT_EQ(war3.runState, 1);
    EXPECT_FALSE(restored_.contains(1));

    EXPECT_EQ(wholeRestores_, 0) << "nothing is tried under the running game";

    processes_.Start(801, QByteArray(), 'Z', "Frozen Throne", FakeProcesses::kUserFlags, 800, 5003);
    login.Step();
    EXPECT_EQ(wholeRestores_, 1);
    EXPECT_FALSE(login.Watching());
    EXPECT_LE(EnterRoomTicksUntil([&war3] { return war3.runState == 0; }), 10);
    EXPECT_EQ(war3.runState, 0);
    EXPECT_EQ(restored_.count(1), 1);
    EXPECT_EQ(GameStart().startedWar3.group, 0);
}

// More processes started since the last look than are read one by one: the
// look lists only those above the last look's id, and still finds a program.
TEST(RunningProgramsOnTheKernelsFolder, AProgramStartedAmongManyProcessesIsFoundAtTheNextLook) {
    const auto startThreads = [] {
        for (int32_t i = 0; i <= RunningPrograms::kReadLimit; ++i) std::thread([] {}).join();
    };
    // A program is known by the name of the file it was started from.
    QTemporaryDir dir;
    const QByteArray probe = QFile::encodeName(dir.filePath(QStringLiteral("korvath-probe.exe")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/sleep"), dir.filePath(QStringLiteral("korvath-probe.exe"))));
    RunningPrograms running;
    running.Look(true);
    startThreads();
    const pid_t child = fork();
    if (child == 0) {
        execl(probe.constData(), "korvath-probe.exe", "60", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(child, 0);
    // The name is the program's once the child has started it.
    const QString cmdline = QStringLiteral("/proc/%1/cmdline").arg(child);
    bool started = false;
    for (int i = 0; i < 2000 && !started; ++i) {
        QFile file(cmdline);
        started = file.open(QIODevice::ReadOnly) && file.readAll().startsWith("korvath-probe.exe");
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    startThreads();
    running.Look(false);
    const bool found = running.Contains(QStringLiteral("korvath-probe.exe"));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(started);
    EXPECT_TRUE(found);
}

TEST_F(MainTimersTest, TheGameWatchFindsAGameStartedFromOutsideAtTheNextTick) {
    processes_.Start(50, QByteArray("launcher\0", 9));
    EnterRoomTicks(3);
    // Ticks over games that do not run take none of them for writing, so
    // the catalogue's look-ups by id stay current.
    const quint64 changes = Catalog().GameList.Changes();
    EnterRoomTicks(10);
    EXPECT_EQ(Catalog().GameList.Changes(), changes);
    GameInfo& war3 = *Catalog().GameList.Write(1);
    ASSERT_EQ(war3.runState, 0);
    processes_.Start(51, QByteArray("/games/War3.exe\0", 16));
    EnterRoomTicks(1);
    EXPECT_EQ(war3.runState, 1);
}

TEST_F(MainTimersTest, TheGameWatchSeesARunningGameEndWhenItsProcessTurnsIntoAnotherProgram) {
    processes_.Start(60, QByteArray("War3.exe\0", 9));
    EnterRoomTicks(1);
    GameInfo& war3 = *Catalog().GameList.Write(1);
    ASSERT_EQ(war3.runState, 1);
    processes_.Start(60, QByteArray("/bin/bash\0", 10));
    EXPECT_LE(EnterRoomTicksUntil([&war3] { return war3.runState == 0; }), 10);
    EXPECT_EQ(war3.runState, 0);
}

TEST_F(MainTimersTest, TheGameWatchNoticesAGameStartedInPlaceOfAKnownProcessWithinTenTicks) {
    processes_.Start(50, QByteArray("launcher\0", 9));
    EnterRoomTicks(1);
    GameInfo& war3 = *Catalog().GameList.Write(1);
    processes_.Start(50, QByteArray("War3.exe\0", 9));
    EXPECT_LE(EnterRoomTicksUntil([&war3] { return war3.runState != 0; }), 10);
    EXPECT_EQ(war3.runState, 1);
}

// Whatever names a War3 gives itself, and however late, the watch finds it
// within a full look (10 ticks) exactly when the whole read of the
// processes does.
TEST_F(MainTimersTest, TheGameWatchFindsWhatTheWholeReadFindsWhateverAndWheneverAProcessNamesItself) {
    const struct {
        const char* what;
        QByteArray comm;  // the kernel's short name
        QByteArray cmdline;
        int renamedAfterTicks;  // 0: never
        QByteArray renamedComm;
        QByteArray renamedCmdline;
        bool found;  // by the whole read, in the end
    } cases[] = {
        {"both names", "War3.exe", QByteArray("/games/War3.exe\0", 16), 0, {}, {}, true},
        {"argv[0] alone", "wine-preloader", QByteArray("C:\\games\\War3.exe\0", 18), 0, {}, {}, true},
        {"short name alone", "War3.exe", QByteArray("/usr/bin/wine\0/games/War3.exe\0", 30), 0, {}, {}, false},
        {"argv[0] renamed at 3 s", "loader", QByteArray("/opt/loader\0", 12), 15, "loader", QByteArray("War3.exe\0", 9), true},
        {"argv[0] renamed at 60 s", "loader", QByteArray("/opt/loader\0", 12), 300, "loader", QByteArray("War3.exe\0", 9), true},
        {"War3 started in place at 60 s", "loader", QByteArray("/opt/loader\0", 12), 300, "War3.exe",
         QByteArray("/games/War3.exe\0", 16), true},
        {"short name renamed at 60 s", "loader", QByteArray("/opt/loader\0", 12), 300, "War3.exe",
         QByteArray("/opt/loader\0", 12), false},
    };
    int pid = 700;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameWatch watch;
        GameInfo& war3 = *Catalog().GameList.Write(1);
        war3.runState = 0;
        war3.checkTicks = 0;
        processes_.Start(pid, c.cmdline, 'S', c.comm);
        if (c.renamedAfterTicks > 0) {
            for (int tick = 0; tick < c.renamedAfterTicks; ++tick) watch.Step();
            EXPECT_EQ(war3.runState, 0);
            processes_.Start(pid, c.renamedCmdline, 'S', c.renamedComm);
        }
        for (int tick = 0; tick < 10; ++tick) watch.Step();
        EXPECT_EQ(LoadObjectByName(QStringLiteral("War3.exe")), c.found);
        EXPECT_EQ(war3.runState, c.found ? 1 : 0);
        processes_.End(pid++);
    }
}

// The War3 the client started runs while any process of the group it was
// started in runs, whatever the processes call themselves: its folder comes
// back only when none does.
TEST_F(MainTimersTest, TheGameWatchFollowsTheWar3TheClientStartedByItsProcessGroup) {
    EnterRoomTicks(1);
    restored_.clear();
    GameInfo& war3 = *Catalog().GameList.Write(1);
    // Started through a loader, which names itself otherwise.
    processes_.Start(800, QByteArray("/opt/loader\0", 12), 'S', {}, FakeProcesses::kUserFlags, 800);
    war3.runState = 2;
    GameStart().startedWar3 = {1, 800};
    EnterRoomTicks(30);
    EXPECT_EQ(war3.runState, 2);
    // The loader starts the game, which gives itself a name of its own, and ends.
    processes_.Start(801, QByteArray("Frozen Throne\0", 14), 'S', {}, FakeProcesses::kUserFlags, 800);
    processes_.End(800);
    EnterRoomTicks(30);
    EXPECT_EQ(war3.runState, 2);
    EXPECT_TRUE(restored_.isEmpty());

    // A process that left the group (a session of its own) is not the game.
    processes_.Start(802, QByteArray("helper\0", 7), 'S', {}, FakeProcesses::kUserFlags, 800);
    EnterRoomTicks(1);
    processes_.Start(802, QByteArray("helper\0", 7), 'S', {}, FakeProcesses::kUserFlags, 802);
    processes_.End(801);
    EXPECT_LE(EnterRoomTicksUntil([&war3] { return war3.runState == 0; }), 10);
    EXPECT_EQ(war3.runState, 0);
    EXPECT_EQ(restored_, QList<int32_t>{1});
    EXPECT_EQ(GameStart().startedWar3.group, 0);
}

// At the login window no main window watches the games: a War3 that runs
// there (found by the name the whole read gives it, or by the group this
// client started it in) keeps its folder until it ends, and no longer.
TEST_F(MainTimersTest, TheLoginWindowsWatchUndoesTheRecordedChangesOnceWar3Ends) {
    bool mainWatches = false;
    LoginGameWatch watch([&mainWatches] { return mainWatches; });
    watch.Begin();
    EXPECT_FALSE(watch.Watching()) << "no War3 runs";

    processes_.Start(900, QByteArray("C:\\games\\War3.exe\0", 18), 'S', "wine-preloader");
    watch.Begin();
    ASSERT_TRUE(watch.Watching());
    for (int step = 0; step < 5; ++step) watch.Step();
    EXPECT_EQ(wholeRestores_, 0);
    processes_.End(900);
    watch.Step();
    EXPECT_EQ(wholeRestores_, 1);
    EXPECT_FALSE(watch.Watching());
    watch.Step();
    EXPECT_EQ(wholeRestores_, 1);

    // After a log-out, the War3 this client started, by its group; a login
    // hands it to the main window's watch, which restores at its end.
    processes_.Start(901, QByteArray("/opt/loader\0", 12), 'S', {}, FakeProcesses::kUserFlags, 901);
    GameStart().startedWar3 = {1, 901};
    watch.Begin();
    ASSERT_TRUE(watch.Watching());
    watch.Step();
    mainWatches = true;
    watch.Step();
    EXPECT_FALSE(watch.Watching());
    EXPECT_EQ(wholeRestores_, 1);
}

// Changes that wait for a War3 folder that is away (its disk not mounted at
// the client's start) are tried again every 2 s by whichever watch runs: the
// login window's at the start, the main window's once logged in (every 10th
// tick), the login window's again after a log-out; never while a War3 runs,
// and no more once the folder is back.
TEST_F(MainTimersTest, AFolderThatIsAwayIsTriedAgainEveryTwoSecondsByTheWatchThatRuns) {
    folderAway_ = true;
    NoteGameFilesWait();
    bool mainWatches = false;
    LoginGameWatch login([&mainWatches] { return mainWatches; });
    processes_.Start(902, QByteArray("C:\\games\\War3.exe\0", 18), 'S', "wine-preloader");
    login.Begin();
    ASSERT_TRUE(login.Watching());
    login.Step();
    EXPECT_EQ(wholeRestores_, 0) << "War3 runs";
    processes_.End(902);
    for (int step = 1; step <= 3; ++step) {
        login.Step();
        EXPECT_EQ(wholeRestores_, step);
        EXPECT_TRUE(login.Watching());
    }

    // Logged in: the main window's watch takes over what waits.
    mainWatches = true;
    login.Step();
    EXPECT_FALSE(login.Watching());
    EXPECT_EQ(wholeRestores_, 3);
    EXPECT_TRUE(GameFilesWait());
    const auto triesIn = [this](int ticks) {
        const int before = wholeRestores_;
        EnterRoomTicks(ticks);
        return wholeRestores_ - before;
    };
    EXPECT_EQ(triesIn(30), 3);
    // A game found running: nothing is tried under it.
    processes_.Start(903, QByteArray("War3.exe\0", 9));
    EXPECT_EQ(triesIn(30), 0);
    processes_.End(903);
    EXPECT_EQ(triesIn(30), 3);
    EXPECT_TRUE(GameFilesWait());

    // Logged out: the login window's watch tries it again, until it is back.
    mainWatches = false;
    login.Begin();
    ASSERT_TRUE(login.Watching());
    login.Step();
    EXPECT_EQ(wholeRestores_, 10);
    folderAway_ = false;
    login.Step();
    EXPECT_EQ(wholeRestores_, 11);
    EXPECT_FALSE(login.Watching());
    EXPECT_FALSE(GameFilesWait());
    mainWatches = true;
    EXPECT_EQ(triesIn(30), 0);
}

// A game that ends while its folder is away (its disk unmounted during the
// game): the main window's watch puts it back within 2 s of its return, with
// the user still logged in.
TEST_F(MainTimersTest, TheMainWindowsWatchPutsBackAFolderThatCameBackAfterItsGameEnded) {
    EnterRoomTicks(10);
    GameInfo& war3 = *Catalog().GameList.Write(1);
    processes_.Start(910, QByteArray("War3.exe\0", 9));
    EnterRoomTicks(1);
    ASSERT_EQ(war3.runState, 1);
    restored_.clear();
    folderAway_ = true;
    processes_.End(910);
    ASSERT_LE(EnterRoomTicksUntil([&war3] { return war3.runState == 0; }), 10);
    EXPECT_EQ(restored_, QList<int32_t>{1});
    const int before = wholeRestores_;
    EnterRoomTicks(40);
    EXPECT_EQ(wholeRestores_ - before, 4) << "every 2 s while it is away";
    folderAway_ = false;
    EXPECT_LE(EnterRoomTicksUntil([this] { return !GameFilesWait(); }), 10);
    EXPECT_FALSE(GameFilesWait());
    const int back = wholeRestores_;
    EnterRoomTicks(30);
    EXPECT_EQ(wholeRestores_, back);
}

// A list stating 32767 games and holding two: the watch looks at the two,
// and the positions between get no game record and no restore.
TEST_F(MainTimersTest, TheGameWatchLooksAtTheGamesTheListHolds) {
    OneBasedArray<GameInfo>& games = Catalog().GameList;
    games = OneBasedArray<GameInfo>::Holding(32767, 2);
    games.Write(1)->id = 1;
    games.Write(1)->ex = QStringLiteral("War3.exe");
    games.Write(32767)->id = 9;
    games.Write(32767)->ex = QStringLiteral("other.exe");
    processes_.Start(4242, QByteArray("War3.exe\0", 9));
    EnterRoomTicks(1);
    EXPECT_EQ(games.Held().size(), 2);
    EXPECT_EQ(restored_, (QList<int32_t>{9})) << "War3 runs: its files wait for its end";
    EXPECT_EQ(games.at(1)->runState, 1);
    EXPECT_EQ(games.at(32767)->runState, 0);
}

// A War3 that runs at the first look (one a client killed meanwhile
// started) keeps its folder as it is until it ends.
TEST_F(MainTimersTest, TheGameWatchRestoresOnceAtTheFirstLookAndWhenTheGameEndsNeverUnderARunningGame) {
    processes_.Start(4242, QByteArray("War3.exe\0", 9));
    EnterRoomTicks(1);
    GameInfo& war3 = *Catalog().GameList.Write(1);
    EXPECT_EQ(war3.runState, 1);
    // Every game not running once.
    EXPECT_EQ(restored_, (QList<int32_t>{2, 3, 4}));
    EXPECT_EQ(work_.Watch().Restored, QStringLiteral("_1__2__3__4_"));
    EnterRoomTicks(30);
    EXPECT_EQ(restored_.size(), 3);
    EXPECT_EQ(war3.runState, 1);

    VideoList().curVideoIdx = 3;
    processes_.End(4242);
    EXPECT_LE(EnterRoomTicksUntil([&war3] { return war3.runState == 0; }), 10);
    EXPECT_EQ(war3.runState, 0);
    EXPECT_EQ(restored_, (QList<int32_t>{2, 3, 4, 1}));
    EXPECT_EQ(VideoList().curVideoIdx, 0);
    EnterRoomTicks(20);
    EXPECT_EQ(restored_.size(), 4);
    EXPECT_TRUE(timers_.IsOn(MainTimer::TimerEnterRoom));
}

// A replay library that counts the withdrawn offers.
class OfferLibrary final : public VideoLibraryApi {
public:
    int withdrawn = 0;
    void KSW_ClearActiveVideo(int32_t gameType) override { withdrawn += gameType == 1 ? 1 : 100; }
    int32_t KSW_AddVideoServer(int32_t, const QByteArray&, int32_t) override { return 0; }
    int32_t KSW_StartVideo(int32_t) override { return 0; }
    void KSW_CreateVideo(int32_t, int32_t, const QByteArray&, int32_t, int32_t, int32_t) override {}
    void KSW_CreateVideoDataEx(int32_t, int32_t, int32_t, int32_t) override {}
    void KSW_SetVideoPlayMode(int32_t, int32_t, int32_t, int32_t, bool) override {}
    void KSW_AddActiveVideo(int32_t, int32_t) override {}
    int32_t KSW_GetVideoNextDataIndex(int32_t, int32_t, int32_t, int32_t) override { return 0; }
    int32_t KSW_AppendVideoData(int32_t, int32_t, const uint8_t*, int32_t, int32_t, int32_t) override { return 0; }
    void KSW_AppendVideoDataFinished(int32_t, int32_t, int32_t, int32_t) override {}
};

// The enter-room tick withdraws the video offered to War3 when the War3
// started for it has ended, joined or not. While War3 runs the offer is the
// replay library's to withdraw, once War3 is done with the video.
TEST_F(MainTimersTest, TheGameWatchWithdrawsTheVideoOfferedToWar3WhenWar3Ends) {
    OfferLibrary library;
    SetVideoLibrary(&library);
    processes_.Start(90, QByteArray("War3.exe\0", 9));
    VideoList().offered = {2, 1};
    EnterRoomTicks(20);
    EXPECT_EQ(library.withdrawn, 0) << "War3 still runs";
    processes_.End(90);
    EnterRoomTicks(10);
    EXPECT_EQ(Catalog().GameList.at(1)->runState, 0);
    EXPECT_EQ(library.withdrawn, 1) << "War3 ended";
    EnterRoomTicks(10);
    EXPECT_EQ(library.withdrawn, 1) << "withdrawn once";
    SetVideoLibrary(nullptr);
    VideoList() = {};
}

TEST_F(MainTimersTest, TheGameStartBoxGoesWhenWar3IsInFrontOrHasEnded) {
    GameInfo& war3 = *Catalog().GameList.Write(1);
    bool front = false;
    GameStart().war3Foreground = [&front] { return front; };
    processes_.Start(77, QByteArray("War3.exe\0", 9));
    war3.runState = 2;
    startBox_ = true;
    EnterRoomTicks(3);
    EXPECT_TRUE(startBox_);
    front = true;
    EnterRoomTicks(1);
    EXPECT_FALSE(startBox_);

    // Shown again and never in front: it goes with the game.
    front = false;
    startBox_ = true;
    processes_.End(77);
    EnterRoomTicks(10);
    EXPECT_EQ(war3.runState, 0);
    EXPECT_FALSE(startBox_);
}

// A room-voice library that counts the packs asked of it and has none.
class EmptyVoiceLibrary final : public RoomVoiceLibraryApi {
public:
    int takes = 0;
    int32_t KSW_GetSoundData_Room(uint8_t*, int32_t* length) override {
        ++takes;
        *length = 0;
        return 0;
    }
    int32_t KSW_AppendSoundData_Room(const uint8_t*, int32_t, int32_t) override { return 0; }
    void KSW_StopSoundRecord(uint8_t) override {}
    void KSW_StartSoundRecord(uint8_t) override {}
    void KSW_StartSoundPlay(uint8_t) override {}
    void KSW_StopSoundPlay(uint8_t) override {}
};

TEST_F(MainTimersTest, TheEnterRoomTickResendsAWaitingVoiceHeaderAndHidesLeftPopups) {
    EmptyVoiceLibrary library;
    SetRoomVoiceCalls({[&library]() -> RoomVoiceLibraryApi* { return &library; }, nullptr});
    Net().GameNet->Connect(QStringLiteral("127.0.0.1"), 8888);
    GameSocket().SetState(7);
    EnterRoomTicks(1);
    EXPECT_TRUE(SentBodies(GameSocket(), 110).isEmpty());
    EXPECT_EQ(ticks_, QStringList{QStringLiteral("popups")});
    Video().VoiceHeadState = 255;
    Video().VoiceHeadData = QByteArrayLiteral("head");
    Video().VoiceHeadLen = 4;
    EnterRoomTicks(2);
    EXPECT_EQ(SentBodies(GameSocket(), 110).size(), 2);

    // The 10 ms tick takes a pack only while room voice is on and no header waits.
    Video().RoomVoiceOn = true;
    work_.timerRoomVoice_Timer();
    Video().VoiceHeadState = 0;
    work_.timerRoomVoice_Timer();
    Video().RoomVoiceOn = false;
    work_.timerRoomVoice_Timer();
    EXPECT_EQ(library.takes, 1);
}

TEST_F(MainTimersTest, TheGameLinkTickPumpsOneMessageWatchesTheScreenTurnsTheLogoAndScrollsTheLine) {
    int read = 0;
    SetTessinMessageReader([&read] { ++read; });
    TessinMsgCount() = 2;
    ShellMain().ScreenWidth = 1920 * 15;
    ShellMain().ScreenHeight = 1080 * 15;
    screen_ = QSize(1920 * 15, 1080 * 15);
    work_.TimerTessin_Timer();
    EXPECT_EQ(read, 1);
    EXPECT_EQ(ticks_, (QStringList{QStringLiteral("logo 1"), QStringLiteral("sysmsg")}));
    EXPECT_EQ(work_.LogoTag, QStringLiteral("1"));
    work_.TimerTessin_Timer();
    work_.TimerTessin_Timer();
    EXPECT_EQ(read, 2);
    EXPECT_EQ(TessinMsgCount().load(), 0);

    ticks_.clear();
    screen_ = QSize(1280 * 15, 1024 * 15);
    work_.LogoTag = QStringLiteral("35");
    work_.TimerTessin_Timer();
    EXPECT_EQ(ticks_, (QStringList{QStringLiteral("fixed size"), QStringLiteral("logo 0"), QStringLiteral("sysmsg")}));
    EXPECT_EQ(ShellMain().ScreenWidth, 1280 * 15);
    EXPECT_EQ(ShellMain().ScreenHeight, 1024 * 15);
    EXPECT_TRUE(log_.contains(QStringLiteral("屏幕分配率发生变化，")));
    ticks_.clear();
    work_.TimerTessin_Timer();
    EXPECT_EQ(ticks_, (QStringList{QStringLiteral("logo 1"), QStringLiteral("sysmsg")}));
}

TEST_F(MainTimersTest, TheGameLinkTickOfAHiddenWindowRestsUntilAMessageWakesIt) {
    int read = 0;
    SetTessinMessageReader([&read] { ++read; });
    timers_.SetOn(MainTimer::TimerTessin, true);
    work_.SetMainShown(false);
    EXPECT_TRUE(timers_.IsOn(MainTimer::TimerTessin));
    EXPECT_FALSE(timers_.IsTicking(MainTimer::TimerTessin));

    // Two messages, counted on the library's own thread: one a tick, and
    // the tick rests once none waits.
    std::thread([] {
        TessinMsgArrived();
        TessinMsgArrived();
    }).join();
    ASSERT_TRUE(testkit::WaitUntil([this] { return timers_.IsTicking(MainTimer::TimerTessin); }))
        << "two waiting messages did not wake the game-link tick";
    work_.TimerTessin_Timer();
    EXPECT_EQ(read, 1);
    EXPECT_TRUE(timers_.IsTicking(MainTimer::TimerTessin));
    work_.TimerTessin_Timer();
    EXPECT_EQ(read, 2);
    EXPECT_FALSE(timers_.IsTicking(MainTimer::TimerTessin));

    // A shown window's tick runs with nothing waiting: it draws.
    work_.SetMainShown(true);
    EXPECT_TRUE(timers_.IsTicking(MainTimer::TimerTessin));
    work_.TimerTessin_Timer();
    EXPECT_TRUE(timers_.IsTicking(MainTimer::TimerTessin));

    // Switched off, as the window unloads: a message wakes nothing, and
    // the window shown again starts nothing.
    timers_.SetOn(MainTimer::TimerTessin, false);
    work_.SetMainShown(false);
    std::thread(TessinMsgArrived).join();
    QCoreApplication::processEvents();
    work_.SetMainShown(true);
    EXPECT_FALSE(timers_.IsTicking(MainTimer::TimerTessin));
    EXPECT_FALSE(timers_.IsOn(MainTimer::TimerTessin));
    TessinMsgCount() = 0;
}

TEST_F(MainTimersTest, TheChatBufferShowsOneLineATickAndStaysOffOnceEmpty) {
    chat_ = QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    timers_.SetOn(MainTimer::TimerChatBuffer, true);
    for (int i = 0; i < 3; ++i) {
        work_.TimerChatBuffer_Timer();
        EXPECT_TRUE(timers_.IsOn(MainTimer::TimerChatBuffer));
    }
    EXPECT_EQ(ticks_, (QStringList{"events", "pop a", "events", "events", "pop b", "events", "events", "pop c", "events"}));
    work_.TimerChatBuffer_Timer();
    EXPECT_FALSE(timers_.IsOn(MainTimer::TimerChatBuffer));
    EXPECT_EQ(ticks_.size(), 9);
}

TEST_F(MainTimersTest, TwoShownPagesAskForEachWebFileAtMostOnceInTenSeconds) {
    QStringList requests;
    SetWebFileSender([&requests](const QString&, int32_t, const QString& tag) { requests << tag; });
    QObject roomList;
    QObject room;
    roomList.setProperty("visible", true);
    room.setProperty("visible", true);
    WindowRegistry& windows = ProgramWindows();
    for (const auto& [name, form] : {std::pair{"frmroomlist", &roomList}, std::pair{"frmcommon", &room}}) {
        windows.Forms.insert(QLatin1String(name), form);
        windows.FormOpen.insert(QLatin1String(name), true);
    }
    WebFileTimes().OnlineFileTime = clock_.TickMs();
    WebFileTimes().ActFileTime = clock_.TickMs();
    for (int i = 0; i < 60; ++i) {
        clock_.Advance(500);
        work_.TimerUpdateState_Timer();
    }
    // 30 s: one of each kind every 10 s.
    EXPECT_EQ(requests, (QStringList{"online_1", "match_1", "online_1", "match_1"}));
    EXPECT_EQ(ticks_.count(QStringLiteral("icon")), 60);
    EXPECT_TRUE(timers_.IsOn(MainTimer::TimerUpdateState));

    // No page shown: nothing asked, the icon still steps.
    requests.clear();
    roomList.setProperty("visible", false);
    room.setProperty("visible", false);
    clock_.Advance(20000);
    work_.TimerUpdateState_Timer();
    EXPECT_TRUE(requests.isEmpty());
}

}  // namespace
}  // namespace korvath::test
