#include "client/support/QtMessageLog.h"
#include "client/support/ErrorLog.h"
#include "platform/paths/ProgramPaths.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The log file's lines without their time stamps.
QStringList LoggedLines(const QString& path) {
    QFile file(path);
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty()) lines << QString::fromUtf8(line).mid(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz  ").size());
    return lines;
}

// What Qt and the web engine say as the client starts and shows its pages:
// each becomes one line of the log file with its level and category, never a
// line for the program's own reader (the updater's terminal); only a failure
// the user meets (a critical message of the program's own, not of a page's
// script) also reaches the terminal.
TEST(QtMessageLog, QtsMessagesGoToTheLogFileWithTheirLevelAndOnlyFailuresToTheTerminal) {
    static const QLoggingCategory engine("qt.webenginecontext");
    static const QLoggingCategory page("js");
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    platform::SetUserDataFolder(data.path());
    korvath::SetLogFileEnabled(true);
    korvath::OpenLog();
    QStringList sunk;
    korvath::SetLogSink([&sunk](const QString& line) { sunk << line; });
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
    korvath::CloseLog();
    korvath::SetLogFileEnabled(false);
    platform::SetUserDataFolder({});

    EXPECT_EQ(LoggedLines(data.filePath(QString::fromLatin1(korvath::kLogFileName))).join(QLatin1Char('\n')).toStdString(),
              QStringList({
                              QStringLiteral("Qt info  qt.webenginecontext:  GLImplementation: disabled / Init Parameters: / "
                                             "*  application-name korvath"),
                              QStringLiteral("Qt warning  default:  QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "
                                             "'/tmp/runtime-root'"),
                              QStringLiteral("Qt warning  js:  crbug/1173575, non-JS module files deprecated."),
                              QStringLiteral("Qt critical  js:  Uncaught TypeError: help is not defined"),
                              QStringLiteral("Qt critical  default:  could not connect to the display"),
                          })
                  .join(QLatin1Char('\n'))
                  .toStdString());
    EXPECT_TRUE(sunk.isEmpty()) << sunk.join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(terminal.find("could not connect to the display"), std::string::npos) << terminal;
    for (const char* quiet : {"Init Parameters", "XDG_RUNTIME_DIR", "crbug", "TypeError"})
        EXPECT_EQ(terminal.find(quiet), std::string::npos) << quiet << " on the terminal:\n" << terminal;
}

}  // namespace
