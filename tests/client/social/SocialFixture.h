#pragma once

#include "../net/NetTestSupport.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/LoginGrants.h"
#include "client/net/MessageCatalog.h"
#include "client/net/MsgFrame.h"
#include "client/net/NW_clsNetWork.h"
#include "client/net/NetState.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/ChatFormApi.h"
#include "client/social/ChatFormFinder.h"
#include "client/social/ChatForms.h"
#include "client/social/ChatRouting.h"
#include "client/social/FriendPanel.h"
#include "client/social/FriendRoster.h"
#include "client/social/FriendRows.h"
#include "client/social/talkqueueapi/TalkQueueService.h"
#include "client/support/ErrorLog.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/ucList.h"
#include "platform/net/FakeSocketControl.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

namespace socialtest {

// The nickname of the user these tests are logged in as.
inline const QString kMe = QStringLiteral("测试玩家一");

// A chat window that keeps what the routing writes into it.
class FakeChat final : public QObject, public korvath::ChatFormApi {
    Q_OBJECT
public:
    explicit FakeChat(QString tag) : tag_(std::move(tag)) {}
    QString Tag() const override { return tag_; }
    void AppendChat(const QString& text, uint32_t colour) override { pieces.append({text, colour}); }
    void ClearSpeak() override { speak.clear(); }
    bool IsVisible() const override { return visible; }
    Q_INVOKABLE void Display() override {
        ++displays;
        visible = true;
    }

    QString Text() const {
        QString all;
        for (const auto& piece : pieces) all += piece.first;
        return all;
    }

    QList<std::pair<QString, uint32_t>> pieces;
    QString speak = QStringLiteral("typed");
    bool visible = false;
    int displays = 0;

private:
    QString tag_;
};

// The search wizard as the search reply calls it.
class FakeSearch final : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void Display(qint16 btype, bool flg) { shown.append({btype, flg}); }
    Q_INVOKABLE void SetInfo(qint16 index, const QString& text) {
        if (index >= 0 && index < 4) lblInfo[index] = text;
    }
    Q_INVOKABLE void ShutDown() { setProperty("visible", false); }
    QList<std::pair<int, bool>> shown;
    QString lblInfo[4];
};

// Fresh social state: the chat link on a fake socket, the friend rows on a
// list without a window, chat windows made as fakes, message boxes, game
// lines and log lines recorded; the user "测试玩家一" with chat id 5001.
class SocialTest : public nettest::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        Reset();
        korvath::RegisterMessageTables(korvath::Net().tables);
        korvath::Net().ChatNet = std::make_shared<korvath::NW_clsNetWork>(korvath::Net().tables, [this](int protocol) {
            auto fake = std::make_unique<platform::FakeSocketControl>(protocol);
            socket_ = fake.get();
            return fake;
        });
        korvath::Net().ChatNet->Connect(QStringLiteral("127.0.0.1"), 7000, platform::SocketControl::kUdp);
        korvath::ShellMain().MyInfo.nickName = QStringLiteral("测试玩家一");
        korvath::ShellMain().MyInfo.chatId = 5001;
        panel_.initFrame(nullptr, nullptr, nullptr);
        korvath::SetFriendPanel(&panel_);
        korvath::SetChatFormCreator([this](const QString& name) {
            chats_.push_back(std::make_unique<FakeChat>(name));
            return chats_.back().get();
        });
        korvath::SetMessageBoxPool([this](const korvath::MsgBoxRequest& box) { boxes_.push_back(box); });
        korvath::SetGameChatLine([this](const QByteArray& line) { gameLines_.append(line); });
        korvath::SetLogSink([this](const QString& line) { logLines_.append(line); });
        korvath::ProgramWindows().Forms.insert(QStringLiteral("frmsearch"), &search_);
        korvath::ProgramWindows().FormOpen.insert(QStringLiteral("frmsearch"), true);
    }
    void TearDown() override {
        korvath::SetLogSink(nullptr);
        korvath::SetGameChatLine(nullptr);
        korvath::SetWaitingChatAlert(nullptr);
        korvath::SetMessageBoxPool(nullptr);
        korvath::SetChatFormCreator(nullptr);
        korvath::SetFriendPanel(nullptr);
        Reset();
        ProgramFolderTest::TearDown();
    }
    static void Reset() {
        korvath::Net() = {};
        korvath::ShellMain() = {};
        korvath::ProgramWindows() = {};
        korvath::MyLogin() = {};
        korvath::Catalog() = {};
        korvath::FriendRoster() = {};
        korvath::ChatWindows() = {};
        korvath::TalkQueue() = {};
    }

    // (type, body) of the frames sent on the chat link since the last call.
    QList<std::pair<int, QByteArray>> Sent() {
        QList<std::pair<int, QByteArray>> frames;
        if (!socket_) return frames;
        for (const QByteArray& frame : socket_->sent)
            frames.append({static_cast<unsigned char>(frame[4]), frame.mid(korvath::kFrameHeaderSize)});
        socket_->sent.clear();
        return frames;
    }
    QStringList BoxTexts() const {
        QStringList texts;
        for (const korvath::MsgBoxRequest& box : boxes_) texts << box.text;
        return texts;
    }
    // The rows' cells, row by row: nickname, number, online text.
    QList<QStringList> Rows() const {
        QList<QStringList> rows;
        for (int r = 0; r < list_.ListCount(); ++r) {
            const korvath::ucList::Row row = list_.ListItem(r);
            rows.append({row->SubItem(0)->text, row->SubItem(1)->text, row->SubItem(2)->text});
        }
        return rows;
    }
    static korvath::FriendInfo Friend(uint8_t state, const QString& name, int32_t chatId = 0, int32_t number = 0) {
        korvath::FriendInfo info;
        info.State = state;
        info.NickName = name;
        info.ChatId = chatId;
        info.UserNo = number;
        return info;
    }
    FakeChat* Chat(int16_t index) const {
        return dynamic_cast<FakeChat*>(korvath::ChatFormAt(index));
    }

    platform::FakeSocketControl* socket_ = nullptr;
    korvath::ucList list_;
    korvath::FriendPanel panel_{list_};
    std::vector<std::unique_ptr<FakeChat>> chats_;
    FakeSearch search_;
    std::vector<korvath::MsgBoxRequest> boxes_;
    QList<QByteArray> gameLines_;
    QStringList logLines_;
};

}  // namespace socialtest
