#pragma once

#include <QString>

namespace korvath {

// What the main window's panel actions do to the window itself; the window
// (frmMain) carries them out, tests record them.
class MainPanelView {
public:
    virtual ~MainPanelView() = default;

    virtual bool WarTeamPanelShown() const = 0;
    virtual void SetWarTeamPanelShown(bool shown) = 0;
    virtual bool StatisticsPanelShown() const = 0;
    // Places the statistics panel at (left, top) pixels and shows it.
    virtual void ShowStatisticsPanelAt(int left, int top) = 0;
    virtual void HideStatisticsPanel() = 0;
    // The hover strip over the head picture.
    virtual bool HeadStripShown() const = 0;
    virtual void ShowHeadStrip() = 0;
    virtual QString HeadStripTag() const = 0;
    virtual void SetHeadStrip(const QString& tag, const QString& skinPath) = 0;
    // The press look (But_MouseDown) and its release (But_MouseUp).
    virtual void PressHeadStrip() = 0;
    virtual void ReleaseHeadStrip() = 0;
    virtual bool HasTrayIcon() const = 0;
    virtual void HideWindow() = 0;
    virtual void MinimiseWindow() = 0;
};

}  // namespace korvath
