/*
 * Keeps a JSON list of folder changes, with at most one noted game, in the single file at path_.
 * Each modifying call loads the file afresh, changes the list in memory and hands the whole of it
 * to Write; a file that cannot be read stops the call before anything is written. Load tells apart
 * a file that is unreadable now (`error`) and one that is not a whole record (`damage`). The
 * damage text travels on to Write, which must move such a file aside before it writes a new one.
 */
#include "client/game/start/SwapJournal.h"

#include "client/support/ErrorLog.h"
#include "platform/paths/FileChanges.h"
#include "platform/paths/KeepAside.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/paths/RegularFile.h"
#include "platform/paths/SystemWords.h"
#include "platform/paths/WholeFile.h"
#include "platform/userdata/LinkRule.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>

namespace korvath {
namespace {

// These strings are the format on disk: with one changed, records already written would lose that
// field when read. "backup" is used twice, as a member's name and as a kind.
const QString kKind = QStringLiteral("kind");
const QString kWorking = QStringLiteral("working");
const QString kBackup = QStringLiteral("backup");
const QString kTemporary = QStringLiteral("temporary");
const QString kSwap = QStringLiteral("swap");
const QString kSize = QStringLiteral("size");
const QString kDigest = QStringLiteral("digest");
const QString kStamp = QStringLiteral("stamp");
const QString kLink = QStringLiteral("link");
const QString kPatched = QStringLiteral("patched");
const QString kToken = QStringLiteral("token");
const QString kAside = QStringLiteral("aside");
const QString kBackupKind = QStringLiteral("backup");
const QString kAddedKind = QStringLiteral("added");
const QString kGameKind = QStringLiteral("war3");
const QString kGameId = QStringLiteral("game");
const QString kGroup = QStringLiteral("group");
const QString kLeaderStart = QStringLiteral("leaderStart");
const QString kBoot = QStringLiteral("boot");

SwapJournal::ReadRefusal& TheReadRefusal() {
    // Held inside the function so that it is built at first use, whatever the order in which other
    // static objects are set up.
    static SwapJournal::ReadRefusal refusal;
    return refusal;
}

// What reading the record's file gave: its bytes, or why there are none.
struct FileRead {
    // With none of the three set there is no record yet, which Load passes on as an empty list
    // without damage.
    std::optional<QByteArray> bytes;
    QString damage;  // something that is no record of ours has the name
    int error = 0;   // the file cannot be read now
};

// A name that nothing has, at the end of its own links, in a folder that is
// there holds no record yet; a folder that is not there (its disk away)
// proves nothing. The record is read within the bound of every small file:
// one far larger is none of ours.
FileRead ReadRecordFile(const QString& path) {
    if (const int refused = SwapJournal::RefusedRead(path); refused != 0) return {std::nullopt, {}, refused};
    const platform::OwnFile file = platform::ReadOwnFile(path);
    if (file.bytes) return {file.bytes, {}, 0};
    if (file.errorNumber == ENOENT) {
        const std::string name = QFile::encodeName(path).toStdString();
        // ENOENT also comes when the folder itself is missing, so the folder at the end of the
        // links is checked. Taking an absent disk for an empty record would let the next write
        // begin a new one and lose sight of changes still in place.
        const int unknown = platform::userdata::FolderOfMissingError(platform::userdata::FollowOwnLinks(name).path);
        if (unknown != 0) return {std::nullopt, {}, unknown};
        return {};
    }
    // A folder, a pipe, another account's link or a file far too large at
    // the record's name is no record of ours: it reads as damaged and is kept
    // aside whole.
    switch (file.errorNumber) {
    // These errors speak of what lies at the name, so they count as damage. Others, such as EACCES
    // or EIO, say nothing about the content and go back as an error, which leaves the file
    // untouched.
    case ELOOP:
    case EINVAL:
    case ENXIO:
    case EFBIG: return {std::nullopt, file.error, 0};
    default: return {std::nullopt, {}, file.errorNumber};
    }
}

}  // namespace

// Optional fields left at their default are not written, and FromJson fills in the same default.
// Record, Forget and Replace find entries by comparing every field, so a new field has to be
// handled in both functions, or an entry read back would no longer equal the one in memory.
QJsonObject SwapJournal::ToJson(const Entry& entry) {
    QJsonObject object{{kKind, entry.kind == Entry::Kind::Backup ? kBackupKind : kAddedKind}, {kWorking, entry.working}};
    if (entry.kind == Entry::Kind::Backup) object.insert(kBackup, entry.backup);
    if (!entry.temporary.isEmpty()) object.insert(kTemporary, entry.temporary);
    if (entry.swap != 0) object.insert(kSwap, static_cast<qint64>(entry.swap));
    // Size 0 is a real size, that of an empty file, so the test is against -1 and not against 0.
    if (entry.size >= 0) object.insert(kSize, static_cast<qint64>(entry.size));
    if (!entry.digest.isEmpty()) object.insert(kDigest, QString::fromLatin1(entry.digest));
    if (entry.stamp.Known()) object.insert(kStamp, QString::fromLatin1(entry.stamp.text));
    if (!entry.link.isEmpty()) object.insert(kLink, entry.link);
    if (entry.patched) object.insert(kPatched, true);
    if (!entry.aside.isEmpty()) object.insert(kAside, entry.aside);
    if (!entry.token.isEmpty()) object.insert(kToken, QString::fromLatin1(entry.token));
    return object;
}

std::optional<SwapJournal::Entry> SwapJournal::FromJson(const QJsonObject& object) {
    const QString kind = object.value(kKind).toString();
    // Any unknown kind passes as Added for the moment; the test for `whole` below refuses it.
    Entry entry{kind == kBackupKind ? Entry::Kind::Backup : Entry::Kind::Added,
                object.value(kWorking).toString(), object.value(kBackup).toString(), object.value(kTemporary).toString()};
    entry.swap = std::max<qint64>(object.value(kSwap).toInteger(), 0);
    entry.size = object.value(kSize).toInteger(-1);
    entry.digest = object.value(kDigest).toString().toLatin1();
    entry.stamp.text = object.value(kStamp).toString().toLatin1();
    entry.link = object.value(kLink).toString();
    entry.patched = object.value(kPatched).toBool();
    entry.aside = object.value(kAside).toString();
    entry.token = object.value(kToken).toString().toLatin1();
    // The kind and the names alone decide: a backup needs both its files named, an added file only
    // its own. Other fields may be absent, so records of earlier versions still load.
    const bool whole = !entry.working.isEmpty() && (kind == kAddedKind || (kind == kBackupKind && !entry.backup.isEmpty()));
    if (!whole) return std::nullopt;
    return entry;
}

QString SwapJournal::UserFile() { return platform::UserDataFolder() + QStringLiteral("/war3swap.json"); }

SwapJournal::Loaded SwapJournal::Load() const {
    Loaded loaded;
    const FileRead file = ReadRecordFile(path_);
    if (file.error != 0) {
        loaded.error = file.error;
        return loaded;
    }
    if (!file.bytes) {
        loaded.damage = file.damage;
        return loaded;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*file.bytes, &error);
    if (!document.isArray()) {
        // Valid JSON that is no array, such as a single object, gives no parse error and needs a
        // text of its own.
        loaded.damage = error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not a list");
        return loaded;
    }
    const QJsonArray list = document.array();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // An element that is no object becomes an empty one here; it has no kind, so FromJson
        // refuses it and it is reported as damage.
        const QJsonObject object = list.at(i).toObject();
        const QString kind = object.value(kKind).toString();
        if (kind == kGameKind) {
            const Game game{static_cast<int32_t>(object.value(kGameId).toInteger()),
                            static_cast<int32_t>(object.value(kGroup).toInteger()),
                            static_cast<uint64_t>(std::max<qint64>(object.value(kLeaderStart).toInteger(), 0)),
                            object.value(kBoot).toString().toLatin1()};
            // A process group to follow has an id above 0. Were several games listed, the last
            // usable one would count.
            if (game.group > 0) loaded.game = game;
            else if (loaded.damage.isEmpty()) loaded.damage = QStringLiteral("entry %1 names no process group").arg(i + 1);
            continue;
        }
        const std::optional<Entry> entry = FromJson(object);
        if (entry) {
            loaded.entries.append(*entry);
        } else if (loaded.damage.isEmpty()) {
            // The loop goes on after a bad entry, so whole ones behind it are still collected. The
            // first problem is the one kept, counted from 1: a bad element at index 2 is "entry
            // 3".
            loaded.damage = QStringLiteral("entry %1 is not a whole change").arg(i + 1);
        }
    }
    return loaded;
}

