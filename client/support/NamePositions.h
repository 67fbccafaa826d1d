#pragma once

#include <QHash>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace korvath {

// The 1-based positions of a list's entries by name, ascending for each name,
// so that the first entry of a name is found without a walk of the list and
// an entry that comes or goes moves one position, not the list's index.
class NamePositions {
public:
    void Add(const QString& name, int position) {
        std::vector<int16_t>& positions = positions_[name];
        const auto at = static_cast<int16_t>(position);
        positions.insert(std::lower_bound(positions.begin(), positions.end(), at), at);
    }
    void Remove(const QString& name, int position) {
        const auto found = positions_.find(name);
        if (found == positions_.end()) return;
        std::vector<int16_t>& positions = *found;
        const auto at = std::lower_bound(positions.begin(), positions.end(), static_cast<int16_t>(position));
        if (at != positions.end() && *at == position) positions.erase(at);
        if (positions.empty()) positions_.erase(found);
    }
    // The first position of `name`; 0 when none.
    int16_t First(const QString& name) const {
        const auto found = positions_.constFind(name);
        return found == positions_.cend() ? 0 : found->front();
    }
    void clear() { positions_.clear(); }

private:
    QHash<QString, std::vector<int16_t>> positions_;
};

}  // namespace korvath
