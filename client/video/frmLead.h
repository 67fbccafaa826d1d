#pragma once

#include "client/ui/ucList.h"

#include <QString>
#include <cstdint>

namespace korvath {

// The lead page as the catalogue and the web arrival see it: whether it is
// loaded and shown, the category it shows (its tag) and its list of lead
// rooms. Loading it installs its part of the web arrival.
class frmLead {
public:
    frmLead();
    ~frmLead();
    frmLead(const frmLead&) = delete;
    frmLead& operator=(const frmLead&) = delete;

    bool visible = false;
    QString Tag;  // the category shown, in decimal
    ucList uclInfo;

    // Rebuilds the list from the game's lead list of `category`: one row per
    // room, keyed game id "_" room id, seven cells in the caption colour.
    void ShowLead(int32_t gameId, int32_t category);
    // Rewrites caption, name, prize, recommendation icon and colour of every
    // row in place; a row whose room left the list rebuilds the page.
    void RefreshLeadList();
};

}  // namespace korvath
