#pragma once

#include <QString>
#include <functional>

namespace korvath {

// The program-wide error log. Every trapped error becomes one line passed to
// WriteLog, which hands it to the installed sink and, while the log file is
// open, appends it there. The file is off unless the deployment switches it
// on (KORVATH_LOG): then OpenLog opens kLogFileName in the user data folder
// for appending, owner-only, and CloseLog closes it. Without the switch and
// without a sink every line is discarded. Any thread may write; lines are
// taken one at a time.
inline constexpr const char* kLogFileName = "korvath.log";
void SetLogFileEnabled(bool enabled);
void OpenLog();
void WriteLog(const QString& line);
// A line for the log file alone, never the sink: notes a program's own
// reader (the updater's terminal, a test's recorder) is not meant to get,
// such as Qt's.
void WriteLogFile(const QString& line);
void CloseLog();

using LogSink = std::function<void(const QString&)>;
void SetLogSink(LogSink sink);
// True while a sink or the log file takes the lines; callers on hot paths
// build their texts only then.
bool IsLogging();

// The line of the error-trap convention: "<where>:  err<number> = <description>",
// where `where` is the procedure's and the module's log names joined by two
// blanks ("CreateFileIfNotExist  mod_function").
QString ErrorTrapLine(const QString& where, int number, const QString& description);
void LogError(const QString& where, int number, const QString& description);

}  // namespace korvath
