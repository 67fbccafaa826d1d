#pragma once

#include "RoadFixture.h"

#include "client/app/ReplayLibrary.h"
#include "testkit/war3/StandInWar3.h"

#include <QList>
#include <QPoint>
#include <QStringList>
#include <cstdint>

class QWidget;

namespace korvath::road {

// Ports for a library that binds them itself, later: `span` ports free on
// 127.0.0.1 for TCP and UDP, below the kernel's ephemeral range (where no
// bind to port 0 lands) and held by a lock file each until the lease ends,
// so that a parallel test takes other ones.
class PortLease {
public:
    PortLease() = default;
    PortLease(const PortLease&) = delete;
    PortLease& operator=(const PortLease&) = delete;
    ~PortLease() { Release(); }

    // False when no run of `span` such ports was found.
    bool Take(int span = 1);
    void Release();
    uint16_t First() const { return first_; }

private:
    uint16_t first_ = 0;
    QList<int> locks_;
};

void DoubleClick(QWidget& widget, QPoint at);

// The replay library as the main window ends it with the program, each of
// its calls but the data reads written down on the way to the loaded one.
class RecordingReplay final : public ReplayLibraryApi {
public:
    explicit RecordingReplay(ReplayLibraryApi& real) : real_(real) {}

    QStringList calls;

    bool Load(const QString& absolutePath) override { return real_.Load(absolutePath); }
    QString LastError() const override { return real_.LastError(); }
    void* KSW_Initialize() override;
    int32_t KSW_Destroy() override;
    void KSW_ClearActiveVideo(int32_t gameType) override;
    int32_t KSW_EndVideo(int32_t gameType) override;
    int32_t KSW_GetVideoData(int32_t vdt, int32_t* gameType, int32_t* videoId, int32_t* extraId, uint8_t* buffer,
                             int32_t* length) override {
        return real_.KSW_GetVideoData(vdt, gameType, videoId, extraId, buffer, length);
    }
    void KSW_StopSoundRecord(uint8_t room) override;
    int32_t KSW_PingHost(const QByteArray& ip, int32_t datasize, PingResultCallback callback, void* context,
                         bool block, int32_t timeOut) override {
        return real_.KSW_PingHost(ip, datasize, callback, context, block, timeOut);
    }

private:
    ReplayLibraryApi& real_;
};

// The stretches that watch a video: the real replay, video-link, game-link
// and launch libraries in the program folder, the library's LAN host and
// control ports and War3's LAN port from KORVATH_ variables, and a stand-in
// War3 in this process that searches and joins the video's game.
class VideoRoadFixture : public Road {
protected:
    void SetUp() override;
    void TearDown() override;

    // Started and logged in as StartLoggedInWithRoomLine, War3's path on a
    // sample War3 folder, then in the video room: the main window.
    frmMain& StartInTheVideoRoom();
    // What the room server received of one type, body bytes as they came.
    QList<QByteArray> RoomBodies(int cmdType) const;
    // Waits for the War3 the client starts (its pid kept for the tear-down).
    ::testing::AssertionResult War3Started();
    // The stand-in War3 finds the announced game of `vid` and joins it.
    ::testing::AssertionResult JoinTheVideo(testkit::StandInWar3& war3, int16_t vid);

    testkit::StandInWar3 war3_{{.lanPort = 0}};
    PortLease lanLease_;
    PortLease controlLease_;
    uint16_t lanPort_ = 0;
    uint16_t controlFirst_ = 0;
    QList<qint64> war3Pids_;
};

}  // namespace korvath::road
