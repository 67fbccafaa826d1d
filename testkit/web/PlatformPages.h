#pragma once

#include <QString>
#include <memory>

namespace testkit {

class WebHost;

// How the platform's pages answer, switched by a test. A refused connection
// is the host closed (WebHost::Close).
enum class PageFault {
    None,      // the page
    NotFound,  // 404 with a short body
    Slow,      // the page, after 3 seconds
    Cut,       // the whole length announced, half of the page sent, the connection closed
};

// The platform's own web pages in the embedded browsers, made here in
// Chinese with a style sheet and a script line: the help page
// "/battle/help/", the award page "/battle/award/award.html" and the popup
// web window's pages (my matches, report, head upload, war-team battle
// notice, battle results, a sign-up page, winners, qualified players, match
// list). The help page links to its own host, to "file:///x", "mailto:",
// "javascript:" and "data:" addresses, to `otherHost` ("127.0.0.1:<port>",
// see ServeOtherOrigin) in place and with a "_blank" target, shows a
// picture from `otherHost` and holds an inner frame that fails (404).
// The popup pages link to `otherHost` and show its picture too.
std::shared_ptr<PageFault> ServePlatformPages(WebHost& host, const QString& otherHost);

// The second web host of the stand-in, another origin on loopback: a page
// "/elsewhere/" and a PNG picture "/elsewhere/logo.png".
void ServeOtherOrigin(WebHost& other);

}  // namespace testkit
