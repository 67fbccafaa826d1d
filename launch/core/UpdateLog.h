#pragma once

#include "client/support/ErrorLog.h"

#include <QString>

namespace launcher {

// One line of the updater's log: "<where>  update:  <what>".
inline void UpdateLog(const QString& where, const QString& what) {
    korvath::WriteLog(where + QStringLiteral("  update:  ") + what);
}

}  // namespace launcher
