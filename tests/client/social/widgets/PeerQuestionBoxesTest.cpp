// The questions peers send through the chat server, in the program's own box
// pool: past the boxes a tag may keep open, a question waits for one of them
// to be answered, while the user's own prompt and a notice show at once; and
// each asker has one question of each kind before the user.
#include "../SocialFixture.h"

#include "WindowTestApp.h"
#include "client/catalog/GameTable.h"
#include "client/social/ChatLinkNotices.h"
#include "client/social/FriendReplies.h"
#include "client/social/WarTeamReplies.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/ui/widgets/iButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace socialtest {
namespace {

using nettest::Hex;

class PeerQuestionBoxesTest : public SocialTest {
protected:
    void SetUp() override {
        korvath::test::WindowTestApp();
        SocialTest::SetUp();
        korvath::RegisterFriendReplies();
        korvath::UiKit() = {};
        korvath::ProgramWindows().Forms.insert(QStringLiteral("frmmain"), &main_);
        main_.resize(1024, 724);
        main_.show();
        korvath::CreateSpecialMB();
    }
    void TearDown() override {
        korvath::ReleaseMsgBoxes();
        korvath::ClearMsgBoxActions();
        SocialTest::TearDown();
    }
    // The box on screen that shows `text`, or none.
    static korvath::frmMsgBox* Shown(const QString& text) {
        for (int16_t slot = 1; slot <= korvath::MsgBoxCount(); ++slot) {
            korvath::frmMsgBox* box = korvath::MsgBoxAt(slot);
            if (box && box->isVisible() && box->lblNote->text() == text) return box;
        }
        return nullptr;
    }
    static QString Asking(int asker) { return QStringLiteral("【P%1】邀请你加为好友！").arg(asker); }
    static void Ask(int asker) { korvath::RecMsg_103({"1", QString::number(asker), QStringLiteral("P%1").arg(asker), ""}); }
    // MsgAddFriendReply from chat id 5001 to `asker` ("P" and his number).
    static QByteArray Reply(uint8_t asker, char answer) {
        return Hex("89 13 00 00") + QByteArray(1, static_cast<char>(asker)) + QByteArray(3, '\0') +
               nettest::FixedText("P" + QByteArray::number(asker), 16) + QByteArray(1, answer);
    }

