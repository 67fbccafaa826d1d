#pragma once

#include "client/support/CallTable.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

// The arrival handler of the main window's download control `httpDown`.
// Request keys are a kind, "_" and more ("online_1", "match_1",
// "Main_0_0_1234"). A kind with an installed branch goes to that branch with
// every state; completed online-count and activity replies are applied to
// the catalogue here; other results are logged.
using DataArriveBranch =
    std::function<void(int16_t State, const QString& Tag, int32_t ltype, const QString& dstr, const QByteArray& dData)>;

void SetDataArriveBranch(const QString& kind, DataArriveBranch branch);
void ClearDataArriveBranches();

// The pages an applied web file refreshes; each page installs its part when
// it loads. A part left empty counts as a page not loaded.
struct ArrivalPages {
    // The room page is loaded and shown, with its information panel loaded.
    std::function<bool()> roomInfoShown;
    // Value label 0 of the room information panel.
    std::function<void(const QString& caption)> setRoomInfoValue;
    std::function<bool()> leadLoaded;
    std::function<bool()> leadVisible;
    std::function<void()> refreshLeadList;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"roomInfoShown", &ArrivalPages::roomInfoShown},
                          CallMember{"setRoomInfoValue", &ArrivalPages::setRoomInfoValue},
                          CallMember{"leadLoaded", &ArrivalPages::leadLoaded},
                          CallMember{"leadVisible", &ArrivalPages::leadVisible},
                          CallMember{"refreshLeadList", &ArrivalPages::refreshLeadList}};
    }
};

// The one instance; tests reset it with `WebArrivalPages() = {}`.
ArrivalPages& WebArrivalPages();
KORVATH_CALL_TABLE(ArrivalPages, WebArrivalPages);

void httpDown_DataArrive(int16_t State, const QString& Tag, int32_t ltype, const QString& dstr,
                         const QByteArray& dData);

}  // namespace korvath
