#include "client/social/WarChatPanel.h"

#include "client/shellmain/ShellMainState.h"
#include "client/social/ChatRouting.h"
#include "client/social/FaceCodes.h"
#include "client/social/FacePictures.h"
#include "client/social/MyWarTeam.h"
#include "client/social/WarChatView.h"
#include "client/ui/ucList.h"

#include <QImage>
#include <QLatin1StringView>

#include <array>
#include <charconv>

namespace korvath {
namespace {

constexpr int32_t kText = 1;
constexpr int32_t kPicture = 2;
constexpr int32_t kLeft = 0;
constexpr int32_t kCentre = 2;
constexpr int32_t kWidth = 630;
constexpr int32_t kHeight = 240;
constexpr int32_t kRowHeight = 30;
constexpr int kMostFaces = 3;
const QString kLineEnd = QStringLiteral("\r\n");

// A cell that shows the text already keeps it: a member's state refreshes
// his whole row, and the texts that did not change cost no new copy.
template <typename Text>
void SetCell(const ucList::Row& row, int32_t column, const Text& text) {
    if (!row) return;
    if (cls_Item* cell = row->Cell(column); cell && cell->text != text) cell->text = text;
}

// A number's text, or two joined by "/", written in place: the numbers of a
// row refreshed for a state are compared with its cells without a text made
// for each of them.
class Digits {
public:
    explicit Digits(int64_t value) { Append(value); }
    Digits(int64_t left, int64_t right) {
        Append(left);
        buffer_[size_++] = '/';
        Append(right);
    }
    QLatin1StringView View() const { return QLatin1StringView(buffer_.data(), size_); }

private:
    void Append(int64_t value) {
        const char* end = std::to_chars(buffer_.data() + size_, buffer_.data() + buffer_.size(), value).ptr;
        size_ = end - buffer_.data();
    }
    std::array<char, 48> buffer_{};
    qsizetype size_ = 0;
};

bool IsCaptain(const WarTeamMember& member) { return member.Name == MyWarTeam().LeaderName; }

QString StateText(const WarTeamMember& member) {
    if (IsCaptain(member)) return QStringLiteral("『队长』");
    return member.Online != 0 ? QStringLiteral("在线") : QStringLiteral("离线");
}

uint32_t RowColour(const WarTeamMember& member) {
    if (IsCaptain(member)) return WarChatPanel::kCaptain;
    if (member.Online == 0) return WarChatPanel::kOffline;
    return member.Name == ShellMain().MyInfo.nickName ? WarChatPanel::kMe : WarChatPanel::kWhite;
}

}  // namespace

WarChatPanel::WarChatPanel(ucList& list, WarChatView& chat)
    : list_(list), chat_(chat), faces_([](int n) { return ChatFaces().Face(n); }) {}

void WarChatPanel::initFrame(const Picture& bar1, const Picture& bar2, const Picture& bar3, const Picture& check1,
                             const Picture& check2) {
    // Members come and go many to a turn of the event loop (a team's states come in one message).
    list_.SetPaintLater(true);
    list_.Init(nullptr, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr, bar1, bar2, bar3, kRowHeight);
    list_.SetBackColor(kBackColor);
    list_.AddHeadItem(23, kText, kCentre, 10);
    list_.AddHeadItem(100, kText, kLeft, 10);
    list_.AddHeadItem(70, kText, kCentre, 10);
    list_.AddHeadItem(85, kText, kCentre, 10);
    list_.AddHeadItem(95, kText, kCentre, 10);
    list_.AddHeadItem(100, kText, kCentre, 10);
    list_.AddHeadItem(60, kText, kCentre, 10);
    list_.AddHeadItem(60, kPicture, kLeft, 12, kWhite, false, true);
    check1_ = check1;
    check2_ = check2;
}

bool WarChatPanel::HasRow(const QString& name) const { return list_.KeyItem(name) != nullptr; }

void WarChatPanel::FillRow(const ucList::Row& item, const WarTeamMember& member) {
    if (!item) return;
    SetCell(item, kNameColumn, member.Name);
    SetCell(item, 2, Digits(member.UserNo).View());
    SetCell(item, 3, Digits(member.Level).View());
    SetCell(item, 4, Digits(member.PairLeft, member.PairRight).View());
    SetCell(item, 5, Digits(member.Exp).View());
    SetCell(item, kStateColumn, StateText(member));
    if (cls_Item* check = item->Cell(kCheckColumn))
        check->Picture = IsCaptain(member) ? nullptr : member.BattleAllowed == 1 ? check2_ : check1_;
    item->SetForeColor(RowColour(member));
}

// The team's rows are made over from the rows the list held, and its key
// index grows once: a team received again costs its rows, not a block freed
// and allocated per row.
void WarChatPanel::AddWarChatToList() {
    const WarTeamInfo& team = MyWarTeam();
    list_.Refill(team.MemberCount, [&] {
        for (int i = 1; i <= team.MemberCount; ++i) {
            const WarTeamMember* member = team.Member(i);
            if (!member) continue;
            FillRow(list_.Add(member->Name), *member);
        }
    });
    list_.SortLater(kStateColumn, true);
}

void WarChatPanel::AddWarChatList(const QString& name) {
    const WarTeamInfo& team = MyWarTeam();
    const WarTeamMember* member = team.Member(ReturnIndexInWarTeamByName(name));
    if (!member) return;
    list_.Add(member->Name);
    const ucList::Row item = list_.ListItem(list_.ListCount() - 1);
    if (!item || item->Key != member->Name) return;
    // A newcomer's details are not known yet; his state comes with the
    // member states the join asks for.
    SetCell(item, kNameColumn, member->Name);
    SetCell(item, 2, QString::number(member->UserNo));
    SetCell(item, 3, QStringLiteral("0"));
    SetCell(item, 4, QStringLiteral("0/0"));
    SetCell(item, 5, QStringLiteral("0"));
    SetCell(item, kStateColumn, member->Online != 0 ? QStringLiteral("在线") : QStringLiteral("离线"));
    if (cls_Item* check = item->Cell(kCheckColumn)) check->Picture = member->BattleAllowed == 1 ? check2_ : check1_;
    item->SetForeColor(IsCaptain(*member) ? kCaptain : member->Online != 0 ? kWhite : kOffline);
}

void WarChatPanel::DelWarChatList(const QString& name) { list_.DeleteFormKey(name); }

// A member's state moves his row alone. The list's own sort, run again after
// each state, would leave the members of one state in an order that follows
// no rule and move nearly every row; instead the rows of one state keep the
// order they stand in (ucList::SortStable) and a row whose state text
// changed goes where a stable sort puts it, so a state costs the member it
// names, not the team, and a state that did not change moves nothing. The
// rows move when the list is next read or painted: a team's states, a
// message at a time, sort the list once, not once per message.
void WarChatPanel::UpdataWarChatToList(const WarTeamMember& member, bool bSort) {
    if (MyWarTeam().MemberCount < 1) return;
    // A row is keyed by the name its name column shows.
    ucList::Row row = list_.KeyItem(member.Name);
    if (!row) row = list_.Add(member.Name);
    if (!row) return;
    const cls_Item* state = row->Cell(kStateColumn);
    const bool moves = !state || state->text != StateText(member);
    FillRow(row, member);
    if (moves) list_.Unsorted(row);
    if (batches_ > 0) {
        sortHeld_ = sortHeld_ || bSort;
        repaintHeld_ = true;
        return;
    }
    if (bSort) list_.SortStableLater(kStateColumn, true);
    list_.Refresh(false);
}

WarChatPanel::Batch::Batch(WarChatPanel* panel) : panel_(panel) {
    if (panel_) ++panel_->batches_;
}

WarChatPanel::Batch::~Batch() {
    if (!panel_ || --panel_->batches_ > 0) return;
    if (panel_->sortHeld_) panel_->list_.SortStableLater(kStateColumn, true);
    if (panel_->repaintHeld_) panel_->list_.Refresh(false);
    panel_->sortHeld_ = false;
    panel_->repaintHeld_ = false;
}

void WarChatPanel::ClearRows() { list_.Clear(); }

void WarChatPanel::AppendWithFaces(const QString& text) {
    // Unlike the room chat, a code that ends the line is a face too: the
    // split sees one more character after it, taken off again below.
    QList<ChatPiece> pieces = SplitFaceCodes(text + QLatin1Char(' '), kMostFaces);
    if (!pieces.isEmpty() && pieces.last().face == 0) {
        pieces.last().text.chop(1);
        if (pieces.last().text.isEmpty()) pieces.removeLast();
    }
    for (const ChatPiece& piece : pieces) {
        if (piece.face == 0) {
            chat_.AppendText(piece.text, kWhite);
            continue;
        }
        // A face that cannot be shown stays as its code.
        if (const std::optional<QImage> picture = faces_ ? faces_(piece.face) : std::nullopt)
            chat_.AppendPicture(*picture);
        else
            chat_.AppendText(FaceCode(piece.face - 1), kWhite);
    }
    chat_.AppendText(kLineEnd, kWhite);
}

void WarChatPanel::NoticeLine(const QString& text) { chat_.AppendText(kLineEnd + text + kLineEnd, kNotice); }

void WarChatPanel::DoWarChatMsg(int16_t memberIndex, const QString& text, bool isMine, bool isDelivered,
                                bool isNotice) {
    const WarTeamInfo& team = MyWarTeam();
    const QString& myName = ShellMain().MyInfo.nickName;
    const WarTeamMember* member = team.Member(memberIndex);
    if (member || (memberIndex == 0 && isMine && isDelivered)) {
        const QString name = member ? member->Name : myName;
        const bool captain = name == team.LeaderName;
        const uint32_t headingColour = captain ? kCaptain : name == myName ? kMe : kWhite;
        const QString sender = isMine ? myName : name;
        chat_.AppendText(sender + QStringLiteral(" [") + ChatTimeText() +
                             (captain ? QStringLiteral("]（队长）: ") : QStringLiteral("]: ")),
                         headingColour);
        AppendWithFaces(text);
        // What the user typed behind the line while it was on its way stays.
        if (isMine) chat_.LetGoOfSend(sendWaiting_.Answered(chat_.SendText()));
        return;
    }
    if (isMine && !isDelivered)
        NoticeLine(QStringLiteral("  给战队 ") + team.TeamName + QStringLiteral(" 发送失败！可能网络原因。"));
    if (isNotice) NoticeLine(text);
}

void WarChatPanel::TooFastNotice() {
    DoWarChatMsg(0, QStringLiteral("您说话的速度太快"), false, true, true);
    chat_.ClearSend();
}

}  // namespace korvath
