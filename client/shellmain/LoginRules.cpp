#include "client/shellmain/LoginRules.h"

#include "client/support/Mod_MD5.h"

#include <QDateTime>
#include <algorithm>
#include <memory>
#include <random>

namespace korvath {
namespace {

constexpr int kPlaceholderLength = 6;
constexpr qsizetype kMinNameLength = 2;
constexpr qsizetype kMaxNameLength = 16;

bool IsNameCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || u == u'_' || (u >= u'a' && u <= u'z');
}

}  // namespace

bool CheckUername(const QString& text) {
    for (const QChar c : text)
        if (!IsNameCharacter(c)) return false;
    return true;
}

QString PwdPlaceholderPool() {
    return QStringLiteral("ghjklzxcvbnmqwertyuiopasdf") + QStringLiteral("GHJKLZXCVBNMQWERTYUIOPASDF") +
           QStringLiteral("7654123908_") + QStringLiteral("abcdefghijklmnopqrstuvw");
}

UnitRandom ClockSeededRandom() {
    auto engine = std::make_shared<std::mt19937>(static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch()));
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

QString CreatePwdPlaceholder(const UnitRandom& random) {
    const QString pool = PwdPlaceholderPool();
    QString placeholder;
    for (int i = 0; i < kPlaceholderLength; ++i) {
        const double r = random();
        qsizetype at = static_cast<qsizetype>(r * static_cast<double>(pool.size()));
        at = std::clamp<qsizetype>(at, 0, pool.size() - 1);
        placeholder += pool[at];
    }
    return placeholder;
}

std::optional<LoginInputError> CheckLoginInput(const QString& name, const QString& password) {
    if (name.isEmpty()) return LoginInputError{QStringLiteral("请输入用户名！"), false};
    if (!CheckUername(name)) return LoginInputError{QStringLiteral("请输入正确的用户名！"), false};
    if (password.isEmpty()) return LoginInputError{QStringLiteral("请输入密码！"), true};
    if (name.size() > kMaxNameLength || name.size() < kMinNameLength)
        return LoginInputError{QStringLiteral("用户名太挫！"), false};
    return std::nullopt;
}

QString ToggledSavePwdTag(const QString& tag) { return tag == QLatin1String("2") ? QStringLiteral("1") : QStringLiteral("2"); }

QString DoubleMd5(const QString& text) { return MD5String(MD5String(text)); }

QString TrimBlanks(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' ')) ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' ')) --end;
    return text.mid(begin, end - begin);
}

}  // namespace korvath
