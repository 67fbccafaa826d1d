/*
 * Reads web-link tokens back into their text: DecodeWebLinkToken splits a token at its dashes and
 * UnscrambleText undoes each part, one bad part failing the whole.
 */
#include "testkit/login/WebLinkTokens.h"

#include "client/shellmain/WebLinkTables.h"

#include <QStringList>

namespace testkit {

std::optional<QString> UnscrambleText(const QString& digits) {
    if (digits.size() < 2 || digits.size() % 2 != 0) return std::nullopt;
    // isDigit also accepts the digits of other scripts, which the second test turns away.
    for (const QChar c : digits)
        if (!c.isDigit() || c.unicode() > u'9') return std::nullopt;
    const int key = digits.left(2).toInt();
    if (key < 1 || key > 9) return std::nullopt;
    const korvath::WebLinkTables& tables = korvath::PlatformWebLinkTables();
    QString text;
    for (int i = 1; 2 * i < digits.size(); ++i) {
        // The offset runs from 1 to key and starts over: key 3 gives 1, 2, 3, 1. In "0302" the
        // pair 02 less 1 is code 1, the first entry of tables.lower.
        const int offset = i % key != 0 ? i % key : key;
        const int code = digits.mid(2 * i, 2).toInt() - offset;
        if (code >= 1 && code <= 26)
            text += tables.lower.at(code - 1);
        else if (code >= 27 && code <= 52)
            text += tables.upper.at(code - 27);
        else if (code >= 53 && code <= 63)
            text += tables.digits.at(code - 53);
        else
            return std::nullopt;
    }
    return text;
}

std::optional<WebLinkIdentity> DecodeWebLinkToken(const QString& token) {
    const QStringList parts = token.split(QLatin1Char('-'));
    if (parts.size() != 3) return std::nullopt;
    const auto account = UnscrambleText(parts[0]);
    const auto webPwd = UnscrambleText(parts[1]);
    const auto time = UnscrambleText(parts[2]);
    if (!account || !webPwd || !time) return std::nullopt;
    return WebLinkIdentity{*account, *webPwd, *time};
}

}  // namespace testkit
