#include "client/social/warteamapi/WarTeamMemberList.h"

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
    const NameSlots::NameAt nameAt = MemberName();
    named_.Remove(members_[position - 1].Name, static_cast<int16_t>(position), nameAt);
    if (position != lastPosition) {
        named_.Remove(members_.last().Name, static_cast<int16_t>(lastPosition), nameAt);
        members_[position - 1] = members_.last();
        named_.Add(members_[position - 1].Name, static_cast<int16_t>(position), nameAt);
    }
    members_.removeLast();
    covered_ = members_.size();
}

int16_t WarTeamMemberList::FirstNamed(const QString& name, qsizetype last) {
    Cover();
    const int16_t first = named_.First(name, MemberName());
    return first > last ? 0 : first;
}

void WarTeamMemberList::Cover() {
    if (covered_ == members_.size()) return;
    const NameSlots::NameAt nameAt = MemberName();
    for (; covered_ < members_.size(); ++covered_)
        named_.Add(members_[covered_].Name, static_cast<int16_t>(covered_ + 1), nameAt);
}

// A member keeps the name he arrived with, so the list holds every name as
// the index took it in.
NameSlots::NameAt WarTeamMemberList::MemberName() const {
    return [this](int16_t position) -> const QString& { return members_[position - 1].Name; };
}

}  // namespace korvath
