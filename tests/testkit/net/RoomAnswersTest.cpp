#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/net/NW_clsNetWork.h"
#include "testkit/net/EventWait.h"
#include "testkit/net/PlatformLinks.h"
#include "platform/paths/ProgramPaths.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

using testkit::RoomAnswers;

class RoomAnswersTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TestApplication();
        ASSERT_TRUE(dir_.isValid());
        platform::SetProgramFolder(dir_.path());
        korvath::RegisterMessageTables(tables_);
        ASSERT_TRUE(links_.Start({0, 0, 0, 0}, out_));
        room_ = std::make_shared<korvath::NW_clsNetWork>(tables_);
        room_->SetReceiveMessage([this](int cmdType, int, const QStringList& Msg) {
            // A lost link is recorded as well, so that it shows up as a wrong reply instead of an
            // unexplained timeout.
            if (cmdType == 2 || cmdType == korvath::kMsgLinkLost)
                replies_ << QString::number(cmdType) + QLatin1Char(':') + Msg.join(QLatin1Char('|'));
        });
        room_->Connect(QStringLiteral("127.0.0.1"), links_.Room().Port());
        ASSERT_TRUE(testkit::WaitUntil([this] { return room_->GetConnectState() == 7; }));
    }

    void Enter() {
        const QStringList fields{QStringLiteral("tester_1"), QStringLiteral("1001"), QStringLiteral("1"),
                                 QStringLiteral("1"), QStringLiteral("0")};
        room_->SendMessage(2, fields.join(QChar(0)));
    }

    void TearDown() override { platform::SetProgramFolder({}); }

    QTemporaryDir dir_;
    korvath::MessageTables tables_;
    QString report_;
    // Declared after report_, which it writes to, and before links_, which reports through it.
    QTextStream out_{&report_};
    testkit::PlatformLinks links_{tables_};
    std::shared_ptr<korvath::NW_clsNetWork> room_;
    QStringList replies_;
};

TEST_F(RoomAnswersTest, TheRoomServerAnswersEnteringAsScripted) {
    // The reply's first field is the result: 0 and 127 come with the user's name, addresses, port
    // and a number, 1 and 2 with only a reason. Port 8888 is 0x22B8, and its bytes swapped give
    // 0xB822, which is 47138.
    const struct {
        RoomAnswers::Enter enter;
        const char* reply;
    } cases[] = {
        // Port 8888 in network order, read as a little-endian number.
        {RoomAnswers::Enter::kEntered, "2:0|tester_1|127.0.0.1|47138|127.0.0.1|7"},
        {RoomAnswers::Enter::kWait, "2:127|tester_1|127.0.0.1|47138|127.0.0.1|7"},
        {RoomAnswers::Enter::kRefuse1, "2:1|房间已满，请选择其他房间进入！"},
        {RoomAnswers::Enter::kRefuse2, "2:2|房间已满，请选择其他房间进入！"},
    };
    for (const auto& c : cases) {
        // Without this, first() would still be the reply to the case before and the wait would end
        // at once.
        replies_.clear();
        // Has to be set before the request goes out, since the server answers from it.
        links_.Answers().enter = c.enter;
        Enter();
        ASSERT_TRUE(testkit::WaitUntil([&] { return !replies_.isEmpty(); })) << c.reply;
        EXPECT_EQ(replies_.first(), QString::fromUtf8(c.reply));
    }
}

}  // namespace
