// The war-team window's full refill of its member list (AddWarChatToList)
// for 50, 500 and 5,000 members, beside a baseline in the same run that does
// less: the goal bounds what the refill costs beyond the rows it must make.
//
// Ours: the window's list cleared, a row made and filled for every member
// (texts, the battle check's picture, the row's colour), the rows keyed by
// name, sorted on the state column, and the page painted as the window's
// next paint event paints it (rendered offscreen; a hidden window is never
// painted by the event loop).
// Baseline: the same rows with the same texts and colours made in a list
// that belongs to no window: no pictures, no keys, no sort and no paint.
// Goal: at most 5x the baseline at every size, so that neither the sort nor
// the paint grows faster than the rows. Both sides must hold the same rows,
// in whatever order. The short run fills 50 members.
#include "client/shellmain/ShellMainState.h"
#include "client/social/MyWarTeam.h"
#include "client/social/WarChatPanel.h"
#include "client/social/widgets/frmWarChat.h"
#include "client/support/ErrorLog.h"
#include "client/ui/ucList.h"
#include "client/ui/widgets/ucListWidget.h"

#include "bench/BenchRatio.h"
#include "bench/ListDigest.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

using namespace korvath;

QString Name(int i) { return QStringLiteral("队员%1号").arg(i, 4, 10, QLatin1Char('0')); }

// A team of `members`: the first leads, two of three online, every fifth
// not allowed to battle, details as 119 would have filled them.
void MakeTeam(int members) {
    WarTeamInfo& team = MyWarTeam();
    team = {};
    team.TeamId = 77;
    team.ServerTeamId = 4077;
    team.TeamName = QStringLiteral("龙之队");
    team.LeaderName = Name(0);
    for (int i = 0; i < members; ++i) {
        WarTeamMember m;
        m.Name = Name(i);
        m.UserNo = 20000 + i;
        m.Online = i % 3 ? 1 : 0;
        m.BattleAllowed = i % 5 ? 1 : 0;
        m.Level = static_cast<int16_t>(i % 60);
        m.PairLeft = static_cast<int16_t>(i % 200);
        m.PairRight = static_cast<int16_t>(i % 150);
        m.Exp = i * 37;
        team.Members.append(m);
    }
    team.MemberCount = static_cast<int16_t>(members);
}

// The rows' texts and colours, whatever their order.
void Report(benchmark::State& state, const ucList& list) {
    state.counters["rows"] = list.ListCount();
    state.counters["rows_digest"] = bench::RowsDigest(list, WarChatPanel::kNameColumn, WarChatPanel::kStateColumn, true);
}

void Refill(benchmark::State& state, int members) {
    MakeTeam(members);
    social::frmWarChat window(nullptr);
    QImage picture(window.ucLvChat->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        window.AddWarChatToList();
        window.ucLvChat->render(&picture);
        if (window.ucLvChat->List().ListCount() != members) state.SkipWithError("the member list is incomplete");
    }
    Report(state, window.ucLvChat->List());
    MyWarTeam() = {};
}

void RowsUnsorted(benchmark::State& state, int members) {
    MakeTeam(members);
    ucList list;
    list.Init(nullptr, 630, 240, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 30);
    for (int c = 0; c < 8; ++c) list.AddHeadItem(c == 7 ? 60 : 80, c == 7 ? 2 : 1);
    const WarTeamInfo& team = MyWarTeam();
    for (auto _ : state) {
        list.Clear();
        for (const WarTeamMember& m : team.Members) {
            list.Add(m.Name);
            const ucList::Row row = list.ListItem(list.ListCount() - 1);
            row->SubItem(1)->text = m.Name;
            row->SubItem(2)->text = QString::number(m.UserNo);
            row->SubItem(3)->text = QString::number(m.Level);
            row->SubItem(4)->text = QString::number(m.PairLeft) + QLatin1Char('/') + QString::number(m.PairRight);
            row->SubItem(5)->text = QString::number(m.Exp);
            const bool captain = m.Name == team.LeaderName;
            row->SubItem(6)->text = captain ? QStringLiteral("『队长』") : m.Online ? QStringLiteral("在线") : QStringLiteral("离线");
            row->SetForeColor(captain                                      ? WarChatPanel::kCaptain
                              : !m.Online                                  ? WarChatPanel::kOffline
                              : m.Name == ShellMain().MyInfo.nickName ? WarChatPanel::kMe
                                                                           : WarChatPanel::kWhite);
        }
        benchmark::DoNotOptimize(list.ListCount());
    }
    Report(state, list);
    MyWarTeam() = {};
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetLogSink([](const QString&) {});
    ShellMain().MyInfo.nickName = Name(1);
    std::vector<benchratio::Comparison> comparisons;
    for (int members : benchratio::Sizes<int>({50, 500, 5000}, {50})) {
        const std::string n = std::to_string(members);
        benchmark::RegisterBenchmark(("BM_AddWarChatToList/" + n).c_str(), Refill, members);
        benchmark::RegisterBenchmark(("BM_RowsUnsorted/" + n).c_str(), RowsUnsorted, members);
        comparisons.push_back({"refill, sort and repaint / rows unsorted, members: " + n, "BM_AddWarChatToList/" + n,
                               "BM_RowsUnsorted/" + n, false, 5, {"rows", "rows_digest"}});
    }
    const int result = benchratio::RunAndCompare(argc, argv, comparisons);
    SetLogSink(nullptr);
    return result;
}
