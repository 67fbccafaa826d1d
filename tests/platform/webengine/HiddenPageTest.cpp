// A browser whose view or window is hidden: its page is discarded, still
// loads and reports what it is asked to load, and comes back when the view
// shows; hidden only with an ancestor of its window, the page stays as the
// user left it, also when it arrives while the ancestor is hidden.
#include "platform/web/WebBrowser.h"
#include "testkit/net/EventWait.h"
#include "testkit/web/WebHost.h"

#include <QApplication>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QInputMethodEvent>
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
        host.SetPage(QStringLiteral("/form.html"), [](const QHttpServerRequest&, QHttpServerResponder&& responder) {
            responder.write(QByteArray("<!DOCTYPE html><html><body><input id=\"name\"></body></html>"), "text/html");
        });
        host.SetPage(QStringLiteral("/missing.html"), [](const QHttpServerRequest&, QHttpServerResponder&& responder) {
            responder.write(QHttpServerResponder::StatusCode::NotFound);
        });
        main.resize(400, 300);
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
    // The value of the page's field "name", or a null string when the page
    // does not answer.
    QString Typed() {
        QString value;
        bool answered = false;
        Page()->runJavaScript(QStringLiteral("document.getElementById('name').value"), [&](const QVariant& v) {
            value = v.toString();
            answered = true;
        });
        return testkit::WaitUntil([&] { return answered; }, kPageWaitMs) ? value : QString();
    }
    // Types `text` into the page's field "name" as an input method commits it.
    bool Type(const QString& text) {
        main.activateWindow();
        QWidget* view = browser->Widget();
        view->setFocus();
        bool focused = false;
        Page()->runJavaScript(QStringLiteral("document.getElementById('name').focus(); document.activeElement.id"),
                              [&](const QVariant& id) { focused = id.toString() == QLatin1String("name"); });
        if (!testkit::WaitUntil([&] { return focused && view->focusProxy() && view->focusProxy()->hasFocus(); },
                                kPageWaitMs))
            return false;
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(view->focusProxy(), &commit);
        return testkit::WaitUntil([&] { return Typed() == text; }, kPageWaitMs);
    }

    testkit::WebHost host;
    // The main window, and in it the window the browser is made in.
    QWidget main;
    QWidget& window = *new QWidget(&main);
    WebBrowser* browser = nullptr;
    QStringList reports;
};

TEST_F(HiddenPage, IsDiscardedWhileItsViewIsHiddenAndBackWhenItShows) {
    main.show();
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
    main.show();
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

// The main window going to the tray hides the web windows in it without
// closing them: the form the user was filling stays as it was, and the page
// is neither loaded nor reported again when the main window comes back.
TEST_F(HiddenPage, HiddenOnlyWithAnAncestorOfItsWindowKeepsWhatTheUserTyped) {
    main.show();
    ASSERT_TRUE(Load(host.Url(QStringLiteral("/form.html")).toString()));
    ASSERT_TRUE(Type(QStringLiteral("kept")));

    main.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Page()->isVisible());
    EXPECT_EQ(Page()->lifecycleState(), State::Active);
    main.show();
    EXPECT_TRUE(Page()->isVisible());
    EXPECT_EQ(Typed(), QStringLiteral("kept"));
    EXPECT_EQ(reports, QStringList{QStringLiteral("arrived")});

    // Its own window closing while the main window is away discards it.
    main.hide();
    window.hide();
    EXPECT_TRUE(Becomes(State::Discarded));
    main.show();
    window.show();
    EXPECT_TRUE(Becomes(State::Active));
    EXPECT_TRUE(testkit::WaitUntil([&] { return reports.size() == 2; }, kPageWaitMs))
        << "a discarded page loads again when shown";
}

// A web window opened, then the main window sent to the tray before the page
// arrives: the view, hidden while it loads, is shown on the arrival as the
// web windows show it, inside a main window that is away. The page is hidden
// only with an ancestor and stays as it is, not loaded again when the main
// window comes back.
TEST_F(HiddenPage, ArrivingWhileOnlyTheMainWindowIsHiddenIsKept) {
    main.show();
    browser->Widget()->hide();
    QObject::connect(browser, &WebBrowser::NavigateComplete2, browser->Widget(), &QWidget::show);
    ASSERT_TRUE(browser->Navigate(host.Url(QStringLiteral("/page.html")).toString()));
    main.hide();
    ASSERT_TRUE(testkit::WaitUntil([&] { return !reports.isEmpty(); }, kPageWaitMs));
    EXPECT_EQ(reports, QStringList{QStringLiteral("arrived")});
    EXPECT_FALSE(browser->Widget()->isHidden());
    EXPECT_EQ(Page()->lifecycleState(), State::Active);

    main.show();
    EXPECT_TRUE(Page()->isVisible());
    EXPECT_EQ(Page()->lifecycleState(), State::Active);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, QStringList{QStringLiteral("arrived")});
}

}  // namespace
}  // namespace platform
