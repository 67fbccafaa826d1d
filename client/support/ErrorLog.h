#pragma once

#include <QString>
#include <functional>

namespace korvath {

// The program-wide error log. Every trapped error becomes one line passed to
// WriteLog, which hands it to the installed sink; by default the sink discards
// it (the program keeps no error file). Tests install a sink to read lines.
void OpenLog();
void WriteLog(const QString& line);
void CloseLog();

using LogSink = std::function<void(const QString&)>;
void SetLogSink(LogSink sink);
// True while a sink takes the lines; callers on hot paths build their texts
// only then.
bool IsLogging();

// The line of the error-trap convention: "<where>:  err<number> = <description>",
// where `where` is the procedure's and the module's log names joined by two
// blanks ("CreateFileIfNotExist  mod_function").
QString ErrorTrapLine(const QString& where, int number, const QString& description);
void LogError(const QString& where, int number, const QString& description);

}  // namespace korvath
