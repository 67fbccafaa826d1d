#include "client/lobby/frmNowChat.h"

#include "client/lobby/RoomChat.h"
#include "client/lobby/frmHostList.h"
#include "client/social/FaceCodes.h"
#include "client/social/RoomChatRender.h"
#include "client/social/widgets/LineEditStart.h"
#include "client/social/widgets/frmFace.h"
#include "client/ui/widgets/ucListWidget.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBrowser>

namespace korvath {
namespace {

const QColor kChatGround(0, 11, 36);  // &H00240B00

Picture NowChatSkin(const QString& path) { return SkinImageList().Picture(path); }

QPixmap PixmapOf(const QString& path) {
    const Picture picture = NowChatSkin(path);
    return picture ? QPixmap::fromImage(*picture) : QPixmap();
}

const char* const kNormal[] = {"roomchat\\send1.gif", "roomchat\\clear1.gif"};
const char* const kHover[] = {"roomchat\\send2.gif", "\\roomchat\\clear2.gif"};

}  // namespace

frmNowChat::frmNowChat() : SlotPanel(QLatin1String(kFormName), QSize(499, 177), QStringLiteral("roomchat\\cBackGround.gif")) {
    RichTextBoxTalk = new QTextBrowser(this);
    RichTextBoxTalk->setGeometry(7, 11, 480, 135);
    RichTextBoxTalk->setReadOnly(true);
    // Nobody can undo in a read-only box; its history would only keep every
    // line ever shown a second time.
    RichTextBoxTalk->setUndoRedoEnabled(false);
    RichTextBoxTalk->setOpenLinks(false);
    RichTextBoxTalk->setFrameShape(QFrame::NoFrame);
    QPalette view = RichTextBoxTalk->palette();
    view.setColor(QPalette::Base, kChatGround);
    view.setColor(QPalette::Text, Qt::white);
    RichTextBoxTalk->setPalette(view);
    // "宋体" where the machine has it, else the Chinese font the programs ship with.
    QFont song;
    song.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    song.setPointSizeF(9.75);
    RichTextBoxTalk->setFont(song);

    txtSpeak = new QLineEdit(this);
    txtSpeak->setGeometry(21, 148, 318, 20);
    txtSpeak->setMaxLength(kMaxInput);
    txtSpeak->setFrame(false);
    QPalette input = txtSpeak->palette();
    input.setColor(QPalette::Base, kChatGround);
    input.setColor(QPalette::Text, Qt::white);
    txtSpeak->setPalette(input);
    txtSpeak->installEventFilter(this);
    connect(txtSpeak, &QLineEdit::textChanged, this, [this](const QString& text) { waiting_.Typed(text); });

    const int lefts[] = {400, 365};
    for (int i = 0; i < 2; ++i) {
        imgChatBut[i] = new QLabel(this);
        imgChatBut[i]->move(lefts[i], 148);
        SetButtonPicture(i, false);
        imgChatBut[i]->installEventFilter(this);
    }
    ImageFace = new QLabel(this);
    ImageFace->move(345, 150);
    ImageFace->setPixmap(PixmapOf(QStringLiteral("roomchat\\face.gif")));
    ImageFace->adjustSize();
    ImageFace->installEventFilter(this);

    const char* const voicePictures[] = {"\\roomchat\\speak1.gif", "\\roomchat\\speak2.gif", "\\roomchat\\voice1.gif",
                                         "\\roomchat\\voice2.gif"};
    for (int i = 0; i < 4; ++i) {
        ibtnRoomVoice[i] = new iButton(this);
        ibtnRoomVoice[i]->move(i < 2 ? 440 : 465, 148);
        ibtnRoomVoice[i]->SetMouseOutPicSized(NowChatSkin(QLatin1String(voicePictures[i])));
        connect(ibtnRoomVoice[i], &iButton::Click, this, [this, i] { ibtnRoomVoice_Click(i); });
    }
    // Each stop button shares its start button's place and shows once that is clicked.
    ibtnRoomVoice[1]->hide();
    ibtnRoomVoice[3]->hide();

    PictureFrame = new QWidget(this);
    PictureFrame->setGeometry(168, 72, 225, 81);
    PictureFrame->setAutoFillBackground(true);
    QPalette white = PictureFrame->palette();
    white.setColor(QPalette::Window, Qt::white);
    PictureFrame->setPalette(white);
    PictureFrame->hide();
    frmFace::SetReceiver(1, PictureFrame, [this](int16_t index) { PictureFace_Click(index); });
}

frmNowChat::~frmNowChat() { frmFace::SetReceiver(1, nullptr, {}); }

void frmNowChat::SetButtonPicture(int index, bool hover) {
    imgChatBut[index]->setProperty("Tag", hover ? QStringLiteral("2") : QStringLiteral("1"));
    imgChatBut[index]->setPixmap(PixmapOf(QLatin1String(hover ? kHover[index] : kNormal[index])));
    imgChatBut[index]->adjustSize();
}

void frmNowChat::Display(QWidget* obj, int x_parent, int y_parent) {
    SlotPanel::Display(obj, x_parent, y_parent);
    ibtnRoomVoice_Click(2);
}

bool frmNowChat::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtSpeak && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers m = key->modifiers();
        if (IsRoomChatSendKey(key->key(), m & Qt::ShiftModifier, m & Qt::ControlModifier, m & Qt::AltModifier)) {
            imgChatBut_Click(0);
            return true;
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (watched != imgChatBut[i]) continue;
        if (event->type() == QEvent::Enter) SetButtonPicture(i, true);
        if (event->type() == QEvent::Leave) SetButtonPicture(i, false);
        if (event->type() == QEvent::MouseButtonRelease) imgChatBut_Click(static_cast<int16_t>(i));
    }
    if (watched == ImageFace && event->type() == QEvent::MouseButtonRelease) ImageFace_Click();
    return SlotPanel::eventFilter(watched, event);
}

