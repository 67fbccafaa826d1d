#pragma once

#include "client/shell/webapi/PageLoadState.h"
#include "client/shell/webapi/frmWeb.h"
#include "client/ui/widgets/SkinnedWindow.h"

class QLabel;

namespace platform {
class WebBrowser;
}

namespace korvath {

class iButton;

// The popup web window: a skinned frame inside the main window with a title
// line, a close button and the page of the platform's web host below it.
// The window shows at once with its background; the page shows only once it
// has arrived, and a page that failed leaves the background in its place.
class WebPopup final : public SkinnedWindow, public WebWindow {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmweb";

    // Registers itself as the program's web window (Forms, FormOpen, the
    // shared window procedure). `webHost` is the platform's "host:port".
    WebPopup(QWidget* parent, const QString& webHost);
    ~WebPopup() override;

    void ShowPage(const WebPopupRequest& request) override;
    void HidePage() override;
    // The window's own close, as the log-out reaches it by name.
    Q_INVOKABLE void ShutDown() { HidePage(); }

    // The address last loaded (tests); it may hold the token: never log it.
    const QString& LoadedAddress() const { return loaded_; }
    const QString& NavigationState() const { return state_.Tag(); }
    // The browser control; none before the first page.
    QWidget* Browser() const;
    QLabel* Title() const { return lblTitle_; }
    iButton* CloseButton() const { return imgWebBut_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initFrame();
    platform::WebBrowser& Web();
    void ApplyOutline();
    void Arrived();
    void Failed();

    platform::WebBrowser* web_ = nullptr;
    QLabel* lblTitle_ = nullptr;
    iButton* imgWebBut_ = nullptr;
    PageLoadState state_;
    QString webHost_;
    QString loaded_;
};

}  // namespace korvath
