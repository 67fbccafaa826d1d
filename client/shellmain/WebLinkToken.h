#pragma once

#include <QString>
#include <functional>

namespace korvath {

// The scrambled digit text of `text`: a key of two digits, then two digits
// a kept letter, digit or "_" (its table code plus an offset running 1 …
// key along the kept characters); every other character is dropped.
QString returnd1(const QString& text);

// The web-link token: the scrambled account, web hash and current server
// time, joined by "-". It identifies the user to the platform's pages:
// never log or show it.
QString getWebLinkpwd(const QString& account, const QString& webPwd);

// Replaces the source of keys, 1 to 9 (tests); empty restores the random one.
void SetWebLinkKeySource(std::function<int()> source);

}  // namespace korvath
