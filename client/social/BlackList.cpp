#include "client/social/BlackList.h"

#include <algorithm>

namespace korvath {

// The table compares a name with the entry it names, which holds that name
// until the entry is removed from it.
NameSlots::NameAt BlackListState::NameAtEntry() const {
    return [this](int16_t position) -> const QString& { return Names[position - 1]; };
}

int BlackListState::Find(const QString& name) const {
    const int16_t first = entries_.First(name, NameAtEntry());
    return first > Count ? 0 : first;
}

void BlackListState::Replace(const QStringList& names) {
    Names = names;
    Count = static_cast<int16_t>(std::min<qsizetype>(names.size(), kMostNames));
    entries_.clear();
    const qsizetype kept = std::min<qsizetype>(Names.size(), kMostNames);
    for (int i = 1; i <= kept; ++i) entries_.Add(Names[i - 1], static_cast<int16_t>(i), NameAtEntry());
}

void BlackListState::Append(const QString& name) {
    for (int i = static_cast<int>(std::min<qsizetype>(Names.size(), kMostNames)); i > Count; --i)
        entries_.Remove(Names[i - 1], static_cast<int16_t>(i), NameAtEntry());
    // Growing one entry at a time, the list grows its storage by appending:
    // a resize would make it anew for every name.
    Names.resize(Count);
    Names.append(name);
    ++Count;
    entries_.Add(name, Count, NameAtEntry());
}

void BlackListState::Erase(int position) {
    if (position < 1 || position > Count) return;
    entries_.Remove(Names[position - 1], static_cast<int16_t>(position), NameAtEntry());
    Names[position - 1].clear();
    entries_.Add(QString(), static_cast<int16_t>(position), NameAtEntry());
}

BlackListState& BlackList() {
    static BlackListState list;
    return list;
}

}  // namespace korvath
