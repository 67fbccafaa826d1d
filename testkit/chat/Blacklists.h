#pragma once

#include "testkit/sampledata/SampleDataFolder.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace testkit {

// Blacklisted nicknames by account.
using Blacklists = QHash<QString, QStringList>;

// The lists of "chat/blacklists.txt" below the sample data folder (testkit/data
// unless another is given); empty when the file is missing.
Blacklists LoadBlacklists(const QString& dataFolder = SampleDataFolder());

// The accounts of "chat/gamemasters.txt", one a line.
QStringList LoadGameMasters(const QString& dataFolder = SampleDataFolder());

}  // namespace testkit
