#pragma once

#include "client/shellmain/MainFrameView.h"
#include "client/app/MainLibraries.h"
#include "client/app/MainPanelActions.h"
#include "client/shellmain/MainPanelView.h"
#include "client/shellmain/MainPageTabs.h"
#include "client/app/MainTimerWork.h"
#include "client/app/MainWindowLogic.h"
#include "client/shellmain/PageWindow.h"
#include "client/shellmain/TabStripView.h"
#include "client/ui/Picture.h"
#include "client/ui/widgets/SkinnedWindow.h"
#include "client/ui/widgets/TurningPicture.h"
#include "client/ui/widgets/Zr_cDIBSectionRegion.h"

#include <QList>
#include <QWidget>
#include <array>
#include <optional>

class QLabel;

namespace korvath {

class iButton;

// The main window: borderless and shaped, 1024 x 724 pixels whatever is
// asked, with the user panel, the quick room buttons, the notice lines, the
// page tabs with the back button over the page area `picbg`, and the
// program-wide timers. The window is thin: loading, set-up, shutdown and the
// page switching are MainWindowLogic and MainPageTabs; this class carries
// out what they ask of the window.
class frmMain final : public SkinnedWindow,
                      public MainFrameView,
                      public TabStripView,
                      public PageWindow,
                      public MainPanelView {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmmain";

    frmMain(MainLibraries libraries, QString webHost);
    ~frmMain() override;

    // The program's main window with the process's libraries and the
    // deployment's web host, its calls installed (InstallMainWindowCalls)
    // and loaded (Form_Load) at its first use after the first login; it then
    // lives until the program ends.
    static frmMain& Loaded();

    MainWindowLogic& Logic() { return logic_; }
    MainTimerWork& TimerWork() { return timerWork_; }
    MainPageTabs& Tabs() { return tabs_; }
    MainPanelActions& Panel() { return panel_; }

    // The window's load: the first use after the first login.
    void Form_Load() { logic_.Form_Load(); }
    void initFrame() { logic_.initFrame(); }

    // PageWindow: the main page.
    void Display() override { tabs_.Display(0, 0); }
    void ShutDown() override {}
    bool IsShown() const override { return isVisible(); }

    // Replaces the screen size the window reads (tests).
    void SetScreenPixels(std::optional<QSize> size) { screen_ = size; }

    // MainFrameView
    QSize ScreenPixels() const override;
    void SetSizeTwips(int32_t width, int32_t height) override;
    QSize SizeTwips() const override;
    void MoveTwips(int32_t left, int32_t top) override;
    int32_t LeftTwips() const override;
    int32_t TopTwips() const override;
    void DressControls() override;
    void SetBackVisible(bool visible) override { tabs_.SetBackVisible(visible); }
    QString Caption() const override { return windowTitle(); }
    void SetCaption(const QString& caption) override { setWindowTitle(caption); }
    bool AddTrayIcon(const QString& tip, QString* why) override;
    void RemoveTrayIcon() override;
    void SubClass() override;
    void UnSubAllForms() override;
    void CreateMessageBoxPool() override;
    void ClearMessageBoxPool() override;
    bool ApplyOutline(QString* why) override;
    void DestroyOutlines() override;
    void PumpEvents() override;

    // TabStripView
    void SetTabCaption(int tab, const QString& caption) override;
    QString TabCaption(int tab) const override;
    void SetTabShown(int tab, bool shown) override;
    bool TabLabelShown(int tab) const override;
    bool TabPictureShown(int tab) const override;
    int TabLabelLeft(int tab) const override;
    int TabLabelWidth(int tab) const override;
    void SetTabLabelLeft(int tab, int left) override;
    void SetTabLabelWidth(int tab, int width) override;
    void SetTabPictureWidth(int tab, int width) override;
    void FitTabPicture(int tab) override;
    uint32_t TabCaptionColour(int tab) const override;
    void SetTabCaptionColour(int tab, uint32_t colour) override;
    void SetTabPicture(int tab, const QString& skinPath) override;
    void SetBackShown(bool shown) override;
    bool BackShown() const override;
    void SetPageAreaShown(bool shown) override;
    bool WindowShown() const override { return isVisible(); }
    void ShowWindow() override { show(); }

    // MainPanelView
    bool WarTeamPanelShown() const override;
    void SetWarTeamPanelShown(bool shown) override;
    bool StatisticsPanelShown() const override;
    void ShowStatisticsPanelAt(int left, int top) override;
    void HideStatisticsPanel() override;
    bool HeadStripShown() const override;
    void ShowHeadStrip() override;
    QString HeadStripTag() const override;
    void SetHeadStrip(const QString& tag, const QString& skinPath) override;
    void PressHeadStrip() override;
    void ReleaseHeadStrip() override;
    bool HasTrayIcon() const override;
    void HideWindow() override { hide(); }
    void MinimiseWindow() override { showMinimized(); }

    // The controls that other parts of the client place, show and fill.
    QWidget* picbg = nullptr;
    QWidget* picTitle[2] = {};
    std::array<QLabel*, 3> lblRoomTitle = {};
    std::array<QLabel*, 3> imgRoomTitle = {};
    QLabel* imgBack = nullptr;
    QLabel* lblBack = nullptr;
    iButton* iButClose = nullptr;
    iButton* iButMin = nullptr;
    TurningPicture* imglogoplay = nullptr;
    QLabel* lblTeamName = nullptr;
    QLabel* imgHead = nullptr;
    QLabel* imgTakeHead = nullptr;
    QLabel* imgVip = nullptr;
    std::array<QLabel*, 5> lblUerInfo = {};
    std::array<iButton*, 5> iButTitle = {};
    // The system-message line's labels, inside the stretch between the tab
    // strip and the back-button strip where the line shows.
    QWidget* sysMsgArea = nullptr;
    std::array<QLabel*, 3> lblSysMsg = {};
    std::array<QLabel*, 3> imgRoom = {};
    QLabel* imgChooseRoomInfo = nullptr;
    iButton* iButImp = nullptr;
    iButton* iButLead = nullptr;
    iButton* iBuPlayerInfo = nullptr;
    std::array<QLabel*, 4> lblCharInfo = {};
    QLabel* picWarTeam = nullptr;
    std::array<iButton*, 4> iButWarTeam = {};
    QLabel* picPlayInfo = nullptr;
    std::array<QLabel*, 13> lblplayerinfo = {};
    QLabel* imgProgress = nullptr;
    std::array<QLabel*, 2> lbskip = {};

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Shown, hidden or minimised (a spontaneous hide): what only a shown
    // window draws rests meanwhile.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void BackgroundPressed(QMouseEvent& event) override;
    void BackgroundHovered(QMouseEvent& event) override;
    void DragFinished() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeControls();
    // One notice typewriter step, the tick of TimerDochar.
    void DoCharOneAndOneEx();
    // The quick room buttons: hover highlight and description, press look, click.
    void imgRoom_MouseMove(int index);
    bool QuickRoomEvent(QObject* watched, QEvent* event);
    void ConnectPanel();
    // The panel action of a press, move or release on a label; true when handled.
    bool LabelEvent(QObject* watched, QEvent* event);
    static Picture Skin(const QString& path);

    MainWindowLogic logic_;
    MainPageTabs tabs_;
    MainTimerWork timerWork_{logic_.Timers()};
    MainPanelActions panel_;
    QObject* pressed_ = nullptr;  // the label the left button went down on
    Zr_cDIBSectionRegion MainRegion;
    Zr_cDIBSectionRegion PlayInfoRegion;
    std::array<uint32_t, 3> tabColours_ = {0xFFFF00, 0xFFFF00, 0xFFFF00};
    std::optional<QSize> screen_;
};

}  // namespace korvath
