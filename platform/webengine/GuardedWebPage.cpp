#include "platform/webengine/GuardedWebPage.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace platform {
namespace {

// Catches the first address of a window a page asked for, hands it to the
// page that asked, and goes away: no window opens.
class NewWindowCatcher final : public QWebEnginePage {
public:
    NewWindowCatcher(QWebEngineProfile* profile, GuardedWebPage* opener) : QWebEnginePage(profile, opener), opener_(opener) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (!done_) {
            done_ = true;
            if (opener_->Admit(url, true)) opener_->load(url);
            deleteLater();
        }
        return false;
    }

private:
    GuardedWebPage* opener_;
    bool done_ = false;
};

}  // namespace

QWebEngineProfile* SharedWebProfile() {
    static QWebEngineProfile* profile = [] {
        // No storage name: off the record, nothing written to disk. It lives
        // as long as the program: pages may outlive every window's owner.
        auto* made = new QWebEngineProfile;
        made->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        QObject::connect(made, &QWebEngineProfile::downloadRequested, made,
                         [](QWebEngineDownloadRequest* download) { download->cancel(); });
        return made;
    }();
    return profile;
}

GuardedWebPage::GuardedWebPage(QWebEngineProfile* profile, QObject* parent, const WebBrowserSettings& settings)
    : QWebEnginePage(profile, parent), settings_(settings) {
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
}

void GuardedWebPage::LoadOwn(const QUrl& address) {
    loaded_ = address;
    ownPending_ = true;
    load(address);
}

bool GuardedWebPage::Admit(const QUrl& target, bool mainFrame) {
    return gate_.Admit(target, mainFrame, loaded_, settings_);
}

bool GuardedWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (isMainFrame && ownPending_ && type == NavigationTypeTyped) {
        ownPending_ = false;
        return true;
    }
    return Admit(url, isMainFrame);
}

QWebEnginePage* GuardedWebPage::createWindow(WebWindowType) { return new NewWindowCatcher(profile(), this); }

}  // namespace platform
