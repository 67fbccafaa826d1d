#pragma once

#include <QImage>

namespace korvath::social {

// The war-team window's own background, 640 x 600: a dark blue frame with
// the team's four headings in its top band, the member list's column
// headings just above the list, the chat view's frame and the send bar. Only its four corners are white, so the window's
// shape cut on white rounds them off.
const QImage& WarChatGround();

}  // namespace korvath::social
