#include "platform/web/ScriptedWebBrowser.h"

#include <QPointer>
#include <QWidget>

namespace platform {

ScriptedWebBrowser::ScriptedWebBrowser(QWidget* parent, WebBrowserSettings settings)
    : WebBrowser(parent), settings_(std::move(settings)), widget_(new QWidget(parent)) {}

bool ScriptedWebBrowser::Navigate(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    own_ = url;
    loaded_ << address;
    return true;
}

bool ScriptedWebBrowser::PageNavigates(const QUrl& target, bool mainFrame) {
    if (!gate_.Admit(target, mainFrame, own_, settings_)) return false;
    if (mainFrame) loaded_ << target.toString();
    return true;
}

QList<ScriptedWebBrowser*>& ScriptedWebBrowser::Made() {
    static QList<ScriptedWebBrowser*> made;
    return made;
}

void ScriptedWebBrowser::Install() {
    Made().clear();
    SetWebBrowserFactory([](QWidget* parent, const WebBrowserSettings& settings) -> WebBrowser* {
        auto* browser = new ScriptedWebBrowser(parent, settings);
        Made() << browser;
        QObject::connect(browser, &QObject::destroyed, [browser] { Made().removeAll(browser); });
        return browser;
    });
}

}  // namespace platform
