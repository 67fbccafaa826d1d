#include "client/social/widgets/frmWarChat.h"

#include "client/shell/ShellFocus.h"
#include "client/shell/frmMenu.h"
#include "client/social/FaceCodes.h"
#include "client/social/MyWarTeam.h"
#include "client/social/WarChatRows.h"
#include "client/social/WarChatSend.h"
#include "client/social/WarTeamWindowRules.h"
#include "client/social/widgets/ChatKeys.h"
#include "client/social/widgets/LineEditStart.h"
#include "client/social/widgets/WarChatGround.h"
#include "client/social/widgets/frmFace.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/Colours.h"
#include "client/ui/widgets/SongFont.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/ucListWidget.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QUrl>

namespace korvath::social {
namespace {

constexpr QSize kWarChatSize(9600 / 15, 9000 / 15);
const QColor kWarChatBoxGround(2, 11, 29);
const QColor kWarChatSearchGround(4, 80, 119);
// The system's menu-bar colour on the desktops the client runs on.
const QColor kMenuBarText(240, 240, 240);
const QColor kInfoText(255, 255, 128);
constexpr int kFaceFrameLeft = 300;
constexpr int kFaceFrameTop = 485;
constexpr int16_t kWarChatFaces = 2;  // the picker's receiver number of this window

Picture WarChatSkin(const QString& path) { return SkinImageList().Picture(path); }

QWidget* MainForm() { return qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data()); }

iButton* Button(QWidget* parent, const QPoint& at, const QString& normal, const QString& hover) {
    return NewSkinButton(parent, at, WarChatSkin(normal), hover.isEmpty() ? WarChatSkin(normal) : WarChatSkin(hover));
}

void Colour(QWidget* box, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = box->palette();
    palette.setColor(role, colour);
    box->setPalette(palette);
}

}  // namespace

frmWarChat::frmWarChat(QWidget* owner)
    : SkinnedWindow(owner), ucLvChat(new ucListWidget(this)), panel_(ucLvChat->List(), *this) {
    setObjectName(QLatin1String(kFormName));
    setFont(SongFont(10));
    initFrame();
    hide();

    EnterForm(QLatin1String(kFormName), this);
    SubFormClass(QLatin1String(kFormName), this);
    SetWarChatPanel(&panel_);
    frmFace::SetReceiver(kWarChatFaces, PictureFrame, [this](int16_t index) { PictureFace_Click(index); });
    // A team that arrived before the window loaded is in the record only.
    if (MyWarTeam().TeamId >= 1) panel_.AddWarChatToList();
}

frmWarChat::~frmWarChat() {
    frmFace::SetReceiver(kWarChatFaces, nullptr, {});
    if (LoadedWarChatRows() == &panel_) SetWarChatPanel(nullptr);
    LeaveForm(QLatin1String(kFormName), this);
}

