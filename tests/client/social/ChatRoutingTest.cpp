// Private chat lines: which window they go to, whether it pops up or waits,
// the line for the game, and the queue of waiting windows.
#include "SocialFixture.h"

#include "platform/text/Gbk.h"

#include <QRegularExpression>

namespace socialtest {
namespace {

using korvath::FriendRoster;
using korvath::TalkQueue;

constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kWhite = 0xFFFFFF;
// Red is in the lowest byte, then green, then blue, so this is red 92, green 155, blue 163. In the
// same order 0x00FFFF is yellow.
constexpr uint32_t kFailureColour = 92 | (155 << 8) | (163 << 16);

// A and B are on the friend list with ids 888 and 889. Other names, such as S, count as strangers,
// which decides whether a new window waits or pops up.
class ChatRoutingTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        FriendRoster().FriendList.append(Friend(2, "A", 888));
        FriendRoster().FriendList.append(Friend(2, "B", 889));
    }
    // This is more than a lookup: a name without a window gets one. The result is its number,
    // counted from 1, or 0 when no further window can be opened.
    int16_t Window(const QString& name) { return korvath::FindChatForm(name); }
};

TEST_F(ChatRoutingTest, MyUndeliveredLineShowsTheFailureInTheFriendsWindow) {
    // Message 106 names the recipient in the third field and the sender in the fourth, with the
    // text last. A first field of 0 on my own line means it was not delivered.
    korvath::RecMsg_106({"0", "0", "A", kMe, "你好"});
    FakeChat* chat = Chat(Window("A"));
    ASSERT_NE(chat, nullptr);
    ASSERT_EQ(chat->pieces.size(), 3);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^测试玩家一 \\d\\d:\\d\\d:\\d\\d\r\n$")).match(chat->pieces[0].first).hasMatch())
        << chat->pieces[0].first.toStdString();
    EXPECT_EQ(chat->pieces[0].second, kYellow);
    EXPECT_EQ(chat->pieces[1], std::make_pair(QStringLiteral(" 你好\r\n"), kWhite));
    EXPECT_EQ(chat->pieces[2],
              std::make_pair(QStringLiteral("\r\n  给好友 A 发送失败！可能用户已下线,或网络原因。\r\n"), kFailureColour));
    EXPECT_TRUE(chat->visible);
    EXPECT_TRUE(chat->speak.isEmpty());
    EXPECT_TRUE(gameLines_.isEmpty());
}

TEST_F(ChatRoutingTest, LinesToMeFromAHiddenFriendWaitOnceAndReachTheGame) {
    int alerts = 0;
    korvath::SetWaitingChatAlert([&alerts] { ++alerts; });
    korvath::RecMsg_106({"888", "0", kMe, "A", "一"});
    korvath::RecMsg_106({"888", "0", kMe, "A", "二"});
    FakeChat* chat = Chat(Window("A"));
    ASSERT_NE(chat, nullptr);
    EXPECT_FALSE(chat->visible);
    EXPECT_EQ(alerts, 2) << "each waiting line draws attention";
    // The second line finds the window already queued, so two alerts go with one waiting entry.
    // The entry is the window's number, 1 for the first one opened.
    EXPECT_EQ(TalkQueue().TalkWaitCount, 1);
    EXPECT_EQ(TalkQueue().TalkList, QList<int16_t>{1});
    EXPECT_TRUE(chat->Text().startsWith(QStringLiteral("A ")));
    EXPECT_EQ(chat->speak, QStringLiteral("typed")) << "a line of his leaves my input";
    ASSERT_EQ(gameLines_.size(), 2);
    // The line goes to the game as GBK bytes, so it is decoded before the pattern is tried.
    const QString line = platform::FromGbk(gameLines_[0]);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^A\\[\\d\\d:\\d\\d:\\d\\d\\]:一$")).match(line).hasMatch())
        << line.toStdString();
    korvath::PopTalkList();
    EXPECT_TRUE(chat->visible);
    EXPECT_EQ(TalkQueue().TalkWaitCount, 0);
    EXPECT_TRUE(chat->Text().contains(QStringLiteral(" 二\r\n")));
}

