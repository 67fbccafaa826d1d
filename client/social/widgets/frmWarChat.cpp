#include "client/social/widgets/frmWarChat.h"

#include "client/net/senders/ChatLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/MyWarTeam.h"
#include "client/social/WarChatRows.h"
#include "client/ui/widgets/Colours.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/ucListWidget.h"

#include <QLabel>
#include <QScrollBar>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace korvath::social {
namespace {

const QColor kGround(0x0b, 0x17, 0x2c);

Picture Skin(const QString& path) { return SkinImageList().Picture(path); }

QFont Song(qreal points) {
    QFont font(QStringLiteral("宋体"));
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSizeF(points);
    return font;
}

QTextEdit* ChatBox(QWidget* parent, bool readOnly) {
    auto* box = new QTextEdit(parent);
    box->setReadOnly(readOnly);
    box->setAcceptRichText(false);
    return box;
}

QWidget* MainWindow() { return qobject_cast<QWidget*>(ShellMain().Forms.value(QStringLiteral("frmmain")).data()); }

}  // namespace

frmWarChat::frmWarChat(QWidget* owner)
    : QWidget(owner, Qt::Window), ucLvChat(new ucListWidget(this)), panel_(ucLvChat->List(), *this) {
    setObjectName(QLatin1String(kFormName));
    setWindowTitle(QStringLiteral("我的战队"));
    setFont(Song(10));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kGround);
    palette.setColor(QPalette::WindowText, QColor(0x77, 0xba, 0xfd));
    palette.setColor(QPalette::Base, QColor(0x03, 0x2f, 0x5e));
    palette.setColor(QPalette::Text, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    lblTeamName = new QLabel(this);
    lblTeamName->setTextFormat(Qt::PlainText);
    panel_.initFrame(Skin(QStringLiteral("reuse\\listBar1.gif")), Skin(QStringLiteral("reuse\\listBar2.gif")),
                     Skin(QStringLiteral("reuse\\listBar3.gif")), Skin(QStringLiteral("reuse\\check1.ico")),
                     Skin(QStringLiteral("reuse\\check2.ico")));
    ucLvChat->setFixedSize(ucLvChat->List().Width(), ucLvChat->List().Height());
    RichTextBoxRec = ChatBox(this, true);
    RichTextBoxSend = ChatBox(this, false);
    RichTextBoxSend->setFixedHeight(60);
    RichTextBox1 = ChatBox(this, true);
    RichTextBox1->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTeamName);
    layout->addWidget(ucLvChat);
    layout->addWidget(RichTextBoxRec, 1);
    layout->addWidget(RichTextBoxSend);
    resize(460, 760);
    hide();

    ShellMainState& shell = ShellMain();
    shell.Forms.insert(QLatin1String(kFormName), this);
    shell.FormOpen.insert(QLatin1String(kFormName), true);
    SetWarChatPanel(&panel_);
    // A team that arrived before the window loaded is in the record only.
    if (MyWarTeam().TeamId >= 1) panel_.AddWarChatToList();
}

frmWarChat::~frmWarChat() {
    if (LoadedWarChatRows() == &panel_) SetWarChatPanel(nullptr);
    ShellMainState& shell = ShellMain();
    if (shell.Forms.value(QLatin1String(kFormName)) == this) {
        shell.Forms.remove(QLatin1String(kFormName));
        shell.FormOpen.remove(QLatin1String(kFormName));
    }
}

void frmWarChat::Display() {
    const WarTeamInfo& team = MyWarTeam();
    lblTeamName->setText(team.TeamName);
    if (const QWidget* main = MainWindow()) move(main->geometry().center() - rect().center());
    show();
    raise();
    if (team.TeamId < 1) return;
    const UserInfo& me = ShellMain().MyInfo;
    SendMsg_116(me, team.ServerTeamId);
    for (int i = 1; i <= team.MemberCount; ++i)
        if (const WarTeamMember* member = team.Member(i)) SendMsg_119(me, member->Name);
}

void frmWarChat::iBtnClean_Click() { RichTextBoxRec->clear(); }

void frmWarChat::AppendText(const QString& text, uint32_t colour) {
    QTextCursor cursor(RichTextBoxRec->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(FromColorRef(colour));
    // Lines end in CR LF as the chat keeps them; the box breaks at LF.
    cursor.insertText(QString(text).remove(QLatin1Char('\r')), format);
}

void frmWarChat::AppendPicture(const QImage& picture) {
    QTextCursor cursor(RichTextBoxRec->document());
    cursor.movePosition(QTextCursor::End);
    // One resource per face picture, however often it shows.
    const QString name = QStringLiteral("warface:%1").arg(picture.cacheKey());
    RichTextBoxRec->document()->addResource(QTextDocument::ImageResource, QUrl(name), picture);
    QTextImageFormat image;
    image.setName(name);
    cursor.insertImage(image);
}

void frmWarChat::ClearSend() {
    RichTextBoxSend->clear();
    RichTextBoxSend->setTextColor(Qt::white);
}

}  // namespace korvath::social
