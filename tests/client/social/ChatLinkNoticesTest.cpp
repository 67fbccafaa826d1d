// The chat link's blacklist, notices, invitations and game-master lines.
#include "SocialFixture.h"

#include "client/catalog/cls_room.h"
#include "client/shellmain/SysMsgList.h"
#include "client/social/BlackList.h"
#include "client/social/ChatLinkNotices.h"
#include "client/social/MyWarTeam.h"
#include "client/social/RoomChatRing.h"

#include <random>

namespace socialtest {
namespace {

using korvath::BlackList;

// Clears the blacklist, war team, system messages and chat ring around each test, since they are
// global. It also notes, each time the chat timer is started, whether the ring was still empty,
// which is how the order of waking and storing becomes visible.
class ChatLinkNoticesTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        BlackList() = {};
        korvath::MyWarTeam() = {};
        korvath::SysMsgList() = {};
        korvath::RoomChatLines() = {};
        // Set after the ring is replaced above, because that assignment would wipe the callback.
        // TearDown replaces the ring again, so the captured fixture is not called after its end.
        korvath::RoomChatLines().startChatBuffer = [this] {
            timerStarts_ << (korvath::RoomChatLines().Empty() ? "empty" : "holding");
        };
    }
    void TearDown() override {
        BlackList() = {};
        korvath::MyWarTeam() = {};
        korvath::SysMsgList() = {};
        korvath::RoomChatLines() = {};
        SocialTest::TearDown();
    }
    // Texts can remain in Names beyond Count, so the list is cut at Count before it is compared.
    static QStringList Names() { return BlackList().Names.mid(0, BlackList().Count); }
    // Game 1 with servers 127.0.0.1, .2 and .3 and its room 11.
    static void CatalogueGame1() {
        auto room = std::make_shared<korvath::cls_room>();
        room->roomid = 11;
        room->roomName = QStringLiteral("新手区");
        korvath::GameInfo game;
        game.id = 1;
        game.rooms.append(room);
        game.roomCount = 1;
        for (const char* ip : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) game.ipText.append(QLatin1String(ip));
        korvath::Catalog().GameList.append(game);
    }

    QStringList timerStarts_;
};

// An edit holds result, action and name: action 1 adds and 2 removes. Any other result or action
// in the table leaves both list and message boxes untouched. A removal empties the entry but keeps
// its place, so Count stays 3 and the names after it do not move.
TEST_F(ChatLinkNoticesTest, BlacklistEditsAreKeptAndConfirmed) {
    struct Case {
        const char* what;
        QStringList before;  // the login list
        QStringList edit;    // 121
        QStringList names;   // entries 1 … Count after
        QStringList boxes;
    };
    const QStringList three{"甲", "乙", "丙"};
    const Case cases[] = {
        {"add a listed name", three, {"1", "1", "乙"}, three, {"乙 已经在您的黑名单列表！"}},
        {"add a new name", three, {"1", "1", "丁"}, {"甲", "乙", "丙", "丁"}, {"丁 加入黑名单列表成功！"}},
        {"remove the second", three, {"1", "2", "乙"}, {"甲", "", "丙"}, {"乙 已经从您的黑名单列表删除！"}},
        {"add into an empty list", {}, {"1", "1", "丁"}, {"丁"}, {"丁 加入黑名单列表成功！"}},
        {"result 0", three, {"0", "1", "丁"}, three, {}},
        {"action 3", three, {"1", "3", "丁"}, three, {}},
        {"remove an unknown name", three, {"1", "2", "丁"}, three, {}},
    };
    for (const Case& c : cases) {
        BlackList() = {};
        boxes_.clear();
        // The login message is the count followed by the names, so three names give 3, 甲, 乙, 丙.
        korvath::RecMsg_120(QStringList{QString::number(c.before.size())} + c.before);
        korvath::RecMsg_121(c.edit);
        EXPECT_EQ(Names(), c.names) << c.what;
        EXPECT_EQ(BoxTexts(), c.boxes) << c.what;
    }

    // A removed name added again comes fourth; a repeated add is refused.
    BlackList() = {};
    korvath::RecMsg_120({"3", "甲", "乙", "丙"});
    korvath::RecMsg_121({"1", "2", "乙"});
    // The emptied second entry is not reused: 乙 goes to entry 4 and Count becomes 4. The next add
    // finds it there and shows the refusal.
    korvath::RecMsg_121({"1", "1", "乙"});
    korvath::RecMsg_121({"1", "1", "乙"});
    EXPECT_EQ(Names(), (QStringList{"甲", "", "丙", "乙"}));
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("乙 已经在您的黑名单列表！"));
}

