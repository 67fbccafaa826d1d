#pragma once

#include <QByteArray>
#include <QString>

namespace korvath {

// Reading one process's entry of the process folder (`/proc` unless a test
// points it elsewhere).

// The process folder in use.
QString ProcessRoot();

// Points the lookups at another process folder; empty restores `/proc`.
void SetProcessRoot(const QString& folder);

// The id the kernel gave the newest process or thread (the last field of
// `loadavg` in the process folder): it moves whenever one starts. "" when it
// cannot be read.
QByteArray LastProcessId();

// True for the name of a process's entry: digits only.
bool IsPidName(const char* name);

// The program name of the process in `pidFolder`: the last part of the first
// command-line argument, or the kernel's short name when the command line is
// empty; "" when neither can be read.
QString ProgramName(const QString& pidFolder);

// True while the process in `pidFolder` exists and is not a zombie.
bool IsLiving(const QString& pidFolder);

// True when the process in `pidFolder` is one of the kernel's own threads,
// which never run a program.
bool IsKernelThread(const QString& pidFolder);

// True when the process in `pidFolder` is a zombie.
bool IsZombie(const QString& pidFolder);

}  // namespace korvath
