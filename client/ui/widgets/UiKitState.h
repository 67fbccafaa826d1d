#pragma once

#include "client/ui/SubFormTable.h"
#include "client/ui/widgets/cls_ImageList.h"

#include <QSystemTrayIcon>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

class QWidget;

namespace korvath {

class PingResultPort;

// State of the skinned UI kit: the skin picture cache, the table of windows
// that share the skinned window procedure, the tray icons by window and id,
// and the port through which ping results reach the window thread.
struct UiKitState {
    UiKitState();
    ~UiKitState();
    UiKitState(UiKitState&&) noexcept;
    UiKitState& operator=(UiKitState&&) noexcept;

    cls_ImageList SkinImageList;
    SubFormTable SubForms;
    std::map<std::pair<const QWidget*, uint32_t>, std::unique_ptr<QSystemTrayIcon>> TrayIcons;
    std::unique_ptr<PingResultPort> PingPort;
};

// The one instance, made on the window thread by its first use; tests reset
// it with `UiKit() = {}`.
UiKitState& UiKit();

// The program's one skin picture cache.
inline cls_ImageList& SkinImageList() { return UiKit().SkinImageList; }

}  // namespace korvath
