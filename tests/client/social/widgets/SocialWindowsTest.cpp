// The chat window's input box, send, send keys, follow and placing, a
// friend's line that finds it hidden, and a text box kept within its byte
// limit as the user types and pastes.
#include "../SocialFixture.h"

#include "WindowTestApp.h"
#include "client/shellmain/FormLoading.h"
#include "client/social/widgets/SocialWindows.h"
#include "client/social/widgets/TextBoxLimit.h"
#include "client/social/widgets/frmChat.h"
#include "client/social/widgets/frmFriend.h"
#include "client/ui/widgets/TrayIcon.h"
#include "client/ui/widgets/UiKitState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QIcon>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTextEdit>

namespace socialtest {
namespace {

using nettest::Hex;

class ChatWindowTest : public SocialTest {
protected:
    void SetUp() override {
        korvath::test::WindowTestApp();
        SocialTest::SetUp();
    }
    // The texts of the 106 frames sent since the last call.
    QList<QByteArray> SentTexts() {
        QList<QByteArray> texts;
        for (const auto& [type, body] : Sent())
            if (type == 106) texts << body.mid(4 + 4 + 16 + 16);
        return texts;
    }
    korvath::frmChat chat_{QStringLiteral("A"), nullptr};
};

TEST_F(ChatWindowTest, SendTakesTheTrimmedInputUpTo300CharactersAndWritesNothingItself) {
    const struct {
        QString typed;
        QList<QByteArray> sent;
    } cases[] = {
        {"  hi  ", {"hi"}},
        {"   ", {}},
        {"", {}},
        {QString(301, QLatin1Char('x')), {QByteArray(300, 'x')}},
    };
    for (const auto& c : cases) {
        chat_.RichTextBoxSpeak->setPlainText(c.typed);
        chat_.imgChatBut_Click(0);
        EXPECT_EQ(SentTexts(), c.sent) << c.typed.size();
        EXPECT_EQ(chat_.RichTextBoxSpeak->toPlainText(), c.typed) << "the input waits for the echo";
    }
    EXPECT_TRUE(chat_.RichTextBoxChat->toPlainText().isEmpty());
}

// The box keeps the lines it sent until the chat server answers them. A
// send meanwhile takes only what was typed behind them; with nothing but
// blanks typed, it sends them again, each as it went (an answer can be
// lost). Once an answer empties the box, or the user changes the lines, the
// box is sent whole again.
TEST_F(ChatWindowTest, ASendWhileLinesWaitTakesWhatWasTypedBehindThemOrSendsThemAgainEachAlone) {
    QTextEdit* box = chat_.RichTextBoxSpeak;
    const auto typeAtEnd = [&](const QString& text) {
        box->moveCursor(QTextCursor::End);
        box->insertPlainText(text);
    };
    box->setPlainText(QStringLiteral("norm +1.5"));
    chat_.imgChatBut_Click(0);
    EXPECT_EQ(SentTexts(), QList<QByteArray>{"norm +1.5"});
    typeAtEnd(QStringLiteral(" norm +3 "));
    chat_.imgChatBut_Click(0);
    EXPECT_EQ(SentTexts(), QList<QByteArray>{"norm +3"});
    typeAtEnd(QStringLiteral("  "));
    chat_.imgChatBut_Click(0);
    EXPECT_EQ(SentTexts(), (QList<QByteArray>{"norm +1.5", "norm +3"})) << "nothing new: the waiting lines again";
    EXPECT_EQ(box->toPlainText(), QStringLiteral("norm +1.5 norm +3   "));

    chat_.ClearSpeak();
    typeAtEnd(QStringLiteral("norm +1.5"));
    chat_.imgChatBut_Click(0);
    EXPECT_EQ(SentTexts(), QList<QByteArray>{"norm +1.5"}) << "typed again after the answer";
    box->moveCursor(QTextCursor::End);
    box->textCursor().deletePreviousChar();
    typeAtEnd(QStringLiteral("6 gg"));
    chat_.imgChatBut_Click(0);
    EXPECT_EQ(SentTexts(), QList<QByteArray>{"norm +1.6 gg"}) << "the line that waited was changed";
    typeAtEnd(QStringLiteral(" 还没发"));
    chat_.ClearSpeak();
    EXPECT_EQ(box->toPlainText(), QStringLiteral(" 还没发")) << "the answer takes what went out, not what was typed behind it";
    chat_.ClearSpeak();
    EXPECT_EQ(box->toPlainText(), QStringLiteral(" 还没发"));
}

// The box takes no more than a line's 300 characters: what a paste, a key or
// an input method's commit (how Chinese is typed) brings beyond them is cut
// from its end, in the same undo step as the input. A send then takes the
// whole box, and the echo that empties it loses nothing.
TEST_F(ChatWindowTest, TheInputBoxTakesAtMost300CharactersAndASendTakesThemAll) {
    const QString full(300, QLatin1Char('a'));
    const QString emoji = QStringLiteral("\U0001F600");
    const QString words = QStringLiteral("大家好有人开黑吗");
    enum class Input { Paste, Key, Commit };
    const struct {
        QString before;
        int from, to;  // the selection the input replaces
        QString input;
        Input way;
        QString after;
    } cases[] = {
        {"", 0, 0, QString(300, QLatin1Char('x')) + QString(20, QLatin1Char('y')), Input::Paste, QString(300, QLatin1Char('x'))},
        {"abc", 1, 1, QString(300, QLatin1Char('x')), Input::Paste, "a" + QString(297, QLatin1Char('x')) + "bc"},
        {full, 10, 15, "12345678", Input::Paste, full.left(10) + "12345" + full.mid(15)},
        {full, 300, 300, "z", Input::Key, full},
        {full.left(299), 299, 299, emoji, Input::Paste, full.left(299)},
        {full.left(296), 296, 296, words, Input::Commit, full.left(296) + words.left(4)},
        {full, 10, 13, words, Input::Commit, full.left(10) + words.left(3) + full.mid(13)},
        {full, 300, 300, words, Input::Commit, full},
        {full.left(292), 292, 292, words, Input::Commit, full.left(292) + words},
    };
    QTextEdit* box = chat_.RichTextBoxSpeak;
    for (const auto& c : cases) {
        box->setPlainText(c.before);
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(c.from);
        cursor.setPosition(c.to, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
        if (c.way == Input::Commit) {
            QInputMethodEvent commit;
            commit.setCommitString(c.input);
            QCoreApplication::sendEvent(box, &commit);
        } else {
            const bool paste = c.way == Input::Paste;
            if (paste) QGuiApplication::clipboard()->setText(c.input);
            QKeyEvent press(QEvent::KeyPress, paste ? Qt::Key_V : Qt::Key_Z, paste ? Qt::ControlModifier : Qt::NoModifier,
                            paste ? QString() : c.input);
            QCoreApplication::sendEvent(box, &press);
        }
        EXPECT_EQ(box->toPlainText(), c.after) << c.before.size() << " " << c.input.size();
        box->undo();
        EXPECT_EQ(box->toPlainText(), c.before) << c.before.size() << " " << c.input.size();
    }

    box->clear();
    QGuiApplication::clipboard()->setText(QString(320, QLatin1Char('x')));
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendEvent(box, &paste);
    chat_.imgChatBut_Click(0);
    EXPECT_EQ(SentTexts(), QList<QByteArray>{QByteArray(300, 'x')});
    EXPECT_EQ(box->toPlainText(), QString(300, QLatin1Char('x'))) << "the box holds what was sent, no more";
}

TEST_F(ChatWindowTest, OnlyExactlyCtrlEnterAndExactlyAltSSend) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool sends;
    } cases[] = {
        {Qt::Key_Return, Qt::ControlModifier, true},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, true},
        {Qt::Key_S, Qt::AltModifier, true},
        {Qt::Key_Return, Qt::NoModifier, false},
        {Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, false},
        {Qt::Key_S, Qt::NoModifier, false},
    };
    for (const auto& c : cases) {
        chat_.RichTextBoxSpeak->setPlainText(QStringLiteral("line"));
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        QCoreApplication::sendEvent(chat_.RichTextBoxSpeak, &event);
        EXPECT_EQ(SentTexts(), c.sends ? QList<QByteArray>{"line"} : QList<QByteArray>{}) << c.key << c.modifiers;
    }
}

