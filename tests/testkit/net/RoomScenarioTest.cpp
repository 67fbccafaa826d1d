/*
 * Checks the text format of room scenarios and how the room server plays them to a connected
 * client. The text tests only parse and compare the result. The play tests hand a parsed scenario
 * to links_.Scenario(), send client messages that trigger its steps, and compare the order of
 * arrivals recorded in arrived_. Everything between client and server is asynchronous, so each
 * play test waits for a state or a count before it compares.
 */
#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/net/NW_clsNetWork.h"
#include "platform/paths/ProgramPaths.h"
#include "testkit/net/EventWait.h"
#include "testkit/net/PlatformLinks.h"
#include "testkit/net/RoomScenario.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

using testkit::ParseRoomScenario;
using testkit::ScenarioAction;

TEST(RoomScenarioText, EveryInstructionReads) {
    QString error;
    // "after 30" follows "on 2" with no action between them, so both describe one step. "after 5"
    // comes after actions and so opens a second step, which waits for no message and has onType 0.
    const auto scenario = ParseRoomScenario(QStringLiteral(R"(# a comment
on 2
after 30
send 7 1|20|0|3|0|0|新来的
repeat 3
send 6 3|张三|
after 5
raw 63 0c 00 00 05 00
bytes ff ff
close
answer 67
send 67 1|1|{room}|主机
)"),
                                            &error);
    ASSERT_TRUE(scenario) << error.toStdString();
    ASSERT_EQ(scenario->steps.size(), 2);
    EXPECT_EQ(scenario->steps[0].onType, 2);
    EXPECT_EQ(scenario->steps[0].delayMs, 30);
    // One plain send plus the send behind "repeat 3", which is stored as three copies: 1 + 3 = 4.
    ASSERT_EQ(scenario->steps[0].actions.size(), 4);
    EXPECT_EQ(scenario->steps[0].actions[0].fields, (QStringList{"1", "20", "0", "3", "0", "0", "新来的"}));
    // The bar at the end of "3|张三|" keeps an empty last field, so the message has three fields,
    // not two.
    EXPECT_EQ(scenario->steps[0].actions[3].fields, (QStringList{"3", "张三", ""}));
    const testkit::ScenarioStep& second = scenario->steps[1];
    EXPECT_EQ(std::make_pair(second.onType, second.delayMs), std::make_pair(0, 5));
    ASSERT_EQ(second.actions.size(), 3);
    EXPECT_EQ(second.actions[0].kind, ScenarioAction::Kind::kFrame);
    // The first number after "raw" is the message type; only the hex after it lands in bytes.
    EXPECT_EQ(second.actions[0].bytes, QByteArray::fromHex("0c00000500"));
    EXPECT_EQ(second.actions[1].bytes, QByteArray::fromHex("ffff"));
    EXPECT_EQ(second.actions[2].kind, ScenarioAction::Kind::kClose);
    // The send under "answer 67" is filed by that type and not added to the second step, which is
    // why that step has three actions.
    ASSERT_EQ(scenario->answers.value(67).size(), 1);
}

TEST(RoomScenarioText, ALineThatDoesNotReadIsNamed) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"send 7 1", "line 1: an action before any step"},
        {"on 2\nsend x", "line 2: \"send\" needs a type"},
        {"on two", "line 1: \"on\" needs one number"},
        {"on 2\nraw 63 0g", "line 2: \"raw\" needs a type and hex bytes"},
        {"on 2\nrepeat 0", "line 2: \"repeat\" needs a count"},
        {"on 2\n\nwhisper", "line 3: unknown instruction \"whisper\""},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(ParseRoomScenario(QString::fromUtf8(c.text), &error)) << c.text;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
    }
}

