// The client program `Korvath`, started by the updater `launch`.
#include "client/app/Main.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/support/ErrorLog.h"
#include "client/support/QtMessageLog.h"
#include "platform/process/ProgramStart.h"
#include "platform/process/TerminationRequest.h"
#include "platform/webengine/WebEngineBrowser.h"
#include "platform/window/DisplaySetup.h"

#include <QApplication>
#include <csignal>

int main(int argc, char* argv[]) {
    // The environment the user started us with, kept before the display's
    // and the web engine's set-up add to ours: what our children get.
    platform::KeepStartEnvironment();
    // The client outlives the updater that started it and keeps its output
    // channels: when their reader has gone, a write fails instead of ending
    // the client.
    std::signal(SIGPIPE, SIG_IGN);
    // Qt speaks from the first call on (the web engine's set-up, missing
    // desktop folders): into the log, open from here.
    korvath::InstallQtMessageLog();
    korvath::SetLogFileEnabled(korvath::Deployment().logToFile);
    korvath::OpenLog();
    // The embedded web pages: the engine installed, and what it needs before
    // the application object exists.
    const QString webNote = platform::PrepareWebEngine();
    platform::PrepareDisplay();
    QApplication app(argc, argv);
    // The program ends through its one end point, not when a window closes.
    app.setQuitOnLastWindowClosed(false);
    const platform::TerminationRequest termination(korvath::CloseClient);
    korvath::Main(app.arguments().mid(1));
    if (!webNote.isEmpty()) korvath::WriteLog(QStringLiteral("Main  Mod_Main:  ") + webNote);
    const int code = app.exec();
    korvath::ReleaseStartup();
    return code;
}
