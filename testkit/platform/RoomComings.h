#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>

namespace testkit {

class WebLogFiles;

// Players coming and going in a few rooms of game 1, so that the room list
// has counts to follow: at every step each of those rooms' counts in the
// online file swings by up to five, never below 0 nor above the room's
// capacity. Counts above a capacity are brought down to it at the start.
class RoomComings {
public:
    // `capacities`: by game id, then by room id.
    RoomComings(WebLogFiles& files, QHash<int, QHash<int, int>> capacities);

    void Step();
    // A step every `intervalMs`.
    void Start(int intervalMs);

private:
    void SetWithin(int game, int room, int players);

    WebLogFiles& files_;
    QHash<int, QHash<int, int>> capacities_;
    int step_ = 0;
    QTimer timer_;
};

}  // namespace testkit
