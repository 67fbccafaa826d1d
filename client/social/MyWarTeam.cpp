#include "client/social/MyWarTeam.h"

#include <QList>

namespace korvath {
namespace {

struct NameIndex {
    // The names indexed, in member order. Holding them keeps their text
    // alive, so a member whose name still points at the same text of the
    // same length still has that name.
    QList<QString> names;
    QHash<QString, int16_t> first;
};

NameIndex& Index() {
    static NameIndex index;
    return index;
}

bool SameName(const QString& a, const QString& b) { return a.constData() == b.constData() && a.size() == b.size(); }

bool Current(const NameIndex& index, const WarTeamInfo& team) {
    if (index.names.size() != team.MemberCount) return false;
    for (int i = 1; i <= team.MemberCount; ++i) {
        const WarTeamMember* member = team.Member(i);
        if (!member || !SameName(member->Name, index.names[i - 1])) return false;
    }
    return true;
}

}  // namespace

WarTeamInfo& MyWarTeam() {
    static WarTeamInfo team;
    return team;
}

bool& WarTeamInfoAssembling() {
    static bool assembling = false;
    return assembling;
}

int16_t ReturnIndexInWarTeamByName(const QString& name) { return WarTeamIndexesByName().value(name, 0); }

QHash<QString, int16_t> WarTeamIndexesByName() {
    const WarTeamInfo& team = MyWarTeam();
    NameIndex& index = Index();
    if (Current(index, team)) return index.first;
    index = {};
    index.names.reserve(team.MemberCount);
    index.first.reserve(team.MemberCount);
    for (int i = 1; i <= team.MemberCount; ++i) {
        const WarTeamMember* member = team.Member(i);
        // A count beyond the members leaves the rest unnamed: the check above then rebuilds every time.
        if (!member) break;
        index.names.append(member->Name);
        if (!index.first.contains(member->Name)) index.first.insert(member->Name, static_cast<int16_t>(i));
    }
    return index.first;
}

}  // namespace korvath
