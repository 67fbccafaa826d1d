#pragma once

#include "client/support/CallTable.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

namespace korvath {

// What the login reply does to the windows. The login window and the main
// window install these; each step missing is skipped.
struct LoginReplyCalls {
    // The login window.
    std::function<void()> HideTip;
    std::function<void()> EnableLogin;
    std::function<void()> SelectPassword;  // whole text selected, focused
    std::function<void()> HideLogin;
    std::function<QString()> UserNameText;
    std::function<void()> RetryLogin;  // imgLogin_Click(0)
    // The main window.
    std::function<bool()> MainLoaded;  // its FormOpen flag
    std::function<void()> initFrame;
    std::function<void()> MainGameShow;
    std::function<void()> UpdatePicPlayInfo;  // loads the main window at its first use
    std::function<void()> ShowMain;           // Display(0, 0)
    std::function<QSize()> MainSizeTwips;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"HideTip", &LoginReplyCalls::HideTip},
                          CallMember{"EnableLogin", &LoginReplyCalls::EnableLogin},
                          CallMember{"SelectPassword", &LoginReplyCalls::SelectPassword},
                          CallMember{"HideLogin", &LoginReplyCalls::HideLogin},
                          CallMember{"UserNameText", &LoginReplyCalls::UserNameText},
                          CallMember{"RetryLogin", &LoginReplyCalls::RetryLogin},
                          CallMember{"MainLoaded", &LoginReplyCalls::MainLoaded},
                          CallMember{"initFrame", &LoginReplyCalls::initFrame},
                          CallMember{"MainGameShow", &LoginReplyCalls::MainGameShow},
                          CallMember{"UpdatePicPlayInfo", &LoginReplyCalls::UpdatePicPlayInfo},
                          CallMember{"ShowMain", &LoginReplyCalls::ShowMain},
                          CallMember{"MainSizeTwips", &LoginReplyCalls::MainSizeTwips}};
    }
};

void InstallLoginReplyCalls(LoginReplyCalls calls);
LoginReplyCalls& LoginReplyHooks();
KORVATH_CALL_TABLE(LoginReplyCalls, LoginReplyHooks);

// The handlers of the game link's messages 1 (login reply), 11 (user
// refresh) and 12 (user statistics). Numbers are read bounds-checked: a
// missing or unreadable field leaves its target as it was.
void RecMsg_1(const QStringList& Msg);
void RecMsg_11(const QStringList& Msg);
void RecMsg_12(const QStringList& Msg);

// Registers the three on the game link's dispatch and the chat login reply
// on the chat link's.
void RegisterLoginReplies();

// The wait of result 9 before the next attempt, on the program clock.
constexpr unsigned kLoginRetryMs = 5000;

}  // namespace korvath
