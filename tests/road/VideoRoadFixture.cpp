#include "VideoRoadFixture.h"

#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/UserConfig.h"
#include "testkit/war3/SampleWar3Folder.h"
#include "testkit/war3/War3Packets.h"
#include "testkit/war3/War3StartRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QNetworkProxy>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QUdpSocket>
#include <QWidget>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace korvath::road {

namespace {

// The lowest port the kernel hands out for a bind to port 0.
uint16_t EphemeralLow() {
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (!range.open(QIODevice::ReadOnly)) return 32768;
    const int low = QString::fromLatin1(range.readAll()).simplified().section(QLatin1Char(' '), 0, 0).toInt();
    return low > 2048 && low <= 65535 ? static_cast<uint16_t>(low) : 32768;
}

// An exclusive lock on the port's lock file, shared by every test process;
// -1 when another one holds it.
int LockPort(uint16_t port) {
    const QByteArray path = QFile::encodeName(QDir::tempPath() + QStringLiteral("/korvath-road-port-%1.lock").arg(port));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    ::close(fd);
    return -1;
}

bool Free(uint16_t port) {
    QUdpSocket udp;
    // No proxy for loopback: asking for one starts Qt's proxy lookup thread,
    // which would run into the process's exit.
    udp.setProxy(QNetworkProxy::NoProxy);
    QTcpServer tcp;
    return udp.bind(QHostAddress::LocalHost, port) && tcp.listen(QHostAddress::LocalHost, port);
}

}  // namespace

void* RecordingReplay::KSW_Initialize() {
    calls << QStringLiteral("KSW_Initialize");
    return real_.KSW_Initialize();
}

int32_t RecordingReplay::KSW_Destroy() {
    calls << QStringLiteral("KSW_Destroy");
    return real_.KSW_Destroy();
}

void RecordingReplay::KSW_ClearActiveVideo(int32_t gameType) {
    calls << QStringLiteral("KSW_ClearActiveVideo %1").arg(gameType);
    real_.KSW_ClearActiveVideo(gameType);
}

int32_t RecordingReplay::KSW_EndVideo(int32_t gameType) {
    calls << QStringLiteral("KSW_EndVideo %1").arg(gameType);
    return real_.KSW_EndVideo(gameType);
}

void RecordingReplay::KSW_StopSoundRecord(uint8_t room) {
    calls << QStringLiteral("KSW_StopSoundRecord %1").arg(room);
    real_.KSW_StopSoundRecord(room);
}

bool PortLease::Take(int span) {
    Release();
    const int low = 2048;
    const int high = EphemeralLow() - span;
    if (high <= low) return false;
    // A random start spreads parallel tests over the range.
    const int start = low + QRandomGenerator::global()->bounded(high - low);
    for (int tried = 0; tried < high - low; tried += span) {
        const int first = low + (start - low + tried) % (high - low);
        bool held = true;
        for (int i = 0; i < span && held; ++i) {
            const auto port = static_cast<uint16_t>(first + i);
            const int lock = LockPort(port);
            if (lock >= 0) locks_ << lock;
            held = lock >= 0 && Free(port);
        }
        if (held) {
            first_ = static_cast<uint16_t>(first);
            return true;
        }
        Release();
    }
    return false;
}

void PortLease::Release() {
    for (int lock : locks_) ::close(lock);
    locks_.clear();
    first_ = 0;
}

void DoubleClick(QWidget& widget, QPoint at) {
    const QPointF local(at);
    const QPointF global(widget.mapToGlobal(at));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, local, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }
}

