#pragma once

#include "RoadFixture.h"

#include "testkit/war3/StandInWar3.h"

#include <QList>
#include <QPoint>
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

// The stretches that watch a video: the real replay, video-link, game-link
// and launch libraries in the program folder, the library's LAN host and
// control ports and War3's LAN port from KORVATH_ variables, and a stand-in
// War3 in this process that searches and joins the video's game.
class VideoRoadFixture : public Road {
protected:
    void SetUp() override;
    void TearDown() override;

    // What the room server received of one type, body bytes as they came.
    QList<QByteArray> RoomBodies(int cmdType) const;
    // Waits for the War3 the client starts (its pid kept for the tear-down).
    bool War3Started();
    // The stand-in War3 finds the announced game of `vid` and joins it.
    bool JoinTheVideo(testkit::StandInWar3& war3, int16_t vid);

    testkit::StandInWar3 war3_{{.lanPort = 0}};
    PortLease lanLease_;
    PortLease controlLease_;
    uint16_t lanPort_ = 0;
    uint16_t controlFirst_ = 0;
    QList<qint64> war3Pids_;
};

}  // namespace korvath::road
