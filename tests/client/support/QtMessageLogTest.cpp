#include "client/support/QtMessageLog.h"
#include "client/support/ErrorLog.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>

namespace {

// What Qt and the web engine say as the client starts and shows its pages:
// each becomes one line of the program's log with its level and category;
// only a failure that the user meets (a critical message of the program's
// own, not of a page's script) also reaches the terminal.
TEST(QtMessageLog, QtsMessagesGoToTheLogWithTheirLevelAndOnlyFailuresToTheTerminal) {
    static const QLoggingCategory engine("qt.webenginecontext");
    static const QLoggingCategory page("js");
    QStringList log;
    korvath::SetLogSink([&log](const QString& line) { log << line; });
    korvath::InstallQtMessageLog();
    korvath::InstallQtMessageLog();  // a second install keeps one route
    testing::internal::CaptureStderr();
    qCInfo(engine, "\nGLImplementation: disabled\nInit Parameters:\n  *  application-name korvath\n");
    qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
    qCWarning(page, "crbug/1173575, non-JS module files deprecated.");
    qCCritical(page, "Uncaught TypeError: help is not defined");
    qCritical("could not connect to the display");
    const std::string terminal = testing::internal::GetCapturedStderr();
    qInstallMessageHandler(nullptr);
    korvath::SetLogSink(nullptr);

    EXPECT_EQ(log, (QStringList{
                       QStringLiteral("Qt info  qt.webenginecontext:  GLImplementation: disabled / Init Parameters: / "
                                      "*  application-name korvath"),
                       QStringLiteral("Qt warning  default:  QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "
                                      "'/tmp/runtime-root'"),
                       QStringLiteral("Qt warning  js:  crbug/1173575, non-JS module files deprecated."),
                       QStringLiteral("Qt critical  js:  Uncaught TypeError: help is not defined"),
                       QStringLiteral("Qt critical  default:  could not connect to the display"),
                   }));
    EXPECT_NE(terminal.find("could not connect to the display"), std::string::npos) << terminal;
    for (const char* quiet : {"Init Parameters", "XDG_RUNTIME_DIR", "crbug", "TypeError"})
        EXPECT_EQ(terminal.find(quiet), std::string::npos) << quiet << " on the terminal:\n" << terminal;
}

}  // namespace
