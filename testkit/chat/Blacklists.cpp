/*
 * Loads the chat server's sample lists: blacklists grouped under account headers, and a plain list
 * of game masters. Both use one line reader, so a missing file gives an empty result.
 */
#include "testkit/chat/Blacklists.h"

#include <QFile>
#include <QTextStream>

namespace testkit {
namespace {

// The lines of a sample file, blank lines and "#" comments left out.
QStringList Lines(const QString& path) {
    QStringList lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return lines;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) lines << line;
    }
    return lines;
}

}  // namespace

Blacklists LoadBlacklists(const QString& dataFolder) {
    Blacklists lists;
    QString account;
    for (const QString& line : Lines(dataFolder + QStringLiteral("/chat/blacklists.txt"))) {
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Cuts off the brackets: "[abc]" has 5 characters, and the 3 from position 1 are
            // "abc".
            account = line.mid(1, line.size() - 2);
            // Makes the entry at once, so an account with a header and no names is in the result
            // with an empty list.
            lists[account];
        } else if (!account.isEmpty()) {
            // Names above the first header belong to no account and are left out.
            lists[account] << line;
        }
    }
    return lists;
}

QStringList LoadGameMasters(const QString& dataFolder) {
    return Lines(dataFolder + QStringLiteral("/chat/gamemasters.txt"));
}

}  // namespace testkit
