/*
 * Lets the owner of a host edit its map, command and password and send them in one request.
 * ShowHostTeamfrm loads the current values and, for a team of kind 4, copies them to lastMap,
 * lastCmd and lastPwd. Edits then change only the shown values, and EditRoomInfo turns OK on when
 * one differs from its copy. ibtnOK_Click sends all three and makes them the new copies. One popup
 * list serves both maps and commands; listTag tells lbItems2_Click which of them it holds.
 */
#include "client/game/hostteam/HostSettingsEditor.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/HostRowLookups.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/game/team/Team.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/NumberText.h"

namespace korvath {
namespace {

constexpr int32_t kHostTeam = 4;
constexpr uint8_t kPasswordKey = 3;
const std::array<QString, 2> kWords{QStringLiteral("om"), QStringLiteral("sp")};

// Gives null without a current room, a known game or a map group at the room's index, so callers
// must test the result.
const MapGroup* RoomMapGroup() {
    const CatalogState& c = Catalog();
    if (!c.CurRoom) return nullptr;
    const GameInfo* game = c.GameList.at(FindGameIdx(c.CurGameId));
    return game ? game->mapGroups.at(c.CurRoom->MapsIndex) : nullptr;
}

int RoomMapCount() { return Catalog().CurRoom ? Catalog().CurRoom->mapNum : 0; }

bool Owner() { return Hosts().MyHostRole == 1; }

}  // namespace

bool HostSettingsEditor::MyOwnSlotReady() const {
    // An unknown slot counts as not ready and so does not block iBtnShow_Click or imgCheck_Click.
    const TeamSlot* mine = MyTeamSlot();
    return mine && mine->state == 3;
}

// The result is either empty or a positive whole number in plain digits. Values that round below 1
// give empty, which ibtnOK_Click sends as no password.
QString HostSettingsEditor::PasswordText(const QString& text) {
    const std::optional<int64_t> n = RoundToFit<int64_t>(LeadingNumberWithoutExponent(text));
    if (!n || *n < 1) return QString();
    return QString::number(*n);
}

void HostSettingsEditor::ShowHostTeamfrm() {
    ClosePopups();
    if (Team().TeamKind == kHostTeam) {
        const HostRecord* host = Hosts().Slot(GetHostIndex(Hosts().MyHostId, 0));
        if (host) mapCaption = GetMapName(host->mapId, 0);
        EmptyPassword();
        if (host) ApplyCommandText(host->hostCmd);
        // The copies are taken after all three values are loaded, so that freshly shown settings
        // equal them.
        lastMap = mapCaption;
        lastCmd = cmdCaption;
        lastPwd = pwd;
        pwdEnabled = Owner();
        return;
    }
    mapCaption = Catalog().CurRoom ? Catalog().CurRoom->mapDes : QString();
    ApplyCommandText(QString());
    EmptyPassword();
}

void HostSettingsEditor::EmptyPassword() {
    // Emptying an empty box is no change and runs no change check.
    if (!pwd.isEmpty()) txtPwd_Change(QString());
}

void HostSettingsEditor::ShowItems(const QStringList& str, bool flg) {
    if (!flg) {
        listVisible = false;
        return;
    }
    listItems = str.mid(0, kListEntries);
    listVisible = true;
    listHeight = 16 * static_cast<int>(str.size()) + 8;
}

void HostSettingsEditor::EditRoomInfo() {
    if (pwd != lastPwd || cmdCaption != lastCmd || mapCaption != lastMap) okEnabled = true;
}

void HostSettingsEditor::ClosePopups() {
    if (hideSlotMenu) hideSlotMenu();
    ShowItems({}, false);
    // An open command edit is applied, not discarded, when the popups close.
    if (cmdEditVisible) ApplyCommandText(cmdEditText);
}

void HostSettingsEditor::ApplyCommandText(const QString& text) {
    // The switches follow the text, ignoring case: "xOM" turns the first on and the second off.
    for (size_t i = 0; i < kWords.size(); ++i) switchOn[i] = text.contains(kWords[i], Qt::CaseInsensitive);
    cmdCaption = text;
    cmdEditVisible = false;
}

void HostSettingsEditor::iBtnShow_Click(int index, int arrowTop) {
    if (!Owner() || MyOwnSlotReady()) return;
    if (listVisible) {
        ShowItems({}, false);
        return;
    }
    const MapGroup* group = RoomMapGroup();
    QStringList list;
    if (index == 0) {
        if (RoomMapCount() < 1) return;
        // The maps the group holds: a position the catalogue left empty is no map to choose.
        if (group) {
            for (const auto& [k, name] : group->mna.Held()) {
                // Leaving the loop here relies on Held() giving its positions in rising order.
                if (k > RoomMapCount()) break;
                list << name;
            }
        }
        listTag = QStringLiteral("0");
    } else if (index == 1) {
        if (mapCaption.isEmpty() || !group) return;
        const qsizetype k =
            group->mna.FirstWhere(RoomMapCount(), [this](const QString& name) { return name == mapCaption; });
        const QString* commands = group->cmd.at(k);
        // The chosen map may have no commands at its position; then no list opens.
        if (!commands || commands->isEmpty()) return;
        list = commands->split(QLatin1Char('|'));
        listTag = QStringLiteral("1");
    } else {
        return;
    }
    listTop = arrowTop + 18;
    ShowItems(list, true);
}

void HostSettingsEditor::lbItems2_Click(int index) {
    if (index >= 0 && index < listItems.size()) {
        const QString& caption = listItems[index];
        if (listTag == QLatin1String("0")) {
            // The commands on offer depend on the map, so choosing another map empties the
            // command, while choosing the same one again keeps it.
            if (caption != mapCaption) {
                mapCaption = caption;
                ApplyCommandText(QString());
            }
        } else if (listTag == QLatin1String("1")) {
            ApplyCommandText(caption);
        }
    }
    ShowItems({}, false);
    EditRoomInfo();
}

void HostSettingsEditor::lbItems2_MouseMove(int index) {
    // At most one entry is highlighted; an index outside the list, such as -1, clears them all.
    for (int i = 0; i < kListEntries; ++i) highlighted[static_cast<size_t>(i)] = i == index;
}

void HostSettingsEditor::imgCheck_Click(int index) {
    if (MyOwnSlotReady() || index < 0 || index > 1) return;
    if (Owner()) {
        const QString& word = kWords[static_cast<size_t>(index)];
        bool& on = switchOn[static_cast<size_t>(index)];
        if (!on) {
            // The word is appended without a separator: "om" becomes "omsp".
            cmdCaption += word;
        } else {
            cmdCaption.remove(word, Qt::CaseSensitive);
        }
        on = !on;
    }
    EditRoomInfo();
    ClosePopups();
}

void HostSettingsEditor::lbValues_DblClick(int index) {
    if (index == 1 && Owner()) {
        cmdEditVisible = true;
        cmdEditText = cmdCaption;
        return;
    }
    ClosePopups();
}

void HostSettingsEditor::txtCmd_Apply() { ApplyCommandText(cmdEditText); }

void HostSettingsEditor::txtPwd_Change(const QString& text) {
    pwd = PasswordText(text);
    EditRoomInfo();
}

void HostSettingsEditor::ibtnOK_Click() {
    if (!Owner() || !okEnabled) return;
    const CatalogState& c = Catalog();
    if (!c.CurRoom) return;
    const int16_t mapId = FindRoomMapIndex(FindGameIdx(c.CurGameId), *c.CurRoom, mapCaption);
    // A map not found in the room sends nothing and leaves OK on, so the owner can choose another.
    if (mapId < 1) return;
    const bool withPassword = !pwd.isEmpty();
    const UserInfo& me = ShellMain().MyInfo;
    // The flag and the list go together: 1 with the key and the password, or 0 with an empty list.
    SendMsg_66(me.playerinfo.seat, Hosts().MyHostId, me.nickName, mapId, cmdCaption, withPassword ? 1 : 0,
               withPassword ? QStringList{QString::number(kPasswordKey), pwd} : QStringList{});
    // The sent values become the copies at once, without waiting for an answer, so the next edit
    // is compared with them.
    lastMap = mapCaption;
    lastCmd = cmdCaption;
    lastPwd = pwd;
    okEnabled = false;
}

}  // namespace korvath
