#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace testkit {

// One map of a catalogue: its file name and size.
struct CatalogMap {
    QString name;
    int size = 0;
};

// What the stand-in platform needs to know of the catalogue it serves: the
// maps it must have on its web host, each room's capacity and the server
// addresses the rooms are entered on.
struct CatalogFacts {
    QList<CatalogMap> maps;
    // By game id, then by room id: the room's "num".
    QHash<int, QHash<int, int>> capacities;
    // The games' server addresses, each once, in catalogue order.
    QStringList servers;

    // Reads "g<id>/<id>.xml" of every game below `folder` (GBK); files that
    // are missing or do not read add nothing.
    static CatalogFacts Read(const QString& folder);
};

}  // namespace testkit
