#include "client/ui/TrayTip.h"

#include "platform/text/Gbk.h"

namespace korvath {

QString TrayTip(const QString& caption) {
    constexpr int kTipBytes = 63;
    QString tip;
    int bytes = 0;
    // Characters are taken whole (a surrogate pair stays together).
    for (qsizetype i = 0; i < caption.size();) {
        const qsizetype step = caption.at(i).isHighSurrogate() && i + 1 < caption.size() ? 2 : 1;
        const QString character = caption.mid(i, step);
        bytes += platform::GbkLength(character);
        if (bytes > kTipBytes) break;
        tip += character;
        i += step;
    }
    return tip;
}

}  // namespace korvath
