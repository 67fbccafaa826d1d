#include "client/social/ChatFormFinder.h"

#include "client/social/ChatForms.h"
#include "client/support/ErrorLog.h"

#include <QHash>
#include <QMetaObject>
#include <QVariant>

namespace korvath {
namespace {

constexpr int16_t kMaxChatForms = 32767;

ChatFormCreator& Creator() {
    static ChatFormCreator creator;
    return creator;
}

// Where each nickname's window was last found, so that a line among many
// windows does not scan them all; an entry is trusted only while its slot
// still holds a window of that name.
QHash<QString, int16_t>& Found() {
    static QHash<QString, int16_t> found;
    return found;
}

bool Holds(int16_t index, const QString& nickName) {
    const QPointer<QObject>* slot = ChatWindows().ChatForms.at(index);
    return slot && *slot && (*slot)->property("nickName").toString() == nickName;
}

}  // namespace

void SetChatFormCreator(ChatFormCreator creator) { Creator() = std::move(creator); }

int16_t FindChatForm(const QString& nickName) {
    ChatFormsState& forms = ChatWindows();
    const auto known = Found().constFind(nickName);
    if (known != Found().cend() && Holds(*known, nickName)) return *known;
    for (int i = 1; i <= forms.ChatFormCount(); ++i) {
        const auto index = static_cast<int16_t>(i);
        if (Holds(index, nickName)) {
            Found().insert(nickName, index);
            return index;
        }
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
    Found().insert(nickName, forms.ChatFormCount());
    return forms.ChatFormCount();
}

void DisplayChatForm(int16_t index) {
    const QPointer<QObject>* slot = ChatWindows().ChatForms.at(index);
    if (!slot || !*slot || !QMetaObject::invokeMethod(slot->data(), "Display")) {
        WriteLog(QStringLiteral("frmChat.Display: no chat window at %1").arg(index));
    }
}

}  // namespace korvath
