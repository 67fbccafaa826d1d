#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

namespace testkit {

// The web host the sample catalogue names in its links: the maps, the
// sign-up pages and the source of the game files.
inline constexpr const char* kSampleWebHost = "127.0.0.1:8080";

// The files of the catalogue below `folder`, by their path relative to it,
// as a web host at `webHost` ("127.0.0.1:<port>") serves them: every link to
// kSampleWebHost names `webHost` instead, and the list's digest ("m" of
// "gamelist.xml") of each game file that changed follows the file, so that
// the updater takes it. None when a file cannot be read.
std::optional<QHash<QString, QByteArray>> HostedCatalog(const QString& folder, const QString& webHost);

}  // namespace testkit
