// A browser whose view is hidden: its page is discarded, still loads and
// reports what it is asked to load, and comes back when the view shows.
#include "platform/web/WebBrowser.h"
#include "testkit/net/EventWait.h"
#include "testkit/web/WebHost.h"

#include <QApplication>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <gtest/gtest.h>

namespace platform {
namespace {

using State = QWebEnginePage::LifecycleState;

constexpr int kPageWaitMs = 60000;

class HiddenPage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "platform-webengine-tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override {
        ASSERT_TRUE(host.Listen());
        host.SetPage(QStringLiteral("/page.html"), [](const QHttpServerRequest&, QHttpServerResponder&& responder) {
            responder.write(QByteArray("<!DOCTYPE html><html><body><p>page</p></body></html>"), "text/html");
        });
        host.SetPage(QStringLiteral("/missing.html"), [](const QHttpServerRequest&, QHttpServerResponder&& responder) {
            responder.write(QHttpServerResponder::StatusCode::NotFound);
        });
        window.resize(400, 300);
        browser = CreateWebBrowser(&window, {});
        browser->Widget()->setGeometry(0, 0, 400, 300);
        QObject::connect(browser, &WebBrowser::NavigateComplete2, [this] { reports << QStringLiteral("arrived"); });
        QObject::connect(browser, &WebBrowser::NavigateError, [this] { reports << QStringLiteral("failed"); });
    }

    QWebEnginePage* Page() const { return qobject_cast<QWebEngineView*>(browser->Widget())->page(); }
    bool Load(const QString& address) {
        const qsizetype before = reports.size();
        return browser->Navigate(address) &&
               testkit::WaitUntil([&] { return reports.size() > before; }, kPageWaitMs);
    }
    bool Becomes(State state) {
        return testkit::WaitUntil([&] { return Page()->lifecycleState() == state; }, kPageWaitMs);
    }

    testkit::WebHost host;
    QWidget window;
    WebBrowser* browser = nullptr;
    QStringList reports;
};

TEST_F(HiddenPage, IsDiscardedWhileItsViewIsHiddenAndBackWhenItShows) {
    window.show();
    ASSERT_TRUE(Load(host.Url(QStringLiteral("/page.html")).toString()));
    EXPECT_EQ(Page()->lifecycleState(), State::Active) << "a shown page stays active";

    // Hidden with its window, then on its own, as the web windows hide it.
    for (QWidget* hidden : {&window, browser->Widget()}) {
        hidden->hide();
        EXPECT_TRUE(Becomes(State::Discarded)) << hidden->metaObject()->className();
        hidden->show();
        EXPECT_TRUE(Becomes(State::Active)) << hidden->metaObject()->className();
        EXPECT_TRUE(Page()->isVisible());
    }
}

// The web windows load their next page into the hidden view and show it only
// once it has arrived: each load brings the page back and is reported as before.
TEST_F(HiddenPage, LoadsAskedOfAHiddenViewAreReportedAndThePageIsDiscardedAfterEach) {
    window.show();
    browser->Widget()->hide();
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nobody = QStringLiteral("http://127.0.0.1:%1/page.html").arg(closed.serverPort());
    closed.close();
    const struct {
        QString address;
        const char* report;
    } cases[] = {
        {host.Url(QStringLiteral("/page.html")).toString(), "arrived"},
        {host.Url(QStringLiteral("/missing.html")).toString(), "failed"},
        {nobody, "failed"},
        {host.Url(QStringLiteral("/page.html")).toString() + QStringLiteral("?again"), "arrived"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Load(c.address)) << qPrintable(c.address);
        EXPECT_EQ(reports.last(), QLatin1String(c.report)) << qPrintable(c.address);
        EXPECT_TRUE(Becomes(State::Discarded)) << qPrintable(c.address);
    }
    EXPECT_EQ(reports.size(), 4);
    browser->Widget()->show();
    EXPECT_TRUE(Becomes(State::Active));
}

}  // namespace
}  // namespace platform
