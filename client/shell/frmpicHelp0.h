#pragma once

#include "client/shell/webapi/PageLoadState.h"
#include "client/shellmain/PageFrame.h"

#include <cstdint>

class QLabel;

namespace platform {
class WebBrowser;
}

namespace korvath {

// The help page (1, a frame over the window's background) and the award
// page (2, the whole page area) of the platform's web host, laid over
// whatever page is current in the main window's page area without becoming
// the current page. The page shows once it has arrived; a failed page
// leaves the background in its place until the window is opened again.
class frmpicHelp0 final : public PageFrame {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmpichelp0";
    frmpicHelp0();

    // The platform's web host ("host:port") both pages come from.
    void SetWebHost(const QString& webHost) { webHost_ = webHost; }

    // Places the browser for page `index`; when the window was hidden, loads
    // the page and shows the window and the page area. The main window's
    // back button shows in every case. Other indexes do nothing.
    Q_INVOKABLE void Display(int16_t index);
    void Display() override { Display(1); }
    // Hides the window, and the page area when the main page or no page is current.
    Q_INVOKABLE void ShutDown() override;

    // Tests: the navigation state ("1", "2", "3"; empty before the first
    // page), the browser (none before the first page), the cover of the frame.
    const QString& NavigationState() const { return state_.Tag(); }
    QWidget* Browser() const;
    QLabel* Cover() const { return imgHelp0Back_; }
    const QString& LoadedAddress() const { return loaded_; }

protected:
    QString TabCaption() const override { return QString(); }

private:
    platform::WebBrowser& Web();
    void Arrived();
    void Failed();

    platform::WebBrowser* web_ = nullptr;
    QLabel* imgHelp0Back_ = nullptr;
    PageLoadState state_;
    QString webHost_;
    QString loaded_;
};

}  // namespace korvath