void frmWarChat::initFrame() {
    resize(kWarChatSize);
    SetBackground(std::make_shared<QImage>(WarChatGround()));
    ShapeToBackground();

    iBtnClose = Button(this, {598, 0}, QStringLiteral("btn\\xx1.gif"), QStringLiteral("btn\\xx2.gif"));
    connect(iBtnClose, &iButton::Click, this, &frmWarChat::ShutDown);

    RichTextBoxSend = new QLineEdit(this);
    RichTextBoxSend->setGeometry(39, 565, 368, 18);
    RichTextBoxSend->setFrame(false);
    RichTextBoxSend->setMaxLength(kWarChatBoxLength);
    Colour(RichTextBoxSend, QPalette::Base, kWarChatBoxGround);
    Colour(RichTextBoxSend, QPalette::Text, Qt::white);
    RichTextBoxSend->installEventFilter(this);
    connect(RichTextBoxSend, &QLineEdit::textChanged, this,
            [this](const QString& text) { panel_.SendWaiting().Typed(text); });

    RichTextBoxRec = new QTextEdit(this);
    RichTextBoxRec->setGeometry(12, 432, 614, 129);
    RichTextBoxRec->setReadOnly(true);
    RichTextBoxRec->setAcceptRichText(false);
    RichTextBoxRec->setFrameShape(QFrame::NoFrame);
    Colour(RichTextBoxRec, QPalette::Base, kWarChatBoxGround);
    Colour(RichTextBoxRec, QPalette::Text, Qt::white);

    iBtnFace = Button(this, {412, 566}, QStringLiteral("roomchat\\face.gif"), QString());
    connect(iBtnFace, &iButton::Click, this, &frmWarChat::iBtnFace_Click);
    iBtnSend = Button(this, {439, 565}, QStringLiteral("roomchat\\send1.gif"), QStringLiteral("roomchat\\send2.gif"));
    connect(iBtnSend, &iButton::Click, this, &frmWarChat::iBtnSend_Click);
    iBtnClean = Button(this, {485, 565}, QStringLiteral("roomchat\\clear1.gif"), QStringLiteral("roomchat\\clear2.gif"));
    connect(iBtnClean, &iButton::Click, this, &frmWarChat::iBtnClean_Click);
    ibtnAdd = Button(this, {450, 385}, QStringLiteral("btn\\add1.gif"), QStringLiteral("btn\\add2.gif"));
    connect(ibtnAdd, &iButton::Click, this, [this] { InviteToWarTeam(txtSearchName->text()); });
    ibtnDel = Button(this, {540, 385}, QStringLiteral("btn\\del1.gif"), QStringLiteral("btn\\del2.gif"));
    connect(ibtnDel, &iButton::Click, this, [this] { AskToRemoveWarTeamMember(SelectedKey()); });
    ibtnLeave = Button(this, {540, 385}, QStringLiteral("btn\\lvt1.gif"), QStringLiteral("btn\\lvt2.gif"));
    connect(ibtnLeave, &iButton::Click, this, [] { AskToLeaveWarTeam(); });

    txtSearchName = new QLineEdit(QString::fromUtf8(kSearchHint), this);
    txtSearchName->setGeometry(290, 389, 150, 18);
    txtSearchName->setFont(SongFont(11));
    txtSearchName->setFrame(false);
    Colour(txtSearchName, QPalette::Base, kWarChatSearchGround);
    Colour(txtSearchName, QPalette::Text, kMenuBarText);
    txtSearchName->installEventFilter(this);

    const int infoLeft[] = {16, 144, 288, 472};
    for (size_t i = 0; i < lbInfo.size(); ++i) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(infoLeft[i], 72, 130, 17);
        Colour(label, QPalette::WindowText, kInfoText);
        lbInfo[i] = label;
    }

    ucLvChat->setGeometry(5, 132, 630, 240);
    panel_.initFrame(WarChatSkin(QStringLiteral("reuse\\listBar1.gif")), WarChatSkin(QStringLiteral("reuse\\listBar2.gif")),
                     WarChatSkin(QStringLiteral("reuse\\listBar3.gif")), WarChatSkin(QStringLiteral("reuse\\check1.ico")),
                     WarChatSkin(QStringLiteral("reuse\\check2.ico")));
    connect(ucLvChat, &ucListWidget::ItemCheckClick, this, [this](short&) {
        SwitchBattlePermission(SelectedKey());
        ucLvChat->List().Refresh(false);
    });
    connect(ucLvChat, &ucListWidget::ItemDblClick, this, [this] {
        const ucList::Row row = ucLvChat->List().SelectItem();
        if (row && !row->Key.isEmpty() && row->SubItem(WarChatPanel::kNameColumn))
            OpenWarMemberChat(row->SubItem(WarChatPanel::kNameColumn)->text);
    });
    connect(ucLvChat, &ucListWidget::ItemMouseDown, this,
            [this](short& Button, short&, float&, float&) { ucLvChat_ItemMouseDown(Button); });

    PictureFrame = new QWidget(this);
    PictureFrame->setGeometry(kFaceFrameLeft, kFaceFrameTop, 313, 81);
    PictureFrame->setAutoFillBackground(true);
    Colour(PictureFrame, QPalette::Window, Qt::white);
    PictureFrame->hide();

    // Outside the window's visible area: it only converts face files.
    RichTextBox1 = new QTextEdit(this);
    RichTextBox1->setGeometry(-200, -200, 100, 100);
    RichTextBox1->hide();
}

QString frmWarChat::SelectedKey() const {
    const ucList& list = ucLvChat->List();
    const ucList::Row row = list.ListCount() > 0 ? list.SelectItem() : nullptr;
    return row ? row->Key : QString();
}