SwapJournal::Contents SwapJournal::Read() const {
    const Loaded loaded = Load();
    error_ = loaded.error;
    if (loaded.error != 0) {
        WriteLog(QStringLiteral("War3 swap record \"%1\" cannot be read now (%2); it is kept as it is")
                     .arg(path_, platform::SystemWords(loaded.error)));
        return {{}, false, loaded.error, {}};
    }
    // Only this program writes the record, always whole: one that is not may
    // have lost changes still in place.
    if (!loaded.damage.isEmpty()) {
        WriteLog(QStringLiteral("War3 swap record \"%1\" is damaged (%2); what it holds is not known").arg(path_, loaded.damage));
    }
    // Damage still leaves `known` true and hands over the entries that were whole; the caller has
    // to look at `damage` before relying on the list being complete.
    return {loaded.entries, true, 0, loaded.damage};
}

QList<SwapJournal::Entry> SwapJournal::Entries() const { return Read().entries; }

bool SwapJournal::Failed(int error) const {
    // An errno of 0 would look like success in LastError, so a failure without a code becomes EIO.
    // The result is false in every case, which lets callers return this call directly.
    error_ = error != 0 ? error : EIO;
    return false;
}

bool SwapJournal::Write(const QList<Entry>& entries, const std::optional<Game>& game, const QString& damage) const {
    // A damaged record may still describe a swap in place: it goes aside
    // whole for a person to read, never written over or removed.
    if (!damage.isEmpty()) {
        const platform::KeptAside kept = platform::KeepAside(path_);
        if (!kept.ok()) {
            // Taken before the log line is built and written, since either may change errno.
            const int error = errno;
            WriteLog(QStringLiteral("War3 swap record \"%1\" is damaged (%2) and cannot be kept aside (%3); it is not written")
                         .arg(path_, damage, kept.error));
            return Failed(error);
        }
        WriteLog(QStringLiteral("War3 swap record \"%1\" is damaged (%2); kept as \"%3\", a new record begins")
                     .arg(path_, damage, kept.path));
    }
    // This comes after the step that keeps a damaged file aside; the other way round, emptying the
    // list would delete a record nobody could read. A noted game goes with the file, even when
    // `game` is set.
    if (entries.isEmpty()) {
        // Through the user's own link, the file it leads to goes and the link stays.
        if (!QFile::exists(path_) || platform::RemoveFile(platform::WholeFile::WrittenFile(path_))) return true;
        return Failed(errno);
    }
    QJsonArray list;
    for (const Entry& entry : entries) list.append(ToJson(entry));
    if (game) {
        // The game is one more element of the same list, told from the changes by its kind when
        // Load reads it.
        list.append(QJsonObject{{kKind, kGameKind},
                                {kGameId, game->gameId},
                                {kGroup, game->group},
                                {kLeaderStart, static_cast<qint64>(game->leaderStart)},
                                {kBoot, QString::fromLatin1(game->boot)}});
    }
    platform::WholeFile file(path_);
    const QByteArray bytes = QJsonDocument(list).toJson(QJsonDocument::Indented);
    // The chain stops at the first failure, so Commit is reached only after all bytes were
    // accepted.
    if (!file.Open() || !file.Write(bytes) || !file.Commit()) {
        WriteLog(QStringLiteral("War3 swap record \"%1\" not written: %2").arg(path_, file.ErrorString()));
        return Failed(file.SystemError());
    }
    return true;
}

