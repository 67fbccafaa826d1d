#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

class MainPanelView;

// The web-link texts the panel's pages carry.
struct PanelWebLinks {
    std::function<QString()> token;                        // the web-link token of the logged-in user
    std::function<QString(const QString& text)> returnd1;  // the scrambled digit text of a text
};

// What the main window's clickable controls do: the title buttons, the
// war-team panel, "我的赛事", the head picture and its hover strip, the logo,
// the guide links, the statistics button and the minimise and close buttons.
// Pages go to the popup web window or, outside the client, to the one URL
// opener; both on the platform's web host.
class MainPanelActions {
public:
    // The page keys of the popup web window (the address before the token).
    static constexpr const char* kMyMatchKey = "/battle/team_c/mymatch.php?k=";
    static constexpr const char* kReportKey = "/battle/report/index.php?username=uname&uid=userid";
    static constexpr const char* kHeadUploadKey = "/battle/user/myhead.php?k=";

    MainPanelActions(MainPanelView& view, QString webHost, PanelWebLinks links);

    void iButTitle_Click(int16_t index);
    void iButWarTeam_Click(int16_t index);
    void iButLead_Click();
    void imgHead_Click();
    void imgHead_MouseMove();
    void imgTakeHead_Click() { imgHead_Click(); }
    void imgTakeHead_MouseMove();
    void imgTakeHead_MouseDown();
    void imgTakeHead_MouseUp();
    void imglogoplay_Click();
    void lbskip_Click(int16_t index);
    void iBuPlayerInfo_Click();
    void iButImp_Click();
    void iButMin_Click();
    void iButClose_Click();

private:
    QString WebAddress(const QString& path) const;
    // Closes the popup when it shows `key`; answers whether it did.
    bool ClosePageShown(const QString& key);

    MainPanelView& view_;
    QString webHost_;
    PanelWebLinks links_;
};

}  // namespace korvath
