#include "client/social/WarTeamDirectoryPage.h"

#include "client/social/warteamapi/WarTeamDirectory.h"

#include <algorithm>

namespace korvath {
namespace {

constexpr int kPerPage = 8;
const QString kMore = QStringLiteral("1");
const QString kEnd = QStringLiteral("3");

std::function<void()>& View() {
    static std::function<void()> view;
    return view;
}

}  // namespace

WarTeamDirectoryControls& WarTeamDirectoryPage() {
    static WarTeamDirectoryControls controls;
    return controls;
}

void SetWarTeamDirectoryView(std::function<void()> changed) { View() = std::move(changed); }

void UpdataOtherWarTeam(int16_t page, uint8_t count, int16_t total) {
    WarTeamDirectoryControls& c = WarTeamDirectoryPage();
    // No caption, tag or tool tip of an earlier page stays behind.
    for (WarTeamDirectoryControls::Label& label : c.lblWarTeamInfo) label = {};
    c.lblPageNumCaption.clear();
    c.imgWarTeamChoose = {};
    c.imgWarTeamMove = {};
    c.txtGoPage.clear();
    c.txtSearch.clear();

    const WarTeamDirectoryEntries& entries = WarTeamDirectory().OtherWarTeam;
    const int rows = page < 0 ? 0 : std::min<int>(count, WarTeamDirectoryControls::kRows);
    for (int r = 1; r <= rows; ++r) {
        const int k = page <= 1 ? r : (page - 1) * kPerPage + r;
        const WarTeamInfo* found = entries.at(k);
        if (!found) continue;
        const WarTeamInfo& entry = *found;
        const QString tag = QString::number(k);
        const QString captions[] = {entry.TeamName, QString::number(entry.TeamId), entry.TeamInfo,
                                    QString::number(entry.ListValue), QString::number(entry.MemberCount)};
        for (int i = 0; i < 5; ++i) {
            WarTeamDirectoryControls::Label& label = c.lblWarTeamInfo[5 * r - 5 + i];
            label.Caption = captions[i];
            label.Tag = tag;
        }
        c.lblWarTeamInfo[5 * r - 3].ToolTipText = entry.TeamInfo;
    }

    c.lblPageNumCaption = (page > 0 ? QString::number(page) : QString()) + QLatin1Char('/') + QString::number(total);
    c.imgPageUp.Tag = page == 1 ? kEnd : kMore;
    c.imgPageDown.Tag = page == total ? kEnd : kMore;
    const bool shown = page != 0;
    c.lblPageNumVisible = shown;
    c.imgPageUp.Visible = shown;
    c.imgPageDown.Visible = shown;
    if (View()) View()();
}

}  // namespace korvath
