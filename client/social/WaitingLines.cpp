#include "client/social/WaitingLines.h"

#include "client/social/PrivateChatRules.h"

#include <utility>

namespace korvath {

QStringList WaitingLines::TakeToSend(const QString& typed) {
    Typed(typed);
    const QString part = typed.mid(sent_.size());
    if (const QString line = ChatTextToSend(part); !line.isEmpty()) {
        parts_ << part;
        sent_ = typed;
        return {line};
    }
    QStringList again;
    for (const QString& sent : std::as_const(parts_)) again << ChatTextToSend(sent);
    return again;
}

void WaitingLines::Typed(const QString& typed) {
    if (typed.startsWith(sent_)) return;
    sent_.clear();
    parts_.clear();
}

qsizetype WaitingLines::Answered(const QString& typed) {
    Typed(typed);
    const qsizetype answered = sent_.size();
    sent_.clear();
    parts_.clear();
    return answered;
}

}  // namespace korvath
