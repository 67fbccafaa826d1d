#include "platform/web/WebBrowser.h"

#include "platform/web/WebEngineBrowser.h"

namespace platform {
namespace {

WebBrowserFactory& Factory() {
    static WebBrowserFactory factory;
    return factory;
}

}  // namespace

void SetWebBrowserFactory(WebBrowserFactory factory) { Factory() = std::move(factory); }

WebBrowser* CreateWebBrowser(QWidget* parent, const WebBrowserSettings& settings) {
    if (Factory()) return Factory()(parent, settings);
    return new WebEngineBrowser(parent, settings);
}

}  // namespace platform
