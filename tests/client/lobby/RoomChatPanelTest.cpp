// The room chat panel's window: lines with faces, the input, the picker and
// the voice buttons as the user sees them.
#include "client/catalog/LoginGrants.h"
#include "client/lobby/RoomVoice.h"
#include "client/ui/WindowRegistry.h"
#include "client/video/RoomVoiceLibrary.h"
#include "client/social/widgets/frmFace.h"
#include "client/lobby/frmNowChat.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/RoomChatRender.h"
#include "client/social/RoomChatRing.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"
#include "platform/paths/ProgramPaths.h"
#include "tests/client/app/MainWindowTestSupport.h"
#include "tests/client/ui/screenshot/Screenshot.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace korvath::test {
namespace {

class NoVoice final : public RoomVoiceLibraryApi {
public:
    void KSW_StartSoundRecord(uint8_t) override { ++calls; }
    void KSW_StopSoundRecord(uint8_t) override { ++calls; }
    void KSW_StartSoundPlay(uint8_t) override { ++calls; }
    void KSW_StopSoundPlay(uint8_t) override { ++calls; }
    int32_t KSW_GetSoundData_Room(uint8_t*, int32_t* length) override {
        *length = 0;
        return ++calls;
    }
    int32_t KSW_AppendSoundData_Room(const uint8_t*, int32_t, int32_t) override { return ++calls; }
    int calls = 0;
};

TEST(RoomChatPanel, LinesFacesInputAndVoiceButtons) {
    App();
    const QString program = qEnvironmentVariable("KORVATH_PROGRAM_DIR");
    platform::SetProgramFolder(program);
    SkinImageList().SetPath(program + QStringLiteral("\\skin\\"));
    NoVoice library;
    SetRoomVoiceCalls({[&library]() -> RoomVoiceLibraryApi* { return &library; }, [](bool) {}});

    auto* panel = new frmNowChat();
    // Each pair shares its place: only the start buttons show before any switch.
    const auto shownVoiceButtons = [panel] {
        QList<int> shown;
        for (int i = 0; i < 4; ++i) {
            if (panel->ibtnRoomVoice[i]->isVisibleTo(panel)) shown << i;
        }
        return shown;
    };
    EXPECT_EQ(shownVoiceButtons(), (QList<int>{0, 2}));
    QWidget slot;
    slot.resize(499, 177);
    panel->Display(&slot, 3, 340);
    EXPECT_EQ(library.calls, 1);  // listening switched on
    EXPECT_EQ(shownVoiceButtons(), (QList<int>{0, 3}));

    frmNowChat::InstallRoomChatPanel();
    RoomChatPanel().gameLine = [](int32_t, const QByteArray&) {};
    ShellMain().MyInfo.nickName = QStringLiteral("测试员一号");
    DoChatMsg({"7", "", QStringLiteral("欢迎进入房间 新手区，请文明聊天。")});
    DoChatMsg({"3", QStringLiteral("测试员一号"), QStringLiteral("你好\\05 大家好\\12\\31 ")});
    DoChatMsg({"3", "vip_2", QStringLiteral("<b>一起来一局 Runeward 吗？</b>\\80")});
    DoChatMsg({"8", QStringLiteral("管理员"), QStringLiteral("今晚八点周末联赛开赛，请报名的玩家准时进入房间。")});
    DoChatMsg({"7", "", QStringLiteral("您说话的速度太快")});
    const QString shown = panel->RichTextBoxTalk->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("<b>一起来一局 Runeward 吗？</b>\\80")));  // plain text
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
    InstallRoomChatPanelCalls({});
    ShellMain() = {};
    ProgramWindows() = {};
    MyLogin() = {};
    SetRoomVoiceCalls({});
    SkinImageList().SetPath(QString());
    platform::SetProgramFolder(QString());
}

