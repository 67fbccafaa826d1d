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

// State of the skinned UI kit: the skin picture cache, the table of windows
// that share the skinned window procedure and the tray icons by window and id.
struct UiKitState {
    cls_ImageList SkinImageList;
    SubFormTable SubForms;
    std::map<std::pair<const QWidget*, uint32_t>, std::unique_ptr<QSystemTrayIcon>> TrayIcons;
};

// The one instance, made on the window thread by its first use; tests reset
// it with `UiKit() = {}`.
UiKitState& UiKit();

// The program's one skin picture cache.
inline cls_ImageList& SkinImageList() { return UiKit().SkinImageList; }

}  // namespace korvath