    QWidget main_;
};

// 32 requests are open; a 33rd, the password prompt of a locked host (as the
// host list raises it) and the result of the user's deletion come. The prompt
// and the result show at once; the 33rd comes when a request is answered,
// and its own answer goes back to its asker.
TEST_F(PeerQuestionBoxesTest, TheThirtyThirdRequestWaitsForAnAnswerAndNothingElseWaitsForIt) {
    for (int asker = 1; asker <= 33; ++asker) Ask(asker);
    const QString prompt = QStringLiteral("请输入密码:  (1～9999)");
    korvath::MessageBox(prompt, 101, 2, QStringLiteral("inputPsw"), QStringLiteral("7;房间"), 0, nullptr, std::nullopt,
                        QString(), QString(), 0, true);
    korvath::FriendRoster().FriendList.append(Friend(2, QStringLiteral("乙"), 888, 7));
    panel_.AddFriendToList();
    korvath::RecMsg_105({"1", QStringLiteral("乙")});

    for (int asker = 1; asker <= 32; ++asker) EXPECT_NE(Shown(Asking(asker)), nullptr) << asker;
    ASSERT_NE(Shown(prompt), nullptr);
    EXPECT_TRUE(Shown(prompt)->txtPwd->isVisible());
    EXPECT_NE(Shown(QStringLiteral("删除好友成功")), nullptr);
    EXPECT_EQ(Shown(Asking(33)), nullptr);

    emit Shown(Asking(7))->ibtnOK->Click();
    ASSERT_NE(Shown(Asking(33)), nullptr);
    emit Shown(Asking(33))->ibtnNO->Click();
    EXPECT_EQ(Sent(), (QList<std::pair<int, QByteArray>>{{104, Reply(7, 1)}, {104, Reply(33, 2)}}));
}

// One peer asks 500 times, each time with other words, while 32 requests
// fill the boxes; another asks 500 times while he waits in the line. Each
// has one question before the user: the shown one's box takes his latest
// words in place, the waiting one's place in the line takes them. Every
// asker's question still comes and is answered once. The page behind is
// disabled exactly while a request is on screen: answering one of several
// leaves it disabled, and a waiting request that takes a freed box keeps it so.
TEST_F(PeerQuestionBoxesTest, AFloodFromOneAskerIsOneQuestionAndThePageWaitsForTheLastAnswer) {
    QWidget page(&main_);
    page.show();
    korvath::ShellMain().CurPage = &page;
    const auto ask = [](int asker, int times) {
        korvath::RecMsg_103({"1", QString::number(asker), QStringLiteral("P%1").arg(asker),
                             times == 0 ? QString() : QStringLiteral("第%1次").arg(times)});
    };
    for (int asker = 1; asker <= 33; ++asker) ask(asker, 0);
    for (int times = 1; times <= 500; ++times) {
        ask(7, times);
        ask(40, times);
    }
    const auto requestsOnScreen = [](const QString& from) {
        QList<korvath::frmMsgBox*> shown;
        for (int16_t slot = 1; slot <= korvath::MsgBoxCount(); ++slot) {
            korvath::frmMsgBox* box = korvath::MsgBoxAt(slot);
            if (box->isVisible() && box->lblNote->text().startsWith(from)) shown << box;
        }
        return shown;
    };
    ASSERT_EQ(requestsOnScreen(QStringLiteral("【P7】")).size(), 1);
    EXPECT_EQ(requestsOnScreen(QStringLiteral("【P7】"))[0]->lblNote->text(), Asking(7) + QStringLiteral("\r验证信息：第500次"));
    EXPECT_EQ(requestsOnScreen(QStringLiteral("【P40】")).size(), 0);
    EXPECT_EQ(requestsOnScreen(QStringLiteral("【")).size(), 32);
    EXPECT_EQ(korvath::UiKit().MsgBoxWaiting.Count(), 2);
    EXPECT_EQ(korvath::MsgBoxCount(), 4 + 32);

    QStringList lockedWhileShown;
    for (QList<korvath::frmMsgBox*> shown = requestsOnScreen(QStringLiteral("【")); !shown.isEmpty();
         shown = requestsOnScreen(QStringLiteral("【"))) {
        if (page.isEnabled()) lockedWhileShown << QStringLiteral("enabled under ") + shown[0]->lblNote->text();
        emit shown[0]->ibtnOK->Click();
    }
    EXPECT_TRUE(lockedWhileShown.isEmpty()) << lockedWhileShown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(page.isEnabled());

    QList<QByteArray> replies, expected;
    for (const auto& [type, body] : Sent()) {
        EXPECT_EQ(type, 104);
        replies << body;
    }
    for (int asker = 1; asker <= 33; ++asker) expected << Reply(static_cast<uint8_t>(asker), 1);
    expected << Reply(40, 1);
    std::sort(replies.begin(), replies.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(replies, expected);
}

// Every question a peer sends and waits on, one row per kind: two askers
// (chat ids 9001 "甲" and 9002 "乙") ask, 甲 500 times, each time with other
// words, the kinds mixed as they come. Each asker has one box of each kind,
// showing his latest words, and nothing waits. When 乙's box, below 甲's, is
// answered and 甲 asks again, his own box takes the words: the free box below
// is not a second one for him. Each question is answered once, with the
// fields of the words the user saw last.
TEST_F(PeerQuestionBoxesTest, EachAskerHasOneQuestionOfEachKindWithHisLatestWords) {
    auto room = std::make_shared<korvath::cls_room>();
    room->roomid = 11;
    korvath::GameInfo game;
    game.id = 1;
    game.rooms.append(room);
    game.roomCount = 1;
    game.ipText.append(QStringLiteral("127.0.0.2"));
    korvath::Catalog().GameList.append(game);

    const auto id = [](int who) { return QString::number(9000 + who); };
    const auto name = [](int who) { return who == 1 ? QStringLiteral("甲") : QStringLiteral("乙"); };
    const auto words = [](int n) { return QStringLiteral("第%1次").arg(n); };
    const struct Kind {
        const char* tag;
        std::function<void(int who, int n)> ask;       // through the real handler
        std::function<QString(int who, int n)> text;   // the box's words
        std::function<QStringList(int who, int n)> fields;  // what the answer carries
    } kinds[] = {
        {"allowaddfriend", [&](int who, int n) { korvath::RecMsg_103({"1", id(who), name(who), words(n)}); },
         [&](int who, int n) { return QStringLiteral("【%1】邀请你加为好友！\r验证信息：%2").arg(name(who), words(n)); },
         [&](int who, int) { return QStringList{id(who), name(who)}; }},
        {"AllowInTeam", [&](int who, int n) { korvath::RecMsg_114({"1", id(who), name(who), words(n)}); },
         [&](int who, int n) { return QStringLiteral("【%1】申请加入你的战队！\r验证信息：%2").arg(name(who), words(n)); },
         [&](int who, int) { return QStringList{id(who), name(who)}; }},
        {"friendTeam",
         [&](int who, int n) {
             korvath::RecMsg_123({id(who), name(who), kMe, "1", "11", "127.0.0.2", QString::number(n), "1"});
         },
         [&](int who, int) { return QStringLiteral("【%1】邀请你加入他的队伍,是否同意").arg(name(who)); },
         [&](int who, int n) {
             return QStringList{id(who), name(who), kMe, "1", "11", "127.0.0.2", QString::number(n), "1"};
         }},
        {"enterwarteam", [&](int who, int n) { korvath::RecMsg_125({id(who), kMe, name(who), "66", name(who) + words(n)}); },
         [&](int who, int n) { return QStringLiteral("战队【%1】邀请你加入,是否同意？").arg(name(who) + words(n)); },
         [&](int who, int n) { return QStringList{id(who), kMe, name(who), "66", name(who) + words(n)}; }},
    };
    QStringList answers;
    for (const Kind& kind : kinds) {
        const auto record = [&answers, tag = QLatin1String(kind.tag)](const korvath::MsgBoxAnswer& a) {
            answers << tag + QLatin1Char(' ') + a.Msg.join(QLatin1Char(','));
        };
        korvath::SetMsgBoxAction(QLatin1String(kind.tag), record, record);
    }
    const auto answer = [&](const Kind& kind, int who, int n) {
        return QLatin1String(kind.tag) + QLatin1Char(' ') + kind.fields(who, n).join(QLatin1Char(','));
    };
    // The boxes on screen of a kind that name an asker.
    const auto boxesOf = [&](const Kind& kind, int who) {
        QList<korvath::frmMsgBox*> shown;
        for (int16_t slot = 1; slot <= korvath::MsgBoxCount(); ++slot) {
            korvath::frmMsgBox* box = korvath::MsgBoxAt(slot);
            if (box->isVisible() && box->Tag() == QLatin1String(kind.tag) && box->lblNote->text().contains(name(who)))
                shown << box;
        }
        return shown;
    };

    for (const Kind& kind : kinds) kind.ask(2, 1);
    for (int n = 1; n <= 500; ++n) {
        for (const Kind& kind : kinds) kind.ask(1, n);
    }
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.tag);
        ASSERT_EQ(boxesOf(kind, 1).size(), 1);
        EXPECT_EQ(boxesOf(kind, 1)[0]->lblNote->text(), kind.text(1, 500));
        ASSERT_EQ(boxesOf(kind, 2).size(), 1);
    }
    EXPECT_EQ(korvath::MsgBoxCount(), 4 + 8) << "a box per asker and kind, none more";
    EXPECT_EQ(korvath::UiKit().MsgBoxWaiting.Count(), 0);

    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.tag);
        korvath::frmMsgBox* his = boxesOf(kind, 1)[0];
        emit boxesOf(kind, 2)[0]->ibtnOK->Click();
        kind.ask(1, 501);
        ASSERT_EQ(boxesOf(kind, 1).size(), 1) << "one box for him, with a free one below";
        EXPECT_EQ(boxesOf(kind, 1)[0], his);
        EXPECT_EQ(his->lblNote->text(), kind.text(1, 501));
        emit his->ibtnOK->Click();
        EXPECT_TRUE(boxesOf(kind, 1).isEmpty());
    }
    QStringList expected;
    for (const Kind& kind : kinds) expected << answer(kind, 2, 1) << answer(kind, 1, 501);
    EXPECT_EQ(answers, expected);
}

}  // namespace
}  // namespace socialtest
