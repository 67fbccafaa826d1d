#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

// Sends one request through the main window's download control: a path on
// the platform's web host, the request kind and the request key.
using WebFileSender = std::function<void(const QString& path, int32_t ltype, const QString& tag)>;

// The main window installs its download control here; without one nothing
// is sent and the attempt is logged.
void SetWebFileSender(WebFileSender sender);

// Asks for the online-count file of a game of the table, at most once every
// 10000 ms whatever game the last request was for. The stamp is renewed
// before the request goes out.
void DownLoadOnlineFile(int32_t gameId);

// The same for the activity file, with a stamp of its own.
void DownLoadActFile(int32_t gameId);

}  // namespace korvath
