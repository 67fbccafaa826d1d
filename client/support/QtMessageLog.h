#pragma once

#include <QString>
#include <QtGlobal>

namespace korvath {

// Routes Qt's own messages (its modules' notes and warnings, the web pages'
// console lines) into the program's log file with their level, instead of
// the terminal. Only critical and fatal messages, which come before a
// failure the user meets, still reach the terminal as Qt prints them; a web
// page's own console never does. Installed first thing in main.
void InstallQtMessageLog();

// The log line of one message: "Qt <level>  <category>:  <text>", the
// text's lines joined by " / ".
QString QtMessageLogLine(QtMsgType type, const char* category, const QString& text);

// Whether a message also goes to the terminal.
bool QtMessageForTerminal(QtMsgType type, const char* category);

}  // namespace korvath
