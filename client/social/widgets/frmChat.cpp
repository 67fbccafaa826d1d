#include "client/social/widgets/frmChat.h"

#include "client/game/gamestateapi/GameStartState.h"
#include "client/net/senders/ChatLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/PrivateChatRules.h"
#include "client/social/widgets/ChatKeys.h"
#include "client/social/widgets/LimitedTextEdit.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/Colours.h"
#include "client/ui/widgets/SongFont.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTextCursor>
#include <QTextEdit>

namespace korvath {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr QSize kSize(6000 / kTwipsPerPixel, 6780 / kTwipsPerPixel);
constexpr QPoint kFirstPlace(1500 / kTwipsPerPixel, 3750 / kTwipsPerPixel);
const QColor kGround(0x0b, 0x17, 0x2c);
const QColor kBoxGround(0x03, 0x2f, 0x5e);

Picture Skin(const QString& path) { return SkinImageList().Picture(path); }

QWidget* MainWindow() { return qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data()); }

}  // namespace

frmChat::frmChat(const QString& nickName, QWidget* owner) : SkinnedWindow(owner), tag_(nickName) {
    setFont(SongFont(10));
    initFrame();
    hide();
}

frmChat::~frmChat() = default;

void frmChat::initFrame() {
    resize(kSize);
    SetBackground(Skin(QStringLiteral("frmchat\\frmchat.gif")), kGround);
    ShapeToBackground();

    lblCaption = new QLabel(tag_, this);
    lblCaption->setTextFormat(Qt::PlainText);
    lblCaption->setAlignment(Qt::AlignCenter);
    lblCaption->setAttribute(Qt::WA_TranslucentBackground);
    lblCaption->setFont(SongFont(10.5));
    lblCaption->setForegroundRole(QPalette::HighlightedText);
    lblCaption->setGeometry(98, 5, 80, 16);

    const auto textBox = [](QTextEdit* box, const QRect& place) {
        box->setAcceptRichText(false);
        box->setFrameShape(QFrame::NoFrame);
        box->setGeometry(place);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, kBoxGround);
        palette.setColor(QPalette::Text, Qt::white);
        box->setPalette(palette);
        return box;
    };
    RichTextBoxChat = textBox(new QTextEdit(this), QRect(6, 32, 386, 265));
    RichTextBoxChat->setReadOnly(true);
    // A line is sent with at most this many characters: the box takes no
    // more, so that nothing typed is lost when it is emptied after the send.
    auto* speak = new LimitedTextEdit(this);
    speak->setMaxLength(kChatLineLength);
    RichTextBoxSpeak = textBox(speak, QRect(6, 321, 382, 96));
    RichTextBoxSpeak->setTextColor(Qt::white);
    RichTextBoxSpeak->installEventFilter(this);
    connect(RichTextBoxSpeak, &QTextEdit::textChanged, this,
            [this] { waiting_.Typed(RichTextBoxSpeak->toPlainText()); });

    const struct {
        QPoint at;
        const char* name;
    } buttons[] = {{{312, 417}, "send"}, {{232, 417}, "close"}, {{16, 417}, "track"}, {{357, 0}, "xx"}};
    for (int i = 0; i < 4; ++i) {
        auto* button = new iButton(this);
        const QString name = QStringLiteral("btn\\") + QLatin1String(buttons[i].name);
        button->SetMouseOutPicSized(Skin(name + QStringLiteral("1.gif")));
        button->SetMouseInPic(Skin(name + QStringLiteral("2.gif")));
        button->move(buttons[i].at);
        connect(button, &iButton::Click, this, [this, i] { imgChatBut_Click(i); });
        imgChatBut[static_cast<size_t>(i)] = button;
    }
}

void frmChat::AppendChat(const QString& text, uint32_t colour) {
    QTextCursor cursor = RichTextBoxChat->textCursor();
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(FromColorRef(colour));
    // Lines end in CR LF as the conversation keeps them; the box breaks at LF.
    cursor.insertText(QString(text).remove(QLatin1Char('\r')), format);
    RichTextBoxChat->setTextCursor(cursor);
}

void frmChat::ClearSpeak() {
    QTextCursor answered(RichTextBoxSpeak->document());
    answered.setPosition(static_cast<int>(waiting_.Answered(RichTextBoxSpeak->toPlainText())), QTextCursor::KeepAnchor);
    answered.removeSelectedText();
}

void frmChat::Display() {
    if (isVisible()) return;
    if (!PlacedOnce) {
        PlacedOnce = true;
        move(kFirstPlace);
    }
    show();
    raise();
}

void frmChat::ShutDown() {
    QWidget* main = MainWindow();
    if (main && main->isVisible() && !(main->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) &&
        !IsWar3Foreground())
        main->activateWindow();
    hide();
}

void frmChat::imgChatBut_Click(int Index) {
    switch (Index) {
    case 0: Send(); break;
    case 1:
    case 3: ShutDown(); break;
    case 2: FollowChatFriend(tag_); break;
    default: break;
    }
}

void frmChat::Send() {
    const UserInfo& me = ShellMain().MyInfo;
    const QString typed = RichTextBoxSpeak->toPlainText();
    for (const QString& piece : waiting_.ToSend(typed))
        SendMsg_106(me.chatId, 0, tag_, me.nickName, ChatTextToSend(piece));
    waiting_.Sent(typed);
    RichTextBoxSpeak->setFocus();
}

// The key still reaches the box after a send.
bool frmChat::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RichTextBoxSpeak && event->type() == QEvent::KeyPress) {
        RichTextBoxSpeak->setTextColor(Qt::white);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsChatSendKey(social::chatkeys::ShiftState(key->modifiers()), social::chatkeys::KeyCode(key->key()))) Send();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace korvath
