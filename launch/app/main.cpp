// launch: brings the client's files up to date and starts the client.
#include "client/support/ErrorLog.h"
#include "client/support/QtMessageLog.h"
#include "launch/app/UpdaterMain.h"
#include "launch/core/UpdateConfig.h"
#include "platform/window/DisplaySetup.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    // Qt's notes go to the log file, not to the terminal that shows the
    // update's steps.
    korvath::InstallQtMessageLog();
    korvath::SetLogFileEnabled(launcher::UpdateConfig::FromEnvironment().logToFile);
    korvath::OpenLog();
    platform::PrepareDisplay();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("launch"));
    korvath::SetLogSink([](const QString& line) { QTextStream(stderr) << line << Qt::endl; });
    return launcher::UpdaterMain();
}
