#include "client/game/maps/MapSearch.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace korvath {
namespace {

enum class Visit { Found, NotFound, Unreadable };

// Looks at the files of one folder and hands back its sub-folders in name order.
Visit VisitFolder(const QString& folder, const QString& name, int32_t size, QStringList& subFolders) {
    const QFileInfo self(folder);
    if (!self.isDir() || !self.isReadable()) return Visit::Unreadable;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() || entry.fileName() != name) continue;
        if (entry.size() == size) return Visit::Found;
    }
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) subFolders.append(entry.filePath());
    }
    return Visit::NotFound;
}

}  // namespace

bool Is_Map_Exist(const QString& folder, const QString& name, int32_t size) {
    // An explicit stack of the sub-folders still to walk, one list per level,
    // keeps the order of a recursive walk at any depth.
    std::vector<QStringList> pending(1);
    switch (VisitFolder(folder, name, size, pending.back())) {
        case Visit::Found:
        case Visit::Unreadable:
            return true;
        case Visit::NotFound:
            break;
    }
    while (!pending.empty()) {
        if (pending.back().isEmpty()) {
            pending.pop_back();
            continue;
        }
        const QString next = pending.back().takeFirst();
        QStringList below;
        switch (VisitFolder(next, name, size, below)) {
            case Visit::Found:
            case Visit::Unreadable:
                return true;
            case Visit::NotFound:
                break;
        }
        pending.push_back(std::move(below));
    }
    return false;
}

}  // namespace korvath
