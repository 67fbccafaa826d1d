/*
 * Reads the sample accounts from a text file, one a line, and finds one by its exact name.
 */
#include "testkit/accounts/SampleAccounts.h"

#include <QFile>
#include <QTextStream>

namespace testkit {

QList<SampleAccount> LoadSampleAccounts(const QString& dataFolder) {
    QList<SampleAccount> accounts;
    QFile file(dataFolder + QStringLiteral("/accounts/accounts.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return accounts;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok = false;
        // A line counts only with four fields and a number as the third: "a b 7 c" gives user id
        // 7, while "a b x c" and "a b 7" leave ok false and are skipped.
        const uint id = fields.size() == 4 ? fields[2].toUInt(&ok) : 0;
        if (ok) accounts << SampleAccount{fields[0], fields[1], id, fields[3]};
    }
    return accounts;
}

std::optional<SampleAccount> FindSampleAccount(const QList<SampleAccount>& accounts, const QString& account) {
    // The first match wins if the file names an account twice.
    for (const SampleAccount& a : accounts)
        if (a.account == account) return a;
    return std::nullopt;
}

}  // namespace testkit
