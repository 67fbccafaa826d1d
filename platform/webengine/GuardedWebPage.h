#pragma once

#include "platform/web/OutsideClickGate.h"
#include "platform/web/WebBrowser.h"

#include <QUrl>
#include <QWebEnginePage>

namespace platform {

// A page that applies JudgeNavigation to every navigation it starts itself
// and opens no window of its own: a new window's first address is judged
// as a main-frame navigation of this page. An outside address opens only
// through the click gate.
class GuardedWebPage final : public QWebEnginePage {
    Q_OBJECT

public:
    GuardedWebPage(QWebEngineProfile* profile, QObject* parent, const WebBrowserSettings& settings);

    // The owner's own load: it passes unjudged and becomes the address whose
    // host and port pages may stay on.
    void LoadOwn(const QUrl& address);
    // The verdict's effects for a navigation of this page; true when it loads here.
    bool Admit(const QUrl& target, bool mainFrame);
    // The user clicked in the page: the next outside address may open.
    void UserClicked() { gate_.UserClicked(); }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    const WebBrowserSettings& settings_;
    QUrl loaded_;
    bool ownPending_ = false;
    OutsideClickGate gate_;
};

// The one off-the-record profile of the program's browsers.
QWebEngineProfile* SharedWebProfile();

}  // namespace platform
