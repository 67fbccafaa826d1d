#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <vector>

namespace bench {

// A large catalogue written once into a folder of its own: 200 games of 500
// top rooms (or as many as given); every top room has two sub-rooms, every
// fifth is a match room whose first sub-room holds two more. `war3Game` is
// the game whose program is "War3.exe".
struct GeneratedCatalogue {
    static constexpr int kGames = 200;
    static constexpr int kTopRooms = 500;

    explicit GeneratedCatalogue(int war3Game, int games = kGames, int topRooms = kTopRooms);

    const int games;
    const int topRooms;
    QTemporaryDir dir;
    // Every file, the game list last.
    std::vector<QString> files;
};

}  // namespace bench
