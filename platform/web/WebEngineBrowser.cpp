#include "platform/web/WebEngineBrowser.h"

#include "platform/web/GuardedWebPage.h"

#include <QCoreApplication>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <unistd.h>

namespace platform {

WebEngineBrowser::WebEngineBrowser(QWidget* parent, WebBrowserSettings settings)
    : WebBrowser(parent), settings_(std::move(settings)) {
    view_ = new QWebEngineView(parent);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    page_ = new GuardedWebPage(SharedWebProfile(), view_, settings_);
    page_->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    page_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    // No favicon requests: a page costs the platform one request.
    page_->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    view_->setPage(page_);
    connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) emit NavigateComplete2();
        else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) emit NavigateError();
    });
}

bool WebEngineBrowser::Navigate(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        if (settings_.log) settings_.log(QStringLiteral("Navigate refused: not an absolute http or https address"));
        return false;
    }
    page_->LoadOwn(url);
    return true;
}

QWidget* WebEngineBrowser::Widget() { return view_; }

QString PrepareWebEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return {};
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return QStringLiteral("running as root: the web view runs without its sandbox");
}

}  // namespace platform
