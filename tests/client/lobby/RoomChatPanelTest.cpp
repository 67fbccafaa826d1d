// The room chat panel's window: lines with faces, the input, the picker and
// the voice buttons as the user sees them.
#include "client/lobby/RoomVoice.h"
#include "client/lobby/frmFace.h"
#include "client/lobby/frmNowChat.h"
#include "client/shellmain/ShellMainState.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"
#include "platform/paths/ProgramPaths.h"
#include "tests/client/shellmain/MainWindowTestSupport.h"
#include "tests/client/ui/screenshot/Screenshot.h"

#include <QLineEdit>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace korvath::test {
namespace {

class NoVoice final : public RoomVoiceApi {
public:
    void KSW_StartSoundRecord(uint8_t) override { ++calls; }
    void KSW_StopSoundRecord(uint8_t) override { ++calls; }
    void KSW_StartSoundPlay(uint8_t) override { ++calls; }
    void KSW_StopSoundPlay(uint8_t) override { ++calls; }
    int calls = 0;
};

TEST(RoomChatPanel, LinesFacesInputAndVoiceButtons) {
    App();
    const QString program = qEnvironmentVariable("KORVATH_PROGRAM_DIR");
    platform::SetProgramFolder(program);
    SkinImageList().SetPath(program + QStringLiteral("\\skin\\"));
    NoVoice library;
    SetRoomVoiceServices({[&library]() -> RoomVoiceApi* { return &library; }, [](bool) {}});

    auto* panel = new frmNowChat();
    QWidget slot;
    slot.resize(499, 177);
    panel->Display(&slot, 3, 340);
    EXPECT_EQ(library.calls, 1);  // listening switched on
    EXPECT_FALSE(panel->ibtnRoomVoice[2]->isVisibleTo(panel));
    EXPECT_TRUE(panel->ibtnRoomVoice[3]->isVisibleTo(panel));

    panel->ShowChatLine(QStringLiteral("[系统] "), QStringLiteral("欢迎进入房间 新手区，请文明聊天。"), QColor(255, 255, 128));
    panel->ShowChatLine(QStringLiteral("测试员一号: "), QStringLiteral("你好\\05 大家好\\12\\31"), QColor(0, 255, 255));
    panel->ShowChatLine(QStringLiteral("vip_2: "), QStringLiteral("<b>一起来一局 DotA 吗？</b>\\80"), Qt::white);
    panel->ShowChatLine(QStringLiteral("[管理员] "), QStringLiteral("今晚八点周末联赛开赛，请报名的玩家准时进入房间。"),
                        QColor(255, 128, 0));
    panel->ShowChatLine(QString(), QStringLiteral("您说话的速度太快"), QColor(255, 80, 80));
    const QString shown = panel->RichTextBoxTalk->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("<b>一起来一局 DotA 吗？</b>\\80")));  // plain text
    EXPECT_FALSE(shown.contains(QStringLiteral("\\05")));                          // a face picture
    // Three faces at most: "\05", "\12" and "\31" all show.
    EXPECT_EQ(shown.count(QChar::ObjectReplacementCharacter), 3);

    panel->txtSpeak->setText(QStringLiteral("你好"));
    panel->txtSpeak->setCursorPosition(2);
    panel->ImageFace_Click();
    EXPECT_TRUE(panel->PictureFrame->isVisible());
    EXPECT_EQ(panel->PictureFrame->size(), QSize(313, 73));
    frmFace::Loaded().imgs_MouseMove(4);
    EXPECT_FALSE(SaveScreenshot(slot, QStringLiteral("room_chat_panel_picker")).isEmpty());
    frmFace::Loaded().imgs_Click(4);
    EXPECT_FALSE(panel->PictureFrame->isVisible());
    EXPECT_EQ(panel->txtSpeak->text(), QStringLiteral("你好\\05"));
    EXPECT_FALSE(SaveScreenshot(slot, QStringLiteral("room_chat_panel_lines_and_faces")).isEmpty());

    panel->imgChatBut_Click(1);
    EXPECT_TRUE(panel->RichTextBoxTalk->toPlainText().isEmpty());
    EXPECT_TRUE(panel->txtSpeak->text().isEmpty());

    delete &frmFace::Loaded();
    delete panel;
    SetRoomVoiceServices({});
    SkinImageList().SetPath(QString());
    platform::SetProgramFolder(QString());
}

}  // namespace
}  // namespace korvath::test