void VideoRoadFixture::SetUp() {
    Road::SetUp();
    const QString staged = qEnvironmentVariable("KORVATH_PROGRAM_DIR");
    for (const char* file : {"libQuillbay.so", "libDunmere.so", "libTessin.so", "libBrevane.so", "war3files/War3.exe"}) {
        QFile::remove(program_.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(QFile::copy(staged + QLatin1Char('/') + QLatin1String(file), program_.filePath(QString::fromLatin1(file))))
            << file;
    }
    qputenv("KORVATH_USER_DATA", QFile::encodeName(program_.filePath(QStringLiteral("user"))));
    // The library's LAN host, its control range and War3's LAN port, read when it starts.
    ASSERT_TRUE(war3_.Start());
    ASSERT_TRUE(lanLease_.Take());
    ASSERT_TRUE(controlLease_.Take(10));
    lanPort_ = lanLease_.First();
    controlFirst_ = controlLease_.First();
    qputenv("KORVATH_LAN_PORT", QByteArray::number(lanPort_));
    qputenv("KORVATH_CONTROL_PORT_FIRST", QByteArray::number(controlFirst_));
    qputenv("KORVATH_CONTROL_PORT_LAST", QByteArray::number(controlFirst_ + 9));
    qputenv("KORVATH_WAR3_LAN_PORT", QByteArray::number(war3_.LanPort()));
}

void VideoRoadFixture::TearDown() {
    // The next stretch that starts War3 is refused while this one's still runs.
    for (qint64 pid : war3Pids_) {
        kill(static_cast<pid_t>(pid), SIGTERM);
        EXPECT_TRUE(bound_.WaitInTearDown("War3 ends after SIGTERM",
                                          [pid] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }))
            << "War3 " << pid;
    }
    for (const char* name : {"KORVATH_LAN_PORT", "KORVATH_CONTROL_PORT_FIRST", "KORVATH_CONTROL_PORT_LAST",
                             "KORVATH_WAR3_LAN_PORT", "KORVATH_USER_DATA"})
        qunsetenv(name);
    war3_.Stop();
    Road::TearDown();
    controlLease_.Release();
    lanLease_.Release();
}

frmMain& VideoRoadFixture::StartInTheVideoRoom() {
    frmMain& main = StartLoggedInWithRoomLine();
    const QString exe = testkit::MakeSampleWar3Folder(program_.filePath(QStringLiteral("games/Warcraft III")));
    GameCfg* war3 = UserConfig().GameCfgList.Write(1);
    EXPECT_NE(war3, nullptr);
    if (war3) war3->gamepath = exe;
    StartRoomEntry(1, kVideoRoom);
    EXPECT_TRUE(bound_.WaitUntil("the client enters the video room", [] { return InRoom(); }));
    return main;
}

QList<QByteArray> VideoRoadFixture::RoomBodies(int cmdType) const {
    QList<QByteArray> bodies;
    for (const testkit::ServerMessage& m : links_->Room().Received())
        if (m.cmdType == cmdType) bodies << m.raw;
    return bodies;
}

::testing::AssertionResult VideoRoadFixture::War3Started() {
    const qsizetype known = war3Pids_.size();
    // A War3 built with the sanitizers starts in seconds, on a loaded core
    // in tens of them.
    return bound_.WaitUntil("the client starts War3", [&] {
        const auto records = testkit::ReadWar3StartRecords();
        if (records.empty()) return false;
        const qint64 pid = records.back().value(QStringLiteral("pid")).toInteger();
        if (!war3Pids_.contains(pid)) war3Pids_ << pid;
        return war3Pids_.size() > known;
    });
}

::testing::AssertionResult VideoRoadFixture::JoinTheVideo(testkit::StandInWar3& war3, int16_t vid) {
    if (::testing::AssertionResult announced = bound_.WaitUntil("the video's game is announced on War3's LAN port",
                                                                [&] {
                                                                    for (const auto& d : war3.Datagrams())
                                                                        if (d.Type() == testkit::war3::kAnnounce)
                                                                            return true;
                                                                    return false;
                                                                });
        !announced)
        return announced;
    if (::testing::AssertionResult found = bound_.WaitUntil("War3's LAN search finds the video's game",
                                                            [&] {
                                                                if (!war3.FirstGameInfo()) war3.Search(lanPort_);
                                                                return war3.FirstGameInfo().has_value();
                                                            });
        !found)
        return found;
    const testkit::RecordedPacket info = *war3.FirstGameInfo();
    EXPECT_EQ(testkit::war3::U32At(info.bytes, 12), static_cast<uint32_t>(vid)) << "the listed game is the video's";
    if (!war3.JoinListed(info)) return ::testing::AssertionFailure() << "War3 cannot connect to the listed game";
    return ::testing::AssertionSuccess();
}

}  // namespace korvath::road