TEST_F(ChatRoutingTest, ShownWindowsAndStrangersDoNotWaitEchoesAndOthersLines) {
    // The first line makes A's window wait, and popping it shows it; the next line then meets a
    // shown window.
    korvath::RecMsg_106({"888", "0", kMe, "A", "x"});
    korvath::PopTalkList();
    int alerts = 0;
    korvath::SetWaitingChatAlert([&alerts] { ++alerts; });
    korvath::RecMsg_106({"888", "0", kMe, "A", "y"});
    EXPECT_EQ(TalkQueue().TalkWaitCount, 0) << "a shown window does not wait";

    korvath::RecMsg_106({"990", "0", kMe, "S", "z"});
    FakeChat* stranger = Chat(Window("S"));
    ASSERT_NE(stranger, nullptr);
    EXPECT_TRUE(stranger->visible) << "a stranger's window pops up";
    EXPECT_EQ(TalkQueue().TalkWaitCount, 0);
    // The lines x, y and z each reached the game, whether or not their window was shown.
    EXPECT_EQ(gameLines_.size(), 3);

    korvath::RecMsg_106({"5001", "0", "B", kMe, "回"});
    FakeChat* b = Chat(Window("B"));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->Text().startsWith(kMe + QLatin1Char(' ')));
    EXPECT_FALSE(b->Text().contains(QStringLiteral("发送失败")));
    EXPECT_TRUE(b->visible);
    EXPECT_TRUE(b->speak.isEmpty());

    const qsizetype windows = chats_.size();
    // In turn: a line between two others, one without a sender, one without a recipient, and one
    // with too few fields. None may open a window or reach the game.
    korvath::RecMsg_106({"888", "0", "A", "B", "not mine"});
    korvath::RecMsg_106({"888", "0", kMe, "", "no name"});
    korvath::RecMsg_106({"0", "0", "", kMe, "no name"});
    korvath::RecMsg_106({"888", "0", kMe});
    EXPECT_EQ(static_cast<qsizetype>(chats_.size()), windows);
    EXPECT_EQ(gameLines_.size(), 3);
    EXPECT_EQ(alerts, 0) << "only a waiting line draws attention";
}

TEST_F(ChatRoutingTest, ARepeatedLineShowsTwice) {
    korvath::RecMsg_106({"888", "0", kMe, "A", "again"});
    korvath::RecMsg_106({"888", "0", kMe, "A", "again"});
    // Equal lines are not merged, since a friend may well send the same text twice.
    EXPECT_EQ(Chat(Window("A"))->Text().count(QStringLiteral(" again\r\n")), 2);
}

TEST_F(ChatRoutingTest, TheQueueKeepsArrivalOrderAndGoesAfterTheLastWaitingWindow) {
    const int16_t a = Window("A"), b = Window("B"), c = Window("C");
    korvath::Add2TalkList(a);
    korvath::Add2TalkList(b);
    // A window already waiting is not queued again, so the two pops below show a and b once each.
    korvath::Add2TalkList(a);
    korvath::PopTalkList();
    korvath::PopTalkList();
    EXPECT_EQ(Chat(a)->displays, 1);
    EXPECT_EQ(Chat(b)->displays, 1);

    // The 0 is a slot already emptied. The new window goes behind b, not into the gap, because
    // filling the gap would let c overtake b.
    TalkQueue().TalkList = {a, 0, b};
    TalkQueue().TalkWaitCount = 2;
    korvath::Add2TalkList(c);
    EXPECT_EQ(TalkQueue().TalkList, (QList<int16_t>{a, 0, b, c}));
    for (int i = 0; i < 3; ++i) korvath::PopTalkList();
    EXPECT_EQ(TalkQueue().TalkWaitCount, 0);
    // Popping with nothing waiting changes nothing. The emptied slots stay in the list, so the
    // next window takes the first of four.
    korvath::PopTalkList();
    korvath::Add2TalkList(b);
    EXPECT_EQ(TalkQueue().TalkList, (QList<int16_t>{b, 0, 0, 0}));
}

TEST_F(ChatRoutingTest, AFullSlotArrayMovesTheWaitingWindowsToTheFront) {
    QList<int16_t> full(korvath::TalkQueueState::kMaxSlots, 0);
    full[5] = 1;
    // With the last slot in use there is no place behind it. The waiting windows 1 and 2 move to
    // the front in their order, and 3 follows them.
    full.last() = 2;
    TalkQueue().TalkList = full;
    TalkQueue().TalkWaitCount = 2;
    korvath::Add2TalkList(3);
    EXPECT_EQ(TalkQueue().TalkList, (QList<int16_t>{1, 2, 3}));
    EXPECT_EQ(TalkQueue().TalkWaitCount, 3);
}

TEST_F(ChatRoutingTest, NamesDifferingInLetterCaseGetTwoWindowsAndTheCountStopsAt32767) {
    EXPECT_NE(Window("a"), Window("A"));
    EXPECT_EQ(Window("a"), Window("a"));
    // 32767 is the largest number an int16_t can hold, so a further window could not be numbered.
    // The lookup gives 0, and the line sent to that name is dropped for the game as well.
    korvath::ChatWindows().ChatForms.resize(32767);
    EXPECT_EQ(Window("new"), 0);
    korvath::RecMsg_106({"990", "0", kMe, "new", "lost"});
    EXPECT_TRUE(gameLines_.isEmpty());
}

}  // namespace
}  // namespace socialtest
