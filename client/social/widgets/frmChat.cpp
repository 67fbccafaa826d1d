#include "client/social/widgets/frmChat.h"

#include "client/game/gamestateapi/GameStartState.h"
#include "client/net/senders/ChatLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/ui/widgets/Colours.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korvath {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr QPoint kFirstPlace(1500 / kTwipsPerPixel, 3750 / kTwipsPerPixel);
constexpr int kMostChars = 300;
const QColor kGround(0x0b, 0x17, 0x2c);

QFont Song(qreal points) {
    QFont font(QStringLiteral("宋体"));
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSizeF(points);
    return font;
}

QWidget* MainWindow() { return qobject_cast<QWidget*>(ShellMain().Forms.value(QStringLiteral("frmmain")).data()); }

}  // namespace

frmChat::frmChat(const QString& nickName, QWidget* owner) : QWidget(owner, Qt::Window), tag_(nickName) {
    setWindowTitle(nickName);
    setFont(Song(10));
    resize(420, 360);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kGround);
    palette.setColor(QPalette::WindowText, QColor(0x77, 0xba, 0xfd));
    palette.setColor(QPalette::Base, QColor(0x03, 0x2f, 0x5e));
    palette.setColor(QPalette::Text, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    lblCaption = new QLabel(nickName, this);
    lblCaption->setTextFormat(Qt::PlainText);
    RichTextBoxChat = new QTextEdit(this);
    RichTextBoxChat->setReadOnly(true);
    RichTextBoxChat->setAcceptRichText(false);
    RichTextBoxSpeak = new QTextEdit(this);
    RichTextBoxSpeak->setAcceptRichText(false);
    RichTextBoxSpeak->setFixedHeight(72);
    RichTextBoxSpeak->installEventFilter(this);
    btnSend = new QPushButton(QStringLiteral("发送(&S)"), this);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    connect(btnSend, &QPushButton::clicked, this, &frmChat::Send);
    connect(btnClose, &QPushButton::clicked, this, &frmChat::ShutDown);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    buttons->addWidget(btnSend);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    layout->addWidget(RichTextBoxChat, 1);
    layout->addWidget(RichTextBoxSpeak);
    layout->addLayout(buttons);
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

void frmChat::ClearSpeak() { RichTextBoxSpeak->clear(); }

void frmChat::Display() {
    if (isVisible()) return;
    if (!placed_) {
        placed_ = true;
        move(kFirstPlace);
    }
    show();
}

void frmChat::ShutDown() {
    QWidget* main = MainWindow();
    if (main && main->isVisible() && !(main->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) &&
        !IsWar3Foreground())
        main->activateWindow();
    hide();
}

void frmChat::Send() {
    const QString text = RichTextBoxSpeak->toPlainText().trimmed().left(kMostChars);
    if (text.isEmpty()) return;
    const UserInfo& me = ShellMain().MyInfo;
    SendMsg_106(me.chatId, 0, tag_, me.nickName, text);
}

bool frmChat::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RichTextBoxSpeak && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if ((enter && key->modifiers() & Qt::ControlModifier) ||
            (key->key() == Qt::Key_S && key->modifiers() & Qt::AltModifier)) {
            Send();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace korvath
