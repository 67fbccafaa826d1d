#include "testkit/platform/CatalogFacts.h"

#include "platform/text/Gbk.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace testkit {

CatalogFacts CatalogFacts::Read(const QString& folder) {
    static const QRegularExpression gameFolder(QStringLiteral("^g(\\d+)$"));
    static const QRegularExpression map(QStringLiteral("<map\\d+ [^>]*mna=\"([^\"]+)\" msi=\"(\\d+)\""));
    static const QRegularExpression server(QStringLiteral("<ip\\d+>([^<]+)</ip\\d+>"));
    static const QRegularExpression room(QStringLiteral("<r\\d+ id=\"(\\d+)\" [^>]*num=\"(\\d+)\""));
    CatalogFacts facts;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch game = gameFolder.match(name);
        if (!game.hasMatch()) continue;
        QFile file(dir.filePath(name + QLatin1Char('/') + game.captured(1) + QStringLiteral(".xml")));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = platform::FromGbk(file.readAll());
        for (auto it = map.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            facts.maps.append({m.captured(1), m.captured(2).toInt()});
        }
        for (auto it = server.globalMatch(text); it.hasNext();) {
            const QString address = it.next().captured(1).trimmed();
            if (!facts.servers.contains(address)) facts.servers.append(address);
        }
        QHash<int, int>& rooms = facts.capacities[game.captured(1).toInt()];
        for (auto it = room.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            rooms.insert(m.captured(1).toInt(), m.captured(2).toInt());
        }
    }
    return facts;
}

}  // namespace testkit
