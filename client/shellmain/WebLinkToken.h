#pragma once

#include "client/shellmain/WebLinkTables.h"

#include <QString>
#include <functional>

namespace korvath {

// The scrambled text of `text` with key `key` (1 to 9): the key in two
// digits, then two digits a kept letter, digit or "_" (its table code plus
// the offset 1, 2, ..., key, 1, 2, ... along the kept characters). Blanks and
// every other character are dropped.
QString ScrambleText(const QString& text, int key, const WebLinkTables& tables = PlatformWebLinkTables());

// `ScrambleText` with a key drawn from the program's random source.
QString returnd1(const QString& text);

// The web-link token: the scrambled account, web hash and current server
// time (as a real number in up to 15 significant digits), joined by "-".
// It identifies the user to the platform's pages: never log or show it.
QString getWebLinkpwd(const QString& account, const QString& webPwd);

// `url` as a page of the platform is opened: with "?k=" and the web-link
// token of `account` when it is an http(s) address on `webHost` ("host" or
// "host:port", port 80 when absent), else unchanged, so the token never
// leaves for another host.
QString WebLinkAddress(const QString& url, const QString& webHost, const QString& account, const QString& webPwd);

// Replaces the source of keys (tests); an empty function restores the
// program's random source.
void SetWebLinkKeySource(std::function<int()> source);

}  // namespace korvath
