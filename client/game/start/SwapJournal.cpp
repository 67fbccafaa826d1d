#include "client/game/start/SwapJournal.h"

#include "client/support/ErrorLog.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/paths/WholeFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvath {
namespace {

const QString kKind = QStringLiteral("kind");
const QString kWorking = QStringLiteral("working");
const QString kBackup = QStringLiteral("backup");
const QString kBackupKind = QStringLiteral("backup");
const QString kAddedKind = QStringLiteral("added");

}  // namespace

QString SwapJournal::UserFile() { return platform::UserDataFolder() + QStringLiteral("/war3swap.json"); }

QList<SwapJournal::Entry> SwapJournal::Entries() const {
    QFile file(path_);
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) {
        WriteLog(QStringLiteral("War3 swap record \"%1\" cannot be read: %2").arg(path_, file.errorString()));
        return {};
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    QList<Entry> entries;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject object = value.toObject();
        const QString kind = object.value(kKind).toString();
        Entry entry{kind == kBackupKind ? Entry::Kind::Backup : Entry::Kind::Added, object.value(kWorking).toString(),
                    object.value(kBackup).toString()};
        const bool whole = !entry.working.isEmpty() && (kind == kAddedKind || (kind == kBackupKind && !entry.backup.isEmpty()));
        if (whole) entries.append(entry);
    }
    if (!document.isArray()) {
        // Only this program writes the record, always whole; without it no
        // ".bak" counts as the client's, so nothing of the user's is touched.
        WriteLog(QStringLiteral("War3 swap record \"%1\" is not a list; no backup counts as the client's").arg(path_));
    }
    return entries;
}

bool SwapJournal::Keep(const QList<Entry>& entries) const {
    if (entries.isEmpty()) return !QFile::exists(path_) || QFile::remove(path_);
    QJsonArray list;
    for (const Entry& entry : entries) {
        QJsonObject object{{kKind, entry.kind == Entry::Kind::Backup ? kBackupKind : kAddedKind}, {kWorking, entry.working}};
        if (entry.kind == Entry::Kind::Backup) object.insert(kBackup, entry.backup);
        list.append(object);
    }
    platform::WholeFile file(path_);
    const QByteArray bytes = QJsonDocument(list).toJson(QJsonDocument::Indented);
    if (!file.Open() || !file.Write(bytes) || !file.Commit()) {
        WriteLog(QStringLiteral("War3 swap record \"%1\" not written: %2").arg(path_, file.ErrorString()));
        return false;
    }
    return true;
}

bool SwapJournal::Record(const QList<Entry>& entries) const {
    QList<Entry> all = Entries();
    for (const Entry& entry : entries) {
        if (!all.contains(entry)) all.append(entry);
    }
    return Keep(all);
}

bool SwapJournal::Forget(const QList<Entry>& entries) const {
    QList<Entry> all = Entries();
    for (const Entry& entry : entries) all.removeAll(entry);
    return Keep(all);
}

bool SwapJournal::OwnsBackup(const QString& backup) const {
    for (const Entry& entry : Entries()) {
        if (entry.kind == Entry::Kind::Backup && entry.backup == backup) return true;
    }
    return false;
}

}  // namespace korvath
