#pragma once

#include <QString>

namespace korvath {

// The three character tables of the web-link token. The platform's web pages
// undo the scrambling with the same tables, so they are an interoperability
// constant (not a secret) and must never change on one side only.
struct WebLinkTables {
    QString lower;   // the 26 lower-case letters: codes 1 to 26 by position
    QString upper;   // the 26 upper-case letters: codes 27 to 52
    QString digits;  // the ten digits and "_": codes 53 to 63
};

inline const WebLinkTables& PlatformWebLinkTables() {
    static const WebLinkTables tables{QStringLiteral("tcvpzkbmuseowyghadirfxljnq"),
                                      QStringLiteral("MOEPLSAFZTQUHIBNJCDXKGVYRW"),
                                      QStringLiteral("4829136_570")};
    return tables;
}

}  // namespace korvath
