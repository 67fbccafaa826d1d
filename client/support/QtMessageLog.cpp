/*
 * Sends each Qt message to the log file and passes a chosen few on to the handler that was
 * installed before. Once InstallQtMessageLog has run, Route handles every message.
 */
#include "client/support/QtMessageLog.h"

#include "client/support/ErrorLog.h"

#include <QMessageLogContext>
#include <QStringList>
#include <atomic>
#include <cstring>

namespace korvath {
namespace {

// The category under which the web engine reports a page's console.
constexpr const char* kPageConsole = "js";

// Qt's printer, for what still goes to the terminal.
std::atomic<QtMessageHandler> gTerminal = nullptr;

const char* LevelName(QtMsgType type) {
    switch (type) {
        case QtDebugMsg: return "debug";
        case QtInfoMsg: return "info";
        case QtWarningMsg: return "warning";
        case QtCriticalMsg: return "critical";
        case QtFatalMsg: return "fatal";
    }
    return "message";
}

void Route(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Logged first, because Qt ends the program once a fatal message has been handled.
    WriteLogFile(QtMessageLogLine(type, context.category, text));
    const QtMessageHandler terminal = gTerminal.load();
    if (terminal && QtMessageForTerminal(type, context.category)) terminal(type, context, text);
}

}  // namespace

// Blank lines vanish: "a\n\n b" as a warning under "js" gives "Qt warning  js:  a / b". The three
// strings go into one arg call, so a "%1" inside the message stays as it is.
QString QtMessageLogLine(QtMsgType type, const char* category, const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) line = line.trimmed();
    lines.removeAll(QString());
    return QStringLiteral("Qt %1  %2:  %3")
        .arg(QLatin1String(LevelName(type)), QLatin1String(category ? category : "default"),
             lines.join(QStringLiteral(" / ")));
}

bool QtMessageForTerminal(QtMsgType type, const char* category) {
    if (type == QtFatalMsg) return true;
    return type == QtCriticalMsg && !(category && std::strcmp(category, kPageConsole) == 0);
}

void InstallQtMessageLog() {
    const QtMessageHandler previous = qInstallMessageHandler(Route);
    // On a second call the previous handler is Route itself; storing it would make Route call
    // itself without end.
    if (previous != Route) gTerminal = previous;
}

}  // namespace korvath
