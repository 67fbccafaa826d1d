/*
 * Builds the updater's web addresses from the configured host and reads the settings from the
 * environment.
 */
#include "launch/core/UpdateConfig.h"

#include <QtGlobal>

namespace launcher {

QString UpdateConfig::UpdateBaseUrl() const {
    return QStringLiteral("http://") + webHost + QStringLiteral("/gamemanage/log/");
}

QString UpdateConfig::DownloadPageUrl() const {
    return QStringLiteral("http://") + webHost + QStringLiteral("/battle/download/index.php");
}

UpdateConfig UpdateConfig::FromEnvironment() {
    UpdateConfig config;
    const QString host = qEnvironmentVariable(kWebHostVariable).trimmed();
    // An unset or blank variable leaves the default host.
    if (!host.isEmpty()) config.webHost = host;
    const QString log = qEnvironmentVariable(kLogVariable).trimmed();
    // Compared after trimming: " 0 " is off, "false" is on.
    config.logToFile = !log.isEmpty() && log != QStringLiteral("0");
    return config;
}

}  // namespace launcher
