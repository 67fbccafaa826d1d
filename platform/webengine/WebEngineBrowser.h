#pragma once

#include "platform/web/WebBrowser.h"

#include <QPointer>
#include <QUrl>

class QWebEngineView;

namespace platform {

class GuardedWebPage;

// The browser control over Qt WebEngine: one off-the-record profile for the
// whole program, no context menu, downloads cancelled, permissions denied.
// The main frame's loading reports NavigateComplete2 when it succeeded and
// NavigateError when it failed; a stopped load (a refused navigation)
// reports nothing. An address of another scheme than the engine knows is
// refused, never handed to the desktop.
// A page whose view, or the window the view was made in, is hidden is
// discarded once it is not loading; the view's next showing or the next
// Navigate brings it back. Hidden only with an ancestor of that window, the
// page stays as it is, with what the user typed into it.
class WebEngineBrowser final : public WebBrowser {
    Q_OBJECT

public:
    WebEngineBrowser(QWidget* parent, WebBrowserSettings settings);

    bool Navigate(const QString& address) override;
    QWidget* Widget() override;

protected:
    // Notes the user's clicks in the view for the page's click gate, and the
    // hiding of the view or its window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DiscardWhenClosed();

    WebBrowserSettings settings_;
    QPointer<QWebEngineView> view_;
    QPointer<GuardedWebPage> page_;
    bool loading_ = false;
    bool asked_ = false;
};

// Makes the engine's browser the one CreateWebBrowser gives.
void InstallWebEngineBrowser();

// Before the first view: pages drawn and composited in software, with
// whatever Chromium flags the environment already gives.
void UseSoftwareWebRendering();

// The program's one call for its web pages, before the application object:
// the engine's shared graphics contexts, software drawing, as root
// Chromium's sandbox off (it refuses to run otherwise), and the engine's
// browser installed. Returns a
// line to log when the sandbox was switched off, else nothing.
QString PrepareWebEngine();

}  // namespace platform
