// launch: brings the client's files up to date and starts the client.
#include "client/support/ErrorLog.h"
#include "launch/app/UpdaterMain.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("launch"));
    korvath::SetLogSink([](const QString& line) { QTextStream(stderr) << line << Qt::endl; });
    return launcher::UpdaterMain();
}
