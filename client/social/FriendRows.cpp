#include "client/social/FriendRows.h"

#include "client/shellmain/FormCalls.h"
#include "client/social/FormLoading.h"
#include "client/social/FriendPanel.h"
#include "client/support/ErrorLog.h"

#include <QPointer>

namespace korvath {
namespace {

FriendPanel*& Panel() {
    static FriendPanel* panel = nullptr;
    return panel;
}

}  // namespace

void SetFriendPanel(FriendPanel* panel) { Panel() = panel; }

FriendPanel* FriendRows() {
    if (!Panel()) LoadForm(QStringLiteral("frmfriend"));
    if (!Panel()) WriteLog(QStringLiteral("frmFriend: no friend window for its rows"));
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

void frmRoomPlayer::ShowMyFriends() { CallForm("frmroomplayer", "ShowMyFriends"); }

void frmRoomPlayer::AddFrienducList(int16_t index) {
    CallForm("frmroomplayer", "AddFrienducList", Q_ARG(qint16, index));
}

void frmRoomPlayer::DelFrienducList(const QString& name) {
    CallForm("frmroomplayer", "DelFrienducList", Q_ARG(QString, name));
}

void frmSearch::Display(int16_t btype, bool flg) {
    if (LoadForm(QStringLiteral("frmsearch"))) CallForm("frmsearch", "Display", Q_ARG(qint16, btype), Q_ARG(bool, flg));
}

void frmSearch::SetInfo(int16_t index, const QString& text) {
    if (LoadForm(QStringLiteral("frmsearch")))
        CallForm("frmsearch", "SetInfo", Q_ARG(qint16, index), Q_ARG(QString, text));
}

}  // namespace korvath
