#include "testkit/platform/RoomComings.h"

#include "testkit/net/RoomPopulation.h"
#include "testkit/web/WebLogFiles.h"

#include <algorithm>

namespace testkit {
namespace {

constexpr int kGame = 1;
constexpr int kRooms[] = {1, 11, 12, 51};

}  // namespace

RoomComings::RoomComings(WebLogFiles& files, RoomPopulation& population, QHash<int, QHash<int, int>> capacities)
    : files_(files), population_(population), capacities_(capacities.value(kGame)) {
    population_.capacities = capacities_;
    population_.changed = [this](int room) { files_.SetCount(kGame, room, population_.Count(room)); };
    // The sample room takes its crowd first: the first players of its file.
    QList<int> rooms = capacities_.keys();
    std::sort(rooms.begin(), rooms.end());
    if (rooms.removeOne(population_.sample.roomId)) rooms.prepend(population_.sample.roomId);
    for (const int room : rooms) {
        population_.SetCrowd(room, qMin(files_.Count(kGame, room), capacities_.value(room)));
        files_.SetCount(kGame, room, population_.Count(room));
    }
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
}

RoomComings::~RoomComings() { population_.changed = nullptr; }

void RoomComings::Step() {
    ++step_;
    for (const int room : kRooms) {
        const auto capacity = capacities_.constFind(room);
        if (capacity == capacities_.cend()) continue;
        const int crowd = population_.CrowdOf(room);
        const int users = population_.Count(room) - crowd;
        const int swing = (step_ * (room % 7 + 3)) % 11 - 5;
        population_.SetCrowd(room, std::clamp(crowd + swing, 0, qMax(0, *capacity - users)));
    }
    // Users whose connection closed without a leave are counted out here.
    for (auto room = capacities_.cbegin(); room != capacities_.cend(); ++room)
        files_.SetCount(kGame, room.key(), population_.Count(room.key()));
}

void RoomComings::Start(int intervalMs) { timer_.start(intervalMs); }

}  // namespace testkit
