#pragma once

#include "client/ui/widgets/SkinnedWindow.h"
#include "client/video/LeadPage.h"

#include <array>
#include <memory>

class QLabel;

namespace korvath {

class iButton;
class ucListWidget;

// The activity room page inside the main window: the skinned ground, six
// category buttons, the two sort buttons, the column titles, the room list
// and the clicked room's name. What it shows and does is LeadPage's; the
// window lays it out and passes input on.
class frmLead final : public SkinnedWindow {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmlead";

    explicit frmLead(QWidget* mainWindow);
    ~frmLead() override;

    Q_INVOKABLE void Display();
    Q_INVOKABLE void ShowLead(int gameId, int ttype);
    Q_INVOKABLE void ShutDown();

    LeadPage& Page() { return *page_; }

    std::array<iButton*, LeadPage::kCategories> ibtnFun{};
    std::array<iButton*, 2> iBtnSort{};
    std::array<QLabel*, 4> LblTitle{};
    iButton* ibtClose = nullptr;
    ucListWidget* uclInfo = nullptr;
    QLabel* LblName = nullptr;

private:
    void initFrame();
    void ShowCentred();
    void Hide();
    // The category pictures and the room name after the page changed them.
    void ShowControls();

    std::unique_ptr<LeadPage> page_;
};

}  // namespace korvath
