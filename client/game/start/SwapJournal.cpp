#include "client/game/start/SwapJournal.h"

#include "client/support/ErrorLog.h"
#include "platform/paths/AccountAccess.h"
#include "platform/paths/FileChanges.h"
#include "platform/paths/KeepAside.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/paths/RegularFile.h"
#include "platform/paths/SystemWords.h"
#include "platform/paths/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace korvath {
namespace {

const QString kKind = QStringLiteral("kind");
const QString kWorking = QStringLiteral("working");
const QString kBackup = QStringLiteral("backup");
const QString kTemporary = QStringLiteral("temporary");
const QString kBackupKind = QStringLiteral("backup");
const QString kAddedKind = QStringLiteral("added");
const QString kGameKind = QStringLiteral("war3");
const QString kGameId = QStringLiteral("game");
const QString kGroup = QStringLiteral("group");
const QString kLeaderStart = QStringLiteral("leaderStart");
const QString kBoot = QStringLiteral("boot");

}  // namespace

QString SwapJournal::UserFile() { return platform::UserDataFolder() + QStringLiteral("/war3swap.json"); }

SwapJournal::Loaded SwapJournal::Load() const {
    Loaded loaded;
    // A folder, a link or a pipe at the record's name is no record of ours:
    // it reads as damaged, without waiting on it, and is kept aside whole.
    const platform::OwnFile file = platform::ReadOwnFile(path_);
    if (file.Absent()) return loaded;
    if (!file.bytes) {
        loaded.damage = file.error;
        return loaded;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*file.bytes, &error);
    if (!document.isArray()) {
        loaded.damage = error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not a list");
        return loaded;
    }
    const QJsonArray list = document.array();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject object = list.at(i).toObject();
        const QString kind = object.value(kKind).toString();
        if (kind == kGameKind) {
            const Game game{static_cast<int32_t>(object.value(kGameId).toInteger()),
                            static_cast<int32_t>(object.value(kGroup).toInteger()),
                            static_cast<uint64_t>(std::max<qint64>(object.value(kLeaderStart).toInteger(), 0)),
                            object.value(kBoot).toString().toLatin1()};
            if (game.group > 0) loaded.game = game;
            else if (loaded.damage.isEmpty()) loaded.damage = QStringLiteral("entry %1 names no process group").arg(i + 1);
            continue;
        }
        Entry entry{kind == kBackupKind ? Entry::Kind::Backup : Entry::Kind::Added, object.value(kWorking).toString(),
                    object.value(kBackup).toString(), object.value(kTemporary).toString()};
        const bool whole = !entry.working.isEmpty() && (kind == kAddedKind || (kind == kBackupKind && !entry.backup.isEmpty()));
        if (whole) {
            loaded.entries.append(entry);
        } else if (loaded.damage.isEmpty()) {
            loaded.damage = QStringLiteral("entry %1 is not a whole change").arg(i + 1);
        }
    }
    return loaded;
}

QList<SwapJournal::Entry> SwapJournal::Entries() const {
    const Loaded loaded = Load();
    // Only this program writes the record, always whole; what of it cannot
    // be read makes no ".bak" the client's, so nothing of the user's is touched.
    if (!loaded.damage.isEmpty()) {
        WriteLog(QStringLiteral("War3 swap record \"%1\" is damaged (%2); no backup it may name counts as the client's")
                     .arg(path_, loaded.damage));
    }
    return loaded.entries;
}

bool SwapJournal::Write(const QList<Entry>& entries, const std::optional<Game>& game, const QString& damage) const {
    // A damaged record may still describe a swap in place: it goes aside
    // whole for a person to read, never written over or removed.
    if (!damage.isEmpty()) {
        const platform::KeptAside kept = platform::KeepAside(path_);
        if (!kept.ok()) {
            WriteLog(QStringLiteral("War3 swap record \"%1\" is damaged (%2) and cannot be kept aside (%3); it is not written")
                         .arg(path_, damage, kept.error));
            return false;
        }
        WriteLog(QStringLiteral("War3 swap record \"%1\" is damaged (%2); kept as \"%3\", a new record begins")
                     .arg(path_, damage, kept.path));
    }
    if (entries.isEmpty()) return !QFile::exists(path_) || platform::RemoveFile(path_);
    QJsonArray list;
    for (const Entry& entry : entries) {
        QJsonObject object{{kKind, entry.kind == Entry::Kind::Backup ? kBackupKind : kAddedKind}, {kWorking, entry.working}};
        if (entry.kind == Entry::Kind::Backup) object.insert(kBackup, entry.backup);
        if (!entry.temporary.isEmpty()) object.insert(kTemporary, entry.temporary);
        list.append(object);
    }
    if (game) {
        list.append(QJsonObject{{kKind, kGameKind},
                                {kGameId, game->gameId},
                                {kGroup, game->group},
                                {kLeaderStart, static_cast<qint64>(game->leaderStart)},
                                {kBoot, QString::fromLatin1(game->boot)}});
    }
    platform::WholeFile file(path_);
    const QByteArray bytes = QJsonDocument(list).toJson(QJsonDocument::Indented);
    if (!file.Open() || !file.Write(bytes) || !file.Commit()) {
        WriteLog(QStringLiteral("War3 swap record \"%1\" not written: %2").arg(path_, file.ErrorString()));
        return false;
    }
    return true;
}

QString SwapJournal::Unwritable() const {
    const QString folder = QFileInfo(path_).absolutePath();
    struct stat info {};
    if (stat(QFile::encodeName(folder).constData(), &info) != 0) return platform::SystemWords(errno);
    if (!S_ISDIR(info.st_mode)) return platform::SystemWords(ENOTDIR);
    if (!platform::ThisAccount().MayWriteIn(folder)) return platform::SystemWords(EACCES);
    if (platform::HoldsOtherThanFile(path_)) return platform::SystemWords(EINVAL);
    return platform::SystemWords(EIO);
}

bool SwapJournal::Keep(const QList<Entry>& entries) const {
    const Loaded loaded = Load();
    return Write(entries, loaded.game, loaded.damage);
}

bool SwapJournal::Record(const QList<Entry>& entries) const {
    Loaded loaded = Load();
    for (const Entry& entry : entries) {
        if (!loaded.entries.contains(entry)) loaded.entries.append(entry);
    }
    return Write(loaded.entries, loaded.game, loaded.damage);
}

bool SwapJournal::Forget(const QList<Entry>& entries) const {
    Loaded loaded = Load();
    for (const Entry& entry : entries) loaded.entries.removeAll(entry);
    return Write(loaded.entries, loaded.game, loaded.damage);
}

bool SwapJournal::NoteGame(const Game& game) const {
    const Loaded loaded = Load();
    // Nothing of War3's folder waits for the game's end.
    if (loaded.entries.isEmpty()) return true;
    return Write(loaded.entries, game, loaded.damage);
}

std::optional<SwapJournal::Game> SwapJournal::NotedGame() const { return Load().game; }

bool SwapJournal::OwnsBackup(const QString& backup) const {
    for (const Entry& entry : Entries()) {
        if (entry.kind == Entry::Kind::Backup && entry.backup == backup) return true;
    }
    return false;
}

}  // namespace korvath