// A client on the room link of the stand-in platform, recording what arrives.
class RoomScenarioPlay : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TestApplication();
        ASSERT_TRUE(dir_.isValid());
        platform::SetProgramFolder(dir_.path());
        korvath::RegisterMessageTables(tables_);
        // Port 0 leaves the choice to the system, so the client below has to ask links_ for the
        // port that was taken.
        ASSERT_TRUE(links_.Start({0, 0, 0, 0}, out_));
        room_ = std::make_shared<korvath::NW_clsNetWork>(tables_);
        room_->SetReceiveMessage([this](int cmdType, int, const QStringList& Msg) {
            arrived_ << QString::number(cmdType) + QLatin1Char(':') + Msg.join(QLatin1Char('|'));
        });
        room_->Connect(QStringLiteral("127.0.0.1"), links_.Room().Port());
        // Messages are sent only once the state reads 7; the closing test later waits for the
        // state to leave that value.
        ASSERT_TRUE(testkit::WaitUntil([this] { return room_->GetConnectState() == 7; }));
    }
    // The program folder is set outside the fixture and would outlast it, while dir_ deletes its
    // directory when the fixture is destroyed.
    void TearDown() override { platform::SetProgramFolder({}); }

    // Fields travel with a zero character between them; the bar is used only in scenario text and
    // in arrived_.
    void Send(int type, const QStringList& fields) { room_->SendMessage(type, fields.join(QChar(0))); }

    QTemporaryDir dir_;
    korvath::MessageTables tables_;
    QString report_;
    // Members are built in declaration order: out_ points at report_ and links_ is built from
    // tables_, so both must stay below what they use.
    QTextStream out_{&report_};
    testkit::PlatformLinks links_{tables_};
    std::shared_ptr<korvath::NW_clsNetWork> room_;
    QStringList arrived_;
};

TEST_F(RoomScenarioPlay, StepsRunAsTheirTriggersComeAndAnswersEveryTime) {
    links_.Answers().enter = testkit::RoomAnswers::Enter::kSilent;
    const auto scenario = ParseRoomScenario(QStringLiteral(R"(on 2
send 2 0|tester_1|127.0.0.1|47138|127.0.0.1|7
on 63
send 63 {room}|0|0
after 200
send 7 0|99
raw 63 0c 00 00 05 00
answer 67
send 67 2|1|主机已满
)"));
    ASSERT_TRUE(scenario);
    links_.Scenario().Play(*scenario);
    // The 67 goes out before the 2 that triggers the first step, which shows that an answer does
    // not wait for any step.
    Send(67, {"7", "3", "主机", "1", "0"});
    Send(2, {"tester_1", "1001", "1", "12", "0"});
    ASSERT_TRUE(testkit::WaitUntil([this] { return arrived_.size() == 2; }));
    EXPECT_EQ(arrived_, (QStringList{"67:2|1|主机已满", "2:0|tester_1|127.0.0.1|47138|127.0.0.1|7"}));
    // The second step still waits for a 63, so only one has run.
    EXPECT_EQ(links_.Scenario().StepsRun(), 1);

    // {room} becomes 12, the room named in this message and in the 2 above. The 200 ms delay
    // before the third step leaves time for the second 67 to be answered before the 7 arrives.
    Send(63, {"7", "12", "0"});
    Send(67, {"7", "3", "主机", "1", "0"});
    // Two messages from before plus the 63, the 67 and the 7 make five. Finished() is needed as
    // well, because the raw frame of the last step adds nothing to arrived_.
    ASSERT_TRUE(testkit::WaitUntil([this] { return links_.Scenario().Finished() && arrived_.size() >= 5; }));
    // The 63 whose count exceeds its entries never reaches the client.
    EXPECT_EQ(arrived_.mid(2), (QStringList{"63:12|0|0", "67:2|1|主机已满", "7:0|99"}));
    EXPECT_TRUE(links_.Scenario().Log().isEmpty()) << links_.Scenario().Log().join('\n').toStdString();
}

TEST_F(RoomScenarioPlay, ClosingEndsTheLinkAndLaterStepsAreLogged) {
    const auto scenario = ParseRoomScenario(QStringLiteral("on 29\nclose\nafter 10\nsend 7 0|1\n"));
    ASSERT_TRUE(scenario);
    links_.Scenario().Play(*scenario);
    Send(29, {"7"});
    ASSERT_TRUE(testkit::WaitUntil([this] { return links_.Scenario().Finished(); }));
    // The scenario can finish before the client notices the closed link, so this is a wait of its
    // own.
    ASSERT_TRUE(testkit::WaitUntil([this] { return room_->GetConnectState() != 7; }));
    // A step that finds no client still counts as finished; its single send is logged instead of
    // run.
    EXPECT_EQ(links_.Scenario().Log(), QStringList{"no client connected: 1 action(s) not run"});
}

TEST_F(RoomScenarioPlay, TheSampleScenariosRead) {
    for (const char* name : {"traffic.txt", "bad.txt"}) {
        QString error;
        EXPECT_TRUE(testkit::LoadRoomScenario(QStringLiteral(KORVATH_SCENARIOS "/") + QLatin1String(name), &error))
            << name << ": " << error.toStdString();
    }
}

}  // namespace
