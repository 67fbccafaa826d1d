#include "client/shellmain/UrlOpener.h"
#include "client/support/ErrorLog.h"
#include "testkit/net/EventWait.h"
#include "tests/platform/process/ChildReport.h"

#include <QFile>
#include <QUrl>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvath::test {
namespace {

QStringList* gQtMessages = nullptr;

void RecordQtMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (gQtMessages) *gQtMessages << text;
}

// The desktop's opener on a desktop of the test's making: the programs on
// PATH are the ones the test puts in its folder, and no browser is named.
class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bin_.isValid());
        for (const char* name : {"PATH", "BROWSER", "DEFAULT_BROWSER"}) saved_ << qgetenv(name);
        qputenv("PATH", QFile::encodeName(bin_.path()));
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        SetLogSink([this](const QString& line) { log_ << line; });
        gQtMessages = &qtMessages_;
        previous_ = qInstallMessageHandler(RecordQtMessage);
    }
    void TearDown() override {
        qInstallMessageHandler(previous_);
        gQtMessages = nullptr;
        SetLogSink(nullptr);
        int i = 0;
        for (const char* name : {"PATH", "BROWSER", "DEFAULT_BROWSER"}) {
            if (saved_[i].isNull()) qunsetenv(name);
            else qputenv(name, saved_[i]);
            ++i;
        }
    }

    QTemporaryDir bin_;
    QList<QByteArray> saved_;
    QStringList log_;
    QStringList qtMessages_;
    QtMessageHandler previous_ = nullptr;
};

// The exit page at every quit: without a browser it is skipped with one line
// in the log, and the desktop's opener is never asked (it would complain on
// the terminal).
TEST_F(UrlOpenerTest, WithoutAWebBrowserAnAddressIsLoggedAndNotHandedOn) {
    const QString page = QStringLiteral("http://127.0.0.1:8080/battle/2010/ad/bye.html");
    EXPECT_FALSE(OpenUrl(page));
    EXPECT_EQ(log_.join(QLatin1Char('\n')).toStdString(),
              QStringLiteral("OpenUrl  Mod_Function:  \"%1\" not opened: this desktop has no web browser").arg(page).toStdString());
    EXPECT_TRUE(qtMessages_.isEmpty()) << qtMessages_.join(QLatin1Char('\n')).toStdString();
}

// The desktop's opener is started by the client itself: the browser it
// starts gets the user's environment, not the client's own display and web
// engine settings, and none of the client's descriptors.
TEST_F(UrlOpenerTest, TheOpenerGetsTheAddressTheUsersEnvironmentAndNoneOfTheClientsDescriptors) {
    ASSERT_TRUE(QFile::link(QStringLiteral(KORVATH_CHILD_REPORT_PROGRAM), bin_.filePath(QStringLiteral("xdg-open"))));
    const QString report = bin_.filePath(QStringLiteral("report"));
    qputenv("KORVATH_CHILD_REPORT", QFile::encodeName(report));
    const std::vector<std::string> expected = ::test::EnvironmentWith();
    const bool hadOwn = qEnvironmentVariableIsSet("QT_QUICK_BACKEND");
    if (!hadOwn) qputenv("QT_QUICK_BACKEND", "software");
    const QString page = QStringLiteral("http://127.0.0.1:8080/battle/a%20b?x=%E4%B8%AD");
    const bool opened = OpenUrl(page);
    if (!hadOwn) qunsetenv("QT_QUICK_BACKEND");
    qunsetenv("KORVATH_CHILD_REPORT");
    ASSERT_TRUE(opened) << log_.join(QLatin1Char('\n')).toStdString();

    const std::optional<::test::ChildReport> seen = ::test::AwaitChildReport(report.toStdString());
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->args, std::vector<std::string>{QUrl(page).toEncoded().toStdString()});
    EXPECT_TRUE(::test::OnlyStandardDescriptors(seen->fds)) << seen->fds.back();
    EXPECT_EQ(seen->env, expected);
}

}  // namespace
}  // namespace korvath::test