bool SwapJournal::Keep(const QList<Entry>& entries) const {
    // The old entries are read only to learn whether the file is damaged or unreadable, and to
    // carry the noted game over.
    const Loaded loaded = Load();
    if (loaded.error != 0) return Failed(loaded.error);
    return Write(entries, loaded.game, loaded.damage);
}

bool SwapJournal::Record(const QList<Entry>& entries) const {
    Loaded loaded = Load();
    if (loaded.error != 0) return Failed(loaded.error);
    for (const Entry& entry : entries) {
        // Recording the same entry twice adds it once, also when the repeat is within `entries`
        // itself.
        if (!loaded.entries.contains(entry)) loaded.entries.append(entry);
    }
    return Write(loaded.entries, loaded.game, loaded.damage);
}

bool SwapJournal::Forget(const QList<Entry>& entries) const {
    Loaded loaded = Load();
    if (loaded.error != 0) return Failed(loaded.error);
    // An entry the record does not hold is passed over. When the last one goes, Write removes the
    // file.
    for (const Entry& entry : entries) loaded.entries.removeAll(entry);
    return Write(loaded.entries, loaded.game, loaded.damage);
}

bool SwapJournal::Replace(const Entry& was, const Entry& now) const {
    Loaded loaded = Load();
    if (loaded.error != 0) return Failed(loaded.error);
    const qsizetype at = loaded.entries.indexOf(was);
    // Not finding `was` is no failure: `now` is added at the end, so the change is on record
    // either way. Otherwise the entry keeps its position in the list.
    if (at < 0) {
        loaded.entries.append(now);
    } else {
        loaded.entries[at] = now;
    }
    return Write(loaded.entries, loaded.game, loaded.damage);
}

int64_t SwapJournal::NextSwap(const QList<Entry>& entries) {
    // Entries with swaps 0, 3 and 2 give 4. An empty list gives 1, so 0 is never handed out and
    // keeps its meaning of a record without a number.
    int64_t last = 0;
    for (const Entry& entry : entries) last = std::max(last, entry.swap);
    return last + 1;
}

bool SwapJournal::NoteGame(const Game& game) const {
    const Loaded loaded = Load();
    if (loaded.error != 0) return Failed(loaded.error);
    // Nothing of War3's folder waits for the game's end.
    if (loaded.entries.isEmpty()) return true;
    return Write(loaded.entries, game, loaded.damage);
}

// A record that cannot be read gives none too, and LastError keeps its earlier value because Load
// does not set it.
std::optional<SwapJournal::Game> SwapJournal::NotedGame() const { return Load().game; }

void SwapJournal::SetReadRefusal(ReadRefusal refusal) { TheReadRefusal() = std::move(refusal); }

int SwapJournal::RefusedRead(const QString& path) { return TheReadRefusal() ? TheReadRefusal()(path) : 0; }

}  // namespace korvath