void frmNowChat::imgChatBut_Click(int16_t Index) {
    if (Index == 0) Send();
    if (Index == 1) ClearRoomChatMsg();
}

// A piece that does not go out (too soon, or nothing left once filtered)
// stays new for the next send.
void frmNowChat::Send() {
    const QString typed = txtSpeak->text();
    for (const QString& piece : waiting_.ToSend(typed)) {
        const RoomChatSent sent = SendRoomChatLine(piece);
        if (sent != RoomChatSent::RoomLine && sent != RoomChatSent::GmLine) return;
    }
    waiting_.Sent(typed);
}

void frmNowChat::InputAnswered() { TakeLineEditStart(*txtSpeak, waiting_.Answered(txtSpeak->text())); }

void frmNowChat::ImageFace_Click() {
    if (PictureFrame->isVisible()) {
        PictureFrame->hide();
        return;
    }
    frmFace& picker = frmFace::Loaded();
    picker.Display(PictureFrame, PictureFrame->x(), PictureFrame->y());
    picker.FlgForm = 1;
}

void frmNowChat::PictureFace_Click(int16_t Index) {
    PictureFrame->hide();
    if (txtSpeak->isVisible()) txtSpeak->setFocus();
    const int start = txtSpeak->hasSelectedText() ? txtSpeak->selectionStart() : txtSpeak->cursorPosition();
    const int length = txtSpeak->hasSelectedText() ? static_cast<int>(txtSpeak->selectedText().size()) : 0;
    int caret = 0;
    if (const auto text = InsertFaceCode(txtSpeak->text(), start, length, Index, kMaxInput, &caret)) {
        txtSpeak->setText(*text);
        txtSpeak->setCursorPosition(caret);
    }
}

void frmNowChat::ibtnRoomVoice_Click(int16_t Index) { RoomVoiceClick(Index, *this); }

void frmNowChat::ShowVoiceButton(int16_t index, bool shown) {
    if (index >= 0 && index < 4) ibtnRoomVoice[static_cast<size_t>(index)]->setVisible(shown);
}

void frmNowChat::InstallRoomChatPanel() {
    RoomChatPanelCalls calls = RoomChatPanel();
    calls.talk = [] { return LoadedPanel<frmNowChat>().RichTextBoxTalk->document(); };
    calls.scrollToBottom = [] {
        QScrollBar* bar = LoadedPanel<frmNowChat>().RichTextBoxTalk->verticalScrollBar();
        bar->setValue(bar->maximum());
    };
    calls.clearInput = [] { LoadedPanel<frmNowChat>().txtSpeak->clear(); };
    calls.inputAnswered = [] { LoadedPanel<frmNowChat>().InputAnswered(); };
    calls.liveListShown = [] {
        const auto* hosts = qobject_cast<frmHostList*>(PageInstance(frmHostList::kFormName));
        return hosts && hosts->isVisible() && hosts->Hostinfo[0]->isVisible();
    };
    InstallRoomChatPanelCalls(std::move(calls));
}

}  // namespace korvath
