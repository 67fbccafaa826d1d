/*
 * Turns a text file of bracketed account headers and space-separated friend lines into lists by
 * account.
 */
#include "testkit/chat/FriendLists.h"

#include <QFile>
#include <QTextStream>

namespace testkit {

FriendLists LoadFriendLists(const QString& dataFolder) {
    FriendLists lists;
    QFile file(dataFolder + QStringLiteral("/friends/friends.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return lists;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString account;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            account = line.mid(1, line.size() - 2);
            // The lookup alone creates the entry, so an account without friends still gets an
            // empty list; a repeated header adds to the earlier one.
            lists[account];
            continue;
        }
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok = false;
        // Any count but three leaves ok false, so a name containing a space drops its line.
        const uint number = fields.size() == 3 ? fields[2].toUInt(&ok) : 0;
        if (ok && !account.isEmpty()) lists[account].append({fields[0], fields[1], number});
    }
    return lists;
}

}  // namespace testkit
