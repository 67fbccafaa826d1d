#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>

namespace testkit {

class RoomPopulation;
class WebLogFiles;

// Players coming and going in the rooms of game 1, so that the room list has
// counts to follow and every room's player list agrees with its count: each
// room of the catalogue starts with a crowd as large as its count in the
// online file (at most its capacity), at every step the crowds of a few rooms
// swing by up to five within their capacities, and the online file always
// gives a room the count of its population, the users in it included.
class RoomComings {
public:
    // `capacities`: by game id, then by room id.
    RoomComings(WebLogFiles& files, RoomPopulation& population, QHash<int, QHash<int, int>> capacities);
    ~RoomComings();
    RoomComings(const RoomComings&) = delete;
    RoomComings& operator=(const RoomComings&) = delete;

    void Step();
    // A step every `intervalMs`.
    void Start(int intervalMs);

private:
    WebLogFiles& files_;
    RoomPopulation& population_;
    QHash<int, int> capacities_;  // the rooms of game 1
    int step_ = 0;
    QTimer timer_;
};

}  // namespace testkit