TEST_F(ChatWindowTest, FollowAsksWhereAFriendPlaysEvenOfflineAndNothingForAStranger) {
    korvath::FriendInfo offline(1, QStringLiteral("A"), 880001);
    offline.ChatId = 510009;
    korvath::FriendRoster().FriendList.append(offline);
    chat_.imgChatBut_Click(2);
    korvath::frmChat stranger(QStringLiteral("路人甲"), nullptr);
    stranger.imgChatBut_Click(2);
    stranger.imgChatBut_Click(4);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, 108);
    EXPECT_EQ(sent[0].second, Hex("89130000 39c80700 4100") + QByteArray(14, ' '));
}

TEST_F(ChatWindowTest, TheFirstDisplayPlacesTheWindowLaterOnesLeaveIt) {
    chat_.Display();
    EXPECT_EQ(chat_.pos(), QPoint(100, 250));
    chat_.move(300, 300);
    chat_.Display();
    EXPECT_EQ(chat_.pos(), QPoint(300, 300));
    chat_.ShutDown();
    EXPECT_FALSE(chat_.isVisible());
    chat_.Display();
    EXPECT_EQ(chat_.pos(), QPoint(300, 300));
    EXPECT_TRUE(chat_.isVisible());
}

// The friend window goes back to its place at Display only once less than
// 150 twips (10 pixels) of it overlap the main window across or down; a
// window that lies partly outside stays where the user put it.
TEST_F(ChatWindowTest, TheFriendWindowComesHomeOnlyWhenLessThan150TwipsOverlapTheMainWindow) {
    QWidget main;
    main.resize(1000, 700);
    korvath::social::frmFriend window(&main);
    window.Display();
    const QPoint home = window.pos();
    ASSERT_EQ(home, QPoint(405 / 15, 2625 / 15));
    const int w = window.width();
    const int h = window.height();
    const struct {
        QPoint at;
        bool home;
    } cases[] = {
        {{-w + 10, 175}, false}, {{-w + 9, 175}, true},  {{1000 - 10, 175}, false}, {{1000 - 9, 175}, true},
        {{27, -h + 10}, false},  {{27, -h + 9}, true},   {{27, 700 - 10}, false},   {{27, 700 - 9}, true},
        {{800, 500}, false},  // half outside, bottom right
    };
    for (const auto& c : cases) {
        window.move(c.at);
        window.Display();
        EXPECT_EQ(window.pos(), c.home ? home : c.at) << c.at.x() << "," << c.at.y();
    }
}

