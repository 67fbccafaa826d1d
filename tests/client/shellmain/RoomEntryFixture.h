#pragma once

#include "client/ui/msgboxapi/MessageBox.h"
#include "platform/clock/FakeClock.h"
#include "platform/net/FakeSocketControl.h"
#include "tests/client/app/MainWindowTestSupport.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace korvath::test {

// The sample catalogue (game 1 is War3), a logged-in user, both links over
// fake sockets, a recording message-box pool with a fake entering box and
// recording room windows (the subsystems behind the room entry's other calls
// are the real ones); the clock stands still unless moved.
class RoomEntryFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The game link's socket (the last one it made).
    platform::FakeSocketControl& GameSocket();
    platform::FakeSocketControl& ChatSocket();
    // Bodies the game link sent of a type, in order (frame header dropped).
    QList<QByteArray> SentBodies(platform::FakeSocketControl& socket, int cmdType) const;
    // Makes `roomId` of game 1 the current room as a reply "0" would.
    void EnterDirectly(int16_t roomId);
    // The entry's enter step after moving the clock.
    void StepAfter(uint32_t ms);

    struct FakeBox {
        bool visible = false;
        QString counter;
        QString note;
        int shut = 0;
    };

    ProgramFolderFixture folder_;
    platform::FakeClock clock_{1000000};
    std::vector<platform::FakeSocketControl*> gameSockets_;
    std::vector<platform::FakeSocketControl*> chatSockets_;
    QList<MsgBoxRequest> boxes_;
    FakeBox box_;
    FakeBox teamBox_;
    QStringList calls_;  // the room windows and main window calls, in order
};

}  // namespace korvath::test
