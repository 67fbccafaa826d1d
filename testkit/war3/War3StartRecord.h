#pragma once

#include <QJsonObject>
#include <QString>
#include <vector>

namespace testkit {

// How the stand-in War3 records its starts: one JSON object per line in
// "korvath-war3.jsonl" of the user data folder, one line per process (keyed
// by "pid"), rewritten as the process learns more (game-link messages).
QString War3StartRecordPath();
// Replaces the line of record["pid"], or appends it; the file is written
// whole through a temporary and a rename, under a lock.
bool WriteWar3StartRecord(const QJsonObject& record);
std::vector<QJsonObject> ReadWar3StartRecords();

}  // namespace testkit
