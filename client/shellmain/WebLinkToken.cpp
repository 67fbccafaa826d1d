#include "client/shellmain/WebLinkToken.h"

#include "client/catalog/ServerClock.h"

#include <QRandomGenerator>
#include <QUrl>
#include <cstdio>

namespace korvath {
namespace {

std::function<int()>& KeySource() {
    static std::function<int()> source;
    return source;
}

int DrawKey() {
    if (KeySource()) return KeySource()();
    return static_cast<int>(9.0 * QRandomGenerator::global()->generateDouble() + 1.0);
}

// The table code of a character, 0 for one the token cannot carry.
int CodeOf(QChar c, const WebLinkTables& tables) {
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z') return static_cast<int>(tables.lower.indexOf(c)) + 1;
    if (u >= u'A' && u <= u'Z') return static_cast<int>(tables.upper.indexOf(c)) + 27;
    if ((u >= u'0' && u <= u'9') || u == u'_') return static_cast<int>(tables.digits.indexOf(c)) + 53;
    return 0;
}

QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

QString ScrambleText(const QString& text, int key, const WebLinkTables& tables) {
    QString result = TwoDigits(key);
    int i = 0;
    for (const QChar c : text) {
        const int code = CodeOf(c, tables);
        if (code <= 0) continue;
        ++i;
        const int offset = i % key != 0 ? i % key : key;
        result += TwoDigits(code + offset);
    }
    return result;
}

QString returnd1(const QString& text) { return ScrambleText(text, DrawKey()); }

QString getWebLinkpwd(const QString& account, const QString& webPwd) {
    char now[64];
    std::snprintf(now, sizeof now, "%.15g", ServerNowReal());
    return returnd1(account) + QLatin1Char('-') + returnd1(webPwd) + QLatin1Char('-') +
           returnd1(QString::fromLatin1(now));
}

void SetWebLinkKeySource(std::function<int()> source) { KeySource() = std::move(source); }

QString WebLinkAddress(const QString& url, const QString& webHost, const QString& account, const QString& webPwd) {
    const QUrl page(url);
    const QUrl own(QStringLiteral("http://") + webHost);
    const bool ownHost = (page.scheme() == QLatin1String("http") || page.scheme() == QLatin1String("https")) &&
                         !page.host().isEmpty() && page.host().compare(own.host(), Qt::CaseInsensitive) == 0 &&
                         page.port(80) == own.port(80);
    return ownHost ? url + QStringLiteral("?k=") + getWebLinkpwd(account, webPwd) : url;
}

}  // namespace korvath
