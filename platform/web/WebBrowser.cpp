#include "platform/web/WebBrowser.h"

#include <QWidget>
#include <QtDebug>
#include <utility>

namespace platform {
namespace {

// What a program that installed no engine shows: nothing.
class NoEngineBrowser final : public WebBrowser {
public:
    explicit NoEngineBrowser(QWidget* parent) : WebBrowser(parent), widget_(new QWidget(parent)) {}

    bool Navigate(const QString&) override { return false; }
    QWidget* Widget() override { return widget_; }

private:
    QWidget* widget_;
};

struct Installed {
    WebBrowserFactory factory;
    bool toldNoEngine = false;
};

Installed& Current() {
    static Installed installed;
    return installed;
}

}  // namespace

void SetWebBrowserFactory(WebBrowserFactory factory) { Current() = {std::move(factory), false}; }

WebBrowser* CreateWebBrowser(QWidget* parent, const WebBrowserSettings& settings) {
    if (Current().factory) return Current().factory(parent, settings);
    if (!std::exchange(Current().toldNoEngine, true)) {
        const QString line = QStringLiteral("no web engine is installed: web pages are not shown");
        if (settings.log) settings.log(line);
        else qWarning().noquote() << line;
    }
    return new NoEngineBrowser(parent);
}

}  // namespace platform
