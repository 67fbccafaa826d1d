#include "client/social/ChatForms.h"

namespace korvath {

ChatFormsState& ChatWindows() {
    static ChatFormsState state;
    return state;
}

void ClearChatFormRefs() {
    for (const auto held : ChatWindows().ChatForms.Held()) held.record.clear();
}

}  // namespace korvath
