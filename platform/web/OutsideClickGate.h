#pragma once

#include "platform/web/WebBrowser.h"

#include <QUrl>
#include <cstdint>

namespace platform {

// An outside address (NavigationVerdict::Outside) opens in the user's
// browser only from the user's click in the page, once per click: a click
// gives one credit, which the first outside navigation within kClickMs
// (program clock) takes. Navigations that scripts, redirects or timers start
// on their own open nothing, however often a page tries.
class OutsideClickGate {
public:
    static constexpr uint32_t kClickMs = 3000;

    // A press of a mouse button, or of Enter or Space, in the page.
    void UserClicked();
    // Hands `target` to the settings' opener when a click's credit is there
    // and takes it; otherwise logs a line (scheme and host only) and opens
    // nothing. True when it was handed on.
    bool OpenOutside(const QUrl& target, const WebBrowserSettings& settings);
    // A page's navigation to `target`, judged by JudgeNavigation against the
    // page's own address `loaded`: true when the page may go there; an
    // outside address goes to OpenOutside, a refused one is logged.
    bool Admit(const QUrl& target, bool mainFrame, const QUrl& loaded, const WebBrowserSettings& settings);

private:
    bool credit_ = false;
    uint32_t clickedAt_ = 0;
};

}  // namespace platform