TEST_F(ChatLinkNoticesTest, TheLoginListReplacesNamesButAnEmptyOneOnlyTheCount) {
    korvath::RecMsg_121({"1", "1", "早到"});  // before any list
    // The early name is replaced, not kept in front of the list.
    korvath::RecMsg_120({"2", "甲", "乙"});
    EXPECT_EQ(BlackList().Count, 2);
    EXPECT_EQ(Names(), (QStringList{"甲", "乙"}));

    // The count is limited to the names that really came, so 3 becomes 2.
    korvath::RecMsg_120({"3", "甲", "乙"});  // a count above its names
    EXPECT_EQ(BlackList().Count, 2);

    // A count of 0 resets Count alone. Lookups must therefore respect Count, and Name(1) gives an
    // empty text although 甲 is still stored.
    korvath::RecMsg_120({"0"});
    EXPECT_EQ(BlackList().Count, 0);
    EXPECT_EQ(BlackList().Names, (QStringList{"甲", "乙"})) << "the old texts stay";
    EXPECT_EQ(BlackList().Name(1), QString());
}

// A name is found where a walk of entries 1 … Count finds it first, through
// login lists (an empty one keeping the old texts), adds and removals.
TEST_F(ChatLinkNoticesTest, ANameIsFoundWhereAWalkFindsIt) {
    // The fixed seed makes all 400 steps repeat exactly, so a failing step number can be reached
    // again.
    std::mt19937 random(121);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The empty text is looked up too, because removed entries hold it and the first of them must
    // be found.
    const QStringList names{"甲", "乙", "丙", "丁", ""};
    for (int step = 0; step < 400; ++step) {
        const QString name = names[pick(names.size())];
        // Of ten kinds, one sends a two-name list, one an empty list, four add and four remove.
        // The two listed names are drawn independently and can be equal, which brings duplicates
        // into the list.
        const int kind = pick(10);
        if (kind == 0) korvath::RecMsg_120({"2", names[pick(4)], names[pick(4)]});
        else if (kind == 1) korvath::RecMsg_120({"0"});
        else if (kind < 6) korvath::RecMsg_121({"1", "1", name});
        else korvath::RecMsg_121({"1", "2", name});
        for (const QString& look : names) {
            int first = 0;
            // Walking down from Count leaves the lowest matching entry in first, or 0 when there
            // is none. Entries count from 1, hence i - 1.
            for (int i = BlackList().Count; i >= 1; --i)
                if (BlackList().Names.value(i - 1) == look) first = i;
            EXPECT_EQ(BlackList().Find(look), first) << step << " " << look.toStdString();
        }
    }
}

TEST_F(ChatLinkNoticesTest, WarTeamAndServerNotices) {
    // Kind 1 stores the text as team information without a box; kind 2 shows a box and leaves the
    // stored text as it was.
    korvath::RecMsg_122({"1", "本周六晚八点战队赛"});
    EXPECT_EQ(korvath::MyWarTeam().TeamInfo, QStringLiteral("本周六晚八点战队赛"));
    EXPECT_TRUE(boxes_.empty());
    korvath::RecMsg_122({"2", "战队已解散"});
    korvath::RecMsg_128({"0", "服务器将于 23:00 维护"});
    EXPECT_EQ(BoxTexts(), (QStringList{"战队已解散", "服务器将于 23:00 维护"}));
    EXPECT_EQ(korvath::MyWarTeam().TeamInfo, QStringLiteral("本周六晚八点战队赛"));
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].mmType, 101);
    EXPECT_EQ(boxes_[0].sType, 2);
    EXPECT_EQ(boxes_[0].Tag, QString());
}

