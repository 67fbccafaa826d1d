// The platform's pages inside the client after log-in: the advertisement in
// the popup web window, the help page with its links, and the tray menu.
#include "RoadFixture.h"

#include "Screenshot.h"
#include "WhiteCorners.h"
#include "client/net/NetState.h"
#include "client/shell/WebPopup.h"
#include "client/shell/frmIconChoose.h"
#include "client/shell/frmpicHelp0.h"
#include "client/app/Main.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UrlOpener.h"
#include "client/ui/WindowMessages.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/ui/widgets/iButton.h"
#include "platform/webengine/WebEngineBrowser.h"
#include "testkit/net/EventWait.h"
#include "testkit/web/PlatformPages.h"
#include "testkit/web/SampleAds.h"
#include "testkit/web/WebHost.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace korvath::road {
namespace {

constexpr int kPageWaitMs = 60000;

frmMsgBox* AnyShownBox(QWidget& main) {
    for (frmMsgBox* box : main.findChildren<frmMsgBox*>()) {
        if (box->isVisible()) return box;
    }
    return nullptr;
}

TEST_F(RoadLogin, PlatformPagesHelpAndTheTrayMenu) {
    platform::InstallWebEngineBrowser();
    testkit::WebHost other;
    ASSERT_TRUE(other.Listen());
    testkit::ServeOtherOrigin(other);
    const QString otherHome = QStringLiteral("127.0.0.1:%1").arg(other.Port());
    testkit::ServePlatformPages(web_.Host(), otherHome);
    QStringList opened;
    SetUrlOpenerHook([&](const QString& address) {
        opened << address;
        return true;
    });
    // The user logs in once the advertisement list has arrived.
    Main({QStringLiteral("launch")});
    frmLogin* login = LoginWindow();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the login window links to the game server and the advertisement list arrives", [&] {
        return links_->Game().Peers().size() == 1 &&
               QFile(program_.filePath(QStringLiteral("files/ad.xml"))).size() > 0;
    }));
    login->txtUserName->clear();
    login->txtPwd->clear();
    Type(login->txtUserName, tester_.account);
    Type(login->txtPwd, tester_.password);
    Enter(login->txtPwd);
    ASSERT_TRUE(bound_.WaitUntil("the main window shows", [&] { return MainWindow() && MainWindow()->isVisible(); }));
    frmMain& main = *MainWindow();
    const QString self = QStringLiteral("http://") + web_.WebHostName();

    // The advertisement arrives in the popup web window.
    auto* popup = main.findChild<WebPopup*>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the advertisement's page has loaded", [&] {
        return popup->NavigationState() == QLatin1String("2");
    })) << web_.Host().Requests().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(popup->isVisible() && popup->Browser()->isVisible());
    testkit::RunEventsFor(300);
    EXPECT_FALSE(test::SaveScreenshot(main, QStringLiteral("main_window_advertisement_popup")).isEmpty());
    EXPECT_EQ(test::PaleCorners(*popup), "");
    // No line of its words runs onto a gold rule of its picture.
    const QImage picture = QImage::fromData(testkit::SampleAdPicture(), "GIF");
    ASSERT_FALSE(picture.isNull());
    QList<int> ruleRows;
    for (int y = 0; y < picture.height(); ++y)
        if ((picture.pixel(picture.width() / 2, y) & 0xFFFFFFu) == 0xF0C040u) ruleRows << y;
    ASSERT_FALSE(ruleRows.isEmpty());
    auto* adView = qobject_cast<QWebEngineView*>(popup->Browser());
    ASSERT_NE(adView, nullptr);
    QVariantList lines;
    bool measured = false;
    adView->page()->runJavaScript(
        QStringLiteral("Array.from(document.querySelectorAll('h1, p')).map(e => { const r = e.getBoundingClientRect();"
                       " return [r.top + scrollY, r.bottom + scrollY, e.textContent]; })"),
        [&](const QVariant& result) {
            lines = result.toList();
            measured = true;
        });
    ASSERT_TRUE(bound_.WaitUntil("the page answers the script with its lines", [&] { return measured; }));
    EXPECT_EQ(lines.size(), 5);
    for (const QVariant& line : lines) {
        const QVariantList box = line.toList();
        for (const int row : ruleRows)
            EXPECT_FALSE(box.value(0).toDouble() <= row && row < box.value(1).toDouble())
                << box.value(2).toString().toStdString() << " crosses the rule at " << row;
    }

    // Title button 4: the help page in the page area; its off-host link goes
    // to the user's browser.
    Click(main.iButTitle[4]);
    auto* help = qobject_cast<frmpicHelp0*>(ProgramWindows().Forms.value(QLatin1String(frmpicHelp0::kFormName)).data());
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(popup->isVisible()) << "the help button hides the popup first";
    ASSERT_TRUE(
        bound_.WaitUntil("the help page has loaded", [&] { return help->NavigationState() == QLatin1String("2"); }));
    EXPECT_TRUE(help->LoadedAddress().startsWith(self + QStringLiteral("/battle/help/?t=")));
    EXPECT_FALSE(web_.Host().Requests().filter(QStringLiteral("GET /battle/help/?t=")).isEmpty());
    EXPECT_TRUE(main.lblBack->isVisible());
    auto* helpView = qobject_cast<QWebEngineView*>(help->Browser());
    ASSERT_NE(helpView, nullptr);
    EXPECT_EQ(helpView->page()->settings()->unknownUrlSchemePolicy(), QWebEngineSettings::DisallowUnknownUrlSchemes);
    // The page following its link by script, with no click of the user's,
    // opens nothing; the refusal is logged.
    const qsizetype logged = log_.size();
    const QString script = QStringLiteral("document.getElementById('other').click();");
    helpView->page()->runJavaScript(script);
    ASSERT_TRUE(bound_.WaitUntil("the log says the page's open was refused without the user's click", [&] {
        return !log_.mid(logged).filter(QStringLiteral("without the user's click")).isEmpty();
    }));
    // A click of the user's in the page lets one outside address open.
    Click(helpView->focusProxy() ? helpView->focusProxy() : helpView);
    helpView->page()->runJavaScript(script);
    ASSERT_TRUE(bound_.WaitUntil("the page's open reaches the opener", [&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://%1/elsewhere/").arg(otherHome)});
    Click(main.lblBack);
    EXPECT_FALSE(help->isVisible());

    // The tray icon's right click opens the menu at the cursor.
    SendWindowMessage(&main, WM_TRAYCALLBACK, 0, WM_RBUTTONDOWN);
    auto* menu = qobject_cast<shell::frmIconChoose*>(
        ProgramWindows().Forms.value(QLatin1String(shell::frmIconChoose::kFormName)).data());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->HoldsCapture());
    Click(menu->Item(0));
    EXPECT_EQ(opened.last(), self + QStringLiteral("/battle"));
    EXPECT_FALSE(menu->isVisible());

    SendWindowMessage(&main, WM_TRAYCALLBACK, 0, WM_RBUTTONDOWN);
    Click(menu->Item(5));
    frmMsgBox* box = AnyShownBox(main);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->lblNote->text(), QStringLiteral("您确定要切换用户吗？"));
    Click(box->ibtnNO);
    EXPECT_FALSE(box->isVisible());
    // Cancelled: no log-out began (it starts at once on OK) and the user stays.
    EXPECT_FALSE(Net().IsClosing);
    EXPECT_EQ(ShellMain().MyInfo.account, tester_.account);
    EXPECT_TRUE(main.isVisible());
    SetUrlOpenerHook(nullptr);
}

}  // namespace
}  // namespace korvath::road
