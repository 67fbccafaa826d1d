#pragma once

#include "platform/web/OutsideClickGate.h"
#include "platform/web/WebBrowser.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace platform {

// The browser control for logic tests: no engine; the test tells it when
// the page arrives or fails, and which navigations the page starts.
class ScriptedWebBrowser final : public WebBrowser {
    Q_OBJECT

public:
    ScriptedWebBrowser(QWidget* parent, WebBrowserSettings settings);

    bool Navigate(const QString& address) override;
    QWidget* Widget() override { return widget_; }

    void Arrive() { emit NavigateComplete2(); }
    void Fail() { emit NavigateError(); }
    // A navigation the page starts; true when it loads in the view (then it
    // is listed with the owner's own loads).
    bool PageNavigates(const QUrl& target, bool mainFrame = true);
    // The user clicks in the page.
    void Click() { gate_.UserClicked(); }

    // Every address loaded, in order.
    const QStringList& Loaded() const { return loaded_; }

    // Installs a factory of scripted browsers; every browser made since is
    // listed in Made(), newest last.
    static void Install();
    static QList<ScriptedWebBrowser*>& Made();

private:
    WebBrowserSettings settings_;
    QWidget* widget_;
    QStringList loaded_;
    QUrl own_;
    OutsideClickGate gate_;
};

}  // namespace platform
