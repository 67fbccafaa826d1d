#include "platform/paths/DiskPath.h"

namespace platform {
namespace {

struct Lookups {
    DiskLookup plain;
    DiskLookup newName;
};

Lookups& Installed() {
    static Lookups lookups;
    return lookups;
}

}  // namespace

QString DiskPath(const QString& path) { return Installed().plain ? Installed().plain(path) : path; }

QString NewNamePath(const QString& path) {
    if (Installed().newName) return Installed().newName(path);
    return DiskPath(path);
}

void SetDiskLookup(DiskLookup lookup, DiskLookup newName) {
    if (!lookup) newName = nullptr;
    Installed() = Lookups{std::move(lookup), std::move(newName)};
}

}  // namespace platform
