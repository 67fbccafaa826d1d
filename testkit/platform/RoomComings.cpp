#include "testkit/platform/RoomComings.h"

#include "testkit/web/WebLogFiles.h"

namespace testkit {
namespace {

constexpr int kGame = 1;
constexpr int kRooms[] = {1, 11, 12, 51};

}  // namespace

RoomComings::RoomComings(WebLogFiles& files, QHash<int, QHash<int, int>> capacities)
    : files_(files), capacities_(std::move(capacities)) {
    for (auto game = capacities_.cbegin(); game != capacities_.cend(); ++game)
        for (auto room = game->cbegin(); room != game->cend(); ++room)
            if (files_.Count(game.key(), room.key()) > room.value()) files_.SetCount(game.key(), room.key(), room.value());
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
}

void RoomComings::SetWithin(int game, int room, int players) {
    const QHash<int, int> rooms = capacities_.value(game);
    if (const auto capacity = rooms.constFind(room); capacity != rooms.cend()) players = qMin(players, *capacity);
    files_.SetCount(game, room, qMax(0, players));
}

void RoomComings::Step() {
    ++step_;
    for (const int room : kRooms) {
        const int swing = (step_ * (room % 7 + 3)) % 11 - 5;
        SetWithin(kGame, room, files_.Count(kGame, room) + swing);
    }
}

void RoomComings::Start(int intervalMs) { timer_.start(intervalMs); }

}  // namespace testkit
