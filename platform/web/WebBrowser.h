#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace platform {

// What a page of the embedded browser may do beyond its own frame.
struct WebBrowserSettings {
    // "host:port" of the platform's web host: pages there stay in the view.
    QString webHost;
    // Where a page's link to another http/https address goes (the user's
    // browser); it returns whether the address was opened.
    std::function<bool(const QString& address)> openOutside;
    // One line per refused navigation (scheme and host, never the address).
    std::function<void(const QString& line)> log;
};

// The embedded web-browser control: a widget placed by its owner that loads
// absolute http/https addresses and reports, for the page's main frame, its
// arrival (NavigateComplete2) or its failure (NavigateError: network error,
// HTTP status 400 and above). Navigations a page starts itself follow
// JudgeNavigation; no context menu, downloads, permissions or new windows.
class WebBrowser : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~WebBrowser() override = default;

    // Loads `address`; false (logged, nothing loads) unless it is an
    // absolute http or https address.
    virtual bool Navigate(const QString& address) = 0;
    // The control itself, for placing, sizing and showing.
    virtual QWidget* Widget() = 0;

signals:
    void NavigateComplete2();
    void NavigateError();
};

// Makes the program's browsers. The program installs the engine's before
// its application object exists (PrepareWebEngine, platform/webengine);
// tests may install the scripted one. An empty factory uninstalls.
using WebBrowserFactory = std::function<WebBrowser*(QWidget* parent, const WebBrowserSettings& settings)>;
void SetWebBrowserFactory(WebBrowserFactory factory);
// A browser from the installed factory, owned by `parent`. With none
// installed: an empty widget whose Navigate loads nothing and returns false,
// and whose signals never come; the first one since the last install says
// so once through its settings' log.
WebBrowser* CreateWebBrowser(QWidget* parent, const WebBrowserSettings& settings);

}  // namespace platform
