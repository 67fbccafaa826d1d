#include "client/shellmain/WebLinkToken.h"

#include "client/shellmain/ShellMainState.h"
#include "platform/clock/Clock.h"

#include <QRandomGenerator>

namespace korvath {
namespace {

std::function<int()>& KeySource() {
    static std::function<int()> source;
    return source;
}

int DrawKey() {
    if (KeySource()) return KeySource()();
    return static_cast<int>(QRandomGenerator::global()->bounded(9)) + 1;
}

// The character's table code (1 to 63), or 0 when it is not coded.
int CharacterCode(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z') return u - u'a' + 1;
    if (u >= u'A' && u <= u'Z') return u - u'A' + 27;
    if (u >= u'0' && u <= u'9') return u - u'0' + 53;
    if (u == u'_') return 63;
    return 0;
}

}  // namespace

QString returnd1(const QString& text) {
    const int key = DrawKey();
    QString out = QStringLiteral("%1").arg(key, 2, 10, QLatin1Char('0'));
    int i = 0;
    for (const QChar c : text) {
        const int code = CharacterCode(c);
        if (code == 0) continue;
        ++i;
        const int offset = i % key == 0 ? key : i % key;
        out += QStringLiteral("%1").arg(code + offset, 2, 10, QLatin1Char('0'));
    }
    return out;
}

QString getWebLinkpwd(const QString& account, const QString& webPwd) {
    const UserInfo& me = ShellMain().MyInfo;
    const double now = platform::TimeGetTime() / 1000.0 - static_cast<double>(me.tickBase) + me.serverTime;
    return returnd1(account) + QLatin1Char('-') + returnd1(webPwd) + QLatin1Char('-') + returnd1(QString::number(now, 'g', 15));
}

void SetWebLinkKeySource(std::function<int()> source) { KeySource() = std::move(source); }

}  // namespace korvath
