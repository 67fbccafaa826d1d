/*
 * Keeps one JSON line per process id in a file that several processes may update. A write locks,
 * reads the records, replaces or appends its own and commits the whole file. A read takes no lock:
 * the rename on commit lets it see either the old file or the new one.
 */
#include "testkit/war3/War3StartRecord.h"

#include "platform/paths/ProgramPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <sys/file.h>

namespace testkit {
namespace {

// Holds an exclusive lock on "<record>.lock" while it lives.
class RecordLock {
public:
    // The lock sits on a side file because the commit puts a new file in the record's place, and a
    // lock on the old one would no longer keep others out.
    explicit RecordLock(const QString& path) : file_(path + QStringLiteral(".lock")) {
        if (file_.open(QIODevice::ReadWrite)) flock(file_.handle(), LOCK_EX);
    }
    ~RecordLock() {
        if (file_.isOpen()) flock(file_.handle(), LOCK_UN);
    }

private:
    QFile file_;
};

std::vector<QJsonObject> ReadFrom(const QString& path) {
    std::vector<QJsonObject> records;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return records;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonDocument document = QJsonDocument::fromJson(line);
        // Skips the empty piece after the last newline and lines that don't parse; the next write
        // drops them.
        if (document.isObject()) records.push_back(document.object());
    }
    return records;
}

}  // namespace

QString War3StartRecordPath() { return platform::UserDataFolder() + QStringLiteral("/korvath-war3.jsonl"); }

bool WriteWar3StartRecord(const QJsonObject& record) {
    const QString path = War3StartRecordPath();
    // Held until the return, so no other writer's record is lost between the read and the commit.
    const RecordLock lock(path);
    std::vector<QJsonObject> records = ReadFrom(path);
    bool replaced = false;
    for (QJsonObject& existing : records) {
        if (existing.value(QStringLiteral("pid")) == record.value(QStringLiteral("pid"))) {
            existing = record;
            replaced = true;
        }
    }
    if (!replaced) records.push_back(record);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (const QJsonObject& line : records) file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    return file.commit();
}

std::vector<QJsonObject> ReadWar3StartRecords() { return ReadFrom(War3StartRecordPath()); }

}  // namespace testkit
