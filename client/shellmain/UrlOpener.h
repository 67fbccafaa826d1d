#pragma once

#include <QString>
#include <functional>

namespace korvath {

// The one way the client opens a web address: an absolute http or https
// address goes to the desktop's opener (the user's web browser), which gets
// the user's environment and none of the client's descriptors; anything
// else is logged and not opened, and so is every address on a desktop
// without a web browser (the exit page then closes the program quietly).
// Tests install a recorder.
bool OpenUrl(const QString& address);

using UrlOpenerHook = std::function<bool(const QString& address)>;
// Replaces the desktop's opener (not the check); empty puts it back.
void SetUrlOpenerHook(UrlOpenerHook hook);

}  // namespace korvath
