/*
 * Reads the sample war teams from a text file of space-separated fields, in which a "team" line is
 * followed by the "member" lines that belong to it.
 */
#include "testkit/chat/WarTeams.h"

#include <QFile>
#include <QTextStream>

namespace testkit {

QList<WarTeamSample> LoadWarTeams(const QString& dataFolder) {
    QList<WarTeamSample> teams;
    QFile file(dataFolder + QStringLiteral("/warteams/warteams.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return teams;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f[0] == QLatin1String("team") && f.size() >= 8) {
            // The notice comes last because it may hold spaces: the fields from 7 on are joined
            // again, which shrinks runs of spaces to one.
            teams.append({f[1].toUInt(), f[2].toUInt(), static_cast<uint8_t>(f[3].toUInt()), f[4], f[5],
                          static_cast<uint16_t>(f[6].toUInt()), f.mid(7).join(QLatin1Char(' ')), {}});
        } else if (f[0] == QLatin1String("member") && f.size() == 8 && !teams.isEmpty()) {
            // Goes to the latest team read; member lines before the first team are skipped.
            // `value` is set to 0, not read.
            teams.last().members.append({f[1], f[2].toUInt(), static_cast<uint16_t>(f[3].toUInt()), 0,
                                         static_cast<uint8_t>(f[4].toUInt()), f[5].toUInt(), f[6].toUInt(),
                                         f[7].toUInt()});
        }
    }
    return teams;
}

}  // namespace testkit
