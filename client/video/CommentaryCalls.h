#pragma once

#include "client/support/CallTable.h"

#include <QByteArray>
#include <cstdint>
#include <functional>

namespace korvath {

// What the commentary recording reaches outside the video code: the replay
// library, the game link to the module inside War3 and the main window's
// upload timer. The main window installs them; a call nobody installed is
// logged and does nothing, as a call into a missing library fails alone.
struct CommentaryCalls {
    // KSW_GetCurLocalVideoId: the vid of the video the local War3 joined; 0 none.
    std::function<int32_t()> curLocalVideoId;
    // KSW_StartSoundRecord; 0 records the commentary of the local game.
    std::function<void(uint8_t room)> startSoundRecord;
    // Tessin_WriteData: one message to the game module.
    std::function<void(int32_t type, int32_t a, int32_t b, const QByteArray& text, int32_t c)> writeGameLink;
    // frmMain.TimerUpLoad on or off.
    std::function<void(bool on)> uploadTimer;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"curLocalVideoId", &CommentaryCalls::curLocalVideoId},
                          CallMember{"startSoundRecord", &CommentaryCalls::startSoundRecord},
                          CallMember{"writeGameLink", &CommentaryCalls::writeGameLink},
                          CallMember{"uploadTimer", &CommentaryCalls::uploadTimer}};
    }
};

void InstallCommentaryCalls(CommentaryCalls calls);
const CommentaryCalls& Commentary();
KORVATH_CALL_TABLE(CommentaryCalls, Commentary);

}  // namespace korvath
