#pragma once

#include "client/support/OneBasedArray.h"

#include <QObject>
#include <QPointer>
#include <cstdint>

namespace korvath {

// The open private chat windows, positions 1 … ChatFormCount.
struct ChatFormsState {
    OneBasedArray<QPointer<QObject>> ChatForms;
    int16_t ChatFormCount() const { return static_cast<int16_t>(ChatForms.count()); }
};

// The one instance; tests reset it with `ChatWindows() = {}`.
ChatFormsState& ChatWindows();

// Sets every entry to no window; the windows themselves stay as they are.
void ClearChatFormRefs();

}  // namespace korvath