// A friend's line while his chat window is hidden, with the chat windows the
// program installs over a main window that has or lacks a tray icon.
class WaitingChatTest : public SocialTest {
protected:
    void SetUp() override {
        korvath::test::WindowTestApp();
        SocialTest::SetUp();
        korvath::ProgramWindows().Forms.insert(QStringLiteral("frmmain"), &main_);
        korvath::InstallSocialWindows();
        korvath::FriendRoster().FriendList.append(Friend(2, QStringLiteral("A"), 888));
    }
    void TearDown() override {
        korvath::UiKit().TrayIcons.clear();
        korvath::SetFormLoad(QStringLiteral("frmfriend"), nullptr);
        korvath::SetFormLoad(QStringLiteral("frmsearch"), nullptr);
        SocialTest::TearDown();
    }
    QWidget main_;
};

// The tray icon blinks for the waiting chat and its click opens it; without
// one the chat opens at once, else nothing would show that a line waits.
TEST_F(WaitingChatTest, AFriendsLineOpensItsChatWhereNoTrayIconBlinksForIt) {
    for (const bool tray : {false, true}) {
        korvath::ChatWindows() = {};
        korvath::TalkQueue() = {};
        if (tray) korvath::UiKit().TrayIcons[{&main_, 0}] = new QSystemTrayIcon(&main_);
        korvath::RecMsg_106({"888", "0", kMe, "A", "在吗？"});
        auto* chat = dynamic_cast<korvath::frmChat*>(korvath::ChatFormAt(korvath::FindChatForm(QStringLiteral("A"))));
        ASSERT_NE(chat, nullptr) << tray;
        EXPECT_TRUE(chat->RichTextBoxChat->toPlainText().contains(QStringLiteral("在吗？"))) << tray;
        EXPECT_EQ(chat->isVisibleTo(&main_), !tray) << tray;
        EXPECT_EQ(korvath::TalkQueue().TalkWaitCount, tray ? 1 : 0) << tray;
    }
}

