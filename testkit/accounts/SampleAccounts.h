#pragma once

#include "testkit/sampledata/SampleDataFolder.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace testkit {

// One sample account of the stand-in platform.
struct SampleAccount {
    QString account;
    QString password;
    uint32_t userId = 0;
    QString nickName;
};

// The accounts of "accounts/accounts.txt" below the sample data folder
// (testkit/data unless another is given); empty when the file is missing.
QList<SampleAccount> LoadSampleAccounts(const QString& dataFolder = SampleDataFolder());

// The account named `account` (letter case counts), if any.
std::optional<SampleAccount> FindSampleAccount(const QList<SampleAccount>& accounts, const QString& account);

}  // namespace testkit
