#include "client/support/ErrorLog.h"

namespace korvath {
namespace {

LogSink& Sink() {
    static LogSink sink;
    return sink;
}

}  // namespace

void OpenLog() {}

void WriteLog(const QString& line) {
    if (Sink()) Sink()(line);
}

void CloseLog() {}

void SetLogSink(LogSink sink) { Sink() = std::move(sink); }

bool IsLogging() { return static_cast<bool>(Sink()); }

QString ErrorTrapLine(const QString& where, int number, const QString& description) {
    return where + QStringLiteral(":  err") + QString::number(number) + QStringLiteral(" = ") + description;
}

void LogError(const QString& where, int number, const QString& description) {
    WriteLog(ErrorTrapLine(where, number, description));
}

}  // namespace korvath
