#include "client/support/ErrorLog.h"

#include "platform/paths/ProgramPaths.h"

#include <QDateTime>
#include <QFile>
#include <memory>

namespace korvath {
namespace {

struct LogState {
    LogSink sink;
    bool fileEnabled = false;
    std::unique_ptr<QFile> file;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void SetLogFileEnabled(bool enabled) { State().fileEnabled = enabled; }

void OpenLog() {
    LogState& state = State();
    if (!state.fileEnabled || state.file) return;
    auto file = std::make_unique<QFile>(platform::UserDataFolder() + QLatin1Char('/') + QLatin1String(kLogFileName));
    // Lines can carry user names and message texts: the owner's alone.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) return;
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    state.file = std::move(file);
}

void WriteLog(const QString& line) {
    LogState& state = State();
    if (state.sink) state.sink(line);
    if (!state.file) return;
    const QString stamped = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) +
                            QStringLiteral("  ") + line + QLatin1Char('\n');
    // Written through at once, so that a crash keeps the lines before it.
    state.file->write(stamped.toUtf8());
    state.file->flush();
}

void CloseLog() { State().file.reset(); }

void SetLogSink(LogSink sink) { State().sink = std::move(sink); }

bool IsLogging() { return State().sink || State().file; }

QString ErrorTrapLine(const QString& where, int number, const QString& description) {
    return where + QStringLiteral(":  err") + QString::number(number) + QStringLiteral(" = ") + description;
}

void LogError(const QString& where, int number, const QString& description) {
    WriteLog(ErrorTrapLine(where, number, description));
}

}  // namespace korvath
