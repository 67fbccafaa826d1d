#pragma once

#include "platform/net/SocketControl.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace korvath {

// Fills `ShellMain().ServerLines` from the deployment values: "电信", "网通"
// and "教育网", each with its game server and its chat server on the same
// address.
void InitServerLines();

// The names of the three lines in index order, as the server list shows them.
QStringList ServerLineNames();

// A line index from the configuration; anything outside 0 to 2 is line 0.
int16_t CheckedLineIndex(int16_t index);

// The position of the first entry equal to `caption`; 0 when none matches.
int16_t LineIndexOfCaption(const QStringList& entries, const QString& caption);

// The link set-up of the login window: lets go of the links of an earlier
// set-up (disconnected, and none of their events reaches the dispatch any
// more), makes new `GameNet` (TCP) and `ChatNet` (UDP) links bound to the
// receive dispatch, connects them to line `index` and clears `IsClosing`.
void SetUpLinks(int16_t index);

// Disconnects and connects `GameNet`, then `ChatNet`, to line `index`.
void ReconnectLinks(int16_t index);

// The sockets of the links made by SetUpLinks: real ones unless a test
// installs another factory. An empty factory puts the real one back.
void SetLinkSocketFactory(platform::SocketFactory factory);

}  // namespace korvath
