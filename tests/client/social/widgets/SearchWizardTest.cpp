// The add-friend and invitation wizard: what Next sends or refuses in each
// mode, the note it carries, the steps, and where the window shows.
#include "../SocialFixture.h"

#include "Screenshot.h"
#include "WindowTestApp.h"
#include "client/social/FriendReplies.h"
#include "client/social/MyWarTeam.h"
#include "client/social/SearchWizard.h"
#include "client/social/widgets/frmSearch.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"
#include "platform/paths/ProgramPaths.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <optional>

namespace socialtest {
namespace {

using korvath::social::frmSearch;
using nettest::Hex;

// A GBK text in a fixed field: a zero after the text, blanks to the width.
QByteArray Field(const QByteArray& gbk, int width) {
    QByteArray field = gbk;
    if (field.size() < width) field += '\0';
    return field + QByteArray(width - field.size(), ' ');
}

TEST(WizardNoteTest, TrimsThenCutsTo20CharactersThenTo32BytesOnACharacterBoundary) {
    const struct {
        QString typed;
        QString note;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {QStringLiteral("  你好 "), QStringLiteral("你好")},
        {" " + QString(25, QLatin1Char('a')) + " ", QString(20, QLatin1Char('a'))},
        // 20 double-byte characters are 40 bytes: 16 of them fit.
        {QString(20, QChar(0x4E2D)), QString(16, QChar(0x4E2D))},
        // One byte, then 15 double-byte characters make 31: the 16th would split.
        {QLatin1Char('a') + QString(19, QChar(0x4E2D)), QLatin1Char('a') + QString(15, QChar(0x4E2D))},
        // A character outside the code page travels as one "?" byte and is never split.
        {QString::fromUcs4(U"\U0001F600") + QString(19, QLatin1Char('b')),
         QString::fromUcs4(U"\U0001F600") + QString(19, QLatin1Char('b'))},
    };
    for (const auto& c : cases) EXPECT_EQ(korvath::WizardNote(c.typed), c.note) << c.typed.toStdString();
}

class SearchWizardTest : public SocialTest {
protected:
    void SetUp() override {
        korvath::test::WindowTestApp();
        SocialTest::SetUp();
        const QString program = qEnvironmentVariable("KORVATH_PROGRAM_DIR");
        platform::SetProgramFolder(program);
        korvath::SkinImageList().SetPath(program + QStringLiteral("\\skin\\"));
        korvath::MyWarTeam() = {};
        korvath::ProgramWindows().MainWidth = 15360;
        korvath::ProgramWindows().MainHeight = 10860;
        wizard_.emplace(nullptr);
    }
    void TearDown() override {
        wizard_.reset();
        korvath::MyWarTeam() = {};
        korvath::SkinImageList().SetPath(QString());
        platform::SetProgramFolder(QString());
        SocialTest::TearDown();
    }
    // The search reply of a found user, as the chat server sends it.
    static void Found(bool invite, const QString& name) {
        korvath::RecMsg_109({invite ? "3" : "1", "acct", name, "880007", "1", "12"});
    }
    frmSearch& W() { return *wizard_; }
    std::optional<frmSearch> wizard_;
};

TEST_F(SearchWizardTest, NextRefusesOrSendsByModeAndTarget) {
    korvath::FriendRoster().FriendList.append(Friend(1, QStringLiteral("小明"), 0, 880003));
    korvath::MyWarTeam().TeamId = 77;
    korvath::MyWarTeam().TeamName = QStringLiteral("龙之队");
    const QString note = QStringLiteral("  hello from tester one 123 ");
    ASSERT_EQ(note.trimmed().size(), 25);
    const struct {
        bool invite;
        QString target;
        QString box;          // the notice shown, or none
        int sentType;         // 0: nothing sent
        QByteArray body;
    } cases[] = {
        {true, QStringLiteral("测试玩家一"), QStringLiteral("你不能邀请自己加入战队！"), 0, {}},
        {false, QStringLiteral("测试玩家一"), QStringLiteral("你不能加自己为好友！"), 0, {}},
        {false, QStringLiteral("小明"), QStringLiteral("玩家【小明】已在你的好友列表中！"), 0, {}},
        {false, QStringLiteral("一二三四五六七八"), {}, 103,
         Hex("89130000") + Field(Hex("d2bbb6fec8fdcbc4cee5c1f9c6dfb0cb"), 16) + Field("hello from tester on", 32)},
        {true, QStringLiteral("一二三四五六七八"), {}, 125,
         Hex("89130000") + Field(Hex("d2bbb6fec8fdcbc4cee5c1f9c6dfb0cb"), 16) +
             Field(Hex("b2e2cad4cde6bcd2d2bb"), 16) + Hex("4d000000") + Field(Hex("c1fad6aeb6d3"), 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString() + (c.invite ? " invite" : " friend"));
        boxes_.clear();
        Found(c.invite, c.target);
        ASSERT_TRUE(W().isVisible());
        W().txtMsg->setText(note);
        emit W().iBnext->Click();
        const auto sent = Sent();
        if (c.sentType == 0) {
            EXPECT_EQ(BoxTexts(), QStringList{c.box});
            EXPECT_TRUE(sent.isEmpty());
            EXPECT_FALSE(W().isVisible());
            EXPECT_EQ(W().Tag(), QStringLiteral("2"));
            continue;
        }
        EXPECT_TRUE(BoxTexts().isEmpty());
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].first, c.sentType);
        EXPECT_EQ(sent[0].second.toHex(' '), c.body.toHex(' '));
        EXPECT_TRUE(W().isVisible());
        EXPECT_EQ(W().Tag(), QStringLiteral("3"));
        EXPECT_FALSE(W().InviteMode());
        EXPECT_TRUE(W().iBdone->isVisible() && W().iBclose->isVisible());
        EXPECT_FALSE(W().iBnext->isVisible() || W().iBcancel->isVisible() || W().txtMsg->isVisible());
        for (QLabel* label : W().lblInfo) EXPECT_FALSE(label->isVisible());
        W().ShutDown();
    }
}

TEST_F(SearchWizardTest, TheDoneStepIgnoresNextAndANewSearchReturnsToAnEmptyCardInPlace) {
    Found(false, QStringLiteral("一二三四五六七八"));
    // Hidden, the wizard centres in the main window of 1024 x 724 pixels.
    EXPECT_EQ(W().pos(), QPoint((1024 - 304) / 2, (724 - 170) / 2));
    EXPECT_EQ(W().size(), QSize(304, 170));
    EXPECT_EQ(W().lblInfo[0]->text(), QStringLiteral("一二三四五六七八"));
    EXPECT_EQ(W().lblInfo[0]->textFormat(), Qt::PlainText);
    EXPECT_EQ(W().lblInfo[3]->text(), QStringLiteral("在线"));
    W().txtMsg->setText(QStringLiteral("你好"));
    emit W().iBnext->Click();
    ASSERT_EQ(W().Tag(), QStringLiteral("3"));
    ASSERT_EQ(Sent().size(), 1);
    emit W().iBnext->Click();
    EXPECT_TRUE(Sent().isEmpty());

    W().move(10, 20);
    korvath::RecMsg_109({"1", "acct", "<b>x&y</b>", "880009", "0", "3"});
    EXPECT_EQ(W().Tag(), QStringLiteral("2"));
    EXPECT_EQ(W().pos(), QPoint(10, 20));
    EXPECT_TRUE(W().txtMsg->isVisible());
    EXPECT_TRUE(W().txtMsg->text().isEmpty());
    EXPECT_EQ(W().lblInfo[0]->text(), QStringLiteral("<b>x&y</b>"));
    EXPECT_EQ(W().lblInfo[3]->text(), QStringLiteral("离线"));
    for (korvath::iButton* closing : {W().iBcancel, W().iBclose}) {
        emit closing->Click();
        EXPECT_FALSE(W().isVisible());
        W().show();
    }
}

// The done step waits for the answer to its friend request; that answer (the
// friendship made, or refused) ends it, while an answer about someone else,
// or one that comes while a card is still being filled, leaves it alone.
TEST_F(SearchWizardTest, TheAnswerToItsFriendRequestEndsTheDoneStep) {
    const QString asked = QStringLiteral("一二三四五六七八");
    for (const char* result : {"1", "2", "4"}) {
        SCOPED_TRACE(result);
        Found(false, asked);
        korvath::RecMsg_104({"4", "9001", asked, "acct", "880007"});
        EXPECT_TRUE(W().isVisible()) << "the card is still being filled";
        emit W().iBnext->Click();
        ASSERT_EQ(W().Tag(), QStringLiteral("3"));
        korvath::RecMsg_104({result, "9002", QStringLiteral("别人"), "acct", "880008"});
        EXPECT_TRUE(W().isVisible()) << "an answer about someone else";
        korvath::RecMsg_104({result, "9001", asked, "acct", "880007"});
        EXPECT_FALSE(W().isVisible());
        korvath::FriendRoster() = {};
    }
}

// What a screenshot of the wizard must show: the whole window, the skin
// painted (not a flat fill), and each of `shown` drawn where it lies (the
// picture there changes when it is hidden).
void ExpectShows(QWidget& window, const QString& name, const QList<QWidget*>& shown) {
    SCOPED_TRACE(name.toStdString());
    const QString file = korvath::test::SaveScreenshot(window, name);
    ASSERT_FALSE(file.isEmpty());
    const QImage shot(file);
    ASSERT_EQ(shot.size(), window.size());
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 16) << "the skin is painted";
    const QImage before = window.grab().toImage();
    for (QWidget* part : shown) {
        SCOPED_TRACE(part->objectName().toStdString());
        ASSERT_TRUE(part->isVisible());
        const QRect place(part->mapTo(&window, QPoint()), part->size());
        ASSERT_TRUE(window.rect().contains(place)) << "inside the window";
        part->hide();
        const QImage without = window.grab().toImage();
        part->show();
        EXPECT_NE(before.copy(place), without.copy(place)) << "drawn where it lies";
    }
}

TEST_F(SearchWizardTest, Screenshots) {
    for (const bool invite : {false, true}) {
        Found(invite, QStringLiteral("一二三四五六七八"));
        W().txtMsg->setText(QStringLiteral("我是测试玩家一"));
        ExpectShows(W(), invite ? QStringLiteral("search_wizard_invite") : QStringLiteral("search_wizard_friend"),
                    {W().lblInfo[0], W().lblInfo[1], W().lblInfo[2], W().lblInfo[3], W().txtMsg, W().iBnext,
                     W().iBcancel});
        W().ShutDown();
    }
    Found(false, QStringLiteral("一二三四五六七八"));
    emit W().iBnext->Click();
    ExpectShows(W(), QStringLiteral("search_wizard_done"), {W().iBdone, W().iBclose});
}

}  // namespace
}  // namespace socialtest
