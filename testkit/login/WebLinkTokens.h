#pragma once

#include <QString>
#include <optional>

namespace testkit {

// What a web page of the platform reads from a web-link token.
struct WebLinkIdentity {
    QString account;
    QString webPwd;
    QString time;  // the server time's digits, its point dropped
};

// The text a scrambled text stands for: key digits "01" to "09", then two
// digits a character. None for a text that is not one.
std::optional<QString> UnscrambleText(const QString& digits);

// The three parts of a token "a-b-c"; none for anything else.
std::optional<WebLinkIdentity> DecodeWebLinkToken(const QString& token);

}  // namespace testkit
