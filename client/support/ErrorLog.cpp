#include "client/support/ErrorLog.h"

#include "platform/paths/ProgramPaths.h"
#include "platform/paths/RegularFile.h"

#include <QDateTime>
#include <mutex>
#include <unistd.h>

namespace korvath {
namespace {

// The file is a plain descriptor rather than a Qt object, so that an open
// log may outlive the application object without harm. Qt reports from its
// own threads too; the lock keeps lines whole and in order, and lets a sink
// that logs again re-enter.
struct LogState {
    std::recursive_mutex lock;
    LogSink sink;
    bool fileEnabled = false;
    int file = -1;
};

LogState& State() {
    static LogState state;
    return state;
}

void AppendToFile(const LogState& state, const QString& line) {
    if (state.file < 0) return;
    const QByteArray stamped = (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) +
                                QStringLiteral("  ") + line + QLatin1Char('\n'))
                                   .toUtf8();
    // One unbuffered append a line: a crash keeps every line before it. A
    // failed write loses that line only; the log never stops the program.
    [[maybe_unused]] const ssize_t written = ::write(state.file, stamped.constData(), static_cast<size_t>(stamped.size()));
}

}  // namespace

void SetLogFileEnabled(bool enabled) {
    const std::lock_guard lock(State().lock);
    State().fileEnabled = enabled;
}

void OpenLog() {
    LogState& state = State();
    const std::lock_guard lock(state.lock);
    if (!state.fileEnabled || state.file >= 0) return;
    // Lines can carry user names and message texts: the owner's alone. What
    // else has the log's name takes none, and holds up nothing.
    state.file = platform::OpenToAppend(platform::UserDataFolder() + QLatin1Char('/') + QLatin1String(kLogFileName), 0600);
}

void WriteLog(const QString& line) {
    LogState& state = State();
    const std::lock_guard lock(state.lock);
    if (state.sink) state.sink(line);
    AppendToFile(state, line);
}

void WriteLogFile(const QString& line) {
    LogState& state = State();
    const std::lock_guard lock(state.lock);
    AppendToFile(state, line);
}

void CloseLog() {
    LogState& state = State();
    const std::lock_guard lock(state.lock);
    if (state.file >= 0) ::close(state.file);
    state.file = -1;
}

void SetLogSink(LogSink sink) {
    const std::lock_guard lock(State().lock);
    State().sink = std::move(sink);
}

bool IsLogging() {
    const std::lock_guard lock(State().lock);
    return State().sink || State().file >= 0;
}

QString ErrorTrapLine(const QString& where, int number, const QString& description) {
    return where + QStringLiteral(":  err") + QString::number(number) + QStringLiteral(" = ") + description;
}

void LogError(const QString& where, int number, const QString& description) {
    WriteLog(ErrorTrapLine(where, number, description));
}

}  // namespace korvath
