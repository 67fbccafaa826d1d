#pragma once

#include <QString>

namespace testkit {

// The client's "war3files" folder as a release ships it: `war3Program` (the
// stand-in War3) as "War3.exe", made-up "Storm.dll" and "Game.dll", the four
// run-time files and "124e.mpq" made by StormLib. True when all were written.
bool StageWar3Files(const QString& folder, const QString& war3Program);

// A War3 installation as a user has one: made-up "War3.exe", "Storm.dll",
// "Game.dll", "war3.mpq" and a StormLib-made "War3Patch.mpq". Answers the
// path of its "War3.exe", or "" when the folder cannot be made.
QString MakeSampleWar3Folder(const QString& folder);

// The sample War3 folder the build stages for a user of the quick start:
// the folder `MakeSampleWar3Folder` makes, with `war3Program` (the stand-in
// War3) as its "War3.exe". Answers the path of that "War3.exe", or "".
QString StageSampleWar3Folder(const QString& folder, const QString& war3Program);

// The files "124e.mpq" carries, by name, and how a test recognises them.
QByteArray PatchFileContent(const QByteArray& name);

}  // namespace testkit
