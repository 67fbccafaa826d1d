#include "client/social/warteamapi/WarTeamMemberList.h"

#include <algorithm>

namespace korvath {

WarTeamMemberList& WarTeamMemberList::operator=(QList<WarTeamMember> members) {
    members_ = std::move(members);
    named_.clear();
    covered_ = 0;
    return *this;
}

void WarTeamMemberList::clear() { *this = QList<WarTeamMember>(); }

void WarTeamMemberList::RemoveMember(qsizetype position) {
    if (position < 1 || position > members_.size()) return;
    Cover();
    const qsizetype lastPosition = members_.size();
    Unname(members_[position - 1].Name, position);
    if (position != lastPosition) {
        Unname(members_.last().Name, lastPosition);
        members_[position - 1] = members_.last();
        Name(members_[position - 1].Name, position);
    }
    members_.removeLast();
    covered_ = members_.size();
}

int16_t WarTeamMemberList::FirstNamed(const QString& name, qsizetype last) {
    Cover();
    const auto found = named_.constFind(name);
    if (found == named_.cend() || found->front() > last) return 0;
    return found->front();
}

void WarTeamMemberList::Cover() {
    for (; covered_ < members_.size(); ++covered_) Name(members_[covered_].Name, covered_ + 1);
}

void WarTeamMemberList::Name(const QString& name, qsizetype position) {
    std::vector<int16_t>& positions = named_[name];
    const auto at = static_cast<int16_t>(position);
    positions.insert(std::lower_bound(positions.begin(), positions.end(), at), at);
}

void WarTeamMemberList::Unname(const QString& name, qsizetype position) {
    const auto found = named_.find(name);
    if (found == named_.end()) return;
    std::vector<int16_t>& positions = *found;
    const auto at = std::lower_bound(positions.begin(), positions.end(), static_cast<int16_t>(position));
    if (at != positions.end() && *at == position) positions.erase(at);
    if (positions.empty()) named_.erase(found);
}

}  // namespace korvath
