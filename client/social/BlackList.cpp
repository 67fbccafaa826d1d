#include "client/social/BlackList.h"

namespace korvath {

int BlackListState::Find(const QString& name) const {
    const int16_t first = entries_.First(name);
    return first > Count ? 0 : first;
}

void BlackListState::Replace(const QStringList& names) {
    Names = names;
    Count = static_cast<int16_t>(std::min<qsizetype>(names.size(), kMostNames));
    entries_.clear();
    for (int i = 1; i <= Names.size(); ++i) entries_.Add(Names[i - 1], i);
}

void BlackListState::Append(const QString& name) {
    for (int i = static_cast<int>(Names.size()); i > Count; --i) entries_.Remove(Names[i - 1], i);
    // Growing one entry at a time, the list grows its storage by appending:
    // a resize would make it anew for every name.
    Names.resize(Count);
    Names.append(name);
    ++Count;
    entries_.Add(name, Count);
}

void BlackListState::Erase(int position) {
    if (position < 1 || position > Count) return;
    entries_.Remove(Names[position - 1], position);
    Names[position - 1].clear();
    entries_.Add(QString(), position);
}

BlackListState& BlackList() {
    static BlackListState list;
    return list;
}

}  // namespace korvath