TEST_F(ChatLinkNoticesTest, AGameMasterLineWakesTheChatTimerBeforeItIsStoredAndJoinsTheSystemMessages) {
    korvath::RecMsg_124({"0", "管理员", "今晚八点联赛"});
    korvath::RecMsg_124({"0", "管理员", "今晚八点联赛"});
    // The callback runs before the line is stored, so it records an empty ring. The second line
    // finds one already waiting and does not start the timer again.
    EXPECT_EQ(timerStarts_, QStringList{"empty"}) << "only the first line, while the ring was still empty";
    EXPECT_EQ(korvath::RoomChatLines().Read(), (QStringList{"8", "管理员", "今晚八点联赛"}));
    EXPECT_EQ(korvath::RoomChatLines().Read(), (QStringList{"8", "管理员", "今晚八点联赛"})) << "a repeat shows twice";
    EXPECT_EQ(korvath::SysMsgList().count, 2);
    // Entries count from 1, so entry 2 is the repeated line.
    EXPECT_EQ(korvath::SysMsgList().Entry(2)->text, QStringLiteral("今晚八点联赛"));
}

TEST_F(ChatLinkNoticesTest, PartyInvitationsShowOnlyForACatalogueRoomOnItsGamesServer) {
    CatalogueGame1();
    // The kind is at index 3, the room at 4 and the server at 5; the cases vary these and keep the
    // rest.
    const auto invite = [](const char* kind, const char* ip, const char* room = "11") {
        return QStringList{"510002", "A", "B", kind, room, ip, "77", "1"};
    };
    const struct {
        QStringList message;
        QString box;  // empty: none
        QString tag;
    } cases[] = {
        {invite("1", "127.0.0.2"), "【A】邀请你加入他的队伍,是否同意", "friendTeam"},
        {invite("1", "10.0.0.9"), "", ""},
        {invite("1", "127.0.0.2", "12"), "", ""},
        {invite("1", "127.0.0.2", "70000"), "", ""},
        {invite("3", "127.0.0.2"), "【B】同意加入你的队伍。", ""},
        {invite("4", "127.0.0.2"), "【B】拒绝加入你的队伍。", ""},
        {invite("2", "127.0.0.2"), "", ""},
    };
    for (const auto& c : cases) {
        boxes_.clear();
        logLines_.clear();
        korvath::RecMsg_123(c.message);
        const std::string what = c.message.join(',').toStdString();
        // A wrong number of boxes ends the test here, before boxes_[0] is read.
        ASSERT_EQ(boxes_.size(), c.box.isEmpty() ? 0u : 1u) << what;
        if (c.box.isEmpty()) {
            // A dropped invitation says why in one log line; other kinds say nothing.
            EXPECT_EQ(logLines_.size(), c.message[3] == QLatin1String("1") ? 1 : 0) << what;
            continue;
        }
        EXPECT_EQ(boxes_[0].text, c.box) << what;
        EXPECT_EQ(boxes_[0].Tag, c.tag) << what;
        // The invitation box carries the whole message along with its tag; the answers carry no
        // message at all.
        EXPECT_EQ(boxes_[0].Msg, c.tag.isEmpty() ? std::nullopt : std::optional<QStringList>(c.message)) << what;
    }
}

TEST_F(ChatLinkNoticesTest, WarTeamInvitationsAndAnswers) {
    search_.setProperty("visible", true);
    korvath::RecMsg_125({"9", "A", "B", "9", "T"});
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("战队【T】邀请你加入,是否同意？"));
    EXPECT_EQ(boxes_[0].Tag, QStringLiteral("enterwarteam"));
    EXPECT_EQ(boxes_[0].Msg, (QStringList{"9", "A", "B", "9", "T"}));
    EXPECT_TRUE(search_.property("visible").toBool()) << "an invitation for me leaves the wizard alone";

    boxes_.clear();
    // With 0 in the fourth field and no team name, the message is a refusal for the inviter: it
    // shows a box and hides the wizard.
    korvath::RecMsg_125({"9", "A", "B", "0", ""});
    EXPECT_EQ(BoxTexts(), QStringList{"对方已拥有战队！"});
    EXPECT_FALSE(search_.property("visible").toBool());

    boxes_.clear();
    // The step before hid the wizard, so it is shown again to see the answer hide it.
    search_.setProperty("visible", true);
    // The second field is the answer, 1 for yes and 2 for no.
    korvath::RecMsg_126({"0", "1", "A", "9", "T"});
    EXPECT_FALSE(search_.property("visible").toBool());
    korvath::RecMsg_126({"0", "2", "A", "9", "T"});
    EXPECT_EQ(BoxTexts(), (QStringList{"对方同意加入战队！", "对方拒绝加入战队！"}));
}

}  // namespace
}  // namespace socialtest
