#include "client/social/WarTeamDirectoryRules.h"

#include "client/net/senders/ChatLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/MyWarTeam.h"
#include "client/social/NumberBoxFilter.h"
#include "client/social/warteamapi/WarTeamDirectory.h"
#include "client/support/ErrorLog.h"
#include "client/support/NumberText.h"
#include "client/ui/msgboxapi/MessageBox.h"

namespace korvath {
namespace {

constexpr int32_t kWarTeamDirectoryRulesNoticeBox = 101;
constexpr int32_t kWarTeamDirectoryRulesOkCancel = 2;
constexpr int kColumns = 5;
const QString kNormal = QStringLiteral("1");
const QString kHover = QStringLiteral("2");
const QString kByNumber = QStringLiteral("1");
const QString kByName = QStringLiteral("2");
const QString kApplyNote = QStringLiteral("我要加入你的战队");

void Box(const QString& text) { MessageBox(text, kWarTeamDirectoryRulesNoticeBox, kWarTeamDirectoryRulesOkCancel, QString()); }

// A part of the page caption; an empty part reads 0.
int CaptionNumber(const QString& part) { return ReadNumber<int>(part).value_or(0); }

}  // namespace

void WarTeamDirectoryRules::ClearGrid() {
    for (WarTeamDirectoryControls::Label& label : c_.lblWarTeamInfo) label = {};
    c_.lblPageNumCaption.clear();
    ClearOtherWarTeam();
}

void WarTeamDirectoryRules::Display() {
    ClearGrid();
    c_.imgWarTeamChoose = {};
    c_.imgWarTeamMove = {};
}

// The bars keep their state until the next Display or reply.
void WarTeamDirectoryRules::ShutDown() { ClearGrid(); }

std::pair<int, int> WarTeamDirectoryRules::CaptionPages() const {
    const qsizetype slash = c_.lblPageNumCaption.indexOf(QLatin1Char('/'));
    if (slash < 0) return {CaptionNumber(c_.lblPageNumCaption), 0};
    return {CaptionNumber(c_.lblPageNumCaption.left(slash)), CaptionNumber(c_.lblPageNumCaption.mid(slash + 1))};
}

// Paging asks for a page of the full list: it never carries a search.
void WarTeamDirectoryRules::AskPage(int page) const { SendMsg_113(ShellMain().MyInfo.chatId, 0, QString(), page); }

void WarTeamDirectoryRules::imgPageUp_Click() {
    if (c_.lblPageNumCaption.isEmpty()) return;
    const int page = CaptionPages().first;
    if (page > 1) AskPage(page - 1);
}

void WarTeamDirectoryRules::imgPageDown_Click() {
    if (c_.lblPageNumCaption.isEmpty()) return;
    const auto [page, total] = CaptionPages();
    if (page < total) AskPage(page + 1);
}

// After a search (page 0) the caption still holds "/" and the full list's
// page count, so going to a page keeps working on the full list.
void WarTeamDirectoryRules::imgGoPage_Click() {
    if (c_.lblPageNumCaption.isEmpty() || c_.txtGoPage.isEmpty()) return;
    const double wanted = LeadingNumber(c_.txtGoPage);
    const int total = CaptionPages().second;
    if (wanted < 1 || wanted > total) return;
    if (const std::optional<int> page = RoundToFit<int>(wanted)) AskPage(*page);
}

void WarTeamDirectoryRules::iButSearch_Click() {
    const int32_t chatId = ShellMain().MyInfo.chatId;
    if (c_.txtSearch.isEmpty()) {
        AskPage(1);
    } else if (c_.txtSearchTag == kByNumber) {
        if (c_.txtSearch.size() > kSearchNumberChars) return;
        const std::optional<int32_t> number = RoundToFit<int32_t>(LeadingNumber(c_.txtSearch));
        if (!number) {
            WriteLog(QStringLiteral("iButSearch_Click: \"%1\" is no war-team number").arg(c_.txtSearch));
            return;
        }
        SendMsg_113(chatId, *number, QString(), 0);
    } else {
        SendMsg_113(chatId, 0, c_.txtSearch, 0);
    }
}

bool WarTeamDirectoryRules::imgSearchTypeNum_Click() {
    if (c_.txtSearchTag == kByNumber) return false;
    c_.txtSearchTag = kByNumber;
    c_.txtSearch.clear();
    return true;
}

bool WarTeamDirectoryRules::imgSearchTypeName_Click() {
    if (c_.txtSearchTag == kByName) return false;
    c_.txtSearchTag = kByName;
    c_.txtSearch.clear();
    return true;
}

int WarTeamDirectoryRules::SearchMaxLength() const {
    return c_.txtSearchTag == kByNumber ? kSearchNumberChars : kSearchNameBytes;
}

BoxText WarTeamDirectoryRules::txtSearch_Change(BoxText typed) {
    const BoxText kept =
        c_.txtSearchTag == kByNumber ? FilterNumberBox(std::move(typed)) : CutToByteLimit(std::move(typed), kSearchNameBytes);
    c_.txtSearch = kept.text;
    return kept;
}

BoxText WarTeamDirectoryRules::txtGoPage_Change(BoxText typed) {
    const BoxText kept = FilterNumberBox(std::move(typed));
    c_.txtGoPage = kept.text;
    return kept;
}

void WarTeamDirectoryRules::Hover(WarTeamDirectoryControls::PageButton& button) {
    if (button.Tag == kNormal) button.Tag = kHover;
}

void WarTeamDirectoryRules::Form_MouseMove() {
    for (WarTeamDirectoryControls::PageButton* button : {&c_.imgPageUp, &c_.imgPageDown})
        if (button->Tag == kHover) button->Tag = kNormal;
}

const WarTeamDirectoryControls::Label* WarTeamDirectoryRules::Label(int index) const {
    if (index < 0 || index >= WarTeamDirectoryControls::kLabels) return nullptr;
    const WarTeamDirectoryControls::Label& label = c_.lblWarTeamInfo[static_cast<size_t>(index)];
    return label.Tag.isEmpty() ? nullptr : &label;
}

void WarTeamDirectoryRules::lblWarTeamInfo_MouseDown(int index) {
    const WarTeamDirectoryControls::Label* label = Label(index);
    if (!label) return;
    c_.imgWarTeamChoose = {label->Tag, true, index / kColumns};
}

void WarTeamDirectoryRules::lblWarTeamInfo_MouseMove(int index) {
    const WarTeamDirectoryControls::Label* label = Label(index);
    if (!label) return;
    const bool selected = c_.imgWarTeamChoose.Visible && c_.imgWarTeamChoose.Tag == label->Tag;
    if (c_.imgWarTeamMove.Tag != label->Tag && !selected) {
        c_.imgWarTeamMove = {label->Tag, true, index / kColumns};
    } else if (selected) {
        c_.imgWarTeamMove.Visible = false;
        c_.imgWarTeamMove.Tag.clear();
    }
}

void WarTeamDirectoryRules::iButIn_Click() {
    const QString& tag = c_.imgWarTeamChoose.Tag;
    if (tag.isEmpty()) return;
    if (MyWarTeam().TeamId != 0) {
        Box(QStringLiteral("您已经有战队了,不能再加入!"));
        return;
    }
    const WarTeamDirectoryEntries& entries = WarTeamDirectory().OtherWarTeam;
    bool ok = false;
    const int k = tag.toInt(&ok);
    const WarTeamInfo* entry = ok ? entries.at(k) : nullptr;
    if (!entry) {
        WriteLog(QStringLiteral("iButIn_Click: the selected entry %1 is not in the directory of %2; no application sent")
                     .arg(tag)
                     .arg(entries.count()));
        return;
    }
    const UserInfo& me = ShellMain().MyInfo;
    SendMsg_114(me.chatId, me.nickName, entry->TeamId, kApplyNote);
    Box(QStringLiteral("您的申请已经发出,请等待队长验收!"));
}

}  // namespace korvath
