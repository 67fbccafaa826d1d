#pragma once

#include "client/ui/SubFormTable.h"
#include "client/ui/msgboxapi/WaitingQuestions.h"
#include "client/ui/widgets/cls_ImageList.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class QWidget;

namespace korvath {

class frmMsgBox;

// State of the skinned UI kit: the skin picture cache, the table of windows
// that share the skinned window procedure, the tray icons by window and id,
// and the message-box pool with the questions waiting for a box and the
// image that looks pressed.
struct UiKitState {
    cls_ImageList SkinImageList;
    SubFormTable SubForms;
    // Each icon is a child of its window, and its entry goes when the icon
    // does, so neither outlives the window nor the application.
    std::map<std::pair<const QWidget*, uint32_t>, QPointer<QSystemTrayIcon>> TrayIcons;
    std::vector<QPointer<frmMsgBox>> MsgBoxPool;  // slots 1 … MsgBoxCount
    int16_t MsgBoxCount = 0;
    uint64_t MsgBoxShown = 0;  // notices shown by the shared boxes so far
    WaitingQuestions MsgBoxWaiting;
    QPointer<QWidget> PressedImage;
};

// The one instance, made on the window thread by its first use; tests reset
// it with `UiKit() = {}`.
UiKitState& UiKit();

// The program's one skin picture cache.
inline cls_ImageList& SkinImageList() { return UiKit().SkinImageList; }

}  // namespace korvath