// The notification area goes while the client sits in it: a friend's line
// then opens its chat and asks for attention as on a desktop without one,
// and the main window hidden into the area comes back minimised, where the
// taskbar reaches it. When the area returns, so does the icon.
TEST_F(WaitingChatTest, WhileTheTrayIsGoneAFriendsLineOpensItsChatAndTheIconReturnsWithTheTray) {
    bool present = true;
    QList<QWidget*> alerted;
    korvath::SetTrayDesktop({[&] { return present; }, [&](QWidget* window) { alerted << window; }});
    const auto restore = qScopeGuard([] { korvath::SetTrayDesktop({}); });
    QPixmap picture(16, 16);
    picture.fill(Qt::cyan);
    main_.setWindowTitle(QStringLiteral("Korvath对战平台"));
    ASSERT_EQ(korvath::Icon_Add(&main_, main_.windowTitle(), QIcon(picture), 0), 1);
    const QSystemTrayIcon* icon = korvath::UiKit().TrayIcons[{&main_, 0}];
    main_.hide();

    korvath::RecMsg_106({"888", "0", kMe, "A", "在吗？"});
    auto* chat = dynamic_cast<korvath::frmChat*>(korvath::ChatFormAt(korvath::FindChatForm(QStringLiteral("A"))));
    ASSERT_NE(chat, nullptr);
    EXPECT_FALSE(chat->isVisibleTo(&main_)) << "the icon blinks for it";
    EXPECT_EQ(korvath::TalkQueue().TalkWaitCount, 1);

    present = false;
    korvath::RecMsg_106({"888", "0", kMe, "A", "人呢？"});
    EXPECT_TRUE(chat->isVisible());
    EXPECT_TRUE(main_.isVisible() && main_.isMinimized());
    EXPECT_EQ(alerted, QList<QWidget*>{&main_});
    EXPECT_EQ(korvath::TalkQueue().TalkWaitCount, 0);
    EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(korvath::Icon_ShowWaiting(&main_, 0, 1), 1);
    EXPECT_EQ(main_.windowTitle(), QStringLiteral("(1) Korvath对战平台"));

    // The main window's tick looks again.
    present = true;
    korvath::Icon_FollowArea();
    EXPECT_TRUE(icon->isVisible());
    EXPECT_TRUE(korvath::Icon_Shown(&main_, 0));
    EXPECT_EQ(main_.windowTitle(), QStringLiteral("Korvath对战平台"));
    EXPECT_EQ(korvath::Icon_Alert(&main_, 0), 0) << "the icon blinks again";
    EXPECT_EQ(alerted.size(), 1);
}

TEST(TextBoxLimitTest, TypingAndPastingStayWithin16Bytes) {
    korvath::test::WindowTestApp();
    QLineEdit box;
    QObject::connect(&box, &QLineEdit::textChanged, [&box] { korvath::CheckTextLenIsOk(&box, 16); });
    box.insert(QStringLiteral("abcdefghijklmnop"));
    box.insert(QStringLiteral("q"));
    EXPECT_EQ(box.text(), QStringLiteral("abcdefghijklmnop"));
    EXPECT_EQ(box.cursorPosition(), 16);

    box.setText(QStringLiteral("abcdefghij"));
    box.setCursorPosition(5);
    box.insert(QStringLiteral("中文中文中文"));
    EXPECT_EQ(box.text(), QStringLiteral("abcde中文中fghij"));
    EXPECT_EQ(box.cursorPosition(), 8);

    QObject::disconnect(&box, nullptr, nullptr, nullptr);
    box.setText(QStringLiteral("中"));
    korvath::CheckTextLenIsOk(&box, 1);
    EXPECT_TRUE(box.text().isEmpty());
}

}  // namespace
}  // namespace socialtest
