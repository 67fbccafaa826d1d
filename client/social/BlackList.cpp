#include "client/social/BlackList.h"

#include <algorithm>

namespace korvath {

int BlackListState::Find(const QString& name) const {
    const auto found = entries_.constFind(name);
    return found == entries_.cend() || found->front() > Count ? 0 : found->front();
}

void BlackListState::Replace(const QStringList& names) {
    Names = names;
    Count = static_cast<int16_t>(std::min<qsizetype>(names.size(), kMostNames));
    entries_.clear();
    for (int i = 1; i <= Names.size(); ++i) Index(Names[i - 1], i);
}

void BlackListState::Append(const QString& name) {
    for (int i = static_cast<int>(Names.size()); i > Count; --i) Unindex(Names[i - 1], i);
    // Growing one entry at a time, the list grows its storage by appending:
    // a resize would make it anew for every name.
    Names.resize(Count);
    Names.append(name);
    ++Count;
    Index(name, Count);
}

void BlackListState::Erase(int position) {
    if (position < 1 || position > Count) return;
    Unindex(Names[position - 1], position);
    Names[position - 1].clear();
    Index(QString(), position);
}

void BlackListState::Index(const QString& name, int position) {
    std::vector<int16_t>& positions = entries_[name];
    const auto at = static_cast<int16_t>(position);
    positions.insert(std::lower_bound(positions.begin(), positions.end(), at), at);
}

void BlackListState::Unindex(const QString& name, int position) {
    const auto found = entries_.find(name);
    if (found == entries_.end()) return;
    std::vector<int16_t>& positions = *found;
    const auto at = std::lower_bound(positions.begin(), positions.end(), static_cast<int16_t>(position));
    if (at != positions.end() && *at == position) positions.erase(at);
    if (positions.empty()) entries_.erase(found);
}

BlackListState& BlackList() {
    static BlackListState list;
    return list;
}

}  // namespace korvath
