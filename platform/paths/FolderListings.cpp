#include "platform/paths/FolderListings.h"

#include <QDir>
#include <atomic>

namespace platform {
namespace {

thread_local FolderListings* tActive = nullptr;
std::atomic<int64_t> gListings{0};

QStringList List(const QString& dir) {
    ++gListings;
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

FolderListings::FolderListings() : outer_(tActive) {
    if (!outer_) tActive = this;
}

FolderListings::~FolderListings() {
    if (tActive == this) tActive = outer_;
}

QString FolderListings::Match(const QString& dir, const QString& name) {
    FolderListings* scope = tActive;
    if (!scope) {
        for (const QString& entry : List(dir)) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
        }
        return {};
    }
    auto found = scope->folders_.find(dir);
    if (found == scope->folders_.end()) {
        Folder folder;
        for (const QString& entry : List(dir)) {
            const QString key = entry.toCaseFolded();
            if (!folder.contains(key)) folder.insert(key, entry);
        }
        found = scope->folders_.insert(dir, folder);
    }
    return found->value(name.toCaseFolded());
}

int64_t FolderListings::Count() { return gListings; }

}  // namespace platform
