#pragma once

#include "client/support/CallTable.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

namespace korvath {

// The host settings area of the host-team panel without its window: map,
// command, password, the two mode switches, the dropdown list and OK. Only
// the host's owner edits and sends (message 66); members see the values.
class HostSettingsEditor {
public:
    static constexpr int kListEntries = 10;
    static constexpr int kListWidth = 176;

    // Map and command captions; the command text box over the command.
    QString mapCaption;
    QString cmdCaption;
    bool cmdEditVisible = false;
    QString cmdEditText;
    // The password box: empty or a whole number from 1 up.
    QString pwd;
    bool pwdEnabled = true;
    // Switch 0 puts "om" into the command, switch 1 "sp".
    std::array<bool, 2> switchOn{};
    // Values at the last send (or as a refresh took them over).
    QString lastMap, lastCmd, lastPwd;
    bool okEnabled = false;
    // The dropdown list: "0" maps, "1" commands.
    bool listVisible = false;
    QString listTag;
    QStringList listItems;  // the shown entries, at most ten
    int listTop = 0;
    int listHeight = 0;
    std::array<bool, kListEntries> highlighted{};

    // Hides the panel's slot menu (ClosePopups' first step).
    std::function<void()> hideSlotMenu;
    // The calls, for the check that the program installs each.
    static constexpr auto Calls() { return std::tuple{CallMember{"hideSlotMenu", &HostSettingsEditor::hideSlotMenu}}; }

    void ShowHostTeamfrm();
    void ShowItems(const QStringList& str, bool flg);
    void EditRoomInfo();
    void ClosePopups();
    void ApplyCommandText(const QString& text);

    void iBtnShow_Click(int index, int arrowTop);
    void lbItems2_Click(int index);
    void lbItems2_MouseMove(int index);
    void imgCheck_Click(int index);
    void lbValues_DblClick(int index);
    // Enter in the command box, or the box losing the focus.
    void txtCmd_Apply();
    // The password box's text changed to `text`.
    void txtPwd_Change(const QString& text);
    void ibtnOK_Click();

    // The password box's content for a typed text: the leading number rounded
    // (halves to even), "" below 1.
    static QString PasswordText(const QString& text);

private:
    bool MyOwnSlotReady() const;
    void EmptyPassword();
};
static_assert(ListsItsCalls<HostSettingsEditor>());

}  // namespace korvath
