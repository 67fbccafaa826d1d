#include "client/social/FriendRows.h"

#include "client/shellmain/FormCalls.h"
#include "client/shellmain/FormLoading.h"
#include "client/social/FriendPanel.h"
#include "client/support/InstalledCall.h"

#include <QPointer>

namespace korvath {
namespace {

FriendPanel*& Panel() {
    static FriendPanel* panel = nullptr;
    return panel;
}

FriendTabCalls& TabCalls() {
    static FriendTabCalls calls;
    return calls;
}

void NoTab(const char* call) { LogNoWindowAnswers(QStringLiteral("frmRoomPlayer.%1").arg(QLatin1String(call))); }

}  // namespace

void SetFriendTabCalls(FriendTabCalls calls) { TabCalls() = std::move(calls); }

const FriendTabCalls& InstalledFriendTabCalls() { return TabCalls(); }

void SetFriendPanel(FriendPanel* panel) { Panel() = panel; }

FriendPanel* FriendRows() {
    if (!Panel()) LoadForm(QStringLiteral("frmfriend"));
    if (!Panel()) LogNoWindowAnswers(QStringLiteral("frmFriend"));
    return Panel();
}

void AddFriendList(int16_t index) {
    if (FriendPanel* panel = FriendRows()) panel->AddFriendList(index);
}

void DelFriendList(int16_t index) {
    if (FriendPanel* panel = FriendRows()) panel->DelFriendList(index);
}

void UpdateFriendList(int16_t index) {
    if (FriendPanel* panel = FriendRows()) panel->UpdateFriendList(index);
}

void frmFriend::AddFriendToList() {
    if (FriendPanel* panel = FriendRows()) panel->AddFriendToList();
}

void frmFriend::ShowFriendNum() {
    if (FriendPanel* panel = FriendRows()) panel->ShowFriendNum();
}

void frmFriend::CleanUp() {
    if (!Panel()) return;
    Panel()->ClearRows();
    CallForm("frmfriend", "ShutDown");
}

void friendTab::ShowMyFriends() {
    if (TabCalls().ShowMyFriends) TabCalls().ShowMyFriends();
    else NoTab("ShowMyFriends");
}

void friendTab::AddFrienducList(int16_t index) {
    if (TabCalls().AddFrienducList) TabCalls().AddFrienducList(index);
    else NoTab("AddFrienducList");
}

void friendTab::DelFrienducList(const QString& name) {
    if (TabCalls().DelFrienducList) TabCalls().DelFrienducList(name);
    else NoTab("DelFrienducList");
}

void frmSearch::Display(int16_t btype, bool flg) {
    if (LoadForm(QStringLiteral("frmsearch"))) CallForm("frmsearch", "Display", Q_ARG(qint16, btype), Q_ARG(bool, flg));
}

void frmSearch::SetInfo(int16_t index, const QString& text) {
    if (LoadForm(QStringLiteral("frmsearch")))
        CallForm("frmsearch", "SetInfo", Q_ARG(qint16, index), Q_ARG(QString, text));
}

void frmSearch::FriendAnswered(const QString& name) {
    if (FormVisible("frmsearch")) CallForm("frmsearch", "FriendAnswered", Q_ARG(QString, name));
}

}  // namespace korvath
