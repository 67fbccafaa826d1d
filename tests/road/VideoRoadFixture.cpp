#include "VideoRoadFixture.h"

#include "testkit/net/EventWait.h"
#include "testkit/war3/War3Packets.h"
#include "testkit/war3/War3StartRecord.h"

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTcpServer>
#include <QUdpSocket>
#include <QWidget>
#include <csignal>

namespace korvath::road {

uint16_t FreePort(int span) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        QUdpSocket udp;
        if (!udp.bind(QHostAddress::LocalHost, 0)) continue;
        const quint16 first = udp.localPort();
        bool all = true;
        for (int i = 0; i < span && all; ++i) {
            QTcpServer tcp;
            all = first + i <= 65535 && tcp.listen(QHostAddress::LocalHost, static_cast<quint16>(first + i));
        }
        if (all) return first;
    }
    return 0;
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
    lanPort_ = FreePort();
    controlFirst_ = FreePort(10);
    ASSERT_NE(lanPort_, 0);
    ASSERT_NE(controlFirst_, 0);
    qputenv("KORVATH_LAN_PORT", QByteArray::number(lanPort_));
    qputenv("KORVATH_CONTROL_PORT_FIRST", QByteArray::number(controlFirst_));
    qputenv("KORVATH_CONTROL_PORT_LAST", QByteArray::number(controlFirst_ + 9));
    qputenv("KORVATH_WAR3_LAN_PORT", QByteArray::number(war3_.LanPort()));
}

void VideoRoadFixture::TearDown() {
    // The next stretch that starts War3 is refused while this one's still runs.
    for (qint64 pid : war3Pids_) {
        kill(static_cast<pid_t>(pid), SIGTERM);
        EXPECT_TRUE(testkit::WaitUntil([pid] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }, 10000))
            << "War3 " << pid << " still runs";
    }
    for (const char* name : {"KORVATH_LAN_PORT", "KORVATH_CONTROL_PORT_FIRST", "KORVATH_CONTROL_PORT_LAST",
                             "KORVATH_WAR3_LAN_PORT", "KORVATH_USER_DATA"})
        qunsetenv(name);
    war3_.Stop();
    Road::TearDown();
}

QList<QByteArray> VideoRoadFixture::RoomBodies(int cmdType) const {
    QList<QByteArray> bodies;
    for (const testkit::ServerMessage& m : links_->Room().Received())
        if (m.cmdType == cmdType) bodies << m.raw;
    return bodies;
}

bool VideoRoadFixture::War3Started() {
    const qsizetype known = war3Pids_.size();
    return testkit::WaitUntil([&] {
        const auto records = testkit::ReadWar3StartRecords();
        if (records.empty()) return false;
        const qint64 pid = records.back().value(QStringLiteral("pid")).toInteger();
        if (!war3Pids_.contains(pid)) war3Pids_ << pid;
        return war3Pids_.size() > known;
    }, 20000);
}

bool VideoRoadFixture::JoinTheVideo(testkit::StandInWar3& war3, int16_t vid) {
    const bool announced = testkit::WaitUntil([&] {
        for (const auto& d : war3.Datagrams())
            if (d.Type() == testkit::war3::kAnnounce) return true;
        return false;
    }, 5000);
    const bool found = announced && testkit::WaitUntil([&] {
        if (!war3.FirstGameInfo()) war3.Search(lanPort_);
        return war3.FirstGameInfo().has_value();
    }, 5000);
    if (!found) return false;
    const testkit::RecordedPacket info = *war3.FirstGameInfo();
    EXPECT_EQ(testkit::war3::U32At(info.bytes, 12), static_cast<uint32_t>(vid)) << "the listed game is the video's";
    return war3.JoinListed(info);
}

}  // namespace korvath::road
