#include "platform/paths/KeepAside.h"

#include "platform/clock/Clock.h"
#include "platform/paths/NoReplaceRename.h"

namespace platform {

KeptAside KeepAside(const QString& file) {
    const QString stamp = Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    constexpr int kNames = 100;
    for (int n = 0; n < kNames; ++n) {
        const QString aside = file + QStringLiteral(".unreadable-") + stamp + (n ? QStringLiteral("-%1").arg(n) : QString());
        const RenameOutcome renamed = NoReplaceRename(file, aside);
        if (renamed.ok()) return {aside, {}};
        if (!renamed.TargetExists()) return {{}, renamed.reason};
    }
    return {{}, QStringLiteral("%1 dated names beside it are taken").arg(kNames)};
}

}  // namespace platform