void frmWarChat::ucLvChat_ItemMouseDown(short Button) {
    if (!PopsWarChatMenu(Button, SelectedKey())) return;
    std::array<bool, frmMenu::kItems> visible{};
    visible.fill(true);
    LoadedMenu().PopupMenu(QStringLiteral("WarChatMenu"), visible, QCursor::pos(),
                           {&ucLvChat->List(), ucLvChat->geometry()}, this);
}

void frmWarChat::Display() {
    if (const QWidget* main = MainForm())
        move((main->width() - width()) / 2, (main->height() - height()) / 2);
    ClearSend();
    show();
    raise();
    ShowLatest();
    RichTextBoxSend->setFocus();
    const bool leader = IsWarTeamLeader();
    ibtnAdd->setVisible(leader);
    ibtnDel->setVisible(leader);
    txtSearchName->setVisible(leader);
    ibtnLeave->setVisible(!leader);
    if (leader) txtSearchName->setFocus();
    showWarTeamInfo();
    AskForWarTeamMembers();
}

void frmWarChat::ShutDown() {
    FocusMainWindowWhenAllowed();
    txtSearchName->clear();
    hide();
}

void frmWarChat::showWarTeamInfo() {
    const std::array<QString, 4> texts = WarTeamInfoTexts();
    for (size_t i = 0; i < lbInfo.size(); ++i) lbInfo[i]->setText(texts[i]);
}

void frmWarChat::iBtnClean_Click() {
    RichTextBoxRec->clear();
    RichTextBoxSend->clear();
}

void frmWarChat::iBtnSend_Click() { SendWarChatTalkMsg(RichTextBoxSend->text(), panel_); }

void frmWarChat::iBtnFace_Click() {
    if (PictureFrame->isVisible()) {
        PictureFrame->hide();
        return;
    }
    frmFace& picker = frmFace::Loaded();
    picker.Display(PictureFrame, kFaceFrameLeft, kFaceFrameTop);
    picker.FlgForm = kWarChatFaces;
    PictureFrame->raise();
}

void frmWarChat::PictureFace_Click(int16_t Index) {
    PictureFrame->hide();
    if (RichTextBoxSend->isVisible()) RichTextBoxSend->setFocus();
    QLineEdit* box = RichTextBoxSend;
    const int start = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    const int length = box->hasSelectedText() ? static_cast<int>(box->selectedText().size()) : 0;
    int caret = 0;
    if (const auto text = InsertFaceCode(box->text(), start, length, Index, kWarChatBoxLength, &caret)) {
        box->setText(*text);
        box->setCursorPosition(caret);
    }
}

void frmWarChat::AppendText(const QString& text, uint32_t colour) {
    QTextCursor cursor(RichTextBoxRec->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(FromColorRef(colour));
    // Lines end in CR LF as the chat keeps them; the box breaks at LF.
    cursor.insertText(QString(text).remove(QLatin1Char('\r')), format);
    ShowLatest();
}

// Writing at the end brings the end into view, as the caret placed there does.
void frmWarChat::ShowLatest() {
    QScrollBar* bar = RichTextBoxRec->verticalScrollBar();
    bar->setValue(bar->maximum());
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
    ShowLatest();
}

void frmWarChat::ClearSend() {
    RichTextBoxSend->clear();
    Colour(RichTextBoxSend, QPalette::Text, Qt::white);
}

QString frmWarChat::SendText() const { return RichTextBoxSend->text(); }

void frmWarChat::LetGoOfSend(qsizetype count) {
    TakeLineEditStart(*RichTextBoxSend, count);
    Colour(RichTextBoxSend, QPalette::Text, Qt::white);
}

// The send keys go on to the box; the invite box drops its hint when
// clicked and selects its text when it takes the focus.
bool frmWarChat::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RichTextBoxSend && event->type() == QEvent::KeyPress) {
        Colour(RichTextBoxSend, QPalette::Text, Qt::white);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsWarChatSendKey(chatkeys::ShiftState(key->modifiers()), chatkeys::KeyCode(key->key()))) iBtnSend_Click();
    } else if (watched == txtSearchName && event->type() == QEvent::MouseButtonPress) {
        if (txtSearchName->text() == QString::fromUtf8(kSearchHint)) txtSearchName->clear();
    } else if (watched == txtSearchName && event->type() == QEvent::FocusIn) {
        txtSearchName->selectAll();
    }
    return QWidget::eventFilter(watched, event);
}

void frmWarChat::BackgroundPressed(QMouseEvent&) { setFocus(Qt::MouseFocusReason); }

}  // namespace korvath::social
