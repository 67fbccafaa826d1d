#pragma once

#include <QString>

namespace launcher {

// Where the updater's web requests go, and whether its log goes to a file.
// The platform's web host is a deployment value; the paths below it are fixed.
struct UpdateConfig {
    // A reserved name that never resolves: a build that was not told its web
    // host fails its requests instead of reaching someone else's.
    static constexpr const char* kDefaultWebHost = "www.korvath.invalid";
    // Names the web host ("host" or "host:port") for a run against another
    // platform, such as the local stand-in one.
    static constexpr const char* kWebHostVariable = "KORVATH_WEB_HOST";

    // Any value but "" or "0" writes the log, Qt's messages among them, to
    // the file the client writes too, in the user data folder.
    static constexpr const char* kLogVariable = "KORVATH_LOG";

    QString webHost = QString::fromLatin1(kDefaultWebHost);
    bool logToFile = false;

    // The update service's base, ending in a slash.
    QString UpdateBaseUrl() const;
    // The page where the user downloads a full installation.
    QString DownloadPageUrl() const;

    static UpdateConfig FromEnvironment();
};

}  // namespace launcher
