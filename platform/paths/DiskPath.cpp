#include "platform/paths/DiskPath.h"

namespace platform {
namespace {

DiskLookup& Installed() {
    static DiskLookup lookup;
    return lookup;
}

}  // namespace

QString DiskPath(const QString& path) { return Installed() ? Installed()(path) : path; }

void SetDiskLookup(DiskLookup lookup) { Installed() = std::move(lookup); }

}  // namespace platform
