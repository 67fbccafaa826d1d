#pragma once

namespace korvath {

// What a log-out forgets of the social side, so that the next account in this
// process finds nothing of the last one's.

// The first step: the user's war team and the one last looked at, the unread
// private chats (the tray stops blinking for them) and the friends.
void ForgetSocialUser();

// After the log-out's wait: every private chat window shut and forgotten with
// its conversation, and the friend list emptied of what arrived meanwhile.
void ShutPrivateChats();

}  // namespace korvath
