/*
 * Builds the starting state for the map checks and clears it again afterwards. SetUp points the
 * program folder at a temporary one, empties the shared objects, registers two recording windows
 * and then fills in the catalogue and the user's configuration. Window calls and log lines collect
 * in calls_ and log_, where a check can read them. The shared objects have to be emptied before
 * the windows are made, because each window enters itself in ProgramWindows.
 */
#include "MapsFixture.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/LoginGrants.h"
#include "client/game/GameFileChecks.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "client/shellmain/UserConfig.h"
#include "client/ui/WindowRegistry.h"
#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mapstest {
namespace {

// Appending in list order puts the first item at index 1, so first.mna.at(1) below is "RuneWard
// 6.83.w3x".
template <typename T>
korvath::OneBasedArray<T> Items(std::initializer_list<T> items) {
    korvath::OneBasedArray<T> array;
    for (const T& item : items) array.append(item);
    return array;
}

QString S(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// Registers the object under its name as an open window with "visible" set to false. The list of
// calls is held by reference and must outlive the window.
RecordingForm::RecordingForm(const char* name, QStringList& calls) : name_(QLatin1String(name)), calls_(calls) {
    setProperty("visible", false);
    korvath::ProgramWindows().Forms.insert(name_, this);
    korvath::ProgramWindows().FormOpen.insert(name_, true);
}

// Forms holds a plain pointer, so the entry has to go with the object.
RecordingForm::~RecordingForm() { korvath::ProgramWindows().Forms.remove(name_); }

void RecordingForm::Display(int x, int y) { calls_ << QStringLiteral("%1.Display(%2,%3)").arg(name_).arg(x).arg(y); }

void RecordingForm::Display(const QString& mapname, const QString& httpurl, int fileLen, const QString& md5,
                            const QString& filepath) {
    // Each arg call fills the lowest markers still left, so the calls must follow the order %1 to
    // %6.
    calls_ << QStringLiteral("%1.Display(%2,%3,%4,%5,%6)").arg(name_, mapname, httpurl).arg(fileLen).arg(md5, filepath);
}

void RecordingForm::ShutDown() { calls_ << name_ + QStringLiteral(".ShutDown"); }

void MapsFixture::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    platform::SetProgramFolder(dir_.path());
    // The sink captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    korvath::SetLogSink([this](const QString& line) { log_ << line; });
    korvath::Catalog() = {};
    korvath::ShellMain() = {};
    korvath::ProgramWindows() = {};
    korvath::MyLogin() = {};
    korvath::UserConfig() = {};
    korvath::GameFileChecks() = {};
    setPath_ = std::make_unique<RecordingForm>("frmsetpath", calls_);
    mapDown_ = std::make_unique<RecordingForm>("frmmapdown", calls_);

    korvath::GameInfo war3;
    war3.id = 1;
    war3.ex = QStringLiteral("War3.exe");
    korvath::MapGroup first;
    first.id = 7;
    // num matches the length of the parallel arrays: index 2 in each describes Shared.w3x, with
    // size 30 and mid 3003.
    first.num = 2;
    first.mna = Items({S("RuneWard 6.83.w3x"), S("Shared.w3x")});
    first.msi = Items<int32_t>({100, 30});
    first.dl1 = Items({S("http://maps.example/runeward.w3x"), S("http://maps.example/shared.w3x")});
    first.mid = Items<int16_t>({1001, 3003});
    first.md5 = Items({S("0123456789abcdef0123456789abcdef"), QString()});
    korvath::MapGroup second;
    second.id = 8;
    second.num = 1;
    second.mna = Items({S("Second.w3x")});
    second.msi = Items<int32_t>({20});
    second.dl1 = Items({S("http://maps.example/second.w3x")});
    second.mid = Items<int16_t>({2002});
    second.md5 = Items({QString()});
    // The copy keeps id 8, the url and mid 2002; only the map name differs, so an id alone does
    // not tell these two groups apart.
    korvath::MapGroup third = second;
    third.mna = Items({S("Third.w3x")});
    war3.mapGroupCount = 3;
    war3.mapGroups = Items({first, second, third});
    auto room = std::make_shared<korvath::cls_room>();
    room->roomid = 5;
    // Index 1 is the position of the group whose id is 7; the room's name, url and length repeat
    // that group's first map.
    room->MapsIndex = 1;
    room->mapname = *first.mna.at(1);
    room->mapurl = *first.dl1.at(1);
    room->maplen = 100;
    war3.roomCount = 1;
    war3.rooms.append(room);
    korvath::Catalog().GameList.append(war3);
    korvath::GameInfo runeward;
    runeward.id = 2;
    runeward.ex = QStringLiteral("runeward.exe");
    korvath::Catalog().GameList.append(runeward);

    // Path only builds the name; War3.exe is not on disk until a check makes it with File.
    korvath::GameCfg war3Cfg{1, QStringLiteral("War3.exe"), Path(QStringLiteral("War3/War3.exe")), QString()};
    korvath::GameCfg runewardCfg{2, QStringLiteral("runeward.exe"), QString(), QString()};
    // War3 is second here but first in the catalogue, so a position in one list does not fit the
    // other.
    korvath::UserConfig().GameCfgList = Items({runewardCfg, war3Cfg});
}

void MapsFixture::TearDown() {
    // The windows go first, while ProgramWindows still holds the entries their destructors remove.
    setPath_.reset();
    mapDown_.reset();
    korvath::SetLogSink(nullptr);
    korvath::GameFileChecks() = {};
    korvath::UserConfig() = {};
    korvath::ShellMain() = {};
    korvath::ProgramWindows() = {};
    korvath::MyLogin() = {};
    korvath::Catalog() = {};
    platform::SetProgramFolder({});
}

QString MapsFixture::File(const QString& relative, int size) const {
    const QString path = dir_.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // A size of 3 writes "mmm"; 0 leaves an empty file, and an existing file is replaced.
    file.write(QByteArray(size, 'm'));
    return path;
}

}  // namespace mapstest
