#pragma once

#include "client/social/warteamapi/WarTeamMember.h"
#include "client/social/NameSlots.h"

#include <QList>
#include <QString>

namespace korvath {

// The members of a war team, 1 … size() in their order, with the positions
// of each name kept beside them for the look-ups by name: members appended
// are indexed at the next look-up, a removal moves the index of the one
// member it moves. So a member who joins or leaves costs that member, not
// the team. A member's Name stays as he arrived with it.
class WarTeamMemberList {
public:
    WarTeamMemberList() = default;
    WarTeamMemberList& operator=(QList<WarTeamMember> members);

    qsizetype size() const { return members_.size(); }
    bool isEmpty() const { return members_.isEmpty(); }
    // Member i (0-based, as QList counts) of the list; any field but Name may change.
    WarTeamMember& operator[](qsizetype i) { return members_[i]; }
    const WarTeamMember& operator[](qsizetype i) const { return members_[i]; }
    const WarTeamMember& last() const { return members_.last(); }
    QList<WarTeamMember>::const_iterator begin() const { return members_.cbegin(); }
    QList<WarTeamMember>::const_iterator end() const { return members_.cend(); }

    void append(const WarTeamMember& member) { members_.append(member); }
    void append(const QList<WarTeamMember>& members) { members_.append(members); }
    WarTeamMemberList& operator<<(const WarTeamMember& member) {
        members_.append(member);
        return *this;
    }
    void clear();
    // Removes member `position` (1 … size()): the last member takes its place.
    void RemoveMember(qsizetype position);

    // The position (1 … size()) of the first member named exactly `name` and
    // at most `last`; 0 when there is none.
    int16_t FirstNamed(const QString& name, qsizetype last);

private:
    // Indexes the members appended since the last look-up.
    void Cover();
    NameSlots::NameAt MemberName() const;

    QList<WarTeamMember> members_;
    NameSlots named_;
    qsizetype covered_ = 0;                       // members 1 … covered_ indexed
};

}  // namespace korvath
