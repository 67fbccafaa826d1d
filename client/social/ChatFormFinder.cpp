#include "client/social/ChatFormFinder.h"

#include "client/social/ChatForms.h"
#include "client/support/ErrorLog.h"

#include <QMetaObject>
#include <QVariant>

namespace korvath {
namespace {

constexpr int16_t kMaxChatForms = 32767;

ChatFormCreator& Creator() {
    static ChatFormCreator creator;
    return creator;
}

}  // namespace

void SetChatFormCreator(ChatFormCreator creator) { Creator() = std::move(creator); }

int16_t FindChatForm(const QString& nickName) {
    ChatFormsState& forms = ChatWindows();
    for (int i = 1; i <= forms.ChatFormCount(); ++i) {
        QObject* form = forms.ChatForms.at(i)->data();
        if (form && form->property("nickName").toString() == nickName) return i;
    }
    // ChatFormCount is a 16-bit count.
    if (forms.ChatFormCount() >= kMaxChatForms) {
        WriteLog(QStringLiteral("FindChatForm: %1 chat windows already; none for %2").arg(kMaxChatForms).arg(nickName));
        return 0;
    }
    if (!Creator()) {
        WriteLog(QStringLiteral("FindChatForm: no chat window can be made for %1").arg(nickName));
        return 0;
    }
    QObject* form = Creator()(nickName);
    if (!form) return 0;
    form->setProperty("nickName", nickName);
    forms.ChatForms.append(form);
    return forms.ChatFormCount();
}

void DisplayChatForm(int16_t index) {
    QPointer<QObject>* slot = ChatWindows().ChatForms.at(index);
    if (!slot || !*slot || !QMetaObject::invokeMethod(slot->data(), "Display")) {
        WriteLog(QStringLiteral("frmChat.Display: no chat window at %1").arg(index));
    }
}

}  // namespace korvath
