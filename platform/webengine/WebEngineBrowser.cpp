#include "platform/webengine/WebEngineBrowser.h"

#include "platform/webengine/GuardedWebPage.h"

#include <QApplication>
#include <QKeyEvent>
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
    // mailto:, tel: and other schemes the engine does not load itself would
    // otherwise go to the desktop's handlers, click or none.
    page_->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    view_->setPage(page_);
    // The page's input goes to a widget the engine makes inside the view
    // when it likes: the clicks are watched where they are delivered.
    qApp->installEventFilter(this);
    connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        loading_ = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
        if (loading_) {
            asked_ = false;
            return;
        }
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) emit NavigateComplete2();
        else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) emit NavigateError();
        // After the report: its receiver may show the view.
        DiscardWhenClosed();
    });
    // The engine releases the profile when the application object goes, and
    // a page alive then is torn from it. The windows that hold the views may
    // outlive the event loop: the view and its page go when the loop ends.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        qApp->removeEventFilter(this);
        if (page_) page_->disconnect(this);
        delete view_;
    });
}

void WebEngineBrowser::DiscardWhenClosed() {
    // A hidden page, even frozen, still kept Chromium's compositor thread
    // busy while the client sat idle (up to 2 % of a core); a discarded page
    // costs nothing. But a discarded page loses what the user typed into it
    // and loads again when shown: only a close discards it, that is the view
    // or the window it was made in hidden themselves. A page hidden because
    // an ancestor of that window hid (the main window gone to the tray) is
    // kept as it is. A page still loading, or asked to load, is kept too, so
    // that its load finishes and is reported while the view waits hidden.
    if (!page_ || loading_ || asked_ || page_->isVisible() ||
        page_->lifecycleState() != QWebEnginePage::LifecycleState::Active)
        return;
    const QWidget* window = view_->parentWidget();
    if (!view_->isHidden() && !(window && window->isHidden())) return;
    page_->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
}

bool WebEngineBrowser::Navigate(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        if (settings_.log) settings_.log(QStringLiteral("Navigate refused: not an absolute http or https address"));
        return false;
    }
    if (!page_) {
        if (settings_.log) settings_.log(QStringLiteral("Navigate refused: the view has gone with the event loop"));
        return false;
    }
    // The end of a load this one cuts short may be reported before its
    // start: the page must not be discarded in between.
    asked_ = true;
    page_->LoadOwn(url);
    return true;
}

QWidget* WebEngineBrowser::Widget() { return view_; }

bool WebEngineBrowser::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Sent to a widget hidden itself, never to those hidden with an ancestor.
    if (type == QEvent::HideToParent) {
        if (view_ && (watched == view_ || watched == view_->parentWidget())) DiscardWhenClosed();
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress) return false;
    if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && view_ && page_ && (widget == view_ || view_->isAncestorOf(widget))) page_->UserClicked();
    return false;
}

void InstallWebEngineBrowser() {
    SetWebBrowserFactory([](QWidget* parent, const WebBrowserSettings& settings) -> WebBrowser* {
        return new WebEngineBrowser(parent, settings);
    });
}

void UseSoftwareWebRendering() {
    // The views draw in software: the pages are small and mostly still. A
    // view drawn through OpenGL makes its whole top-level window compose
    // through OpenGL on every repaint of any of its widgets (the animated
    // logo, the notice line), which on a machine without a GPU runs in a
    // software rasteriser and kept a core busy while the client sat idle.
    // The engine picks OpenGL for Qt Quick when the application object is
    // made, over an earlier choice made in code; the environment's choice
    // stands, and a user's own is kept.
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    // Chromium's own compositor in software too, with the user's own flags
    // kept after ours.
    QByteArray flags = QByteArrayLiteral("--disable-gpu");
    const QByteArray own = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
    if (!own.isEmpty()) flags += ' ' + own;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

QString PrepareWebEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    UseSoftwareWebRendering();
    InstallWebEngineBrowser();
    if (geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return {};
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return QStringLiteral("running as root: the web view runs without its sandbox");
}

}  // namespace platform
