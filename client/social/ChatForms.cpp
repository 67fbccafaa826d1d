#include "client/social/ChatForms.h"

namespace korvath {

ChatFormsState& ChatWindows() {
    static ChatFormsState state;
    return state;
}

void ClearChatFormRefs() {
    for (QPointer<QObject>& form : ChatWindows().ChatForms) form.clear();
}

}  // namespace korvath