// After a burst the view shows the newest lines of every kind: faces, a
// fourth code and a missing face as text, long Chinese lines wrapped.
TEST(RoomChatPanel, EveryKindAfterABurst) {
    App();
    const QString program = qEnvironmentVariable("KORVATH_PROGRAM_DIR");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir().mkpath(folder.filePath(QStringLiteral("Smileys")));
    // Face 9's file is missing.
    for (int n = 1; n <= 79; ++n) {
        if (n == 9) continue;
        const QString face = QStringLiteral("Smileys/%1.face").arg(n);
        ASSERT_TRUE(QFile::copy(program + QLatin1Char('/') + face, folder.filePath(face)));
    }
    platform::SetProgramFolder(folder.path());
    SkinImageList().SetPath(program + QStringLiteral("\\skin\\"));
    SetRoomVoiceCalls({[]() -> RoomVoiceLibraryApi* { return nullptr; }, [](bool) {}});
    auto* panel = new frmNowChat();
    QWidget slot;
    slot.resize(499, 177);
    panel->Display(&slot, 0, 0);
    frmNowChat::InstallRoomChatPanel();
    RoomChatPanel().gameLine = [](int32_t, const QByteArray&) {};
    RoomChatLines() = {};

    RoomChatRingState& ring = RoomChatLines();
    for (int i = 1; i <= 2000; ++i) ring.Write({"3", QStringLiteral("玩家%1").arg(i % 7), QStringLiteral("第%1行").arg(i)});
    const QStringList lines[] = {
        {"3", QStringLiteral("贵宾玩家二"), QStringLiteral("三个表情\\01\\02\\03\\04 第四个是文字")},
        {"3", QStringLiteral("八个汉字的长名字"), QStringLiteral("缺少的表情\\09 显示为代码")},
        {"5", "", QStringLiteral("系统公告：本房间禁止发布广告，违者将被踢出房间并封停账号，感谢各位玩家的支持与配合。")},
        {"7", "", QStringLiteral("贵宾玩家二 进入了房间！")},
        {"8", QStringLiteral("管理员"), QStringLiteral("今晚八点周末联赛开赛，请报名的玩家准时进入房间，迟到视为弃权。")},
        {"9", "", QStringLiteral("新的直播：贵宾玩家二 对 测试玩家一")},
    };
    for (const QStringList& line : lines) ring.Write(line);
    int shown = 0;
    while (!ring.Empty()) {
        PopChatBuffer();
        ++shown;
    }
    EXPECT_EQ(shown, 499);
    const QString text = panel->RichTextBoxTalk->toPlainText();
    EXPECT_FALSE(text.contains(QStringLiteral("]:第1507行"))) << "the oldest were dropped";
    EXPECT_TRUE(text.contains(QStringLiteral("]:第1508行")));
    EXPECT_TRUE(text.contains(QStringLiteral("\\04 第四个是文字")));
    EXPECT_TRUE(text.contains(QStringLiteral("缺少的表情\\09 显示为代码")));
    EXPECT_EQ(text.count(QChar::ObjectReplacementCharacter), 3);
    QScrollBar* bar = panel->RichTextBoxTalk->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(SaveScreenshot(slot, QStringLiteral("room_chat_every_kind_after_a_burst")).isEmpty());
    // Scrolled back to the three faces.
    QTextDocument* talk = panel->RichTextBoxTalk->document();
    const QTextBlock faces = talk->find(QStringLiteral("三个表情")).block();
    bar->setValue(static_cast<int>(talk->documentLayout()->blockBoundingRect(faces).top()));
    EXPECT_FALSE(SaveScreenshot(slot, QStringLiteral("room_chat_three_faces_and_a_fourth_code")).isEmpty());

    delete panel;
    InstallRoomChatPanelCalls({});
    RoomChatLines() = {};
    SetRoomVoiceCalls({});
    SkinImageList().SetPath(QString());
    platform::SetProgramFolder(QString());
}

}  // namespace
}  // namespace korvath::test
