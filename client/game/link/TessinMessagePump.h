#pragma once

#include "client/support/CallTable.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

class GameLinkLibraryApi;
struct TessinMsgHead;

// What the messages of the game module ask of the rest of the client. The
// program installs them at start (InstallTessinPump); tests install
// recorders. A call nobody installed is logged.
struct TessinPumpCalls {
    // A plain system box with one OK button and no icon, titled "Korvath";
    // it does not block, so the pump goes on meanwhile.
    std::function<void(const QString& text)> showNotice;
    // frmEnterWar.iBtTeam_Click: 2 joins the team-up queue, 3 leaves it.
    std::function<void(int index)> teamClick;
    // The replay library's speed calls, each with game type 1 and flag 0.
    std::function<void()> speedDefault;
    std::function<void()> speedUp;
    std::function<void()> speedDown;
    // StartRecord: the commentary recording of the replay War3 joined.
    std::function<void()> startRecord;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"showNotice", &TessinPumpCalls::showNotice},
                          CallMember{"teamClick", &TessinPumpCalls::teamClick},
                          CallMember{"speedDefault", &TessinPumpCalls::speedDefault},
                          CallMember{"speedUp", &TessinPumpCalls::speedUp},
                          CallMember{"speedDown", &TessinPumpCalls::speedDown},
                          CallMember{"startRecord", &TessinPumpCalls::startRecord}};
    }
};

// Acts on one message of the game module (type 2, 7, 8 and 10; every other
// type and value is dropped). `text` is the message's 256-byte buffer
// (GBK); its text ends at the first zero byte.
void ActOnTessinMessage(const TessinMsgHead& head, const QByteArray& text, const TessinPumpCalls& calls);

// Takes one message from the game-link library and acts on it; nothing when
// the library gives none.
void ReadTessinMessage(GameLinkLibraryApi& link, const TessinPumpCalls& calls);

// Puts ReadTessinMessage over `link` with `calls` behind the main window's
// game-link tick (DealTessinMsg).
void InstallTessinPump(GameLinkLibraryApi& link, TessinPumpCalls calls);
// The calls the pump was last installed with.
const TessinPumpCalls& InstalledTessinPumpCalls();
KORVATH_CALL_TABLE(TessinPumpCalls, InstalledTessinPumpCalls);

}  // namespace korvath
