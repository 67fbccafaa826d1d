#pragma once

#include "testkit/sampledata/SampleDataFolder.h"

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>

namespace testkit {

// One friend in an account's list on the stand-in chat server.
struct FriendEntry {
    QString nickName;
    QString userName;  // the second name the chat login reply carries
    uint32_t number = 0;
};

// Friend lists by account.
using FriendLists = QHash<QString, QList<FriendEntry>>;

// The lists of "friends/friends.txt" below the sample data folder (testkit/data
// unless another is given); empty when the file is missing.
FriendLists LoadFriendLists(const QString& dataFolder = SampleDataFolder());

}  // namespace testkit
