#pragma once

#include "client/catalog/ActRight.h"

#include <QHash>
#include <QList>
#include <cstdint>

namespace korvath {

// What the log-in grants the catalogue: the server clock's stamp, on which
// room times are read (the login reply sets it, every user-information reply
// renews it), and the user's activity entitlements, which decide the match
// rooms he may sign up for. The log-out resets it.
struct LoginGrants {
    uint32_t serverTime = 0;  // server time at log-in, 0 before
    uint32_t tickBase = 0;    // tick in whole seconds taken at the same moment, 0 before
    int16_t actNum = 0;
    // Indexes 1 to actNum; one unread element at index 0 when the login
    // brought no entitlement; empty before the first login.
    QList<ActRight> actRight;

    // The entitlement at index `index` (1 to actNum), null elsewhere.
    const ActRight* Act(int index) const;

    // The entitlement for an activity from the first record naming it: 1
    // with a non-zero flag, 2 with flag 0, 3 none. The rooms are filtered
    // every few seconds, so the records are read once per change of them
    // into an index, not once per look-up.
    uint8_t RightOf(int32_t actId) const;

private:
    // The records as they were indexed. Holding a share of actRight's data
    // makes every later write to actRight, whoever makes it, copy that data
    // first, so an index whose share is no longer actRight's data is stale.
    struct RightIndex {
        int16_t actNum = 0;
        QList<ActRight> records;
        QHash<int32_t, uint8_t> rightOf;
        bool made = false;
    };
    const RightIndex& Rights() const;
    mutable RightIndex rights_;
};

// The one instance; tests reset it with `MyLogin() = {}`.
LoginGrants& MyLogin();

}  // namespace korvath
